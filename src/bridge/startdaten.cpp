#include "bridge/startdaten.h"

namespace kiv {

Json startDatenBauen(const StartWerte& w) {
    Json einstellungen = w.einstellungen.is_object() ? w.einstellungen : Json::object();
    einstellungen.erase("zertifikate");
    einstellungen.erase("clouds");
    Json daten = {
        {"einstellungen", std::move(einstellungen)},
        {"version", w.version},
        {"englischSystem", w.englischSystem},
        {"angemeldet", w.angemeldet},
        {"aktiv", w.aktiv},
        {"ordner", w.ordner},
        {"ruredGeladen", w.ruredGeladen},
        {"fehler", w.fehler},
    };
    if (w.autostart) daten["autostart"] = *w.autostart;
    if (w.backupStatus) daten["backupStatus"] = *w.backupStatus;
    if (w.clouds) daten["clouds"] = *w.clouds;
    return daten;
}

} // namespace kiv

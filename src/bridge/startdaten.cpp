#include "bridge/startdaten.h"

namespace kiv {

Json einstellungenFuerOberflaeche(const Json& werte) {
    Json einstellungen = werte.is_object() ? werte : Json::object();
    einstellungen.erase("zertifikate");
    einstellungen.erase("clouds");
    return einstellungen;
}

Json startDatenBauen(const StartWerte& w) {
    Json daten = {
        {"einstellungen", einstellungenFuerOberflaeche(w.einstellungen)},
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

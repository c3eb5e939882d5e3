/*
 * Builds the start payload from StartWerte as a JSON object whose member names match the fields,
 * passing the settings through the filter below so that the trust store and cloud list are not
 * among them.
 */
#include "bridge/startdaten.h"

#include "app/einstellungen.h"
namespace kiv {

Json einstellungenFuerOberflaeche(const Json& werte) {
    // Settings that are not an object go out as an empty object, so the interface always receives
    // an object.
    Json einstellungen = werte.is_object() ? werte : Json::object();
    einstellungen.erase(schluessel::zertifikate);
    einstellungen.erase(schluessel::clouds);
    return einstellungen;
}

Json startDatenBauen(const StartWerte& w) {
    // "clouds" comes from the field `clouds`, not from the settings.
    return {
        {"einstellungen", einstellungenFuerOberflaeche(w.einstellungen)},
        {"version", w.version},
        {"englischSystem", w.englischSystem},
        {"angemeldet", w.angemeldet},
        {"aktiv", w.aktiv},
        {"ordner", w.ordner},
        {"ruredGeladen", w.ruredGeladen},
        {"fehler", w.fehler},
        {"autostart", w.autostart},
        {"backupStatus", w.backupStatus},
        {"clouds", w.clouds},
        {"menueleisteDa", w.menueleisteDa},
        {"schluesselbund", w.schluesselbund},
        {"aussenFragen", w.aussenFragen},
    };
}

} // namespace kiv

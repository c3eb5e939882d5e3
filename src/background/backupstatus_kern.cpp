/*
 * Builds the kind-and-text pairs that a backup run reports, each through one small factory, and
 * turns a chosen pair into the JSON record. The record adds the current time and the number of
 * backups already in the index.
 */
#include "background/backupstatus_kern.h"

#include "base/text.h"
#include "clouds/liste.h"

namespace kiv {

namespace backupstatus {

BackupStatus laeuft() {
    return {"laeuft", ""};
}

BackupStatus fortschritt(std::size_t neu, std::size_t anzahl) {
    // The position shown is one-based: with neu 2 and anzahl 5 the text reads "3/5", so the first
    // fetch of five shows "1/5".
    return {"laeuft", std::to_string(neu + 1) + "/" + std::to_string(anzahl)};
}

BackupStatus ok(std::size_t neu) {
    return {"ok", std::to_string(neu)};
}

BackupStatus anmeldung() {
    return {"anmeldung", ""};
}

BackupStatus ziel() {
    return {"ziel", ""};
}

BackupStatus zielFehlt(std::string_view pfad) {
    return {"zielFehlt", std::string(pfad)};
}

BackupStatus nichtErreichbar(bool englisch) {
    return {"fehler", englisch ? "Rured not reachable" : "Rured nicht erreichbar"};
}

BackupStatus http(int code) {
    return {"fehler", "HTTP " + std::to_string(code)};
}

BackupStatus pruefsummeFalsch(std::string_view id, bool englisch) {
    return {"fehler", (englisch ? "Checksum wrong: " : "Prüfsumme falsch: ") + std::string(id)};
}

BackupStatus fehler(std::string_view beschreibung) {
    return {"fehler", std::string(beschreibung)};
}

} // namespace backupstatus

Json statusEintrag(const BackupStatus& status, std::time_t jetzt, const Json& index) {
    // geholt is null when the index has no "geholt" object, which gives an "anzahl" of 0;
    // otherwise the count is the number of backups recorded there.
    const Json* geholt = alsObjekt(index, "geholt");
    return {{"art", status.art},
            {"text", status.text},
            {"zeit", isoZeit(jetzt)},
            {"anzahl", geholt ? geholt->size() : 0}};
}

} // namespace kiv

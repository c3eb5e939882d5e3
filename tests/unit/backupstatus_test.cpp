/*
 * Checks the status messages for a backup run: each factory in backupstatus gives a fixed art and
 * a text, and statusEintrag turns a status into an entry with a UTC time stamp and a count of the
 * fetched backups from the index.
 */
#include "background/backupstatus_kern.h"

#include <gtest/gtest.h>
#include <vector>

namespace kiv {
namespace {

// fortschritt counts its first argument from zero, so (0, 3) reads "1/3". The bool of
// nichtErreichbar and pruefsummeFalsch selects English text when true and German when false. http
// writes even 0 as a code.
TEST(BackupStatus, ArtUndTextJederMeldung) {
    struct Fall {
        BackupStatus status;
        BackupStatus erwartet;
    };
    const std::vector<Fall> faelle = {
        {backupstatus::laeuft(), {"laeuft", ""}},
        {backupstatus::fortschritt(0, 3), {"laeuft", "1/3"}},
        {backupstatus::fortschritt(2, 3), {"laeuft", "3/3"}},
        {backupstatus::ok(0), {"ok", "0"}},
        {backupstatus::ok(12), {"ok", "12"}},
        {backupstatus::anmeldung(), {"anmeldung", ""}},
        {backupstatus::ziel(), {"ziel", ""}},
        {backupstatus::zielFehlt("/home/a/Sicherung"), {"zielFehlt", "/home/a/Sicherung"}},
        {backupstatus::nichtErreichbar(false), {"fehler", "Rured nicht erreichbar"}},
        {backupstatus::nichtErreichbar(true), {"fehler", "Rured not reachable"}},
        {backupstatus::http(404), {"fehler", "HTTP 404"}},
        {backupstatus::http(0), {"fehler", "HTTP 0"}},
        {backupstatus::pruefsummeFalsch("17", false), {"fehler", "Prüfsumme falsch: 17"}},
        {backupstatus::pruefsummeFalsch("a b", true), {"fehler", "Checksum wrong: a b"}},
        {backupstatus::fehler("Kein Platz"), {"fehler", "Kein Platz"}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(f.status, f.erwartet) << f.erwartet.art << " " << f.erwartet.text;
}

// The count is the number of members of the index's geholt object; a geholt that is text or an
// array counts as 0.
TEST(BackupStatus, EintragZaehltGeholt) {
    struct Fall {
        const char* name;
        Json index;
        std::size_t anzahl;
    };
    const std::vector<Fall> faelle = {
        {"leeres Dokument", Json::object(), 0},
        {"drei", Json::parse(R"({"geholt": {"1": {}, "2": {}, "a b": {}}})"), 3},
        {"geholt ein Text", Json::parse(R"({"geholt": "x"})"), 0},
        {"geholt ein Array", Json::parse(R"({"geholt": [1, 2]})"), 0},
    };
    for (const auto& f : faelle) {
        Json eintrag = statusEintrag(backupstatus::ziel(), 1714555800, f.index);
        const Json erwartet = {
            {"art", "ziel"}, {"text", ""}, {"zeit", "2024-05-01T09:30:00Z"}, {"anzahl", f.anzahl}};
        EXPECT_EQ(eintrag, erwartet) << f.name;
        // Checked separately so that a count stored as a floating-point number would fail even
        // when its value matches.
        EXPECT_TRUE(eintrag["anzahl"].is_number_integer()) << f.name;
    }
}

} // namespace
} // namespace kiv

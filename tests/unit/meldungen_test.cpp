/*
 * Tests the notification core: the fixed test and backup notifications, reading the last-seen
 * marker from settings, parsing a server answer, computing the next marker, choosing which entries
 * to show, turning an entry into a Mitteilung, and keeping links on the user's own cloud. The
 * functions are pure, and their results connect through values only. Whether a marker was found
 * decides via hatteMarke whether anything is shown, and neueMarke derives the next marker from the
 * same parsed answer. Two helpers build numbered entry lists and read their ids back in order.
 */
#include "background/meldungen_kern.h"

#include <gtest/gtest.h>
#include <vector>

namespace kiv {
namespace {

// Reads each entry's "id" as a 64-bit integer, keeping the order, so a test can compare which
// entries were chosen.
std::vector<std::int64_t> ids(const std::vector<Json>& eintraege) {
    std::vector<std::int64_t> ergebnis;
    for (const Json& e : eintraege)
        ergebnis.push_back(e["id"].get<std::int64_t>());
    return ergebnis;
}

// Builds objects with ids from `von` to `bis` inclusive; nummeriert(109, 115) has seven entries,
// and `von` above `bis` gives an empty array.
Json nummeriert(std::int64_t von, std::int64_t bis) {
    Json liste = Json::array();
    for (auto id = von; id <= bis; ++id)
        liste.push_back({{"id", id}});
    return liste;
}

TEST(Mitteilungen, TestUndBackup) {
    EXPECT_EQ(testMitteilung(false),
              (Mitteilung{"kiv-test", "KIV Rured", "Mitteilungen funktionieren.", false, {}}));
    EXPECT_EQ(testMitteilung(true).text, "Notifications work.");

    auto deutsch = backupMitteilung(3, false, 1714555800.25);
    EXPECT_EQ(deutsch, (Mitteilung{"kiv-backup-1714555800.25",
                                   "KIV Rured",
                                   "3 neue(s) Backup(s) auf diesem Computer gespeichert.",
                                   false,
                                   {}}));
    EXPECT_EQ(backupMitteilung(1, true, 1714555800.0).kennung, "kiv-backup-1714555800");
    EXPECT_EQ(backupMitteilung(1, true, 0.1).kennung, "kiv-backup-0.1");
    EXPECT_EQ(backupMitteilung(1, true, 0).text, "1 new backup(s) saved on this computer.");
}

// vorhanden is true whenever "letzteMeldung" exists in an object, whatever its type. seit is the
// number truncated toward zero (108.9 gives 108, -2.5 gives -2). Non-numbers and values outside
// int64 give 0: 1e300 and 2^63 do, but -2^63 is exactly INT64_MIN and is kept. A non-object reads
// as not present.
TEST(Meldungsmarke, VorhandenUndSeit) {
    struct Fall {
        const char* einstellungen;
        bool vorhanden;
        std::int64_t seit;
    };
    const std::vector<Fall> faelle = {
        {R"({})", false, 0},
        {R"({"letzteMeldung": 108})", true, 108},
        {R"({"letzteMeldung": 108.9})", true, 108},
        {R"({"letzteMeldung": -2.5})", true, -2},
        {R"({"letzteMeldung": "108"})", true, 0},
        {R"({"letzteMeldung": null})", true, 0},
        {R"({"letzteMeldung": 1e300})", true, 0},
        {R"({"letzteMeldung": -9223372036854775808.0})", true, INT64_MIN},
        {R"({"letzteMeldung": 9223372036854775808.0})", true, 0},
        {R"([])", false, 0},
    };
    for (const auto& f : faelle) {
        auto marke = meldungsMarke(Json::parse(f.einstellungen));
        EXPECT_EQ(marke.vorhanden, f.vorhanden) << f.einstellungen;
        EXPECT_EQ(marke.seit, f.seit) << f.einstellungen;
    }
}

// Only status 200 with an object body gives an answer. Inside it, liste is kept only when it is an
// array of objects and is otherwise empty. letzte is kept only when it is a number, truncated
// (108.7 gives 108); the text "108" gives none. A bad list does not reject the answer.
TEST(Meldungsantwort, NurEin200MitObjekt) {
    struct Fall {
        int status;
        const char* koerper;
        bool gilt;
        Json liste;
        std::optional<std::int64_t> letzte;
    };
    const std::vector<Fall> faelle = {
        {200, R"({"liste": [{"id": 1}], "letzte": 108})", true, nummeriert(1, 1), 108},
        {200, R"({"liste": [{"id": 1}], "letzte": 108.7})", true, nummeriert(1, 1), 108},
        {200, R"({"liste": [{"id": 1}, 2], "letzte": "108"})", true, Json::array(), {}},
        {200, R"({"liste": {"id": 1}})", true, Json::array(), {}},
        {200, R"({})", true, Json::array(), {}},
        {200, R"([])", false, {}, {}},
        {200, "kaputt", false, {}, {}},
        {500, R"({"liste": [], "letzte": 3})", false, {}, {}},
        {404, R"({})", false, {}, {}},
    };
    for (const auto& f : faelle) {
        auto antwort = meldungenLesen(f.status, f.koerper);
        ASSERT_EQ(antwort.has_value(), f.gilt) << f.status << " " << f.koerper;
        if (!antwort) continue;
        EXPECT_EQ(antwort->liste, f.liste) << f.koerper;
        EXPECT_EQ(antwort->letzte, f.letzte) << f.koerper;
    }
}

// A numeric letzte wins even over a larger id (108 against 200). Otherwise the largest numeric id,
// truncated (115.9 gives 115), is used, negatives included. With no numeric id the second
// argument, 50 here, comes back.
TEST(Meldungsantwort, NeueMarke) {
    struct Fall {
        const char* name;
        const char* koerper;
        std::int64_t erwartet;
    };
    const std::vector<Fall> faelle = {
        {"letzte zuerst", R"({"liste": [{"id": 200}], "letzte": 108})", 108},
        {"groesste id", R"({"liste": [{"id": 111}, {"id": 115.9}, {"id": 109}]})", 115},
        {"negative ids", R"({"liste": [{"id": -5}, {"id": -3}]})", -3},
        {"nur Text-ids", R"({"liste": [{"id": "111"}, {}]})", 50},
        {"leer", R"({"liste": []})", 50},
        {"letzte kein Zahl", R"({"liste": [{"id": 60}], "letzte": null})", 60},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(neueMarke(*meldungenLesen(200, f.koerper), 50), f.erwartet) << f.name;
}

// Without an earlier marker nothing is shown. Otherwise the last five entries are shown in list
// order: seven entries 109–115 give 111–115, and five or fewer are all shown. "ungeordnet" shows
// that the entries are not sorted.
TEST(Meldungsantwort, ErsteAbfrageZeigtNichtsDannDieLetztenFuenf) {
    struct Fall {
        const char* name;
        Json liste;
        bool hatteMarke;
        std::vector<std::int64_t> gezeigt;
    };
    const std::vector<Fall> faelle = {
        {"erste Abfrage", nummeriert(101, 108), false, {}},
        {"sieben", nummeriert(109, 115), true, {111, 112, 113, 114, 115}},
        {"fuenf", nummeriert(1, 5), true, {1, 2, 3, 4, 5}},
        {"zwei", nummeriert(7, 8), true, {7, 8}},
        {"keine", Json::array(), true, {}},
        // The list order counts, not the numbers.
        {"ungeordnet", Json::parse(R"([{"id": 9}, {"id": 3}, {"id": 7}])"), true, {9, 3, 7}},
    };
    for (const auto& f : faelle) {
        Meldungsantwort antwort{f.liste, {}};
        EXPECT_EQ(ids(anzuzeigendeMeldungen(antwort, f.hatteMarke)), f.gezeigt) << f.name;
    }
}

// The kennung is "kiv-" plus the id truncated to an integer (111.9 gives 111, -4 gives "kiv--4").
// A non-numeric or out-of-range id (1e300) uses the fallback number, 4711 here. The title falls
// back to "KIV Rured", and text and link become "" when they are not text.
TEST(Meldungsantwort, MitteilungAusEintrag) {
    struct Fall {
        const char* eintrag;
        Mitteilung erwartet;
    };
    const std::vector<Fall> faelle = {
        {R"({"id": 111, "titel": "Neu", "text": "Ein Text", "link": "/apps/x"})",
         {"kiv-111", "Neu", "Ein Text", true, "/apps/x"}},
        {R"({"id": 111.9})", {"kiv-111", "KIV Rured", "", true, ""}},
        {R"({"id": -4})", {"kiv--4", "KIV Rured", "", true, ""}},
        {R"({"id": "111", "titel": 1, "text": null, "link": {}})",
         {"kiv-4711", "KIV Rured", "", true, ""}},
        {R"({})", {"kiv-4711", "KIV Rured", "", true, ""}},
        {R"({"id": 1e300})", {"kiv-4711", "KIV Rured", "", true, ""}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(meldungAusEintrag(Json::parse(f.eintrag), 4711), f.erwartet) << f.eintrag;
}

// Only the host (in any case) and the port must agree; scheme, user info and path are ignored.
// Ports compare as written, so an explicit 443 differs from none. A name before "@" is user info,
// so the host after it counts. A backslash, a bracketed non-IP name, an empty host, a non-numeric
// port, a relative URL or an unusable address gives false.
TEST(GleicheRured, HostUndPortZaehlen) {
    struct Fall {
        const char* url;
        const char* adresse;
        bool gleich;
    };
    const std::vector<Fall> faelle = {
        {"https://cloud.example.com/x", "https://cloud.example.com", true},
        {"https://CLOUD.Example.com/x", "https://cloud.example.com/nextcloud", true},
        {"http://cloud.example.com/x", "https://cloud.example.com", true},
        {"https://nutzer:pw@cloud.example.com/x", "https://cloud.example.com", true},
        {"https://cloud.example.com:443/x", "https://cloud.example.com", false},
        {"https://cloud.example.com:8443/", "https://cloud.example.com:8443", true},
        {"https://cloud.example.com:8443/", "https://cloud.example.com:8444", false},
        {"https://[::1]:8443/", "https://[::1]:8443", true},
        {"https://cloud.example.com.evil.test/", "https://cloud.example.com", false},
        {"https://evil.test/?cloud.example.com", "https://cloud.example.com", false},
        {"https://evil.test@cloud.example.com/", "https://cloud.example.com", true},
        {"https://cloud.example.com@evil.test/", "https://cloud.example.com", false},
        {"https://evil.test\\@cloud.example.com/", "https://cloud.example.com", false},
        {"https://[cloud.example.com]/", "https://cloud.example.com", false},
        {"https://[::1]@cloud.example.com/", "https://cloud.example.com", true},
        {"/apps/x", "https://cloud.example.com", false},
        {"javascript:alert(1)", "https://cloud.example.com", false},
        {"https:///x", "https://cloud.example.com", false},
        {"https://cloud.example.com:x/", "https://cloud.example.com", false},
        {"https://cloud.example.com/", "", false},
        {"https://cloud.example.com/", "kein url", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(gleicheRuredAdresse(f.url, f.adresse), f.gleich) << f.url << " " << f.adresse;
}

// The link is resolved against the cloud address. Relative paths extend the base path, a leading
// "/" starts at the host root, and dot segments are removed without climbing above the root. Query
// and fragment are kept, and a link starting with "//" takes the base scheme. The result must be
// http(s) on the same host and port under the rules above, or nothing is returned. White space, an
// empty link or an empty address also gives nothing. For an absolute link the scheme is lowercased
// but the host keeps its case.
TEST(MeldungsLink, NurSeitenDerEigenenCloud) {
    struct Fall {
        const char* link;
        const char* adresse;
        std::optional<std::string> ziel;
    };
    const char* cloud = "https://cloud.example.com/nc";
    const std::vector<Fall> faelle = {
        {"apps/files", cloud, "https://cloud.example.com/nc/apps/files"},
        {"/apps/files?dir=/a#b", cloud, "https://cloud.example.com/apps/files?dir=/a#b"},
        {"../../../x", cloud, "https://cloud.example.com/x"},
        {"./a/./b/../c", cloud, "https://cloud.example.com/nc/a/c"},
        {"?x=1", cloud, "https://cloud.example.com/nc/?x=1"},
        {"#oben", cloud, "https://cloud.example.com/nc/#oben"},
        {"https://cloud.example.com/apps/x", cloud, "https://cloud.example.com/apps/x"},
        {"HTTP://Cloud.Example.com/a", cloud, "http://Cloud.Example.com/a"},
        {"apps", "https://cloud.example.com", "https://cloud.example.com/apps"},
        {"//cloud.example.com/a", cloud, "https://cloud.example.com/a"},
        {"", cloud, std::nullopt},
        {"https://evil.test/", cloud, std::nullopt},
        {"//evil.test/a", cloud, std::nullopt},
        {"https://cloud.example.com:444/", cloud, std::nullopt},
        {"https://evil.test\\@cloud.example.com/nc/apps", cloud, std::nullopt},
        {"//evil.test\\@cloud.example.com/a", cloud, std::nullopt},
        {"//[cloud.example.com]/a", cloud, std::nullopt},
        {"javascript:alert(document.cookie)", cloud, std::nullopt},
        {"file://cloud.example.com/etc/passwd", cloud, std::nullopt},
        {"ftp://cloud.example.com/a", cloud, std::nullopt},
        {"apps/mit leerzeichen", cloud, std::nullopt},
        {"apps/zeile\numbruch", cloud, std::nullopt},
        {"apps/files", "", std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(meldungsLinkZiel(f.link, f.adresse), f.ziel) << f.link << " " << f.adresse;
}

} // namespace
} // namespace kiv

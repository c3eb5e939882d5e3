/*
 * Table-driven checks of the helpers behind fetching backups. They cover reading the list
 * response, taking ids, dropping entries already fetched, spotting temporary files, building
 * request addresses, reading checksums and Content-Disposition names, and choosing file names and
 * target paths. Each test walks a vector of cases through one function and streams the case name
 * into the failure message, so one run reports every failing case. Tests whose expected names
 * depend on the clock use the BackupName fixture and pass maerzZeit as the current time, so the
 * results do not depend on when or where the tests run.
 */
#include "background/backups_kern.h"

#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace kiv {
namespace {

using namespace std::string_literals;

// 2024-05-01T09:30:00Z and 2025-03-03T12:05:00Z.
constexpr std::time_t maiZeit = 1714555800;
// Passed as the current time wherever a name is composed; expected names whose entry has no usable
// zeit show 14-05, which is this instant's 12:05 UTC moved two hours ahead.
constexpr std::time_t maerzZeit = 1741003500;

// The names are formatted in local time; these tests run two hours ahead
// of UTC and restore the process's zone afterwards.
class BackupName : public ::testing::Test {
protected:
    void SetUp() override {
        // An unset TZ leaves alt_ empty, so TearDown unsets TZ again instead of writing an empty
        // value.
        if (const char* tz = std::getenv("TZ")) alt_ = tz;
        // In the tz database the Etc zones have inverted signs, so Etc/GMT-2 is two hours ahead of
        // UTC; maiZeit at 09:30 UTC must therefore show up as 11-30.
        setenv("TZ", "Etc/GMT-2", 1);
        // Without tzset the C library may keep the zone it read earlier, and the expected hours
        // would depend on the machine.
        tzset();
    }
    void TearDown() override {
        if (alt_)
            setenv("TZ", alt_->c_str(), 1);
        else
            unsetenv("TZ");
        // Re-read after restoring, so later tests in the same process see the original zone again.
        tzset();
    }

private:
    // Holds TZ as it was before SetUp; empty means it was not set at all.
    std::optional<std::string> alt_;
};

// A value comes back only for status 200 with an object body; a 404 with a well-formed list is
// still rejected. Inside an accepted object, a missing or non-array liste, or any element that is
// not an object, gives an empty array, so one bad element drops the whole list rather than only
// that element.
TEST(BackupListe, NurEin200MitObjektZaehltUndNurEinArrayAusObjekten) {
    struct Fall {
        const char* name;
        int status;
        std::string koerper;
        // nullopt means the response itself is rejected; an empty array means it was accepted but
        // holds nothing to fetch.
        std::optional<Json> erwartet;
    };
    const std::vector<Fall> faelle = {
        {"Liste", 200, R"({"liste": [{"id": 1}, {"id": "b"}]})",
         Json::parse(R"([{"id": 1}, {"id": "b"}])")},
        {"leer", 200, R"({"liste": []})", Json::array()},
        {"ohne liste", 200, R"({"andere": []})", Json::array()},
        {"liste ein Text", 200, R"({"liste": "x"})", Json::array()},
        {"ein Text darin", 200, R"({"liste": [{"id": 1}, "x"]})", Json::array()},
        {"null darin", 200, R"({"liste": [{"id": 1}, null]})", Json::array()},
        {"Array statt Objekt", 200, R"([{"id": 1}])", std::nullopt},
        {"kein JSON", 200, "<html>", std::nullopt},
        {"leerer Koerper", 200, "", std::nullopt},
        {"404", 404, R"({"liste": [{"id": 1}]})", std::nullopt},
        {"500", 500, "", std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(backupListeLesen(f.status, f.koerper), f.erwartet) << f.name;
}

TEST(BackupId, TextOderDezimaltextEinerZahl) {
    struct Fall {
        const char* eintrag;
        std::optional<std::string> erwartet;
    };
    const std::vector<Fall> faelle = {
        {R"({"id": "abc"})", "abc"},
        {R"({"id": ""})", ""},
        {R"({"id": "a b"})", "a b"},
        {R"({"id": 17})", "17"},
        {R"({"id": -3})", "-3"},
        {R"({"id": 17.5})", "17.5"},
        {R"({"id": 17.0})", "17"},
        {R"({"id": 0.1})", "0.1"},
        {R"({"id": 1e300})", "1e+300"},
        {R"({"id": 18446744073709551615})", "18446744073709551615"},
        {R"({"id": null})", std::nullopt},
        {R"({"id": {}})", std::nullopt},
        {R"({"id": []})", std::nullopt},
        {R"({"id": true})", std::nullopt},
        {R"({"anderes": 1})", std::nullopt},
        {R"("17")", std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(backupId(Json::parse(f.eintrag)), f.erwartet) << f.eintrag;
}

// Of the eight entries, the ones with no id, a null id or an object id drop out, leaving 42, a, a
// b, a, 7 in list order. The duplicate "a" is kept twice, and when "a" has been fetched both
// copies go. A geholt value that is not an object counts as nothing fetched.
TEST(NeueBackups, OhneIdUndGeholteFallenWegDoppelteBleiben) {
    const Json liste = Json::parse(R"([
        {"id": 42}, {"id": "a"}, {}, {"id": null}, {"id": {}},
        {"id": "a b"}, {"id": "a", "zweites": true}, {"id": 7}
    ])");
    struct Fall {
        const char* name;
        Json geholt;
        std::vector<std::string> ids;
    };
    const std::vector<Fall> faelle = {
        {"nichts geholt", Json::object(), {"42", "a", "a b", "a", "7"}},
        {"42 geholt", Json{{"42", Json::object()}}, {"a", "a b", "a", "7"}},
        {"a und 7 geholt", Json{{"a", 1}, {"7", 1}}, {"42", "a b"}},
        {"geholt ein Text", Json("42"), {"42", "a", "a b", "a", "7"}},
    };
    for (const auto& f : faelle) {
        std::vector<std::string> ids;
        for (const auto& neu : neueBackups(liste, f.geholt))
            ids.push_back(neu.id);
        EXPECT_EQ(ids, f.ids) << f.name;
    }
    // neue[3] is the second "a"; comparing its whole entry shows that the original object travels
    // with the id and that list order is kept.
    auto neue = neueBackups(liste, Json::object());
    ASSERT_EQ(neue.size(), 5u);
    EXPECT_EQ(neue[3].eintrag, Json::parse(R"({"id": "a", "zweites": true})"));
}

TEST(NeueBackups, GeholtAusDemIndex) {
    // geholtLesen returns the index's geholt member when it is an object, and an empty object for
    // a missing member, a member of another type, or an index that is not an object.
    EXPECT_EQ(geholtLesen(Json::parse(R"({"geholt": {"1": {}}})")), Json::parse(R"({"1": {}})"));
    for (const char* index : {R"({})", R"({"geholt": "x"})", R"({"geholt": []})", R"([])"})
        EXPECT_EQ(geholtLesen(Json::parse(index)), Json::object()) << index;
}

// Only the fixed prefix followed by exactly six ASCII letters or digits matches. Five or seven
// characters, a trailing dot, a non-ASCII letter, a missing leading dot, an empty suffix, or
// anything after a slash all fail.
TEST(Zwischendatei, NurDasEigeneMuster) {
    for (const char* ja : {".kiv-rured-laden-AbC123", ".kiv-rured-laden-000000"})
        EXPECT_TRUE(istZwischendatei(ja)) << ja;
    for (const char* nein :
         {".kiv-rured-laden-AbC12", ".kiv-rured-laden-AbC1234", ".kiv-rured-laden-AbC12.",
          ".kiv-rured-laden-ÄbC12", "kiv-rured-laden-AbC123", ".kiv-rured-laden-", "backup.zip",
          ".kiv-rured-laden-AbC123/x"})
        EXPECT_FALSE(istZwischendatei(nein)) << nein;
}

// The id is percent-encoded as a single path segment between /backups/ and the action. Letters,
// digits, "-._~", ":" and "@" and the sub-delimiters stay as they are, while slash, space, "?",
// "#", "%", backslash, quote and the UTF-8 bytes of "ä" are encoded. "." and ".." are encoded
// completely, so they cannot act as dot segments, and an empty id leaves an empty segment.
TEST(BackupAdresse, IdIstEinKodiertesPfadstueck) {
    struct Fall {
        std::string id;
        std::string erwartet;
    };
    const std::string api = "https://cloud.example.com/api";
    const std::vector<Fall> faelle = {
        {"17", api + "/backups/17/laden"},
        {"a b", api + "/backups/a%20b/laden"},
        {"ä", api + "/backups/%C3%A4/laden"},
        {"a:b@c!$&'()*+,;=-._~", api + "/backups/a:b@c!$&'()*+,;=-._~/laden"},
        {"../x", api + "/backups/..%2Fx/laden"},
        {"..", api + "/backups/%2E%2E/laden"},
        {".", api + "/backups/%2E/laden"},
        {"a?b#c%d", api + "/backups/a%3Fb%23c%25d/laden"},
        {"a\\b\"", api + "/backups/a%5Cb%22/laden"},
        {"", api + "/backups//laden"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(backupAdresse(api, f.id, "laden"), f.erwartet) << f.id;
    EXPECT_EQ(backupAdresse(api, "a b", "abgeholt"), api + "/backups/a%20b/abgeholt");
    // The path is inserted before the base's query, which is kept, and the fragment is dropped.
    EXPECT_EQ(backupAdresse(api + "?m=1#x", "7", "laden"), api + "/backups/7/laden?m=1")
        << "a query of the base stays the query";
}

// erwartetePruefsumme removes "sha256:" in any letter case and at any position, lowercases the
// rest, and accepts it only at exactly 64 characters. The characters are not checked to be hex
// digits, so 64 'z' come back and fail the comparison later rather than letting the file through
// unchecked. A number or a missing member gives nullopt.
TEST(Pruefsumme, PraefixUndGrossschreibungZaehlenNicht) {
    const std::string summe(64, 'a');
    const std::string gross(64, 'A');
    std::string umlaute;
    // 64 characters but 128 bytes in UTF-8, so a length counted in bytes would reject it.
    for (int i = 0; i < 64; ++i)
        umlaute += "ä";
    struct Fall {
        const char* name;
        Json eintrag;
        std::optional<std::string> erwartet;
    };
    const std::vector<Fall> faelle = {
        {"64 Ziffern", {{"pruefsumme", summe}}, summe},
        {"mit Praefix", {{"pruefsumme", "sha256:" + summe}}, summe},
        {"alles gross", {{"pruefsumme", "SHA256:" + gross}}, summe},
        {"Praefix mittendrin",
         {{"pruefsumme", summe.substr(0, 10) + "sha256:" + summe.substr(10)}},
         summe},
        {"63 Zeichen", {{"pruefsumme", summe.substr(1)}}, std::nullopt},
        {"65 Zeichen", {{"pruefsumme", summe + "a"}}, std::nullopt},
        {"nur Praefix", {{"pruefsumme", "sha256:"}}, std::nullopt},
        {"leer", {{"pruefsumme", ""}}, std::nullopt},
        {"keine Hexziffern", {{"pruefsumme", std::string(64, 'z')}}, std::string(64, 'z')},
        // Counted in characters, not bytes: 64 of them are checked (and
        // cannot match), so the file is not taken unverified.
        {"64 Umlaute", {{"pruefsumme", umlaute}}, umlaute},
        {"eine Zahl", {{"pruefsumme", 12}}, std::nullopt},
        {"fehlt", Json::object(), std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(erwartetePruefsumme(f.eintrag), f.erwartet) << f.name;

    // The comparison ignores letter case; one changed last character or a value one character
    // short does not match.
    EXPECT_TRUE(pruefsummeStimmt(summe, summe));
    EXPECT_TRUE(pruefsummeStimmt(gross, summe));
    EXPECT_FALSE(pruefsummeStimmt(summe, std::string(63, 'a') + "b"));
    EXPECT_FALSE(pruefsummeStimmt(summe, summe.substr(1)));
}

// Disposition type and parameter names ignore letter case, and spaces around "=" and after a value
// are trimmed. An unquoted value runs to the next ";" and may contain spaces; a quoted value may
// hold ";" and backslash escapes, while a quote left open gives nullopt. When two plain filename
// parameters are present, the first one is used.
TEST(Inhaltsangabe, DateinameNachRfc6266) {
    struct Fall {
        std::string wert;
        std::optional<std::string> erwartet;
    };
    // filename* is decoded with charset UTF-8 (in any case) or ISO-8859-1, and the language part
    // is ignored. Incomplete UTF-8, a bad percent escape, another charset or a missing '' fall
    // back to the plain name. A decoded "../x" comes back unchanged; rejecting it is left to
    // backupDateiName.
    const std::vector<Fall> faelle = {
        {R"(attachment; filename="a.zip")", "a.zip"},
        {R"(attachment; filename=a.zip)", "a.zip"},
        {R"(attachment;filename=a.zip;size=3)", "a.zip"},
        {R"(ATTACHMENT; FileName = "a.zip" )", "a.zip"},
        {R"(attachment; filename=my file.zip)", "my file.zip"},
        {R"(attachment; filename="a;b.zip"; x=1)", "a;b.zip"},
        {R"(attachment; filename="a \"b\" \\c.zip")", R"(a "b" \c.zip)"},
        {R"(attachment; filename="")", ""},
        {R"(attachment; filename="offen)", std::nullopt},
        {R"(filename="ohne-typ.zip")", "ohne-typ.zip"},
        {R"(attachment; filename*=UTF-8''B%C3%BCro%20%E2%82%AC.zip)", "Büro €.zip"},
        {R"(attachment; filename*=utf-8'de'B%C3%BCro.zip)", "Büro.zip"},
        {R"(attachment; filename*=ISO-8859-1''B%FCro.zip)", "Büro.zip"},
        // The extended form wins wherever it stands.
        {R"(attachment; filename="alt.zip"; filename*=UTF-8''neu.zip)", "neu.zip"},
        {R"(attachment; filename*=UTF-8''neu.zip; filename="alt.zip")", "neu.zip"},
        // A broken extended form leaves the plain one.
        {R"(attachment; filename="alt.zip"; filename*=UTF-8''%C3)", "alt.zip"},
        {R"(attachment; filename="alt.zip"; filename*=UTF-8''%G0)", "alt.zip"},
        {R"(attachment; filename="alt.zip"; filename*=KOI8-R''x)", "alt.zip"},
        {R"(attachment; filename="alt.zip"; filename*=x.zip)", "alt.zip"},
        {R"(attachment; filename="erst.zip"; filename="zweit.zip")", "erst.zip"},
        {R"(attachment; filename*=UTF-8''%2E%2E%2Fx)", "../x"},
        {R"(attachment; name="a.zip")", std::nullopt},
        {R"(attachment; xfilename="a.zip")", std::nullopt},
        {"attachment", std::nullopt},
        {"", std::nullopt},
        {";;;=;=\"", std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(vorgeschlagenerName(f.wert), f.erwartet) << f.wert;
}

// The name is built as prefix, local date, HH-MM, art, id and .kivbackup, joined by underscores. A
// zeit that is missing, given as text or out of range falls back to the passed maerzZeit, and
// fractions are cut off, so maiZeit plus 59.9 s still gives 11-30. art defaults to "voll" when it
// is missing or not text, but an empty art is kept, which gives a double underscore.
TEST_F(BackupName, ZusammengesetzterNameInOrtszeit) {
    struct Fall {
        const char* name;
        Json eintrag;
        // A std::string, so that the embedded NUL of the ""s literal in the last case survives.
        std::string id;
        std::string erwartet;
    };
    // For zeit -1: one second before the epoch is 23:59:59 UTC, and two hours ahead that is 01-59.
    // In the last case "/", ":", "\\" and NUL in art and id each become "_", while the dots stay.
    const std::vector<Fall> faelle = {
        {"Beispiel",
         {{"zeit", maiZeit}, {"art", "voll"}},
         "17",
         "KIV-Rured-Backup_2024-05-01_11-30_voll_17.kivbackup"},
        {"ohne art und zeit", Json::object(), "x",
         "KIV-Rured-Backup_2025-03-03_14-05_voll_x.kivbackup"},
        {"zeit mit Bruchteil",
         {{"zeit", maiZeit + 59.9}},
         "1",
         "KIV-Rured-Backup_2024-05-01_11-30_voll_1.kivbackup"},
        {"zeit vor 1970",
         {{"zeit", -1}},
         "1",
         "KIV-Rured-Backup_1970-01-01_01-59_voll_1.kivbackup"},
        {"zeit ein Text",
         {{"zeit", "1714555800"}},
         "1",
         "KIV-Rured-Backup_2025-03-03_14-05_voll_1.kivbackup"},
        {"zeit ausserhalb",
         {{"zeit", 1e300}},
         "1",
         "KIV-Rured-Backup_2025-03-03_14-05_voll_1.kivbackup"},
        {"art leer",
         {{"zeit", maiZeit}, {"art", ""}},
         "1",
         "KIV-Rured-Backup_2024-05-01_11-30__1.kivbackup"},
        {"art keine Text",
         {{"zeit", maiZeit}, {"art", 3}},
         "1",
         "KIV-Rured-Backup_2024-05-01_11-30_voll_1.kivbackup"},
        {"Trenner in art und id",
         {{"zeit", maiZeit}, {"art", "a/b:c"}},
         "../x\\y\0z"s,
         "KIV-Rured-Backup_2024-05-01_11-30_a_b_c_.._x_y_z.kivbackup"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(zusammengesetzterName(f.eintrag, f.id, maerzZeit), f.erwartet) << f.name;
}

// The name from the header is used once it passes the checks, with slashes and colons replaced by
// "_", so "/etc/passwd" becomes "_etc_passwd". Otherwise the composed name is used: for no header,
// no filename, the name "laden", an empty name, "." or "..", a leading dot, a parent step before
// or after percent-decoding, a backslash, a NUL, bytes that are not UTF-8, or more than 255
// characters.
TEST_F(BackupName, DateinameVorgeschlagenOderZusammengesetzt) {
    // The composed fallback for this entry is traced in zusammen: 09:30 UTC becomes 11-30, art
    // defaults to voll, and the id is 17.
    const Json eintrag = {{"id", 17}, {"zeit", maiZeit}};
    const std::string zusammen = "KIV-Rured-Backup_2024-05-01_11-30_voll_17.kivbackup";
    struct Fall {
        const char* name;
        std::optional<std::string> kopf;
        std::string erwartet;
    };
    const std::vector<Fall> faelle = {
        {"kein Kopf", std::nullopt, zusammen},
        {"Kopf ohne Namen", "attachment", zusammen},
        {"laden", R"(attachment; filename="laden")", zusammen},
        {"leer", R"(attachment; filename="")", zusammen},
        {"Name", R"(attachment; filename="sicherung.zip")", "sicherung.zip"},
        {"Trenner ersetzt", R"(attachment; filename="2024/05/01 backup:1.zip")",
         "2024_05_01 backup_1.zip"},
        {"absoluter Pfad", R"(attachment; filename="/etc/passwd")", "_etc_passwd"},
        {"Umlaute", R"(attachment; filename*=UTF-8''B%C3%BCro.zip)", "Büro.zip"},
        {"Anfuehrung und Rueckstrich", R"(attachment; filename="a \"b\".zip")", R"(a "b".zip)"},
        // What could leave the folder or hide the file is never used.
        {"nach oben", R"(attachment; filename="../../x")", zusammen},
        {"kodiert nach oben", R"(attachment; filename*=UTF-8''..%2F..%2Fx)", zusammen},
        {"Punkt", R"(attachment; filename=".")", zusammen},
        {"zwei Punkte", R"(attachment; filename="..")", zusammen},
        {"versteckt", R"(attachment; filename=".bashrc")", zusammen},
        {"Rueckstrich", R"(attachment; filename="..\\..\\x")", zusammen},
        {"Windows-Pfad", R"(attachment; filename="C:\\x.zip")", zusammen},
        {"NUL", R"(attachment; filename*=UTF-8''a%00b)", zusammen},
        {"kein UTF-8", "attachment; filename=\"a\xff.zip\"", zusammen},
        {"zu lang", "attachment; filename=" + std::string(256, 'a'), zusammen},
        {"gerade lang genug", "attachment; filename=" + std::string(255, 'a'),
         std::string(255, 'a')},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(backupDateiName(f.kopf, eintrag, "17", maerzZeit), f.erwartet) << f.name;
}

// A name passes only if it is non-empty, is not "." or "..", does not start with a dot, holds no
// slash, backslash or NUL, and is valid UTF-8; the three raw byte strings at the end are rejected.
// Dots inside a name, as in "a..b", are allowed.
TEST(SichererName, NurEinSichtbarerEintragDesOrdners) {
    struct Fall {
        std::string name;
        bool sicher;
    };
    const std::vector<Fall> faelle = {
        {"a.zip", true},         {"a b_c.zip", true}, {"Büro", true},
        {"a..b", true},          {"", false},         {".", false},
        {"..", false},           {".x", false},       {"a/b", false},
        {"a\\b", false},         {"a\0b"s, false},    {"\xc3", false},
        {"\xed\xa0\x80", false}, {"\xc0\xaf", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(sichererName(f.name), f.sicher) << f.name;
}

// Folder and name are joined with one slash even when the folder already ends in one. If that path
// exists, the id and "_" go in front of the name; the id is cleaned first, with slash, backslash
// and colon turned into "_" and a leading dot into "_", so "../x/y\\z:w" becomes "_._x_y_z_w". An
// empty id still adds the "_".
TEST(BackupZiel, NameSonstIdVorDemNamen) {
    struct Fall {
        const char* name;
        std::string ordner, id;
        std::set<std::string> vorhanden;
        std::string erwartet;
    };
    const std::vector<Fall> faelle = {
        {"frei", "/ziel", "17", {}, "/ziel/a.zip"},
        {"Ordner mit Schraegstrich", "/ziel/", "17", {}, "/ziel/a.zip"},
        {"belegt", "/ziel", "17", {"/ziel/a.zip"}, "/ziel/17_a.zip"},
        // The second name is not tested further: the move reports it.
        {"beide belegt", "/ziel", "17", {"/ziel/a.zip", "/ziel/17_a.zip"}, "/ziel/17_a.zip"},
        {"id mit Trennern", "/ziel", "../x/y\\z:w", {"/ziel/a.zip"}, "/ziel/_._x_y_z_w_a.zip"},
        {"id versteckt", "/ziel", ".x", {"/ziel/a.zip"}, "/ziel/_x_a.zip"},
        {"id leer", "/ziel", "", {"/ziel/a.zip"}, "/ziel/_a.zip"},
    };
    for (const auto& f : faelle) {
        // existiert reports a path as present only when it is in the case's vorhanden set.
        auto existiert = [&](const std::string& pfad) { return f.vorhanden.contains(pfad); };
        EXPECT_EQ(backupZiel(f.ordner, "a.zip", f.id, existiert), f.erwartet) << f.name;
    }
}

TEST(BackupIndex, EintragUndGeholt) {
    // The entry keeps the path, writes the time as UTC in ISO form with a Z, and copies groesse
    // from the list entry whatever its type; the id is not copied. A missing groesse becomes null.
    EXPECT_EQ(indexEintrag("/ziel/a.zip", maiZeit, Json{{"id", 1}, {"groesse", 1234}}),
              Json::parse(R"({"datei": "/ziel/a.zip", "zeit": "2024-05-01T09:30:00Z",
                             "groesse": 1234})"));
    EXPECT_EQ(indexEintrag("/z", maiZeit, Json{{"groesse", {{"bytes", 1}}}})["groesse"],
              Json::parse(R"({"bytes": 1})"));
    EXPECT_TRUE(indexEintrag("/z", maiZeit, Json{{"id", 1}})["groesse"].is_null());

    struct Fall {
        const char* name;
        Json geholt;
        Json erwartet;
    };
    const Json neu = {{"datei", "/z/neu"}};
    // geholtSetzen adds or replaces only the given key and keeps the others. When the previous
    // geholt is not an object (text, null, array), it starts again from an empty object.
    const std::vector<Fall> faelle = {
        {"leer", Json::object(), {{"7", neu}}},
        {"dazu", {{"1", 1}}, {{"1", 1}, {"7", neu}}},
        {"ersetzt", {{"7", {{"datei", "/z/alt"}}}}, {{"7", neu}}},
        {"ein Text", Json("x"), {{"7", neu}}},
        {"null", Json(nullptr), {{"7", neu}}},
        {"ein Array", Json::array({1}), {{"7", neu}}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(geholtSetzen(f.geholt, "7", neu), f.erwartet) << f.name;
}

} // namespace
} // namespace kiv

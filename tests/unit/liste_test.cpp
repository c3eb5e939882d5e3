/*
 * Tests the cloud-list helpers and the text helpers they share. They cover reading the stored
 * list, deriving ids, building and replacing entries, the public view that leaves out credentials,
 * the web-address check that gates every URL read from login-flow and poll answers, time
 * formatting, name shortening, matching site-data records to a host and percent decoding. Every
 * function under test takes Json or text and returns a new value, so cases share no state and
 * their order does not matter. Most tests are tables: each row runs through the function, with its
 * name or input streamed into the failure message so a failing row can be found.
 */
#include "base/text.h"
#include "clouds/liste.h"

#include <gtest/gtest.h>
#include <vector>

namespace kiv {
namespace {

using namespace std::string_literals;

// Builds `mal` copies of `teil`, or an empty string for zero. Lengths here are in bytes, so
// repeating "ä" 60 times gives 120 bytes but 60 characters, which is what the shortening cases
// rely on.
std::string wiederholt(std::string_view teil, std::size_t mal) {
    std::string text;
    for (std::size_t i = 0; i < mal; ++i)
        text += teil;
    return text;
}

// Anything but an array whose elements are all objects reads as an empty array, including a
// missing value. One wrong element anywhere empties the whole result instead of being filtered
// out. A valid array comes back unchanged, with its extra members.
TEST(RuredListe, NurEinArrayAusObjektenZaehlt) {
    struct Fall {
        const char* name;
        std::optional<Json> wert;
        Json erwartet;
    };
    // The two objects have different members, which shows that valid entries are not reshaped.
    const Json zwei = Json::parse(R"([{"id": "a"}, {"id": "b", "x": 1}])");
    const std::vector<Fall> faelle = {
        {"fehlt", std::nullopt, Json::array()},
        {"null", Json(nullptr), Json::array()},
        {"Objekt", Json::parse(R"({"id": "a"})"), Json::array()},
        {"Text", Json("[]"), Json::array()},
        {"leer", Json::array(), Json::array()},
        {"Objekte", zwei, zwei},
        {"ein Text darin", Json::parse(R"([{"id": "a"}, "b"])"), Json::array()},
        {"ein Array darin", Json::parse(R"([{"id": "a"}, []])"), Json::array()},
        {"null darin", Json::parse(R"([null])"), Json::array()},
    };
    // The streamed name appears only when a row fails, so the failing case can be told apart.
    for (const auto& f : faelle)
        EXPECT_EQ(ruredListeLesen(f.wert), f.erwartet) << f.name;
}

// The id is the first twelve hex digits, lowercased, with hyphens skipped. The first group gives
// eight digits and the second gives four, which makes the twelve.
TEST(RuredId, AusUuid) {
    EXPECT_EQ(ruredIdAusUuid("0E8A3B12-4C5D-4E6F-8A9B-0C1D2E3F4A5B"), "0e8a3b124c5d");
    EXPECT_EQ(ruredIdAusUuid("0e8a3b12-4c5d-4e6f-8a9b-0c1d2e3f4a5b"), "0e8a3b124c5d");
    // A hyphen before the twelfth digit must not shorten the id.
    EXPECT_EQ(ruredIdAusUuid("ABCDEFAB-CDEF"), "abcdefabcdef");
}

// The entry holds the id plus exactly seven settings fields, all as text. A number (17), null, an
// object or a missing key becomes "", and keys outside the seven ("sprache", "clouds") are
// dropped.
TEST(RuredEintrag, IdUndDieSiebenFelderAlsText) {
    const Json einstellungen = {
        {"adresse", "https://cloud.example.com"},
        {"login", "https://cloud.example.com/login"},
        {"loginFlow", 17},
        {"apiBasis", nullptr},
        {"start", Json::object()},
        // "instanz" is missing.
        {"ruredName", "Büro"},
        {"sprache", "de"},
        {"clouds", Json::array()},
    };
    const Json erwartet = {
        {"id", "0e8a3b124c5d"},
        {"adresse", "https://cloud.example.com"},
        {"login", "https://cloud.example.com/login"},
        {"loginFlow", ""},
        {"apiBasis", ""},
        {"start", ""},
        {"instanz", ""},
        {"ruredName", "Büro"},
    };
    EXPECT_EQ(ruredEintrag("0e8a3b124c5d", einstellungen), erwartet);
    // Settings that are not an object still give all eight keys: the id and seven empty texts.
    EXPECT_EQ(ruredEintrag("x", Json::array()).size(), 8u);
}

// The first element whose "id" is a text equal to the new entry's id is replaced whole, in its
// place, and later duplicates stay. Without a match the entry is appended. Input that is not an
// array counts as an empty list.
TEST(RuredEintrag, ErsetztDenErstenGleichenOderHaengtAn) {
    const Json liste = Json::parse(R"([
        {"id": "a", "adresse": "alt", "extra": true},
        {"id": "b"},
        {"id": "a", "adresse": "zweites a"},
        {"id": 5}
    ])");
    const Json neuA = {{"id", "a"}, {"adresse", "neu"}};
    struct Fall {
        const char* name;
        Json liste;
        Json eintrag;
        Json erwartet;
    };
    // Each case copies `liste`, so every row starts from the same four elements.
    const std::vector<Fall> faelle = {
        // Replaced whole, in place: its extra member is gone.
        {"ersetzt", liste, neuA, Json::parse(R"([{"id": "a", "adresse": "neu"}, {"id": "b"},
                         {"id": "a", "adresse": "zweites a"}, {"id": 5}])")},
        {"angehaengt",
         liste,
         {{"id", "c"}},
         Json::parse(R"([{"id": "a", "adresse": "alt", "extra": true}, {"id": "b"},
                         {"id": "a", "adresse": "zweites a"}, {"id": 5}, {"id": "c"}])")},
        // A number is no text id, so "5" does not replace it.
        {"Zahl als id",
         Json::parse(R"([{"id": 5}])"),
         {{"id", "5"}},
         Json::parse(R"([{"id": 5}, {"id": "5"}])")},
        {"leere Liste", Json::array(), neuA, Json::array({neuA})},
        {"keine Liste", Json::object(), neuA, Json::array({neuA})},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ruredEintragSetzen(f.liste, f.eintrag), f.erwartet) << f.name;
}

// Returns the index of the first object whose "id" is that exact text. Here index 2 wins over the
// duplicate at 3, while the number 1, the object without an id and the bare string "b" are
// skipped. An object passed in place of an array finds nothing, even with a matching id.
TEST(RuredFinden, ErsterMitDerIdAlsText) {
    const Json liste = Json::parse(R"([{"id": 1}, {"x": "b"}, {"id": "b"}, {"id": "b"}, "b"])");
    EXPECT_EQ(ruredFinden(liste, "b"), 2u);
    EXPECT_EQ(ruredFinden(liste, "1"), std::nullopt);
    EXPECT_EQ(ruredFinden(liste, "c"), std::nullopt);
    EXPECT_EQ(ruredFinden(liste, ""), std::nullopt);
    EXPECT_EQ(ruredFinden(Json::object({{"id", "b"}}), "b"), std::nullopt);
}

// Each list entry becomes five fields, in list order. A non-text id or adresse becomes "". The
// name falls back to "KIV Rured" only when ruredName is missing or not text, so entry b keeps its
// empty name. benutzer comes from the credentials stored under the entry's id. gekoppelt needs a
// non-empty appPasswort there, which is why b is false despite its user. An entry without an id
// gets no credentials, even from the "" key.
TEST(CloudsOeffentlich, EintraegeInListenfolge) {
    const Json liste = Json::parse(R"([
        {"id": "a", "adresse": "https://a.example", "ruredName": "Büro", "login": "x"},
        {"id": "b", "adresse": "https://b.example", "ruredName": ""},
        {"id": "c", "adresse": 3, "ruredName": 4},
        {"id": "d"},
        {"adresse": "https://ohne-id.example"}
    ])");
    // A credentials value that is not an object ("c") is ignored like a missing one.
    const Json zugaenge = Json::parse(R"({
        "a": {"benutzer": "anna", "appPasswort": "geheim-a", "server": "s", "instanz": "i"},
        "b": {"benutzer": "ben", "appPasswort": ""},
        "c": "kein Objekt",
        "": {"benutzer": "niemand", "appPasswort": "geheim-leer"}
    })");
    const Json erwartet = Json::parse(R"([
        {"id": "a", "name": "Büro", "adresse": "https://a.example",
         "benutzer": "anna", "gekoppelt": true},
        {"id": "b", "name": "", "adresse": "https://b.example",
         "benutzer": "ben", "gekoppelt": false},
        {"id": "c", "name": "KIV Rured", "adresse": "", "benutzer": "", "gekoppelt": false},
        {"id": "d", "name": "KIV Rured", "adresse": "", "benutzer": "", "gekoppelt": false},
        {"id": "", "name": "KIV Rured", "adresse": "https://ohne-id.example",
         "benutzer": "", "gekoppelt": false}
    ])");
    EXPECT_EQ(cloudsOeffentlich(liste, zugaenge), erwartet);
}

// Only the user name may be copied out of the credentials. The password, its key, the server and
// the instance must be absent from the result.
TEST(CloudsOeffentlich, KeinPasswortVerlaesstDieNativeSeite) {
    const Json liste = Json::parse(R"([{"id": "a", "adresse": "https://a.example"}])");
    const Json zugaenge = {{"a",
                            {{"benutzer", "anna"},
                             {"appPasswort", "Geheim-XYZ-123"},
                             {"server", "https://a.example"},
                             {"instanz", "inst-1"},
                             {"seit", "2024-05-01T09:30:00Z"}}}};
    // Searching the serialized text catches a leaked value under any key or at any depth.
    auto text = jsonText(cloudsOeffentlich(liste, zugaenge));
    EXPECT_EQ(text.find("Geheim-XYZ-123"), std::string::npos) << text;
    EXPECT_EQ(text.find("appPasswort"), std::string::npos) << text;
    EXPECT_EQ(text.find("inst-1"), std::string::npos) << text;
    EXPECT_NE(text.find("anna"), std::string::npos) << text;
}

// A list that is not an array gives an empty array. Credentials that are not an object, or an
// entry whose appPasswort is not text, leave the entry uncoupled with an empty user.
TEST(CloudsOeffentlich, FalscheFormen) {
    EXPECT_EQ(cloudsOeffentlich(Json::array(), Json::object()), Json::array());
    EXPECT_EQ(cloudsOeffentlich(Json::object(), Json::object()), Json::array());
    const Json liste = Json::parse(R"([{"id": "a"}])");
    const Json eintrag = Json::parse(
        R"([{"id": "a", "name": "KIV Rured", "adresse": "", "benutzer": "", "gekoppelt": false}])");
    EXPECT_EQ(cloudsOeffentlich(liste, Json::array()), eintrag);
    EXPECT_EQ(cloudsOeffentlich(liste, Json(nullptr)), eintrag);
    EXPECT_EQ(cloudsOeffentlich(liste, Json::parse(R"({"a": {"appPasswort": 7}})")), eintrag);
}

TEST(ListeWebAdresse, NurAbsoluteHttpAdressen) {
    struct Fall {
        std::string text;
        bool gut;
    };
    const std::vector<Fall> faelle = {
        {"https://cloud.example.com/login/v2/flow/abc", true},
        {"http://cloud.example.com", true},
        {"HTTPS://Cloud.Example.com/Pfad?x=1#f", true},
        {"https://[::1]:8443/x", true},
        {"https://cloud.example.com:8443", true},
        // Schemes that would run script or reach local files.
        {"javascript:alert(1)", false},
        {"javascript://cloud.example.com/%0aalert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"kiv://app/index.html", false},
        {"ftp://cloud.example.com", false},
        // Not absolute, or no host.
        {"", false},
        {"cloud.example.com/login", false},
        {"/login", false},
        {"//cloud.example.com", false},
        {"https://", false},
        {"https:///pfad", false},
        {"https://anna@", false},
        // White space and control characters anywhere.
        {" https://cloud.example.com", false},
        {"https://cloud.example.com/\n", false},
        {"https://cloud.example.com/a b", false},
        {"https://cloud.example.com/\ta", false},
        {"https://cloud.example.com/\x7f", false},
        {"https://cloud.example.com/\0x"s, false},
        {"https://host\\evil.example/", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(istWebAdresse(f.text), f.gut) << f.text;
}

// A login flow needs status 200 and an object holding poll.token as text, poll.endpoint and login
// as web addresses. Extra members are ignored.
TEST(FlowLesen, GueltigeAntwort) {
    auto flow = flowLesen(200, R"({
        "poll": {"token": "t0k3n", "endpoint": "https://cloud.example.com/login/v2/poll"},
        "login": "https://cloud.example.com/login/v2/flow/abc",
        "extra": 1
    })");
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->token, "t0k3n");
    EXPECT_EQ(flow->endpunkt, "https://cloud.example.com/login/v2/poll");
    EXPECT_EQ(flow->login, "https://cloud.example.com/login/v2/flow/abc");
}

// Every row fails on one point only: a status other than 200 (even 201), a body that is not a JSON
// object, login missing, not text or not a web address, poll not an object, a token missing or not
// text, or an endpoint missing or not absolute http(s).
TEST(FlowLesen, FalscheFormenZaehlenNicht) {
    struct Fall {
        int status;
        std::string koerper;
    };
    const std::string poll = R"("poll": {"token": "t", "endpoint": "https://h/poll"})";
    const std::vector<Fall> faelle = {
        {201, "{" + poll + R"(, "login": "https://h/flow"})"},
        {404, "{" + poll + R"(, "login": "https://h/flow"})"},
        {200, ""},
        {200, "kein JSON"},
        {200, "[]"},
        {200, R"("https://h/flow")"},
        {200, "{" + poll + "}"},
        {200, "{" + poll + R"(, "login": 1})"},
        {200, "{" + poll + R"x(, "login": "javascript:alert(1)"})x"},
        {200, "{" + poll + R"(, "login": "file:///etc/passwd"})"},
        {200, "{" + poll + R"(, "login": "/login/v2/flow"})"},
        {200, R"({"login": "https://h/flow"})"},
        {200, R"({"poll": "t", "login": "https://h/flow"})"},
        {200, R"({"poll": {"endpoint": "https://h/poll"}, "login": "https://h/flow"})"},
        {200, R"({"poll": {"token": 5, "endpoint": "https://h/poll"}, "login": "https://h/f"})"},
        {200, R"({"poll": {"token": "t"}, "login": "https://h/flow"})"},
        {200, R"({"poll": {"token": "t", "endpoint": "ftp://h/p"}, "login": "https://h/f"})"},
        {200, R"({"poll": {"token": "t", "endpoint": "h/poll"}, "login": "https://h/f"})"},
    };
    for (const auto& f : faelle)
        EXPECT_FALSE(flowLesen(f.status, f.koerper)) << f.status << " " << f.koerper;
}

// loginName and appPassword must be text. server is optional: null or a number only drop the
// server and do not reject the answer.
TEST(PollLesen, ZugangMitUndOhneServer) {
    struct Fall {
        std::string koerper;
        std::optional<std::string> server;
    };
    const std::string zugang = R"("loginName": "anna", "appPassword": "pw")";
    const std::vector<Fall> faelle = {
        {"{" + zugang + R"(, "server": "https://cloud.example.com"})", "https://cloud.example.com"},
        {"{" + zugang + "}", std::nullopt},
        {"{" + zugang + R"(, "server": null})", std::nullopt},
        {"{" + zugang + R"(, "server": 1})", std::nullopt},
    };
    for (const auto& f : faelle) {
        auto gelesen = pollLesen(200, f.koerper);
        ASSERT_TRUE(gelesen) << f.koerper;
        EXPECT_EQ(gelesen->benutzer, "anna");
        EXPECT_EQ(gelesen->passwort, "pw");
        EXPECT_EQ(gelesen->server, f.server) << f.koerper;
    }
}

// A status other than 200 (including 0 and 500) or an unusable body gives no result, even when the
// body itself would be valid.
TEST(PollLesen, NochNichtFreigegeben) {
    struct Fall {
        int status;
        std::string koerper;
    };
    const std::string gut = R"({"loginName": "anna", "appPassword": "pw"})";
    const std::vector<Fall> faelle = {
        {404, gut},
        {0, gut},
        {500, gut},
        {200, ""},
        {200, "<html>"},
        {200, "[" + gut + "]"},
        {200, R"({"loginName": "anna"})"},
        {200, R"({"appPassword": "pw"})"},
        {200, R"({"loginName": 1, "appPassword": "pw"})"},
        {200, R"({"loginName": "anna", "appPassword": null})"},
    };
    for (const auto& f : faelle)
        EXPECT_FALSE(pollLesen(f.status, f.koerper)) << f.status << " " << f.koerper;
}

// The url is returned only for status 200, an object body and a text that passes the web-address
// check. A 401 with a good body still gives nothing.
TEST(FlowEinmalUrl, NurEineWebAdresseZaehlt) {
    struct Fall {
        int status;
        std::string koerper;
        std::optional<std::string> url;
    };
    const std::vector<Fall> faelle = {
        {200, R"({"url": "https://cloud.example.com/einmal/abc"})",
         "https://cloud.example.com/einmal/abc"},
        {401, R"({"url": "https://cloud.example.com/einmal/abc"})", std::nullopt},
        {200, R"({})", std::nullopt},
        {200, R"({"url": 1})", std::nullopt},
        {200, R"x({"url": "javascript:alert(document.cookie)"})x", std::nullopt},
        {200, R"({"url": "file:///home/anna/.ssh/id_rsa"})", std::nullopt},
        {200, R"({"url": "/einmal/abc"})", std::nullopt},
        {200, R"(["https://cloud.example.com"])", std::nullopt},
        {200, "nicht JSON", std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(einmalUrlLesen(f.status, f.koerper), f.url) << f.status << " " << f.koerper;
}

// Seconds since the epoch become UTC with second precision and a trailing Z. 2147483648 is 2^31,
// one past the largest 32-bit signed value, so the conversion must hold wider times.
TEST(ListeIsoZeit, UtcMitZ) {
    EXPECT_EQ(isoZeit(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(isoZeit(1714555800), "2024-05-01T09:30:00Z");
    EXPECT_EQ(isoZeit(1709251199), "2024-02-29T23:59:59Z");
    EXPECT_EQ(isoZeit(2147483648), "2038-01-19T03:14:08Z");
}

// Leading and trailing space, tab, CR, LF, VT and FF are trimmed first, and inner white space
// stays. Then at most `hoechstens` code points are kept, never splitting a UTF-8 sequence.
// "gemischt" keeps four characters of one, two, three and four bytes. Trimming comes before
// cutting, so three spaces plus 70 "ö" give 60 "ö", not 57.
TEST(NameKuerzen, GetrimmtUndNachZeichenGekuerzt) {
    struct Fall {
        const char* name;
        std::string text;
        std::size_t hoechstens;
        std::string erwartet;
    };
    const std::vector<Fall> faelle = {
        {"unverändert", "Büro", 60, "Büro"},
        {"Leerraum", " \t\r\n\v\fMein Büro \n\r\t\v\f ", 60, "Mein Büro"},
        {"innen bleibt", "a \n b", 60, "a \n b"},
        {"nur Leerraum", " \t\n\r ", 60, ""},
        {"leer", "", 60, ""},
        {"ASCII", wiederholt("x", 100), 60, wiederholt("x", 60)},
        {"genau 60", wiederholt("x", 60), 60, wiederholt("x", 60)},
        {"Umlaute", wiederholt("ä", 100), 60, wiederholt("ä", 60)},
        {"CJK", wiederholt("漢", 61), 60, wiederholt("漢", 60)},
        {"Emoji", wiederholt("😀", 61), 60, wiederholt("😀", 60)},
        {"gemischt", "aä漢😀b", 4, "aä漢😀"},
        {"Leerraum vor dem Kürzen", "   " + wiederholt("ö", 70), 60, wiederholt("ö", 60)},
        {"andere Grenze", "Straße", 5, "Straß"},
        {"null Zeichen", "abc", 0, ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(nameKuerzen(f.text, f.hoechstens), f.erwartet) << f.name;
    // The default limit is 60 characters: 100 "ä" (200 bytes) are cut to 60 characters, that is
    // 120 bytes.
    EXPECT_EQ(nameKuerzen(wiederholt("ä", 100)).size(), 120u);
}

// Host names compare without regard to case. A record for the host itself, for a parent domain or
// for a longer host below it belongs to the host. A different domain does not, and an IP address
// matches only itself.
TEST(WebsiteDaten, GehoerenZumHost) {
    struct Fall {
        std::string host;
        std::string name;
        bool gehoert;
    };
    const std::vector<Fall> faelle = {
        // A host of three labels: the record of its last two labels and the
        // record of the whole host go, an unrelated domain stays.
        {"a.b.example.com", "example.com", true},
        {"a.b.example.com", "a.b.example.com", true},
        {"a.b.example.com", "b.example.com", true},
        {"a.b.example.com", "other.org", false},
        {"a.b.example.com", "example.org", false},
        {"a.b.example.com", "", true},
        // The other way round: the record names a longer host.
        {"example.com", "cloud.example.com", true},
        // Case does not matter in host names.
        {"Cloud.Example.COM", "example.com", true},
        {"cloud.example.com", "EXAMPLE.com", true},
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "localhost", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(websiteDatenGehoeren(f.host, f.name), f.gehoert) << f.host << " / " << f.name;
}

// Each %XX with hex digits in either case becomes one byte, in a single pass, so "%2541" gives
// "%41". A "%" without two hex digits after it is copied as is and clears gueltig, but decoding
// goes on: "%zz%41" gives "%zzA". hexWert maps a hex digit to 0–15 and anything else to -1.
TEST(Text, ProzentEntschluesseln) {
    struct Fall {
        const char* ein;
        const char* aus;
        bool gueltig;
    };
    const Fall faelle[] = {
        {"a%20b", "a b", true},  {"%C3%A4%c3%a4", "ää", true}, {"", "", true},
        {"100%", "100%", false}, {"%4", "%4", false},          {"%zz%41", "%zzA", false},
        {"%2541", "%41", true}, // one round only
    };
    for (const auto& f : faelle) {
        auto e = prozentEntschluesseln(f.ein);
        EXPECT_EQ(e.text, f.aus) << f.ein;
        EXPECT_EQ(e.gueltig, f.gueltig) << f.ein;
    }
    EXPECT_EQ(hexWert('0'), 0);
    EXPECT_EQ(hexWert('F'), 15);
    EXPECT_EQ(hexWert('f'), 15);
    EXPECT_EQ(hexWert('g'), -1);
}

} // namespace
} // namespace kiv

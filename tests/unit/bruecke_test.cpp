/*
 * Tests for the messages between the page's script and the native side: reading requests, building
 * the scripts that answer or report events, window commands and their sender check, and the start
 * data handed to the page. A second block checks which external links may open and how zoom steps
 * are bounded.
 */
#include "bridge/befehle_kern.h"
#include "bridge/nachricht.h"
#include "bridge/startdaten.h"
#include "clouds/navigation_kern.h"

#include <gtest/gtest.h>
#include <vector>

namespace kiv {
namespace {

// The top level must be an object whose id is an integer (7.0 counts, 7.5, text and null do not)
// and whose m is text; an empty m is accepted. Arrays, a JSON string holding an object, empty
// input and cut-off input are rejected.
TEST(AnfrageLesen, NurGueltigeAnfragenWerdenAngenommen) {
    struct Fall {
        const char* text;
        bool angenommen;
    };
    const std::vector<Fall> faelle = {
        {R"({"id":7,"m":"start"})", true},    {R"({"id":7.0,"m":"start"})", true},
        {R"({"id":-3,"m":""})", true},        {R"({"id":"7","m":"start"})", false},
        {R"({"id":7.5,"m":"start"})", false}, {R"({"id":null,"m":"start"})", false},
        {R"({"m":"start"})", false},          {R"({"id":7})", false},
        {R"({"id":7,"m":["start"]})", false}, {R"([{"id":7,"m":"start"}])", false},
        {"\"{\\\"id\\\":7}\"", false},        {"", false},
        {"{\"id\":7,\"m\":\"start\"", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(anfrageLesen(f.text).has_value(), f.angenommen) << f.text;
}

// A p that is not an object, or no p at all, gives an empty object, so command handlers never see
// another type.
TEST(AnfrageLesen, DatenSindImmerEinObjekt) {
    auto mit = anfrageLesen(R"({"id":1,"m":"x","p":{"a":1}})");
    ASSERT_TRUE(mit);
    EXPECT_EQ(mit->id, 1);
    EXPECT_EQ(mit->befehl, "x");
    EXPECT_EQ(mit->daten, Json::parse(R"({"a":1})"));
    for (const char* p : {"[1,2]", "null", "\"text\"", "3"}) {
        auto a = anfrageLesen(std::string(R"({"id":1,"m":"x","p":)") + p + "}");
        ASSERT_TRUE(a) << p;
        EXPECT_EQ(a->daten, Json::object()) << p;
    }
    EXPECT_EQ(anfrageLesen(R"({"id":1,"m":"x"})")->daten, Json::object());
}

// Each call is guarded by window.<name> &&, so a script run before the page defines the function
// does nothing. Members come out in sorted key order, and an answer without data carries "d":null.
TEST(Skripte, RufenDieFunktionNurWennSieDefiniertIst) {
    EXPECT_EQ(antwortSkript(erfolgsAntwort(7, std::nullopt)),
              R"(window.kivAntwort && window.kivAntwort({"d":null,"id":7,"ok":true}))");
    EXPECT_EQ(
        antwortSkript(fehlerAntwort(8, "unbekannt: x")),
        R"(window.kivAntwort && window.kivAntwort({"fehler":"unbekannt: x","id":8,"ok":false}))");
    EXPECT_EQ(ereignisSkript("seite", Json("hilfe")),
              R"(window.kivEreignis && window.kivEreignis("seite","hilfe"))");
    EXPECT_EQ(ereignisSkript("leer", std::nullopt),
              R"(window.kivEreignis && window.kivEreignis("leer",null))");
    EXPECT_EQ(fensterZustandSkript(Json::parse(R"({"vollbild":true})")),
              R"(window.kivFenster && window.kivFenster({"vollbild":true}))");
    // A text that cannot be written as JSON still gives complete script.
    EXPECT_EQ(ereignisSkript("x", Json("\xff")),
              R"(window.kivEreignis && window.kivEreignis("x",null))");
}

// kiv must be the exact text "fenster", case included. A text m wins over befehl, and an m of
// another type falls back to befehl; with neither there is no action.
TEST(FensterAktion, MOderBefehl) {
    struct Fall {
        const char* nachricht;
        std::optional<std::string> aktion;
    };
    const std::vector<Fall> faelle = {
        {R"({"kiv":"fenster","m":"min"})", "min"},
        {R"({"kiv":"fenster","befehl":"zu"})", "zu"},
        {R"({"kiv":"fenster","m":"max","befehl":"zu"})", "max"},
        {R"({"kiv":"fenster","m":5,"befehl":"beenden"})", "beenden"},
        {R"({"kiv":"fenster"})", std::nullopt},
        {R"({"kiv":"Fenster","m":"min"})", std::nullopt},
        {R"({"kiv":true,"m":"min"})", std::nullopt},
        {R"({"m":"min"})", std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(fensterAktion(Json::parse(f.nachricht)), f.aktion) << f.nachricht;
}

// Hosts must be equal and non-empty; brackets around an IPv6 host are ignored. A longer host that
// contains the allowed one, in front or behind, is rejected.
TEST(FensterAbsender, NurDerHostDerAktivenRured) {
    EXPECT_TRUE(fensterAbsenderZulaessig("cloud.example", "cloud.example"));
    EXPECT_TRUE(fensterAbsenderZulaessig("[::1]", "::1"));
    EXPECT_FALSE(fensterAbsenderZulaessig("", ""));
    EXPECT_FALSE(fensterAbsenderZulaessig("cloud.example", ""));
    EXPECT_FALSE(fensterAbsenderZulaessig("evil.cloud.example", "cloud.example"));
    EXPECT_FALSE(fensterAbsenderZulaessig("cloud.example.evil", "cloud.example"));
}

// The settings handed to the page leave out zertifikate and clouds and keep every other member.
// The other fields start at fixed defaults, and the caller's settings object keeps zertifikate.
TEST(StartDaten, OhneVertrauensspeicherUndCloudListe) {
    StartWerte w;
    w.einstellungen = Json::parse(
        R"({"zertifikate":{"h:443":"AA"},"clouds":[{"id":"a"}],"sprache":"de","eigen":[1]})");
    w.version = "1.2.3";
    w.ordner = "/home/a/.local/share/KIV Rured";
    const Json d = startDatenBauen(w);
    EXPECT_EQ(d["einstellungen"], Json::parse(R"({"sprache":"de","eigen":[1]})"));
    EXPECT_EQ(d["version"], "1.2.3");
    EXPECT_EQ(d["aktiv"], "");
    EXPECT_EQ(d["angemeldet"], "");
    EXPECT_EQ(d["fehler"], "");
    EXPECT_EQ(d["ruredGeladen"], false);
    EXPECT_EQ(d["clouds"], Json::array());
    EXPECT_EQ(d["backupStatus"], Json::object());
    EXPECT_EQ(d["menueleisteDa"], false);
    EXPECT_EQ(d["schluesselbund"], "bereit");
    EXPECT_EQ(d["aussenFragen"], Json::array());
    EXPECT_EQ(d.size(), 14u) << "every member is always there";
    EXPECT_TRUE(w.einstellungen.contains("zertifikate")) << "the settings are copied";
}

} // namespace
} // namespace kiv

namespace kiv {
namespace {

// Only the exact lowercase prefixes for https, http and mailto are allowed; an uppercase scheme, a
// bare "https" and a leading space are refused.
TEST(ExternerLink, NurWebUndMailWieGeschrieben) {
    struct Fall {
        const char* url;
        bool erlaubt;
    };
    for (auto [url, erlaubt] :
         {Fall{"https://example.org/a", true}, Fall{"http://x", true},
          Fall{"mailto:a@b.example", true}, Fall{"HTTPS://example.org", false},
          Fall{"file:///etc/passwd", false}, Fall{"tel:+4912345", false},
          Fall{"javascript:alert(1)", false}, Fall{"https", false}, Fall{"", false},
          Fall{" https://x", false}})
        EXPECT_EQ(externErlaubt(url), erlaubt) << url;
}

// The step is added and the result is kept between 0.5 and 3.0, so 2.95 + 0.1 gives 3.0. A step of
// 0 resets to 1.0 whatever the current value, as with 2.4.
TEST(Zoom, StufenBleibenZwischenHalbUndDreifach) {
    EXPECT_DOUBLE_EQ(zoomStufe(2.95, 0.1), 3.0);
    EXPECT_DOUBLE_EQ(zoomStufe(3.0, 0.1), 3.0);
    EXPECT_DOUBLE_EQ(zoomStufe(0.55, -0.1), 0.5);
    EXPECT_DOUBLE_EQ(zoomStufe(1.0, 0.1), 1.1);
    EXPECT_DOUBLE_EQ(zoomStufe(2.4, 0), 1.0);
}

} // namespace
} // namespace kiv

// The bridge end to end: a real local interface view served from a ui
// folder, real script messages, replies and events through the page's
// global functions, and window messages from a real cloud page.
#include "app/app.h"
#include "app_hilfe.h"
#include "bridge/bruecke.h"
#include "teststand/teststand.h"

#include <regex>

namespace kiv::test {
namespace {

using BrueckeAnsicht = AppAnsicht;

TEST_F(BrueckeAnsicht, StartWirdBeantwortetUndOeffnetDenWegFuerEreignisse) {
    // Sent before the page has called start, so it must never reach the page.
    app->bruecke().ereignis("vorher", Json(1));
    // Posts the message as text, in the same way the page's own script does.
    senden(Json(R"({"id":7,"m":"start"})"));
    ASSERT_TRUE(warteAufAntworten(1));
    // antworten() holds every reply collected so far, in the order they arrived.
    Json a = antworten()[0];
    EXPECT_EQ(a["id"], 7);
    EXPECT_EQ(a["ok"], true);
    const Json& d = a["d"];
    // The data folder is fresh, so there are no stored settings and no active or signed-in cloud
    // yet.
    EXPECT_EQ(d["einstellungen"], Json::object());
    EXPECT_EQ(d["version"], KIV_VERSION);
    EXPECT_EQ(d["aktiv"], "");
    EXPECT_EQ(d["angemeldet"], "");
    EXPECT_EQ(d["ordner"], daten.pfad().string());
    EXPECT_EQ(d["ruredGeladen"], false);
    EXPECT_EQ(d["fehler"], "");
    EXPECT_TRUE(d["englischSystem"].is_boolean());
    // Reads the page's global state: right after start the window is fullscreen, with the other
    // two flags off.
    EXPECT_EQ(seite("fensterZustand"),
              Json::parse(R"({"vollbild":true,"kopfweg":false,"leiste":false})"));

    app->bruecke().ereignis("clouds", Json::parse(R"({"aktiv":"x"})"));
    // An event without data arrives with null as its second element.
    app->bruecke().ereignis("ohneDaten");
    // Waits for exactly two events; if the event sent before start had been kept, there would be
    // three.
    ASSERT_TRUE(warteBis([&] { return seite("ereignisse.length") == Json(2); }));
    EXPECT_EQ(seite("ereignisse"), Json::parse(R"([["clouds",{"aktiv":"x"}],["ohneDaten",null]])"))
        << "the event sent before start must be dropped";
}

TEST_F(BrueckeAnsicht, FalscheNachrichtenBleibenOhneAntwort) {
    // The message is posted as an object rather than as text, so it must get no reply.
    for (const char* roh : {
             "{\"id\":1,\"m\":\"start\"}", // not a text: posted as an object below
         })
        seite(std::string("window.webkit.messageHandlers.kiv.postMessage(") + roh + ")");
    // In order: not JSON, an array, a number, an id given as text, no id, no method, an id that is
    // not whole, and a method that is not text.
    for (const char* text :
         {"kein json", "[1,2]", "42", R"({"id":"7","m":"start"})", R"({"m":"start"})",
          R"({"id":7})", R"({"id":7.5,"m":"start"})", R"({"id":7,"m":5})"})
        senden(Json(text));
    // A well-formed message with an unknown method is answered with an error naming it; a "p" that
    // is an array does not stop that.
    senden(Json(R"({"id":9,"m":"Start","p":[1,2]})"));
    ASSERT_TRUE(warteAufAntworten(1));
    // Waits another 200 ms so that a late reply to any of the ignored messages would show up in
    // the comparison below.
    warteBis([] { return false; }, 200ms);
    EXPECT_EQ(antworten(), Json::parse(R"([{"id":9,"ok":false,"fehler":"unbekannt: Start"}])"));
}

TEST_F(BrueckeAnsicht, EinstellungenSetzenSchuetztDieNativenSchluessel) {
    app->einstellungen().setzen("zertifikate", Json::parse(R"({"h:443":"AA"})"));
    app->einstellungen().setzen("clouds", Json::array({Json::object({{"id", "a"}})}));
    // Tries to set the native keys "adresse", "clouds", "zertifikate" and "aktiveRured" alongside
    // keys of the page's own, including a nested value, a null and a language.
    senden(Json(jsonText(Json::parse(R"({"id":1,"m":"einstellungen.setzen","p":{
        "adresse":"https://boese.example","clouds":[],"zertifikate":{},"aktiveRured":"x",
        "eigenerSchluessel":{"tief":[1,2]},"nichts":null,"sprache":"en"}})"))));
    ASSERT_TRUE(warteAufAntworten(1));
    EXPECT_EQ(antworten()[0], Json::parse(R"({"id":1,"ok":true,"d":null})"));

    auto gespeichert = jsonObjekt(dateiLesen(daten / "einstellungen.json").value_or(""));
    ASSERT_TRUE(gespeichert);
    // In the stored file "adresse" and "aktiveRured" are absent, "clouds" and "zertifikate" keep
    // the values set before, and the page's own keys are stored as sent, with the null kept.
    EXPECT_EQ(*gespeichert,
              Json::parse(R"({"clouds":[{"id":"a"}],"eigenerSchluessel":{"tief":[1,2]},
        "nichts":null,"sprache":"en","zertifikate":{"h:443":"AA"}})"));
    // The language setting takes effect at once.
    EXPECT_TRUE(app->englisch());

    senden(Json(R"({"id":2,"m":"start"})"));
    ASSERT_TRUE(warteAufAntworten(2));
    // The start reply returns only the page's own keys; the native "clouds" and "zertifikate" are
    // not handed back.
    EXPECT_EQ(antworten()[1]["d"]["einstellungen"],
              Json::parse(R"({"eigenerSchluessel":{"tief":[1,2]},"nichts":null,"sprache":"en"})"));
}

TEST_F(BrueckeAnsicht, LangsamerBefehlHaeltDenNaechstenNichtAuf) {
    // Both go out before either is handled; each runs as its own task.
    seite(R"(senden(JSON.stringify({id:1,m:"einstellungen.setzen",p:{a:1}}));
             senden(JSON.stringify({id:2,m:"start"}));)");
    ASSERT_TRUE(warteAufAntworten(2));
    Json a = antworten();
    // Both must be answered, the one with id 1 first.
    EXPECT_EQ(a[0]["id"], 1);
    EXPECT_EQ(a[1]["id"], 2);
}

TEST_F(BrueckeAnsicht, AdressePruefenUndZertifikatVertrauen) {
    teststand::Optionen o;
    o.https = true;
    // An HTTPS test server whose certificate is not trusted yet, so the first check must report a
    // certificate problem.
    teststand::Teststand cloud(o);
    senden(Json(
        jsonText(Json{{"id", 1}, {"m", "adresse.pruefen"}, {"p", {{"adresse", cloud.basis()}}}})));
    ASSERT_TRUE(warteAufAntworten(1));
    Json erste = antworten()[0]["d"];
    // The host, port and fingerprint used below come from this reply, so the test stops here
    // without it.
    ASSERT_EQ(erste["fehler"], "zertifikat") << erste;

    // Malformed trust requests pin nothing.
    Json falsch = {{"host", erste["zertHost"]},
                   {"port", std::to_string(cloud.port())},
                   {"fingerabdruck", erste["fingerabdruck"]}};
    senden(Json(jsonText(Json{{"id", 2}, {"m", "zertifikat.vertrauen"}, {"p", falsch}})));
    ASSERT_TRUE(warteAufAntworten(2));
    EXPECT_EQ(antworten()[1], Json::parse(R"({"id":2,"ok":false,"fehler":"?"})"));

    Json vertrauen = {{"host", erste["zertHost"]},
                      {"port", erste["zertPort"]},
                      {"fingerabdruck", erste["fingerabdruck"]}};
    senden(Json(jsonText(Json{{"id", 3}, {"m", "zertifikat.vertrauen"}, {"p", vertrauen}})));
    // The check with id 4 is expected to pass, so it must already see the fingerprint trusted by
    // the request with id 3.
    senden(Json(
        jsonText(Json{{"id", 4}, {"m", "adresse.pruefen"}, {"p", {{"adresse", cloud.basis()}}}})));
    ASSERT_TRUE(warteAufAntworten(4));
    Json a = antworten();
    EXPECT_EQ(a[2], Json::parse(R"({"id":3,"ok":true,"d":null})"));
    // The check now succeeds and reports the server's base address.
    EXPECT_EQ(a[3]["d"]["ok"], true) << a[3];
    EXPECT_EQ(a[3]["d"]["basis"], cloud.basis());
}

// A backup run started by the interface reports every status to it as a
// "backups" event, in the order the run sets them; the start payload then
// carries the last one to a page that missed it.
TEST_F(BrueckeAnsicht, BackupStatusKommtInDerReihenfolgeDesLaufsAn) {
    teststand::Optionen o;
    o.backups = teststand::beispielBackups(2, 1000);
    teststand::Teststand cloud(o);
    // The download of backup 1 is answered with 404.
    cloud.stoerungen().status["/api/backups/1/laden"] = 404;
    TempOrdner ziel;
    auto zugang = cloud.zugangAusstellen();
    app->einstellungen().setzen("adresse", cloud.basis());
    app->einstellungen().setzen("backupZiel", ziel.pfad().string());
    // Stores the login and app password issued by the test server, so the backup run can sign in.
    app->zugang().ersetzen(Json{{"benutzer", zugang.login}, {"appPasswort", zugang.passwort}});

    // Start first, because events sent before it never reach the page.
    senden(Json(R"({"id":1,"m":"start"})"));
    ASSERT_TRUE(warteAufAntworten(1));
    senden(Json(R"({"id":2,"m":"backup.holen"})"));
    ASSERT_TRUE(warteAufAntworten(2));
    EXPECT_EQ(antworten()[1], Json::parse(R"({"id":2,"ok":true,"d":null})"));
    // The payloads of all "backups" events in arrival order, or an empty array when the script
    // gives no result.
    auto backups = [&] {
        return seite(R"(ereignisse.filter(e => e[0] === "backups").map(e => e[1]))")
            .value_or(Json::array());
    };
    // Waits up to 60 s until the last status reported is "ok".
    ASSERT_TRUE(warteBis(
        [&] {
            Json b = backups();
            return !b.empty() && b.back().value("art", "") == "ok";
        },
        60s))
        << backups();

    // The first download answers 404, the second succeeds.
    struct Erwartet {
        std::string art, text;
        int anzahl;
    };
    const std::vector<Erwartet> erwartet = {
        {"laeuft", "", 0},    {"laeuft", "1/2", 0}, {"fehler", "HTTP 404", 0},
        {"laeuft", "1/2", 0}, {"ok", "1", 1},
    };
    const Json b = backups();
    ASSERT_EQ(b.size(), erwartet.size()) << b;
    // Each status must also carry a UTC time to the second in this form, and exactly these four
    // keys.
    const std::regex isoZeit(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
    for (std::size_t i = 0; i < erwartet.size(); ++i) {
        EXPECT_EQ(b[i]["art"], erwartet[i].art) << i << ": " << b[i];
        EXPECT_EQ(b[i]["text"], erwartet[i].text) << i << ": " << b[i];
        EXPECT_EQ(b[i]["anzahl"], erwartet[i].anzahl) << i << ": " << b[i];
        EXPECT_TRUE(std::regex_match(b[i].value("zeit", ""), isoZeit)) << i << ": " << b[i];
        EXPECT_EQ(b[i].size(), 4u) << i << ": " << b[i];
    }

    senden(Json(R"({"id":3,"m":"start"})"));
    ASSERT_TRUE(warteAufAntworten(3));
    // A start after the run returns the run's last status.
    EXPECT_EQ(antworten()[2]["d"]["backupStatus"], b.back());
}

// The top page posts window messages and embeds a frame from another host
// (localhost) that tries to do the same.
std::string fensterSeite(const std::string& pfad, int port) {
    // The inner frame tries three ways to reach the handler, each in its own try block so one
    // failure does not stop the others, then tells the top page it is done by posting "versucht".
    if (pfad == "/rahmen")
        return R"(<script>
            var n = {kiv: 'fenster', m: 'einstellungen'};
            try { window.webkit.messageHandlers.kiv.postMessage(n); } catch (e) {}
            try { parent.document.dispatchEvent(new CustomEvent('kiv-fensternachricht',
                  {detail: JSON.stringify(n)})); } catch (e) {}
            try { document.dispatchEvent(new CustomEvent('kiv-fensternachricht',
                  {detail: JSON.stringify(n)})); } catch (e) {}
            parent.postMessage('versucht', '*');
        </script>)";
    // The top page exposes fenster() so the test can post chosen messages from the top frame, and
    // sets rahmenFertig once the inner frame has reported.
    return R"(<script>
        window.rahmenFertig = false;
        addEventListener('message', function (e) { if (e.data === 'versucht') rahmenFertig = true; });
        window.fenster = function (n) { window.webkit.messageHandlers.kiv.postMessage(n); };
        </script><iframe src="http://localhost:)" +
           std::to_string(port) + R"(/rahmen"></iframe>)";
}

class FensterNachricht : public BrueckeAnsicht {
protected:
    void SetUp() override {
        BrueckeAnsicht::SetUp();
        app->einstellungen().setzen("adresse", "http://127.0.0.1:" + std::to_string(web.port));
        senden(Json(R"({"id":1,"m":"start"})"));
        ASSERT_TRUE(warteAufAntworten(1));
    }
    // Runs a script in the cloud view and returns its result, if there is one.
    std::optional<Json> cloud(const std::string& js) { return skript(app->rured(), js); }
    // Without the cloud view's load reports, which the Ansicht suite checks.
    Json ereignisse() {
        // Without a reply from the page this is null, so a comparison with an empty array then
        // fails.
        return seite("ereignisse.filter(function (e) { return e[0] !== 'ruredGeladen' && "
                     "e[0] !== 'ruredFehler'; })")
            .value_or(Json());
    }

    // The handler reads web.port on each request, by which time the server has been built and has
    // its port.
    Webserver web{[this](const std::string& pfad) { return fensterSeite(pfad, web.port); }};
};

TEST_F(FensterNachricht, NurVomObersteRahmenDerAktivenRured) {
    ASSERT_TRUE(ladenUndWarten(app->rured(), "http://127.0.0.1:" + std::to_string(web.port) + "/"));
    // Waits until the inner frame has made all three attempts.
    ASSERT_TRUE(warteBis([&] { return cloud("rahmenFertig") == Json(true); }));
    // A further 300 ms, so a late delivery of the frame's attempt would still be counted.
    warteBis([] { return false; }, 300ms);
    EXPECT_EQ(ereignisse(), Json::array()) << "a cross-origin frame reached the handler";

    // Not a window message, or one without an action: ignored.
    cloud(R"(fenster({kiv: 'anders', m: 'einstellungen'}); fenster({kiv: 'fenster'});
             fenster('{"kiv":"fenster","m":"einstellungen"}');)");
    // "m" that is not a text falls back to "befehl".
    cloud(R"(fenster({kiv: 'fenster', m: 5, befehl: 'einstellungen'}))");
    // Of all the messages just posted, only the one that falls back to "befehl" is expected to
    // count.
    ASSERT_TRUE(warteBis([&] { return ereignisse().size() == 1; }));
    warteBis([] { return false; }, 200ms);
    // An accepted window message reaches the page as a "seite" event carrying the action's name.
    EXPECT_EQ(ereignisse(), Json::parse(R"([["seite","einstellungen"]])"));
}

TEST_F(FensterNachricht, AndererHostOderKeineRuredWirdIgnoriert) {
    // The cloud view loads only the active cloud's pages; a page of another
    // host is there after the active cloud changed under it.
    const std::string adresse = app->einstellungen().text("adresse");
    // Switches the address to localhost only long enough to load the page, then restores it, so
    // the loaded page's host no longer matches the active cloud.
    app->einstellungen().setzen("adresse", "http://localhost:" + std::to_string(web.port));
    ASSERT_TRUE(ladenUndWarten(app->rured(), "http://localhost:" + std::to_string(web.port) + "/"));
    ASSERT_TRUE(warteBis([&] { return cloud("rahmenFertig") == Json(true); }));
    app->einstellungen().setzen("adresse", adresse);
    // Clears the events collected so far on the page.
    seite("ereignisse = []");
    cloud(R"(fenster({kiv: 'fenster', m: 'einstellungen'}))");
    warteBis([] { return false; }, 300ms);
    EXPECT_EQ(ereignisse(), Json::array()) << "a page of another host was obeyed";

    ASSERT_TRUE(ladenUndWarten(app->rured(), "http://127.0.0.1:" + std::to_string(web.port) + "/"));
    app->einstellungen().setzen("adresse", std::nullopt);
    cloud(R"(fenster({kiv: 'fenster', m: 'einstellungen'}))");
    warteBis([] { return false; }, 300ms);
    EXPECT_EQ(ereignisse(), Json::array()) << "obeyed while no cloud is set up";
}

} // namespace
} // namespace kiv::test

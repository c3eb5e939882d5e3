// Several clouds and the sign-in, through the bridge, against the stand-in
// cloud, with the real cloud view, the real keyring and real HTTP.
#include "app/app.h"
#include "background/hintergrund.h"
#include "bridge/bruecke.h"
#include "clouds/rureds.h"
#include "hilfen.h"
#include "store/schluesselbund.h"
#include "teststand/teststand.h"

#include <fstream>
#include <iterator>

namespace kiv::test {
namespace {

namespace fs = std::filesystem;
namespace ts = kiv::teststand;

// Stands in for the interface: replies are stored by id in antworten, events are collected as
// [name, data] pairs in ereignisse, and senden passes a text to the page's kiv message handler.
constexpr const char* testSeite = R"(<!doctype html><meta charset="utf-8"><script>
window.antworten = {}; window.ereignisse = [];
window.kivAntwort = function (a) { antworten[a.id] = a; };
window.kivEreignis = function (n, d) { ereignisse.push([n, d]); };
window.senden = function (t) { window.webkit.messageHandlers.kiv.postMessage(t); };
</script>)";

// Each test uses its own keyring service, named after the test, so keyring entries never leak from
// one test to another.
class Rured : public WebAnsichtTest {
protected:
    void SetUp() override { starten(); }
    void TearDown() override {
        // The app is destroyed first, so none of its code is still running while both keyring
        // entries are deleted and the base class tears down.
        app.reset();
        for (const char* konto : {"zugang.json", "zugaenge.json"})
            fach.loeschen(konto);
        WebAnsichtTest::TearDown();
    }

    // hoechstens caps how many times a sign-in flow polls. The 20 ms pause between polls keeps the
    // flows short enough for tests.
    void starten(int hoechstens = 600) {
        schreiben(ui / "index.html", testSeite);
        App::Optionen o;
        o.datenOrdner = daten.pfad();
        o.uiOrdner = ui.pfad();
        o.geheimDienst = dienst;
        o.rureds.pause = 20ms;
        o.rureds.hoechstensAbfragen = hoechstens;
        app = std::make_unique<App>(nullptr, std::move(o));
        app->startBeendet();
        // Commands can only be sent once the test page has defined senden, so the fixture waits
        // for that before sending "start".
        ASSERT_TRUE(
            warteBis([&] { return seite("typeof window.senden") == Json("function"); }, 60s));
        ASSERT_TRUE(aufruf("start").value("ok", false));
    }

    std::optional<Json> seite(const std::string& js) { return skript(app->oberflaeche(), js); }

    // Sends a command through the page and waits for its reply.
    Json aufruf(const std::string& befehl, const Json& p = Json::object()) {
        // Ids start at 1 and never repeat within a test, so each reply slot in antworten belongs
        // to exactly one call.
        int id = ++naechste;
        // The command object is turned into JSON text and then encoded again as a JSON string,
        // which gives a quoted JavaScript string literal; for id 1 and "start" the script becomes
        // senden("{\"id\":1,\"m\":\"start\",\"p\":{}}").
        seite("senden(" + jsonText(Json(jsonText(Json{{"id", id}, {"m", befehl}, {"p", p}}))) +
              ")");
        std::string pfad = "antworten[" + std::to_string(id) + "]";
        // If no reply arrives within 30 seconds, the read below returns whatever the page gives,
        // often a null Json, and the caller's expectations then fail.
        warteBis([&] { return seite(pfad + " !== undefined") == Json(true); }, 30s);
        return seite(pfad).value_or(Json());
    }

    // Without the cloud view's load reports, which the Ansicht suite checks.
    Json ereignisse() {
        // Drops the two load-report event names, so that the event lists checked below stay the
        // same however the cloud view's loads go.
        return seite("ereignisse.filter(function (e) { return e[0] !== 'ruredGeladen' && "
                     "e[0] !== 'ruredFehler'; })")
            .value_or(Json::array());
    }
    std::vector<std::string> ereignisNamen() {
        std::vector<std::string> namen;
        for (const auto& e : ereignisse())
            namen.push_back(e[0]);
        return namen;
    }

    // Checks the address and connects what the check found.
    Json verbinden(const ts::Teststand& cloud, Json extra = Json::object()) {
        // The reply's d member holds the check result, and its found addresses are passed on
        // unchanged, as the interface would pass them.
        Json pruefung = aufruf("adresse.pruefen", {{"adresse", cloud.basis()}})["d"];
        EXPECT_EQ(pruefung["ok"], true) << pruefung;
        Json p = {{"basis", pruefung["basis"]},         {"instanz", pruefung["instanz"]},
                  {"name", pruefung["name"]},           {"login", pruefung["login"]},
                  {"loginFlow", pruefung["loginFlow"]}, {"apiBasis", pruefung["apiBasis"]},
                  {"start", pruefung["start"]}};
        // The extra members override the copied ones, e.g. {"instanz": "neu-aufgesetzt"} replaces
        // the instance the check found.
        p.update(extra);
        return aufruf("rured.verbinden", p);
    }

    std::string ruredUri() {
        const char* uri = webkit_web_view_get_uri(app->rured());
        // Before the view has loaded anything, WebKit returns no URI at all, and that becomes "".
        return uri ? uri : "";
    }
    std::size_t polls(const ts::Teststand& cloud) {
        return cloud.anfragenAn("/login/v2/poll").size();
    }
    std::size_t einmalLinks(const ts::Teststand& cloud) {
        std::size_t n = 0;
        for (const auto& a : cloud.anfragen())
            n += a.pfad.starts_with("/einmal/");
        return n;
    }
    // Everything in the data folder as one text.
    std::string alleDateien() {
        std::string alles;
        for (const auto& e : fs::recursive_directory_iterator(daten.pfad()))
            if (e.is_regular_file()) alles += dateiLesen(e.path()).value_or("");
        return alles;
    }

    TempOrdner daten, ui;
    std::string dienst = std::string("de.kiv.Test.") +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
    Schluesselbund fach{dienst};
    std::unique_ptr<App> app;
    int naechste = 0;
};

TEST_F(Rured, GanzeAnmeldungBisZurEinmalAnmeldung) {
    ts::Teststand cloud;
    // verbinden first checks the address, then connects to what the check found.
    Json antwort = verbinden(cloud);
    ASSERT_EQ(antwort["ok"], true) << antwort;
    ASSERT_EQ(antwort["d"]["clouds"].size(), 1u);
    EXPECT_EQ(antwort["d"]["clouds"][0]["gekoppelt"], false);
    const std::string id = antwort["d"]["aktiv"];
    // The id of a new cloud is 12 characters long.
    EXPECT_EQ(id.size(), 12u);

    // The login page is in the cloud view, and polling answers 404 meanwhile.
    ASSERT_TRUE(warteBis([&] { return ruredUri().find("/login/v2/flow/") != std::string::npos; }));
    // At least three polls show that a 404 from the poll endpoint keeps the flow waiting instead
    // of ending it.
    ASSERT_TRUE(warteBis([&] { return polls(cloud) >= 3; }));
    EXPECT_EQ(ereignisNamen(), std::vector<std::string>{"anmeldung"});
    EXPECT_EQ(ereignisse()[0][1]["art"], "warten");
    auto flowStart = cloud.anfragenAn("/login/v2").at(0);
    // The flow's start request identifies the client with a User-Agent that begins "KIV Rured
    // macOS (".
    EXPECT_TRUE(flowStart.kopfWert("User-Agent").value_or("").starts_with("KIV Rured macOS ("));

    // The user grants access on the page in the cloud view.
    ASSERT_TRUE(warteBis([&] {
        return skript(app->rured(), "!!document.getElementById('erlauben')") == Json(true);
    }));
    skript(app->rured(), "document.getElementById('erlauben').click()");
    ASSERT_TRUE(warteBis([&] { return ereignisse().size() >= 3; }));
    // Granting access adds two events: the finished sign-in, followed by the cloud list, now with
    // the cloud marked gekoppelt.
    EXPECT_EQ(ereignisNamen(), (std::vector<std::string>{"anmeldung", "anmeldung", "clouds"}));
    Json fertig = ereignisse()[1][1];
    EXPECT_EQ(fertig["art"], "fertig");
    EXPECT_EQ(fertig["benutzer"], "tester");
    EXPECT_EQ(ereignisse()[2][1]["clouds"][0]["gekoppelt"], true);

    // The single-use link signs the cloud view in.
    ASSERT_TRUE(warteBis([&] { return einmalLinks(cloud) == 1; }));

    // zugang.json in the keyring holds the active cloud's credentials, and zugaenge.json holds the
    // same credentials keyed by cloud id.
    auto zugang = jsonObjekt(fach.lesen("zugang.json").value_or(""));
    ASSERT_TRUE(zugang);
    const std::string passwort = (*zugang)["appPasswort"];
    EXPECT_FALSE(passwort.empty());
    EXPECT_EQ((*zugang)["benutzer"], "tester");
    EXPECT_EQ((*zugang)["instanz"], "teststand-1");
    EXPECT_EQ((*zugang)["server"].get<std::string>().rfind(cloud.basis(), 0), 0u);
    auto zugaenge = jsonObjekt(fach.lesen("zugaenge.json").value_or(""));
    ASSERT_TRUE(zugaenge);
    EXPECT_EQ((*zugaenge)[id]["appPasswort"], passwort);

    // The password stays native: not on disk, not in what the page received.
    EXPECT_EQ(alleDateien().find(passwort), std::string::npos);
    EXPECT_FALSE(fs::exists(daten / "zugang.json"));
    EXPECT_EQ(jsonText(ereignisse()).find(passwort), std::string::npos);
    EXPECT_EQ(jsonText(aufruf("start")).find(passwort), std::string::npos);
    EXPECT_EQ(aufruf("start")["d"]["angemeldet"], "tester");
}

TEST_F(Rured, FalscheFlowAntwortZeigtDieLoginSeite) {
    struct Fall {
        const char* name;
        std::function<void(ts::Stoerungen&)> stoerung;
    };
    const std::vector<Fall> faelle = {
        {"ohne login",
         [](ts::Stoerungen& s) {
             // Each case breaks the flow reply in one way: a null member, a token that is a
             // number, a login address with a javascript: scheme, or status 500.
             s.antworten["/login/v2"] = {{"login", nullptr}};
         }},
        {"ohne poll",
         [](ts::Stoerungen& s) {
             s.antworten["/login/v2"] = {{"poll", nullptr}};
         }},
        {"token als Zahl",
         [](ts::Stoerungen& s) {
             s.antworten["/login/v2"] = {{"poll", {{"token", 5}}}};
         }},
        {"login als Skript",
         [](ts::Stoerungen& s) {
             s.antworten["/login/v2"] = {{"login", "javascript:alert(1)"}};
         }},
        {"Status 500", [](ts::Stoerungen& s) { s.status["/login/v2"] = 500; }},
    };
    for (const auto& f : faelle) {
        ts::Teststand cloud;
        f.stoerung(cloud.stoerungen());
        ASSERT_EQ(verbinden(cloud)["ok"], true) << f.name;
        // With any of these replies the cloud view falls back to the cloud's plain /login page.
        EXPECT_TRUE(warteBis([&] { return ruredUri() == cloud.basis() + "/login"; }))
            << f.name << ": " << ruredUri();
        // The predicate is never true, so this is a plain 100 ms wait that gives a stray poll time
        // to arrive before the count is checked.
        warteBis([] { return false; }, 100ms);
        EXPECT_EQ(polls(cloud), 0u) << f.name;
        // No flow ran, so nothing was stored.
        EXPECT_TRUE(app->zugang().werte().empty()) << f.name;
    }
}

TEST_F(Rured, WechselWaehrendDerPauseBeendetDenAblauf) {
    ts::Teststand a, b;
    verbinden(a);
    ASSERT_TRUE(warteBis([&] { return polls(a) >= 2; }));
    // Connecting B makes B active while A's flow sits in its pause between polls.
    verbinden(b);
    warteBis([] { return false; }, 100ms);
    const auto bisher = polls(a);
    // Access is granted on A only after A's flow was abandoned; the abandoned flow must neither
    // poll again nor store the password it could now pick up.
    a.gewaehren();
    warteBis([] { return false; }, 300ms);
    EXPECT_EQ(polls(a), bisher) << "the abandoned flow kept polling";
    for (const auto& [id, zugang] : app->zugaenge().werte().items())
        EXPECT_FALSE(zugang.contains("appPasswort")) << "stored credentials of an abandoned flow";
}

TEST_F(Rured, NachDenHoechstensAbfragenEndetDerAblaufStill) {
    app.reset();
    // Restarts the app with a cap of 5 polls, on the same data folder and keyring service.
    starten(5);
    ts::Teststand cloud;
    verbinden(cloud);
    ASSERT_TRUE(warteBis([&] { return polls(cloud) == 5; }));
    warteBis([] { return false; }, 300ms);
    EXPECT_EQ(polls(cloud), 5u);
    // When the cap is reached the flow just stops: no event follows the first waiting notice, and
    // nothing is stored.
    EXPECT_EQ(ereignisNamen(), std::vector<std::string>{"anmeldung"});
    EXPECT_TRUE(app->zugang().werte().empty());
}

TEST_F(Rured, AlteEinzelRuredWirdBeimStartUebernommen) {
    app.reset();
    // Writes the files of an older single-cloud layout: the address and instance in the settings,
    // and the credentials in a plain file.
    schreiben(daten / "einstellungen.json", R"({"adresse":"http://127.0.0.1:9","instanz":"i1"})");
    schreiben(daten / "zugang.json", R"({"benutzer":"alt","appPasswort":"pw","instanz":"i1"})");
    starten();
    auto& e = app->einstellungen();
    const std::string id = e.text("aktiveRured");
    ASSERT_EQ(id.size(), 12u);
    // The new id consists of lowercase hexadecimal digits only.
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Members that the old layout never had come out as empty texts.
    EXPECT_EQ(app->rureds().ruredListe(),
              Json::parse(R"([{"id":")" + id + R"(","adresse":"http://127.0.0.1:9","login":"",
                  "loginFlow":"","apiBasis":"","start":"","instanz":"i1","ruredName":""}])"));
    auto zugaenge = jsonObjekt(fach.lesen("zugaenge.json").value_or(""));
    ASSERT_TRUE(zugaenge);
    EXPECT_EQ((*zugaenge)[id]["benutzer"], "alt");
    // The credentials are moved into the keyring twice, under the new id in zugaenge.json and as
    // zugang.json, and the plain file is deleted.
    EXPECT_FALSE(fs::exists(daten / "zugang.json")) << "the old plain file moved to the keyring";
    EXPECT_EQ(jsonObjekt(fach.lesen("zugang.json").value_or(""))->at("benutzer"), "alt");
    EXPECT_EQ(aufruf("start")["d"]["clouds"][0]["gekoppelt"], true);
}

TEST_F(Rured, ErneutVerbindenBehaeltIdUndZugangAndereInstanzMeldetNeuAn) {
    ts::Optionen o;
    o.sofortGewaehren = true;
    ts::Teststand cloud(o);
    const std::string id = verbinden(cloud)["d"]["aktiv"];
    ASSERT_TRUE(warteBis([&] { return einmalLinks(cloud) == 1; }));
    // Counts the flow starts so far, so that a later, needless sign-in shows up as a larger count.
    const std::size_t flows = cloud.anfragenAn("/login/v2").size();
    const std::string altesPasswort = app->zugang().text("appPasswort");
    auto kennung = app->hintergrund().kennung();
    ASSERT_TRUE(kennung);
    // The background part authenticates with HTTP Basic credentials and talks to the cloud's /api
    // base.
    EXPECT_TRUE(kennung->starts_with("Basic "));
    EXPECT_EQ(app->hintergrund().api(), cloud.basis() + "/api");

    // Same address and same instance: the id, the pairing and the credentials all stay, and no new
    // flow starts.
    Json wieder = verbinden(cloud);
    EXPECT_EQ(wieder["d"]["aktiv"], id);
    EXPECT_EQ(wieder["d"]["clouds"].size(), 1u);
    EXPECT_EQ(wieder["d"]["clouds"][0]["gekoppelt"], true);
    warteBis([] { return false; }, 200ms);
    EXPECT_EQ(cloud.anfragenAn("/login/v2").size(), flows) << "signed in again needlessly";

    // The same address with another instance keeps the id but drops the pairing and starts a new
    // flow, since the stored password belongs to the old installation.
    Json andere = verbinden(cloud, {{"instanz", "neu-aufgesetzt"}});
    EXPECT_EQ(andere["d"]["aktiv"], id) << "same address, same cloud";
    EXPECT_EQ(andere["d"]["clouds"][0]["gekoppelt"], false);
    // The new sign-in may already be through (the stand-in grants at once);
    // what must never happen is the old password serving the new installation.
    EXPECT_NE(app->zugang().text("appPasswort"), altesPasswort);
    EXPECT_TRUE(warteBis([&] { return cloud.anfragenAn("/login/v2").size() > flows; }))
        << "credentials of another installation were used";
}

TEST_F(Rured, ZweiteRuredWechselnUmbenennenAbmeldenTrennen) {
    ts::Optionen o;
    o.sofortGewaehren = true;
    ts::Teststand a(o);
    o.instanz = "teststand-2";
    ts::Teststand b(o);
    const std::string idA = verbinden(a)["d"]["aktiv"];
    ASSERT_TRUE(warteBis([&] { return einmalLinks(a) == 1; }));
    Json zwei = verbinden(b);
    const std::string idB = zwei["d"]["aktiv"];
    ASSERT_NE(idA, idB);
    ASSERT_EQ(zwei["d"]["clouds"].size(), 2u);
    ASSERT_TRUE(warteBis([&] { return einmalLinks(b) == 1; }));

    // Switching makes A active again and also writes A's address into the top-level adresse
    // setting, which the cloud view then loads.
    Json wechsel = aufruf("rured.wechseln", {{"id", idA}});
    EXPECT_EQ(wechsel["d"]["aktiv"], idA);
    EXPECT_EQ(wechsel["d"]["adresse"], a.basis());
    EXPECT_EQ(wechsel["d"]["angemeldet"], "tester");
    EXPECT_EQ(app->einstellungen().text("adresse"), a.basis());
    EXPECT_TRUE(warteBis([&] { return ruredUri().rfind(a.basis(), 0) == 0; }));

    Json lang =
        aufruf("rured.umbenennen", {{"id", idB}, {"name", "  " + std::string(200, 'x') + "ä\n"}});
    // The name is trimmed and then cut to 60 characters, so 200 x's become 60 and the trailing ä
    // and newline never make it into the name.
    EXPECT_EQ(lang["d"]["clouds"][1]["name"], std::string(60, 'x'));
    Json umlaute;
    for (int i = 0; i < 100; ++i)
        umlaute = umlaute.is_null() ? Json("ä") : Json(umlaute.get<std::string>() + "ä");
    Json kurz = aufruf("rured.umbenennen", {{"id", idA}, {"name", umlaute}});
    // 100 × "ä" is 200 bytes in UTF-8; cut to 60 characters it leaves 120 bytes, which shows the
    // limit counts characters, not bytes.
    EXPECT_EQ(kurz["d"]["clouds"][0]["name"].get<std::string>().size(), 120u) << "60 characters";
    EXPECT_EQ(app->einstellungen().text("ruredName").size(), 120u);
    // A name that is empty once trimmed is refused, and so is an id that no longer exists; both
    // come back with a German error text.
    EXPECT_EQ(aufruf("rured.umbenennen", {{"id", idA}, {"name", "  \n"}})["fehler"],
              "Bitte einen Namen eingeben.");
    EXPECT_EQ(aufruf("rured.umbenennen", {{"id", "weg"}, {"name", "x"}})["fehler"],
              "Diese Rured gibt es nicht mehr.");

    // Signing out forgets A's credentials and starts a new sign-in. This
    // cloud grants every sign-in at once, so the new one may already have
    // stored fresh credentials by now: only the old password must be gone.
    const auto flowsA = a.anfragenAn("/login/v2").size();
    // rured.abmelden has no id, so it acts on the active cloud, A after the switch above.
    const auto altesPasswort = app->zugang().text("appPasswort");
    ASSERT_FALSE(altesPasswort.empty());
    EXPECT_EQ(aufruf("rured.abmelden")["ok"], true);
    const Json* danach = alsObjekt(app->zugaenge().werte(), idA);
    // A missing entry passes just as one with a new password does.
    EXPECT_TRUE(!danach || alsText(*danach, "appPasswort") != altesPasswort);
    EXPECT_TRUE(warteBis([&] { return a.anfragenAn("/login/v2").size() > flowsA; }));

    // Removing the other cloud leaves the active one.
    Json andere = aufruf("rured.trennen", {{"id", idB}});
    // Removing a cloud that is not active leaves the active one untouched, so the reply has only
    // clouds and aktiv.
    EXPECT_EQ(andere["d"].size(), 2u);
    EXPECT_EQ(andere["d"]["aktiv"], idA);
    EXPECT_EQ(andere["d"]["clouds"].size(), 1u);
    EXPECT_FALSE(alsObjekt(app->zugaenge().werte(), idB));

    // Removing the only one empties and hides the view.
    Json letzte = aufruf("rured.trennen");
    EXPECT_EQ(letzte["d"], Json::parse(R"({"clouds":[],"aktiv":""})"));
    EXPECT_EQ(app->einstellungen().text("adresse"), "");
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(app->rured())));
    EXPECT_FALSE(fs::exists(daten / "zugang.json"));
    EXPECT_FALSE(fach.lesen("zugang.json"));
}

TEST_F(Rured, TrennenDerAktivenMitZweiRuredsAktiviertDieAndere) {
    ts::Teststand a;
    ts::Optionen o;
    o.instanz = "teststand-2";
    ts::Teststand b(o);
    const std::string idA = verbinden(a)["d"]["aktiv"];
    const std::string idB = verbinden(b)["d"]["aktiv"];
    // B became active when it was connected, so removing it makes A active, and the reply also
    // carries A's address, four members in all.
    Json antwort = aufruf("rured.trennen", {{"id", idB}});
    ASSERT_EQ(antwort["ok"], true) << antwort;
    EXPECT_EQ(antwort["d"].size(), 4u);
    EXPECT_EQ(antwort["d"]["aktiv"], idA);
    EXPECT_EQ(antwort["d"]["adresse"], a.basis());
    EXPECT_EQ(app->einstellungen().text("aktiveRured"), idA);
}

TEST_F(Rured, CookiesLoeschenNurFuerDenHost) {
    ts::Teststand cloud;
    const std::string andere = "http://localhost:" + std::to_string(cloud.port()) + "/";
    for (const std::string& url : {cloud.basis() + "/", andere}) {
        // Each in turn the active cloud: the view loads no other pages.
        app->einstellungen().setzen("adresse", url.substr(0, url.size() - 1));
        ASSERT_TRUE(ladenUndWarten(app->rured(), url));
        skript(app->rured(), "document.cookie = 'sitzung=1; max-age=3600; path=/'");
    }
    // Lists the hosts that have cookies. The fetch is asynchronous, so the callback reaches the
    // local vector and flag through stand, which stays valid because warteBis keeps running until
    // the callback has set fertig.
    auto namen = [&]() -> std::vector<std::string> {
        auto* daten =
            webkit_web_context_get_website_data_manager(webkit_web_view_get_context(app->rured()));
        std::vector<std::string> ergebnis;
        bool fertig = false;
        struct Stand {
            std::vector<std::string>* e;
            bool* f;
            WebKitWebsiteDataManager* m;
        } stand{&ergebnis, &fertig, daten};
        webkit_website_data_manager_fetch(
            daten, WEBKIT_WEBSITE_DATA_COOKIES, nullptr,
            [](GObject*, GAsyncResult* r, gpointer d) {
                auto* s = static_cast<Stand*>(d);
                GList* liste = webkit_website_data_manager_fetch_finish(s->m, r, nullptr);
                for (GList* l = liste; l; l = l->next)
                    s->e->push_back(
                        webkit_website_data_get_name(static_cast<WebKitWebsiteData*>(l->data)));
                g_list_free_full(liste,
                                 reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
                *s->f = true;
            },
            &stand);
        warteBis([&] { return fertig; });
        // The store lists hosts in no fixed order, so the list is sorted before it is compared.
        std::sort(ergebnis.begin(), ergebnis.end());
        return ergebnis;
    };
    // The cookie store writes in the network process; give it a moment.
    warteBis([&] { return namen().size() == 2; });
    ASSERT_EQ(namen(), (std::vector<std::string>{"127.0.0.1", "localhost"}));
    ASSERT_TRUE(ausfuehren(app->rureds().cookiesLoeschen("127.0.0.1")));
    EXPECT_EQ(namen(), std::vector<std::string>{"localhost"});
}

} // namespace
} // namespace kiv::test

// A keyring that is not there, locked, or gone mid-session, with the real
// GNOME Keyring started, stopped and locked by the test (tests/umgebung runs
// this suite with KIV_UMGEBUNG_SCHLUESSELBUND=selbst), two stand-in clouds
// and the real cloud view. In every case the stored credentials of both
// clouds must survive, and the program signs in once the keyring is there.
#include "app/app.h"
#include "hilfen.h"
#include "store/schluesselbund.h"
#include "teststand/teststand.h"

#include <csignal>

namespace kiv::test {
namespace {

namespace ts = kiv::teststand;

constexpr const char* testSeite = R"(<!doctype html><meta charset="utf-8"><script>
window.antworten = {}; window.ereignisse = [];
window.kivAntwort = function (a) { antworten[a.id] = a; };
window.kivEreignis = function (n, d) { ereignisse.push([n, d]); };
window.senden = function (t) { window.webkit.messageHandlers.kiv.postMessage(t); };
</script>)";

constexpr const char* sammlung = "/org/freedesktop/secrets/collection/login";

GRef<GDBusConnection> sitzungsbus() {
    return adoptieren(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
}

GEigen<GVariant> dienstAufruf(const char* schnittstelle, const char* methode, GVariant* argumente) {
    GFehler fehler;
    GEigen<GVariant> antwort(g_dbus_connection_call_sync(
        sitzungsbus(), "org.freedesktop.secrets", "/org/freedesktop/secrets", schnittstelle,
        methode, argumente, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, fehler.aus()));
    fehler.werfen();
    return antwort;
}

// The real keyring daemon as a child of the test, on the session bus.
class Schluesselbunddienst {
public:
    ~Schluesselbunddienst() { beenden(); }

    // With `entsperrt` the login keyring is unlocked (and created on the
    // first start); without, an existing one stays locked.
    void starten(bool entsperrt = true) {
        GFehler fehler;
        const char* mitEntsperren[] = {"gnome-keyring-daemon", "--foreground",
                                       "--components=secrets", "--unlock", nullptr};
        const char* ohne[] = {"gnome-keyring-daemon", "--foreground", "--components=secrets",
                              nullptr};
        prozess_ = adoptieren(
            g_subprocess_newv(entsperrt ? mitEntsperren : ohne,
                              static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE |
                                                            G_SUBPROCESS_FLAGS_STDOUT_SILENCE),
                              fehler.aus()));
        fehler.werfen();
        auto* eingabe = g_subprocess_get_stdin_pipe(prozess_);
        if (entsperrt) g_output_stream_write_all(eingabe, "secret", 6, nullptr, nullptr, nullptr);
        g_output_stream_close(eingabe, nullptr, nullptr);
        ASSERT_TRUE(warteBis([] { return daIstDer(); }, 20s)) << "the keyring did not appear";
    }

    void beenden() {
        if (!prozess_) return;
        g_subprocess_send_signal(prozess_, SIGTERM);
        g_subprocess_wait(prozess_, nullptr, nullptr);
        prozess_.reset();
        EXPECT_TRUE(warteBis([] { return !daIstDer(); }, 20s));
    }

    static bool daIstDer() {
        GEigen<GVariant> antwort(g_dbus_connection_call_sync(
            sitzungsbus(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
        gboolean da = false;
        if (antwort) g_variant_get(antwort.get(), "(b)", &da);
        return da;
    }

    // Locks the login collection in place, as a screen lock or the user may.
    static void sperren() {
        const char* pfade[] = {sammlung, nullptr};
        dienstAufruf("org.freedesktop.Secret.Service", "Lock", g_variant_new("(^ao)", pfade));
    }

    // Unlocks it in place with its password, as the keyring's own prompt
    // does once the user typed it.
    static void entsperren() {
        auto sitzung = dienstAufruf("org.freedesktop.Secret.Service", "OpenSession",
                                    g_variant_new("(sv)", "plain", g_variant_new_string("")));
        const char* pfad = nullptr;
        g_variant_get(sitzung.get(), "(v&o)", nullptr, &pfad);
        GVariant* geheimnis = g_variant_new(
            "(o@ay@ays)", pfad, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "secret", 6, 1), "text/plain");
        dienstAufruf("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface",
                     "UnlockWithMasterPassword",
                     g_variant_new("(o@(oayays))", sammlung, geheimnis));
    }

private:
    GRef<GSubprocess> prozess_;
};

class Schluesselbund : public WebAnsichtTest {
protected:
    void SetUp() override {
        ts::Optionen o;
        o.sofortGewaehren = true;
        a = std::make_unique<ts::Teststand>(o);
        o.instanz = "teststand-2";
        b = std::make_unique<ts::Teststand>(o);
        ASSERT_NO_FATAL_FAILURE(dienst.starten());
        ASSERT_NO_FATAL_FAILURE(zweiCloudsAnmelden());
    }
    void TearDown() override {
        app.reset();
        if (Schluesselbunddienst::daIstDer())
            for (const char* konto : {"zugang.json", "zugaenge.json"})
                fach.loeschen(konto);
        dienst.beenden();
        WebAnsichtTest::TearDown();
    }

    void appStarten() {
        schreiben(ui / "index.html", testSeite);
        App::Optionen o;
        o.datenOrdner = daten.pfad();
        o.uiOrdner = ui.pfad();
        o.geheimDienst = geheimDienst;
        o.rureds.pause = 20ms;
        app = std::make_unique<App>(nullptr, std::move(o));
        app->startBeendet();
        ASSERT_TRUE(
            warteBis([&] { return seite("typeof window.senden") == Json("function"); }, 60s));
    }

    std::optional<Json> seite(const std::string& js) { return skript(app->oberflaeche(), js); }

    Json aufruf(const std::string& befehl, const Json& p = Json::object()) {
        int id = ++naechste;
        seite("senden(" + jsonText(Json(jsonText(Json{{"id", id}, {"m", befehl}, {"p", p}}))) +
              ")");
        std::string pfad = "antworten[" + std::to_string(id) + "]";
        warteBis([&] { return seite(pfad + " !== undefined") == Json(true); }, 30s);
        return seite(pfad).value_or(Json());
    }

    Json verbinden(const ts::Teststand& cloud) {
        Json pruefung = aufruf("adresse.pruefen", {{"adresse", cloud.basis()}})["d"];
        EXPECT_EQ(pruefung["ok"], true) << pruefung;
        Json p = Json::object();
        for (const char* feld :
             {"basis", "instanz", "name", "login", "loginFlow", "apiBasis", "start"})
            p[feld] = pruefung[feld];
        return aufruf("rured.verbinden", p);
    }

    std::size_t einmalLinks(const ts::Teststand& cloud) {
        std::size_t n = 0;
        for (const auto& x : cloud.anfragen())
            n += x.pfad.starts_with("/einmal/");
        return n;
    }

    std::string ruredUri() {
        const char* uri = webkit_web_view_get_uri(app->rured());
        return uri ? uri : "";
    }

    // Signs in to A, then to B (active), and keeps both app passwords.
    void zweiCloudsAnmelden() {
        ASSERT_NO_FATAL_FAILURE(appStarten());
        ASSERT_TRUE(aufruf("start").value("ok", false));
        idA = verbinden(*a)["d"]["aktiv"];
        // The first sign-in of a run also starts WebKit's processes: slow
        // on a loaded machine.
        ASSERT_TRUE(warteBis([&] { return einmalLinks(*a) == 1; }, 90s));
        idB = verbinden(*b)["d"]["aktiv"];
        ASSERT_TRUE(warteBis([&] { return einmalLinks(*b) == 1; }, 90s));
        passwortA = gespeichertesPasswort(idA);
        passwortB = gespeichertesPasswort(idB);
        ASSERT_FALSE(passwortA.empty());
        ASSERT_FALSE(passwortB.empty());
        // The stand-in clouds answer on this thread: a request the first
        // instance sent just before it went would otherwise be read only
        // later, and counted against the next one.
        ASSERT_NO_FATAL_FAILURE(ruhig());
    }

    // Until the cloud view rests and neither cloud has heard anything new
    // for a second.
    void ruhig() {
        ASSERT_TRUE(warteBis([&] { return !webkit_web_view_is_loading(app->rured()); }, 60s));
        std::size_t zahl = 0;
        auto seit = std::chrono::steady_clock::now();
        ASSERT_TRUE(warteBis(
            [&] {
                const auto jetzt = a->anfragen().size() + b->anfragen().size();
                if (jetzt != zahl) {
                    zahl = jetzt;
                    seit = std::chrono::steady_clock::now();
                }
                return std::chrono::steady_clock::now() - seit > 1s;
            },
            60s));
    }

    static std::string pfade(const std::vector<ts::Anfrage>& anfragen) {
        std::string text;
        for (const auto& x : anfragen)
            text += x.methode + " " + x.pfad + "\n";
        return text;
    }

    std::string gespeichertesPasswort(const std::string& id) {
        auto zugaenge = jsonObjekt(fach.lesen("zugaenge.json").value_or(""));
        if (!zugaenge) return "";
        const Json* eintrag = alsObjekt(*zugaenge, id);
        return eintrag ? alsText(*eintrag, "appPasswort").value_or("") : "";
    }

    void beideZugaengeGespeichert() {
        EXPECT_EQ(gespeichertesPasswort(idA), passwortA);
        EXPECT_EQ(gespeichertesPasswort(idB), passwortB);
    }

    // The program's own events of that name.
    Json ereignisse(const std::string& name) {
        return seite("ereignisse.filter(function (e) { return e[0] === '" + name +
                     "'; }).map(function (e) { return e[1]; })")
            .value_or(Json::array());
    }

    // Restarted while the keyring is not readable: the program waits, does
    // not look signed out, starts no sign-in and changes no credentials.
    void wartetOhneAnmeldung(const std::string& zustand) {
        a->anfragenLeeren();
        b->anfragenLeeren();
        ASSERT_NO_FATAL_FAILURE(appStarten());
        Json start = aufruf("start");
        ASSERT_TRUE(start.value("ok", false)) << start;
        EXPECT_EQ(start["d"]["schluesselbund"], zustand);
        EXPECT_EQ(start["d"]["aktiv"], idB);
        for (const char* befehl : {"rured.abmelden", "rured.trennen"}) {
            Json antwort = aufruf(befehl);
            EXPECT_EQ(antwort["ok"], false) << befehl;
            EXPECT_NE(antwort.value("fehler", "").find("Schlüsselbund"), std::string::npos)
                << antwort;
        }
        EXPECT_EQ(aufruf("rured.wechseln", {{"id", idA}})["ok"], false);
        // Time for a sign-in that must not start.
        warteBis([] { return false; }, 1500ms);
        EXPECT_TRUE(a->anfragen().empty()) << pfade(a->anfragen());
        EXPECT_TRUE(b->anfragen().empty()) << pfade(b->anfragen());
        EXPECT_EQ(ruredUri(), "");
        EXPECT_TRUE(ereignisse("anmeldung").empty());
    }

    // Once the keyring answers: the event, then the active cloud's page with
    // its stored credentials, with no login flow.
    void meldetSichAn() {
        ASSERT_TRUE(warteBis(
            [&] {
                auto z = ereignisse("schluesselbund");
                return !z.empty() && z.back()["zustand"] == "bereit";
            },
            90s));
        ASSERT_TRUE(warteBis([&] { return ruredUri().starts_with(b->basis()); }, 30s));
        EXPECT_TRUE(b->anfragenAn("/login/v2").empty());
        EXPECT_TRUE(ereignisse("anmeldung").empty());
        EXPECT_EQ(aufruf("start")["d"]["schluesselbund"], "bereit");
        EXPECT_EQ(aufruf("start")["d"]["angemeldet"], "tester");
        beideZugaengeGespeichert();
    }

    TempOrdner daten, ui;
    std::string geheimDienst = std::string("de.kiv.Test.") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    kiv::Schluesselbund fach{geheimDienst};
    Schluesselbunddienst dienst;
    std::unique_ptr<ts::Teststand> a, b;
    std::unique_ptr<App> app;
    std::string idA, idB, passwortA, passwortB;
    int naechste = 0;
};

TEST_F(Schluesselbund, ErscheintErstNachDemStart) {
    app.reset();
    dienst.beenden();
    ASSERT_NO_FATAL_FAILURE(wartetOhneAnmeldung("warten"));
    ASSERT_NO_FATAL_FAILURE(dienst.starten());
    meldetSichAn();
}

TEST_F(Schluesselbund, GesperrtDannEntsperrt) {
    app.reset();
    Schluesselbunddienst::sperren();
    ASSERT_NO_FATAL_FAILURE(wartetOhneAnmeldung("gesperrt"));
    Schluesselbunddienst::entsperren();
    meldetSichAn();
}

// The keyring goes away while the program runs: what would remove stored
// credentials fails with the keyring's text, and nothing stored is lost.
TEST_F(Schluesselbund, FaelltWaehrendDerSitzungAus) {
    dienst.beenden();
    Json abmelden = aufruf("rured.abmelden");
    EXPECT_EQ(abmelden["ok"], false);
    EXPECT_NE(abmelden.value("fehler", "").find("Schlüsselbund"), std::string::npos) << abmelden;
    ASSERT_NO_FATAL_FAILURE(dienst.starten());
    beideZugaengeGespeichert();

    // Switching works again and signs in to A with its stored password.
    a->anfragenLeeren();
    EXPECT_EQ(aufruf("rured.wechseln", {{"id", idA}})["ok"], true);
    ASSERT_TRUE(warteBis([&] { return ruredUri().starts_with(a->basis()); }, 30s));
    EXPECT_TRUE(a->anfragenAn("/login/v2").empty());
    beideZugaengeGespeichert();
}

} // namespace
} // namespace kiv::test

// Both web views as the user meets them, on Xvfb with the application in
// the test process: what the cloud view loads and what it hands to the
// system's default application, what it asks about first, new windows,
// loads and their failures, certificates, crashed web processes, script
// dialogs, the file chooser and zoom. Launches of the default application
// are caught by a handler that this suite registers for http, https,
// mailto and tel in its own HOME (oeffnerEinrichten).
#include "app_hilfe.h"
#include "net/netz.h"
#include "net/netzfehler.h"
#include "net/vertrauen.h"
#include "shell/kiv_fenster.h"
#include "teststand/teststand.h"

#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace kiv::test {
namespace {

namespace fs = std::filesystem;
namespace ts = kiv::teststand;

// The visible toplevel of a type, e.g. a dialog the views opened.
GtkWidget* fensterFinden(GType typ) {
    // The loop does not stop at a match: with several visible windows of the type the last one in
    // GTK's list wins.
    GtkWidget* gefunden = nullptr;
    // The list is freed below, but not the windows, which it does not reference.
    GList* alle = gtk_window_list_toplevels();
    for (GList* l = alle; l; l = l->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(l->data, typ) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
            gefunden = GTK_WIDGET(l->data);
    g_list_free(alle);
    return gefunden;
}

std::string eigenschaft(GtkWidget* w, const char* name) {
    // g_object_get hands out a newly allocated copy of a string property; it is freed after
    // copying, and an unset property gives "".
    char* wert = nullptr;
    g_object_get(w, name, &wert, nullptr);
    std::string text = wert ? wert : "";
    g_free(wert);
    return text;
}

std::string knopf(GtkWidget* dialog, int antwort) {
    // Null when the dialog has no button for that response; an alert, for instance, gives "" for
    // the cancel button.
    GtkWidget* k = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), antwort);
    return k ? gtk_button_get_label(GTK_BUTTON(k)) : "";
}

class Ansicht : public AppAnsicht {
protected:
    // Runs once for the suite, before any test's application exists, so every launch of the
    // default application reaches the test's handler.
    static void SetUpTestSuite() { oeffnerEinrichten(); }

    void SetUp() override {
        // Launches recorded by an earlier test are cleared before this one's application starts.
        aufrufeLeeren();
        AppAnsicht::SetUp();
        // Each test starts the way a connected interface does; the answer's "d" of a later "start"
        // is what several tests compare with their events.
        befehl("start");
    }

    // Makes `adresse` the active cloud, as connecting one does.
    void cloudSetzen(const std::string& adresse) {
        // Only the setting changes; nothing is loaded, so each test loads the view itself.
        app->einstellungen().setzen("adresse", adresse);
    }
    // A missing script result compares unequal to any Json, so checks against it fail instead of
    // throwing.
    std::optional<Json> cloud(const std::string& js) { return skript(app->rured(), js); }
    std::string ruredUri() {
        // Null before the view has loaded anything.
        const char* uri = webkit_web_view_get_uri(app->rured());
        return uri ? uri : "";
    }
    std::vector<Json> ereignisseNamens(const std::string& name) {
        std::vector<Json> gefunden;
        // Each event is a pair [name, data]; only the data of matching names is kept.
        for (const auto& e : ereignisse())
            if (e[0] == name) gefunden.push_back(e[1]);
        return gefunden;
    }
    // Lets launches that were started arrive before a test says "none".
    void nachlaufen() {
        // The condition never holds, which makes warteBis a fixed half-second wait.
        warteBis([] { return false; }, 500ms);
    }
    // The questions as the interface last heard them: [{"id", "adresse"}].
    Json fragen() {
        // Each aussenFragen event carries the whole list, so the last one is the current state and
        // no event means no questions.
        auto alle = ereignisseNamens("aussenFragen");
        return alle.empty() ? Json::array() : alle.back();
    }
    // The id under which the address is asked about, once it is.
    std::optional<std::int64_t> frageNach(const std::string& adresse) {
        std::optional<std::int64_t> id;
        // Polls until an entry has the address; with several matching entries the last one's id is
        // taken.
        warteBis([&] {
            for (const auto& f : fragen())
                if (f["adresse"] == adresse) id = f["id"].get<std::int64_t>();
            return id.has_value();
        });
        return id;
    }
};

// --- What the cloud view loads, and what leaves it ---------------------------

TEST_F(Ansicht, FremdeZieleGehenInDenBrowserUndDieSeiteBleibt) {
    // Two servers; the second exists only to give a port that no link may reach.
    ts::Teststand standin;
    ts::Teststand andererPort;
    cloudSetzen(standin.basis());
    const std::string start = standin.basis() + "/";
    ASSERT_TRUE(ladenUndWarten(app->rured(), start));
    // The marker lives in the page's window object and survives only while the same document
    // stays, so reading it back proves the page was not left.
    cloud("window.marke = 1");

    struct Fall {
        const char* name;
        std::string skript;
        std::string url; // what the default application receives
    };
    // The cloud's own server and port under another host name, which must still count as foreign.
    const std::string fremd = "http://localhost:" + std::to_string(standin.port()) + "/";
    // Each case triggers one navigation and names the exact URL the default application must get;
    // a GET form without fields ends in an empty query, hence the trailing "?".
    const std::vector<Fall> faelle = {
        {"link to the same server under another name", "document.getElementById('fremd').click()",
         fremd},
        {"link to another site", "document.getElementById('extern').click()",
         "https://example.org/"},
        {"link to another port",
         "var a = document.createElement('a'); a.href = '" + andererPort.basis() +
             "/'; document.body.appendChild(a); a.click()",
         andererPort.basis() + "/"},
        // Its frame is known only when the answer arrives.
        {"script navigation of the page", "location.href = '" + fremd + "apps/weg'",
         fremd + "apps/weg"},
        {"form sent to another site",
         "var f = document.createElement('form'); f.method = 'get'; f.action = "
         "'https://example.org/suche'; document.body.appendChild(f); f.submit()",
         "https://example.org/suche?"},
    };
    for (const auto& f : faelle) {
        cloud(f.skript);
        // The launch must arrive, then after a pause the view must still show the start page with
        // its marker.
        EXPECT_TRUE(warteBis([&] { return aufgerufen(f.url); })) << f.name;
        nachlaufen();
        EXPECT_EQ(ruredUri(), start) << f.name;
        EXPECT_EQ(cloud("window.marke"), Json(1)) << f.name << ": the page was left";
    }
    // No request at the other server means its link was handed out, not loaded in the view.
    EXPECT_TRUE(andererPort.anfragenAn("/").empty()) << "a link went to the other port itself";
    EXPECT_TRUE(ereignisseNamens("ruredFehler").empty());

    // A link of the cloud itself stays in the view.
    const auto vorher = aufrufe().size();
    cloud("document.getElementById('dateien').click()");
    // The cloud's own link is loaded in the view.
    EXPECT_TRUE(warteBis([&] { return ruredUri() == standin.basis() + "/apps/files/"; }));
    nachlaufen();
    EXPECT_EQ(aufrufe().size(), vorher);
}

// A cloud page that embeds a page of another site ("localhost" for the same
// server); the frame reports to its parent and clicks its own link on
// request.
std::string seiteMitRahmen(const std::string& pfad, int port) {
    // "localhost" with the same port makes the frame another site, though the same server answers
    // it.
    const std::string fremd = "http://localhost:" + std::to_string(port);
    // The frame page has one link to a foreign address and answers two messages: "klick" clicks
    // that link, "wo" reports its own address to the parent.
    if (pfad == "/rahmen")
        return R"(<!doctype html><a id="weg" href=")" + fremd + R"(/weiter">weiter</a><script>
            addEventListener('message', function (e) {
                if (e.data === 'klick') document.getElementById('weg').click();
                if (e.data === 'wo') parent.postMessage('wo:' + location.href, '*');
            });
            parent.postMessage('geladen', '*');
            </script>)";
    // The top page keeps every message it receives, so the test can poll for them through scripts.
    return R"(<!doctype html><title>Cloud</title><script>
        window.nachrichten = [];
        addEventListener('message', function (e) { nachrichten.push(e.data); });
        </script><iframe src=")" +
           fremd + R"(/rahmen"></iframe>)";
}

TEST_F(Ansicht, FremderRahmenLaedtUndSeinKlickGehtInDenBrowser) {
    // The handler reads web.port by reference, so pages hold the port the server actually listens
    // on.
    Webserver web([&](const std::string& pfad) { return seiteMitRahmen(pfad, web.port); });
    cloudSetzen(web.url(""));
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/")));
    // The frame's "geladen" message proves an embedded page of another site may load.
    ASSERT_TRUE(warteBis([&] {
        return cloud("nachrichten.indexOf('geladen') >= 0") == Json(true);
    })) << "the embedded frame of another site did not load";

    // The frame clicks its own link, whose target is foreign to the cloud.
    cloud("frames[0].postMessage('klick', '*')");
    const std::string weiter = "http://localhost:" + std::to_string(web.port) + "/weiter";
    EXPECT_TRUE(warteBis([&] { return aufgerufen(weiter); }));
    nachlaufen();
    // The frame's answer holds its address; still /rahmen means its click did not take the frame
    // away.
    cloud("frames[0].postMessage('wo', '*')");
    EXPECT_TRUE(warteBis([&] {
        return cloud("nachrichten.indexOf('wo:http://localhost:" + std::to_string(web.port) +
                     "/rahmen') >= 0") == Json(true);
    })) << "the frame left its page";
    // The top frame stayed too.
    EXPECT_EQ(ruredUri(), web.url("/"));
}

TEST_F(Ansicht, NeueFensterOeffnenSichNie) {
    Webserver web([](const std::string& pfad) {
        // Each page shows its path as title and text, so a loaded path can be checked through
        // document.title.
        return "<!doctype html><title>" + pfad + "</title><p id=pfad>" + pfad + "</p>";
    });
    cloudSetzen(web.url(""));
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/")));

    // To the cloud's own host: the page is replaced instead.
    cloud("var a = document.createElement('a'); a.href = '/neu'; a.target = '_blank';"
          "document.body.appendChild(a); a.click()");
    EXPECT_TRUE(warteBis([&] { return ruredUri() == web.url("/neu"); }));
    // Waits until the new document is in place, since the next script must run in it.
    ASSERT_TRUE(warteBis([&] { return cloud("document.title") == Json("/neu"); }));
    // window.open of a path on the cloud's host replaces the page as well.
    cloud("window.open('/offen')");
    EXPECT_TRUE(warteBis([&] { return ruredUri() == web.url("/offen"); }));

    // Elsewhere: the default application for web and mail, nothing else.
    cloud("window.open('tel:+4930777'); window.open('about:blank');"
          "window.open('https://example.org/fenster'); window.open('mailto:a@example.org')");
    // Waits for the two expected launches, then lets any further one arrive.
    EXPECT_TRUE(warteBis([&] { return aufrufe().size() >= 2; }));
    nachlaufen();
    auto alle = aufrufe();
    // Sorted because the order of the two launches is not checked.
    std::sort(alle.begin(), alle.end());
    EXPECT_EQ(alle,
              (std::vector<std::string>{"https://example.org/fenster", "mailto:a@example.org"}));
    EXPECT_EQ(ruredUri(), web.url("/offen"));

    // The local interface's new windows never load the cloud.
    seite("window.open('" + web.url("/aus-der-oberflaeche") + "')");
    EXPECT_TRUE(warteBis([&] { return aufgerufen(web.url("/aus-der-oberflaeche")); }));
    EXPECT_EQ(ruredUri(), web.url("/offen"));
}

// Pages of a cloud (127.0.0.1) whose scripts, on load and without a click,
// want an address of another site opened, in the top frame or in an
// embedded frame of another site ("localhost", the same server).
std::string seiteOhneKlick(const std::string& pfad, int port) {
    // The same server under "localhost" counts as another site for these pages.
    const std::string fremd = "http://localhost:" + std::to_string(port);
    auto skript = [](const std::string& js) {
        return "<!doctype html><script>" + js + "</script>";
    };
    auto rahmen = [&](const std::string& ziel) {
        return "<!doctype html><title>Cloud</title><iframe src=\"" + fremd + ziel + "\"></iframe>";
    };
    // Each path gives a page whose script acts on load without a click; unknown paths give a plain
    // page titled with the path.
    if (pfad == "/fenster") return skript("window.open('https://example.org/oben')");
    // The 50 ms timer puts window.open after an asynchronous step.
    if (pfad == "/spaeter")
        return skript(
            "setTimeout(function () { window.open('https://example.org/spaeter'); }, 50)");
    if (pfad == "/fenster-im-rahmen") return rahmen("/rahmen-fenster");
    if (pfad == "/rahmen-fenster") return skript("window.open('mailto:rahmen@example.org')");
    if (pfad == "/weg") return skript("location.href = '" + fremd + "/fremd'");
    if (pfad == "/weg-im-rahmen") return rahmen("/rahmen-weg");
    if (pfad == "/rahmen-weg") return skript("location.href = 'mailto:weg@example.org'");
    // Five openings at once, to exceed the number of questions that may wait.
    if (pfad == "/viele")
        return skript("for (var i = 1; i <= 5; i++) window.open('https://example.org/' + i)");
    // A relative address resolves to the cloud's own host and should load in the view without a
    // question.
    if (pfad == "/selbst") return skript("window.open('/ziel')");
    return "<!doctype html><title>" + pfad + "</title>";
}

TEST_F(Ansicht, OhneKlickFragtErstUndOeffnetNurAufJa) {
    Webserver web([&](const std::string& pfad) { return seiteOhneKlick(pfad, web.port); });
    cloudSetzen(web.url(""));
    const std::string fremd = "http://localhost:" + std::to_string(web.port);

    struct Fall {
        const char* name;
        const char* pfad;
        std::string adresse;
        bool oeffnen;
    };
    // The last field chooses the answer the test gives: open, or ignore.
    const std::vector<Fall> faelle = {
        {"window.open of the top frame", "/fenster", "https://example.org/oben", true},
        {"window.open after an asynchronous step", "/spaeter", "https://example.org/spaeter",
         false},
        {"window.open of an embedded frame of another site", "/fenster-im-rahmen",
         "mailto:rahmen@example.org", true},
        // Known to be the main frame only when its response arrives.
        {"the top frame sent to another site", "/weg", fremd + "/fremd", true},
        {"an embedded frame sent to mail", "/weg-im-rahmen", "mailto:weg@example.org", false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Launches are cleared per case, so each case checks only its own.
        aufrufeLeeren();
        // Loaded directly instead of through ladenUndWarten, since the question may come up while
        // the page loads.
        webkit_web_view_load_uri(app->rured(), web.url(f.pfad).c_str());
        const auto id = frageNach(f.adresse);
        // On failure the recorded events are printed.
        ASSERT_TRUE(id) << ereignisse();
        // The shell reports the open question as well.
        EXPECT_TRUE(app->schale().frageOffen());
        nachlaufen();
        // Nothing may leave before the user's answer.
        EXPECT_EQ(aufrufe(), std::vector<std::string>{}) << "launched without the user's yes";
        // The page that asked stays in the view.
        EXPECT_EQ(ruredUri(), web.url(f.pfad)) << "the page was left";

        // The answer names the question only: the address that leaves is
        // the one held since it was asked.
        EXPECT_TRUE(befehl(f.oeffnen ? "aussenFrage.oeffnen" : "aussenFrage.ignorieren",
                           {{"id", *id}, {"adresse", "https://example.org/untergeschoben"}})["ok"]
                        .get<bool>());
        // After the answer the question is gone from the list and from the shell.
        EXPECT_TRUE(warteBis([&] { return fragen().empty(); }));
        EXPECT_FALSE(app->schale().frageOffen());
        // Only a yes launches, and with the address held since the question, not the one sent in
        // the answer.
        if (f.oeffnen) {
            EXPECT_TRUE(warteBis([&] { return aufgerufen(f.adresse); }));
        }
        // Answered twice: nothing more leaves.
        befehl("aussenFrage.oeffnen", {{"id", *id}});
        // A second answer with the same id finds no question; after the pause the launches are
        // still exactly those of the first answer.
        nachlaufen();
        EXPECT_EQ(aufrufe(),
                  f.oeffnen ? std::vector<std::string>{f.adresse} : std::vector<std::string>{});
    }
}

TEST_F(Ansicht, FragenBleibenWenigeUndGehenMitIhrerSeite) {
    Webserver web([&](const std::string& pfad) { return seiteOhneKlick(pfad, web.port); });
    cloudSetzen(web.url(""));

    // A page that keeps asking: only the newest few wait.
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/viele")));
    // The fifth address is asked about last; the earlier ones may already have been dropped.
    ASSERT_TRUE(frageNach("https://example.org/5"));
    nachlaufen();
    std::vector<std::string> adressen;
    for (const auto& f : fragen())
        adressen.push_back(f["adresse"]);
    // With five requests only the newest three remain: the first two were pushed out.
    EXPECT_EQ(adressen, (std::vector<std::string>{"https://example.org/3", "https://example.org/4",
                                                  "https://example.org/5"}));
    // A later "start" returns the same waiting list, so an interface that connects afterwards sees
    // them.
    EXPECT_EQ(befehl("start")["d"]["aussenFragen"], fragen()) << "a new interface sees them too";

    // Reloaded, another page, or the cloud loaded anew: the questions go.
    // A page that asks again after a reload asks anew (a question held
    // still would have kept its id).
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/fenster")));
    // The id of the question before the reload.
    const auto erste = frageNach("https://example.org/oben");
    ASSERT_TRUE(erste);
    // After the reload the page asks again: one question, with a new id.
    webkit_web_view_reload(app->rured());
    EXPECT_TRUE(warteBis([&] { return fragen().size() == 1 && fragen()[0]["id"] != *erste; }))
        << fragen();
    // Loading another page removes the page's questions.
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/leer")));
    EXPECT_TRUE(warteBis([&] { return fragen().empty(); }));
    EXPECT_FALSE(app->schale().frageOffen());
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/fenster")));
    ASSERT_TRUE(frageNach("https://example.org/oben"));
    // Loading the cloud anew clears the questions at once; the check below does not wait.
    app->rureds().ruredLaden();
    EXPECT_EQ(fragen(), Json::array());
    EXPECT_FALSE(app->schale().frageOffen());

    // The cloud's own address still loads in the view, asked for or not.
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/selbst")));
    // The page's window.open of a relative address ends in the view.
    EXPECT_TRUE(warteBis([&] { return ruredUri() == web.url("/ziel"); }));
    nachlaufen();
    // Neither a question nor a launch for the cloud's own address.
    EXPECT_EQ(fragen(), Json::array());
    EXPECT_EQ(aufrufe(), std::vector<std::string>{});
}

TEST_F(Ansicht, TelAusDerCloudGehtHinausAusDerOberflaecheNicht) {
    Webserver web([](const std::string&) {
        // The cloud page's only content is a tel link.
        return std::string(R"(<!doctype html><a id="tel" href="tel:+4930123">Anrufen</a>)");
    });
    cloudSetzen(web.url(""));
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/")));
    // The interface: tel and other foreign schemes are dropped, the web
    // goes to the browser.
    const std::string klick = "var a = document.createElement('a'); a.href = '%s';"
                              "document.body.appendChild(a); a.click();";
    // Three links clicked in the local interface: of these only the https address is expected to
    // launch.
    for (const char* ziel : {"tel:+4930999", "ftp://example.org/", "https://example.org/hilfe"}) {
        std::string s = klick;
        // Puts the target in place of the %s placeholder.
        s.replace(s.find("%s"), 2, ziel);
        seite(s);
    }
    EXPECT_TRUE(warteBis([&] { return aufgerufen("https://example.org/hilfe"); }));
    nachlaufen();
    EXPECT_EQ(aufrufe(), std::vector<std::string>{"https://example.org/hilfe"});
    // window.senden still being a function shows the interface's own page is still loaded.
    EXPECT_EQ(seite("typeof window.senden"), Json("function")) << "the interface was left";

    // From the cloud view a tel link does launch, and the view stays where it was.
    cloud("document.getElementById('tel').click()");
    EXPECT_TRUE(warteBis([&] { return aufgerufen("tel:+4930123"); }));
    EXPECT_EQ(ruredUri(), web.url("/"));
}

// --- Loads --------------------------------------------------------------------

// Answers "/haengt" never, and everything else at once.
class Haengend {
public:
    // Port 0 in listen below lets the system pick a free port.
    Haengend() : server_(soup_server_new(nullptr, nullptr)) {
        soup_server_add_handler(
            server_, nullptr,
            [](SoupServer*, SoupServerMessage* m, const char* pfad, GHashTable*, gpointer d) {
                // A paused message gets no answer until unpaused; it is kept for loslassen.
                if (std::string(pfad) == "/haengt") {
                    soup_server_message_pause(m);
                    static_cast<Haengend*>(d)->wartend_.push_back(m);
                    return;
                }
                antworten(m);
            },
            this, nullptr);
        soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, nullptr);
        GSList* uris = soup_server_get_uris(server_);
        // The port of the first listening URI.
        port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    ~Haengend() {
        // Disconnected before release, so no held request is answered on the way out.
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }
    std::string basis() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The held answers go out now, late.
    void loslassen() {
        // The answer is set before the message is resumed, so it goes out carrying the page.
        for (auto* m : wartend_) {
            antworten(m);
            soup_server_message_unpause(m);
        }
        wartend_.clear();
    }
    std::size_t wartende() const { return wartend_.size(); }

private:
    static void antworten(SoupServerMessage* m) {
        // Static storage keeps the bytes alive after the call, as SOUP_MEMORY_STATIC requires.
        static const std::string seite = "<!doctype html><title>Da</title>";
        soup_server_message_set_status(m, 200, nullptr);
        soup_server_message_set_response(m, "text/html", SOUP_MEMORY_STATIC, seite.data(),
                                         seite.size());
    }

    SoupServer* server_;
    int port_ = 0;
    // Held requests, answered only by loslassen.
    std::vector<SoupServerMessage*> wartend_;
};

// Connecting another cloud or removing the active one while its page is
// still loading: the old cloud's late answer is not the new cloud's page,
// and must neither replace it nor leave the program as a foreign address.
TEST_F(Ansicht, VerbindenUndTrennenBeendenDieLadungDerAltenCloud) {
    // The same scenario once for switching clouds and once for disconnecting.
    for (const char* befehlName : {"rured.verbinden", "rured.trennen"}) {
        SCOPED_TRACE(befehlName);
        // The new cloud's sign-in waits for an answer, so nothing else
        // replaces the old page in the view meanwhile.
        Haengend neu, alt;
        // Sent again below to switch back to this cloud while the old one's page is still pending.
        const Json neuDaten = {{"basis", neu.basis()}, {"loginFlow", neu.basis() + "/haengt"}};
        // Connects the new cloud first, then the old one, which becomes active.
        ASSERT_EQ(befehl("rured.verbinden", neuDaten)["ok"], true);
        ASSERT_EQ(befehl("rured.verbinden", {{"basis", alt.basis()}})["ok"], true);
        ASSERT_TRUE(warteBis([&] { return ruredUri().starts_with(alt.basis()); }));
        // The old cloud's request is held at its server until loslassen.
        webkit_web_view_load_uri(app->rured(), (alt.basis() + "/haengt").c_str());
        ASSERT_TRUE(warteBis([&] { return alt.wartende() == 1; }));

        // Switches away from the old cloud while its answer is still held.
        if (std::string(befehlName) == "rured.verbinden")
            ASSERT_EQ(befehl(befehlName, neuDaten)["ok"], true);
        else
            ASSERT_EQ(befehl(befehlName)["ok"], true);
        // The old cloud's answer arrives now, late.
        alt.loslassen();
        nachlaufen();
        // The late page must cause no launch, no question, and must not end up in the view.
        EXPECT_TRUE(aufrufe().empty());
        for (const auto& liste : ereignisseNamens("aussenFragen"))
            EXPECT_TRUE(liste.empty()) << liste;
        EXPECT_NE(ruredUri(), alt.basis() + "/haengt");
        befehl("rured.trennen");
        befehl("rured.trennen");
    }
}

// A page whose answer never comes: the load is stopped once it has not
// committed within the limit, and counts as a time-out everywhere the
// failure shows, instead of a blank view that looks connected.
class KurzeLadegrenze : public Ansicht {
protected:
    // A 1.5 s limit keeps the hanging load short.
    void optionenAnpassen(App::Optionen& o) override { o.ladeGrenze = 1500ms; }
};

TEST_F(KurzeLadegrenze, HaengendeSeiteScheitertMitZeitueberschreitung) {
    Haengend server;
    cloudSetzen(server.basis());
    webkit_web_view_load_uri(app->rured(), (server.basis() + "/haengt").c_str());
    // The server holds the request; the failure must then arrive within 10 s.
    ASSERT_TRUE(warteBis([&] { return server.wartende() == 1; }));
    ASSERT_TRUE(warteBis([&] { return !ereignisseNamens("ruredFehler").empty(); }, 10s));
    // The view stops loading, not just reports.
    EXPECT_FALSE(webkit_web_view_is_loading(app->rured())) << "the load was not stopped";
    const std::string text = netzFehlerText(urlFehler::zeitUeberschritten, app->englisch());
    // Exactly one failure event, with the time-out text in the application's language and code
    // -1001.
    EXPECT_EQ(ereignisseNamens("ruredFehler"),
              std::vector<Json>{Json({{"text", text}, {"code", -1001}})});
    EXPECT_EQ(app->rureds().letzterFehler(), text);
    // A later "start" reports the same failure to a new interface.
    Json start = befehl("start")["d"];
    EXPECT_EQ(start["fehler"], text);

    // The late answer, and the failure WebKit sends for the stop, change
    // nothing.
    server.loslassen();
    // The held answer is released after the stop.
    nachlaufen();
    // Still one failure, no loaded event, and the cloud does not count as loaded.
    EXPECT_EQ(ereignisseNamens("ruredFehler").size(), 1u);
    EXPECT_TRUE(ereignisseNamens("ruredGeladen").empty());
    EXPECT_FALSE(app->rureds().geladen());

    // A page that answers in time is not cut off later.
    ASSERT_TRUE(ladenUndWarten(app->rured(), server.basis() + "/"));
    // Waits 2.5 s, longer than the 1.5 s limit, so a wrongly armed limit would have fired.
    warteBis([] { return false; }, 2500ms);
    EXPECT_EQ(ereignisseNamens("ruredFehler").size(), 1u);
    // The successful load cleared the last failure.
    EXPECT_EQ(app->rureds().letzterFehler(), "");
}

TEST_F(Ansicht, AbgeloesteLadungMeldetKeinenFehler) {
    Haengend server;
    cloudSetzen(server.basis());
    // One ordinary load first, counted as one loaded event.
    ASSERT_TRUE(ladenUndWarten(app->rured(), server.basis() + "/"));
    ASSERT_TRUE(warteBis([&] { return ereignisseNamens("ruredGeladen").size() == 1; }));

    // A load under way (its request sent, no answer yet) ...
    std::vector<WebKitLoadEvent> stufen;
    // Records every load stage; the unary + turns the lambda into a plain function pointer for
    // G_CALLBACK.
    auto verbindung =
        g_signal_connect(app->rured(), "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e,
                                        std::vector<WebKitLoadEvent>* s) { s->push_back(e); }),
                         &stufen);
    webkit_web_view_load_uri(app->rured(), (server.basis() + "/haengt").c_str());
    // A first stage means the hanging request has started.
    EXPECT_TRUE(warteBis([&] { return !stufen.empty(); }));
    // ... is replaced by a newer one.
    webkit_web_view_load_uri(app->rured(), (server.basis() + "/zwei").c_str());
    // The second load finishes as the second loaded event.
    EXPECT_TRUE(warteBis([&] { return ereignisseNamens("ruredGeladen").size() == 2; }));
    // Disconnected before stufen goes out of scope.
    g_signal_handler_disconnect(app->rured(), verbindung);
    nachlaufen();
    ASSERT_GE(stufen.size(), 2u);
    // The replaced load's second stage is FINISHED, with no COMMITTED between.
    EXPECT_EQ(stufen[1], WEBKIT_LOAD_FINISHED) << "the first load was not ended before committing";
    // Being replaced is not reported as a failure.
    EXPECT_TRUE(ereignisseNamens("ruredFehler").empty()) << ereignisse();
    EXPECT_EQ(ereignisseNamens("ruredGeladen").back(),
              Json({{"titel", "Da"}, {"url", server.basis() + "/zwei"}}));
    EXPECT_TRUE(app->rureds().geladen());
    EXPECT_EQ(app->rureds().letzterFehler(), "");
}

TEST_F(Ansicht, GescheiterteLadungMeldetSichOhneFehlerseite) {
    // A port that nobody listens on any more.
    int port = 0;
    {
        // The server is destroyed at the end of this scope, so its port is known and nobody
        // listens on it.
        Webserver weg([](const std::string&) { return std::string(); });
        port = weg.port;
    }
    const std::string adresse = "http://127.0.0.1:" + std::to_string(port);
    cloudSetzen(adresse);
    app->rureds().ladungGelungen();
    webkit_web_view_load_uri(app->rured(), (adresse + "/").c_str());
    ASSERT_TRUE(warteBis([&] { return !ereignisseNamens("ruredFehler").empty(); }));
    nachlaufen();
    // One failure event with the German text and code -1004.
    EXPECT_EQ(ereignisseNamens("ruredFehler"),
              std::vector<Json>{
                  Json({{"text", "Keine Verbindung zum Server möglich."}, {"code", -1004}})});
    EXPECT_EQ(app->rureds().letzterFehler(), "Keine Verbindung zum Server möglich.");
    EXPECT_FALSE(app->rureds().geladen());
    // WebKit's error page must not produce a loaded event.
    EXPECT_TRUE(ereignisseNamens("ruredGeladen").empty())
        << "WebKit's error page counted as a page";
    EXPECT_EQ(befehl("start")["d"]["fehler"], "Keine Verbindung zum Server möglich.");
}

TEST_F(Ansicht, AbgestuerzteWebprozesseLadenNeu) {
    Webserver web(
        [](const std::string&) { return std::string("<!doctype html><title>Cloud</title>"); });
    cloudSetzen(web.url(""));
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/")));
    ASSERT_TRUE(warteBis([&] { return ereignisseNamens("ruredGeladen").size() == 1; }));
    cloud("window.marke = 1");
    // Ending the cloud's web process must bring a second loaded event.
    webkit_web_view_terminate_web_process(app->rured());
    EXPECT_TRUE(warteBis([&] { return ereignisseNamens("ruredGeladen").size() == 2; }));
    // The marker is gone, so the page was loaded anew rather than kept.
    EXPECT_EQ(cloud("typeof window.marke"), Json("undefined"));
    EXPECT_EQ(ereignisseNamens("ruredGeladen").back(),
              Json({{"titel", "Cloud"}, {"url", web.url("/")}}));

    seite("window.marke = 1");
    // The local interface comes back too: its page is loaded again and the marker is gone.
    webkit_web_view_terminate_web_process(app->oberflaeche());
    EXPECT_TRUE(warteBis([&] {
        return seite("typeof window.senden === 'function' && typeof window.marke") ==
               Json("undefined");
    })) << "the local interface did not come back";
}

// The web content processes of this test's views, by process id.
std::set<pid_t> webProzesse() {
    std::map<pid_t, pid_t> eltern;
    std::set<pid_t> web;
    // Every all-digit entry in /proc is a process.
    for (const auto& eintrag : fs::directory_iterator("/proc")) {
        const std::string name = eintrag.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(eintrag.path() / "stat");
        std::string zeile;
        if (!std::getline(stat, zeile)) continue;
        // "pid (comm) state ppid ...", where comm may hold blanks.
        const auto zu = zeile.rfind(')');
        const auto auf = zeile.find('(');
        if (zu == std::string::npos || auf == std::string::npos) continue;
        // zu + 2 skips ") "; the state and the parent's id follow.
        std::istringstream rest(zeile.substr(zu + 2));
        char zustand = 0;
        pid_t vater = 0;
        rest >> zustand >> vater;
        const pid_t pid = std::stoi(name);
        eltern[pid] = vater;
        // The kernel keeps at most 15 characters of a command name, hence the cut prefix; zombies
        // are skipped.
        if (zeile.substr(auf + 1, zu - auf - 1).starts_with("WebKitWebProces") && zustand != 'Z')
            web.insert(pid);
    }
    std::set<pid_t> unsere;
    // Walks each process's parents towards init; one whose chain reaches this process belongs to
    // the test's views.
    for (pid_t p : web)
        for (pid_t q = p; q > 1 && eltern.count(q); q = eltern[q])
            if (q == getpid()) {
                unsere.insert(p);
                break;
            }
    return unsere;
}

// A page that takes its web process down again and again is reloaded three
// times within a minute; after that the view stays stopped and the
// interface learns why.
TEST_F(Ansicht, AbstuerzendeSeiteWirdHoechstensDreimalNeuGeladen) {
    Webserver web(
        [](const std::string&) { return std::string("<!doctype html><title>Da</title>"); });
    // Taken before the cloud loads: these are the interface's processes.
    const auto vorher = webProzesse();
    ASSERT_FALSE(vorher.empty()) << "the interface's web process was not found";
    cloudSetzen(web.url(""));
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url()));
    // Reloads may come from the cache, so the page's "loaded" counts them.
    auto geladen = [&] { return ereignisseNamens("ruredGeladen").size(); };
    ASSERT_TRUE(warteBis([&] { return geladen() == 1; }));
    std::set<pid_t> beendet;
    // New processes not killed yet; killed ones stay out even while /proc still lists them.
    auto cloudProzesse = [&] {
        std::set<pid_t> cloud;
        for (pid_t p : webProzesse())
            if (!vorher.count(p) && !beendet.count(p)) cloud.insert(p);
        return cloud;
    };
    // Four crashes: the first three must each bring a reload, the fourth must not.
    for (std::size_t runde = 1; runde <= 4; ++runde) {
        SCOPED_TRACE("crash " + std::to_string(runde));
        std::set<pid_t> cloud;
        // Assigned inside the condition, so the loop kills the set that made the wait succeed.
        ASSERT_TRUE(warteBis([&] { return !(cloud = cloudProzesse()).empty(); }))
            << "no web process of the cloud view";
        for (pid_t p : cloud) {
            kill(p, SIGKILL);
            beendet.insert(p);
        }
        if (runde <= 3) {
            // The first load plus one per reload, e.g. crash 2 expects three loaded events.
            EXPECT_TRUE(warteBis([&] { return geladen() == runde + 1; })) << "not reloaded";
            continue;
        }
        ASSERT_TRUE(warteBis([&] { return !ereignisseNamens("ruredFehler").empty(); }));
        // Waits 1.5 s so a late fourth reload would still show.
        warteBis([] { return false; }, 1500ms);
        // Four: the first load and three reloads.
        EXPECT_EQ(geladen(), 4u) << "reloaded a fourth time within the minute";
        EXPECT_TRUE(cloudProzesse().empty()) << "a new web process was started for the page";
        const auto fehler = ereignisseNamens("ruredFehler");
        ASSERT_EQ(fehler.size(), 1u);
        // Code 2, and the text names the crash in the application's language.
        EXPECT_EQ(fehler[0]["code"], 2);
        const std::string text = fehler[0].value("text", "");
        EXPECT_NE(text.find(app->englisch() ? "crashed" : "abgestürzt"), std::string::npos) << text;
        // The same text is kept as the last failure, and the cloud no longer counts as loaded.
        EXPECT_EQ(app->rureds().letzterFehler(), text);
        EXPECT_FALSE(app->rureds().geladen());
    }

    // The user's reload brings the page back.
    befehl("rured.neuLaden");
    // The user's reload gives the fifth loaded event and the loaded state back.
    EXPECT_TRUE(warteBis([&] { return geladen() == 5 && app->rureds().geladen(); }));
}

// --- Certificates ---------------------------------------------------------------

TEST_F(Ansicht, SelbstsigniertNurMitDemPinFuerGenauDiesenEndpunkt) {
    ts::Optionen optionen;
    optionen.https = true;
    ts::Teststand standin(optionen);
    cloudSetzen(standin.basis());
    // The pin key of exactly this host and port.
    const std::string schluessel = endpunktSchluessel("127.0.0.1", standin.port());
    GTlsCertificate* zert =
        g_tls_certificate_new_from_pem(standin.zertifikatPem().c_str(), -1, nullptr);
    ASSERT_TRUE(zert);
    const std::string abdruck = Netz::fingerabdruck(zert).value_or("");
    g_object_unref(zert);

    // True only when a new loaded event came; a new failure event ends the wait too.
    auto versuchen = [&] {
        const auto fehler = ereignisseNamens("ruredFehler").size();
        const auto geladen = ereignisseNamens("ruredGeladen").size();
        webkit_web_view_load_uri(app->rured(), (standin.basis() + "/").c_str());
        EXPECT_TRUE(warteBis([&] {
            return ereignisseNamens("ruredFehler").size() > fehler ||
                   ereignisseNamens("ruredGeladen").size() > geladen;
        }));
        return ereignisseNamens("ruredGeladen").size() > geladen;
    };

    // Unknown, and pinned for another port: rejected, and seen.
    EXPECT_FALSE(versuchen());
    // A certificate failure code in the range -1205 to -1200, with a text.
    const Json fehler = ereignisseNamens("ruredFehler").back();
    EXPECT_LE(fehler["code"].get<int>(), -1200);
    EXPECT_GE(fehler["code"].get<int>(), -1205);
    EXPECT_FALSE(fehler["text"].get<std::string>().empty());
    // The rejected certificate is recorded as seen for this endpoint.
    EXPECT_EQ(app->netz().gesehen(schluessel), abdruck);
    // A pin for the next port up must not let this port in.
    app->netz().merken(endpunktSchluessel("127.0.0.1", standin.port() + 1), abdruck);
    EXPECT_FALSE(versuchen()) << ereignisse();
    EXPECT_TRUE(standin.anfragenAn("/").empty());

    // Pinned for exactly this host and port: the page loads.
    app->netz().merken(schluessel, abdruck);
    // With the pin for this host and port the page loads.
    EXPECT_TRUE(versuchen());
    EXPECT_EQ(ruredUri(), standin.basis() + "/");
    EXPECT_EQ(cloud("document.getElementById('zustand') !== null"), Json(true));
    EXPECT_TRUE(app->rureds().geladen());
    EXPECT_EQ(app->rureds().letzterFehler(), "");
}

// WebKit lets a certificate in per host once one pin accepted it; the pin
// belongs to one port only, and a changed certificate says what changed.
TEST_F(Ansicht, PinGiltNurFuerSeinenPortUndMeldetWechsel) {
    TempOrdner ordner;
    ts::Optionen optionen;
    optionen.https = true;
    // Both servers present the same certificate, so only the port tells them apart.
    optionen.zertifikat = ts::zertifikatSelbstsigniert(ordner.pfad());
    ts::Teststand gepinnt(optionen), anderer(optionen);
    GTlsCertificate* zert =
        g_tls_certificate_new_from_pem(gepinnt.zertifikatPem().c_str(), -1, nullptr);
    ASSERT_TRUE(zert);
    const std::string abdruck = Netz::fingerabdruck(zert).value_or("");
    g_object_unref(zert);
    // Pinned for the first server's port only.
    app->netz().merken(endpunktSchluessel("127.0.0.1", gepinnt.port()), abdruck);

    // Makes the server the active cloud, loads it and reports whether a new loaded event came.
    auto laden = [&](const ts::Teststand& s) {
        cloudSetzen(s.basis());
        const auto fehler = ereignisseNamens("ruredFehler").size();
        const auto geladen = ereignisseNamens("ruredGeladen").size();
        webkit_web_view_load_uri(app->rured(), (s.basis() + "/").c_str());
        EXPECT_TRUE(warteBis([&] {
            return ereignisseNamens("ruredFehler").size() > fehler ||
                   ereignisseNamens("ruredGeladen").size() > geladen;
        }));
        // Lets events that follow the first one arrive before the counts are compared.
        nachlaufen();
        return ereignisseNamens("ruredGeladen").size() > geladen;
    };
    // The pinned port loads.
    ASSERT_TRUE(laden(gepinnt));

    // The same certificate on the other port: WebKit would show it.
    EXPECT_FALSE(laden(anderer));
    // The same certificate on the other port fails with code -1202.
    EXPECT_EQ(ereignisseNamens("ruredFehler").back()["code"], -1202);
    EXPECT_FALSE(app->rureds().geladen());
    EXPECT_FALSE(app->rureds().letzterFehler().empty());
    // The view is blanked, not left showing the rejected page.
    EXPECT_TRUE(warteBis([&] { return ruredUri() == "about:blank"; })) << ruredUri();
    // Either the element is missing or the script gives no result; both mean nothing of the page
    // is shown.
    EXPECT_NE(cloud("document.getElementById('zustand') === null"), Json(false))
        << "nothing of the rejected page stays";
    // The other port did not become trusted through the pinned one.
    EXPECT_FALSE(app->netz().vertraut(endpunktSchluessel("127.0.0.1", anderer.port())));

    // The pinned endpoint with a new certificate: both fingerprints.
    gepinnt.neuStarten(true);
    EXPECT_FALSE(laden(gepinnt));
    const std::string text = ereignisseNamens("ruredFehler").back()["text"];
    // The restarted server's certificate is seen, and differs from the pinned one.
    const auto neu = app->netz().gesehen(endpunktSchluessel("127.0.0.1", gepinnt.port()));
    ASSERT_TRUE(neu);
    EXPECT_NE(*neu, abdruck);
    // The failure text holds both the pinned and the newly seen fingerprint.
    EXPECT_NE(text.find(abdruck), std::string::npos) << text;
    EXPECT_NE(text.find(*neu), std::string::npos) << text;
}

// --- Dialogs and the file chooser ----------------------------------------------

TEST_F(Ansicht, AlertUndConfirmWartenAufDieAntwort) {
    Webserver web([](const std::string&) { return std::string("<!doctype html><p>Cloud"); });
    cloudSetzen(web.url(""));
    // A cloud name is set, yet the test expects it as the title only for the alert from the
    // interface below; the cloud's confirm shows the program name.
    app->einstellungen().setzen("ruredName", "Meine Cloud");
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/")));
    GtkWindow* hauptfenster = app->fenster()->gtk();

    struct Fall {
        const char* name;
        bool englisch;
        int antwort;
        Json ergebnis;
    };
    // Each case sets the language, gives one response and names the value confirm must return;
    // DELETE_EVENT is the response the Escape case uses.
    for (const auto& f : {Fall{"OK", false, GTK_RESPONSE_OK, true},
                          Fall{"Abbrechen", false, GTK_RESPONSE_CANCEL, false},
                          Fall{"Escape", false, GTK_RESPONSE_DELETE_EVENT, false},
                          Fall{"Cancel", true, GTK_RESPONSE_CANCEL, false}}) {
        app->einstellungen().setzen("sprache", f.englisch ? "en" : "de");
        // setTimeout lets the script call return at once while confirm waits in the page; the
        // result is read later.
        cloud("window.ergebnis = null;"
              "setTimeout(function () { window.ergebnis = confirm('Wirklich <b>löschen</b>?'); })");
        GtkWidget* dialog = nullptr;
        // Assigned inside the condition, so the dialog found is kept.
        ASSERT_TRUE(warteBis([&] { return (dialog = fensterFinden(GTK_TYPE_MESSAGE_DIALOG)); }))
            << f.name;
        EXPECT_EQ(eigenschaft(dialog, "text"), "KIV Rured") << f.name;
        // The markup appears as plain text in the dialog.
        EXPECT_EQ(eigenschaft(dialog, "secondary-text"), "Wirklich <b>löschen</b>?") << f.name;
        EXPECT_EQ(knopf(dialog, GTK_RESPONSE_OK), "OK") << f.name;
        EXPECT_EQ(knopf(dialog, GTK_RESPONSE_CANCEL), f.englisch ? "Cancel" : "Abbrechen")
            << f.name;
        // The dialog belongs to the main window and is modal.
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), hauptfenster) << f.name;
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog))) << f.name;
        // The response reaches the page as the return value of confirm, and the dialog closes.
        gtk_dialog_response(GTK_DIALOG(dialog), f.antwort);
        EXPECT_TRUE(warteBis([&] { return cloud("window.ergebnis") == f.ergebnis; })) << f.name;
        EXPECT_TRUE(warteBis([] { return !fensterFinden(GTK_TYPE_MESSAGE_DIALOG); })) << f.name;
    }

    // An alert, here from the local interface: the cloud's name as title.
    seite("window.weiter = false; setTimeout(function () { alert('Gespeichert.'); "
          "window.weiter = true; })");
    // The alert from the local interface.
    GtkWidget* dialog = nullptr;
    ASSERT_TRUE(warteBis([&] { return (dialog = fensterFinden(GTK_TYPE_MESSAGE_DIALOG)); }));
    EXPECT_EQ(eigenschaft(dialog, "text"), "Meine Cloud");
    EXPECT_EQ(eigenschaft(dialog, "secondary-text"), "Gespeichert.");
    EXPECT_EQ(knopf(dialog, GTK_RESPONSE_OK), "OK");
    // An alert has only an OK button.
    EXPECT_EQ(knopf(dialog, GTK_RESPONSE_CANCEL), "");
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), hauptfenster);
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    // The page's script continues only after OK.
    EXPECT_TRUE(warteBis([&] { return seite("window.weiter") == Json(true); }));

    // Without a cloud name the program's.
    app->einstellungen().setzen("ruredName", "");
    // With the name now empty, the title is the program's.
    cloud("setTimeout(function () { alert('x'); })");
    ASSERT_TRUE(warteBis([&] { return (dialog = fensterFinden(GTK_TYPE_MESSAGE_DIALOG)); }));
    EXPECT_EQ(eigenschaft(dialog, "text"), "KIV Rured");
    // Closed, so no dialog is left for later tests.
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
}

TEST_F(Ansicht, DateiwahlMitDenOptionenDerSeite) {
    Webserver web([](const std::string&) {
        // One input accepts several PNG files, the other one file of any type.
        return std::string(R"(<!doctype html>
            <input type="file" id="viele" multiple accept="image/png">
            <input type="file" id="eine">
            <script>window.gewaehlt = function (id) {
                return Array.prototype.map.call(document.getElementById(id).files,
                                                function (f) { return f.name; });
            };</script>)");
    });
    cloudSetzen(web.url(""));
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/")));
    TempOrdner ordner;
    // The file the chooser is to pick.
    schreiben(ordner / "bild.png", "png");

    struct Fall {
        const char* feld;
        bool mehrere;
        bool filter;
        bool waehlen;
    };
    // Three cases: several files with a filter, one file, and one file cancelled.
    for (const auto& f : {Fall{"viele", true, true, true}, Fall{"eine", false, false, true},
                          Fall{"eine", false, false, false}}) {
        // The current selection, for comparing after a cancel; no result becomes JSON null.
        const Json vorher = cloud(std::string("gewaehlt('") + f.feld + "')").value_or(Json());
        cloud(std::string("document.getElementById('") + f.feld + "').click()");
        GtkWidget* waehler = nullptr;
        ASSERT_TRUE(warteBis([&] {
            return (waehler = fensterFinden(GTK_TYPE_FILE_CHOOSER_DIALOG));
        })) << f.feld;
        auto* wahl = GTK_FILE_CHOOSER(waehler);
        EXPECT_EQ(gtk_file_chooser_get_action(wahl), GTK_FILE_CHOOSER_ACTION_OPEN);
        EXPECT_EQ(bool(gtk_file_chooser_get_select_multiple(wahl)), f.mehrere) << f.feld;
        // A filter only where the input has an accept attribute.
        EXPECT_EQ(gtk_file_chooser_get_filter(wahl) != nullptr, f.filter) << f.feld;
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(waehler)), app->fenster()->gtk());
        if (!f.waehlen) {
            // Cancelling leaves the input's selection unchanged.
            gtk_dialog_response(GTK_DIALOG(waehler), GTK_RESPONSE_CANCEL);
            EXPECT_TRUE(warteBis([] { return !fensterFinden(GTK_TYPE_FILE_CHOOSER_DIALOG); }));
            nachlaufen();
            EXPECT_EQ(cloud(std::string("gewaehlt('") + f.feld + "')"), vorher) << f.feld;
            continue;
        }
        // The chooser reads folders asynchronously: answer once it shows
        // the file.
        gtk_file_chooser_set_filename(wahl, (ordner / "bild.png").c_str());
        ASSERT_TRUE(warteBis([&] {
            // GEigen frees the returned file name.
            GEigen<char> name(gtk_file_chooser_get_filename(wahl));
            return name && ordner / "bild.png" == name.get();
        })) << f.feld;
        gtk_dialog_response(GTK_DIALOG(waehler), GTK_RESPONSE_ACCEPT);
        EXPECT_TRUE(warteBis([&] {
            // The chosen name reaches the input's files list.
            return cloud(std::string("gewaehlt('") + f.feld + "')") == Json::array({"bild.png"});
        })) << f.feld;
    }
}

// --- Setup and zoom -----------------------------------------------------------------

TEST_F(Ansicht, EinrichtungDerCloudAnsicht) {
    // The top page has a window-button element and a frame at /rahmen on the same server.
    Webserver web([](const std::string& pfad) {
        if (pfad == "/rahmen") return std::string("<!doctype html><p>Rahmen");
        return std::string(R"(<!doctype html><div class="fensterknoepfe">x</div>
            <iframe src="/rahmen"></iframe>)");
    });
    cloudSetzen(web.url(""));
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url("/")));
    const std::string agent = cloud("navigator.userAgent").value_or(Json("")).get<std::string>();
    // The user agent must end with the suffix built from the KIV_VERSION macro.
    EXPECT_TRUE(agent.ends_with(" RIVOzuzu-macOS/" KIV_VERSION)) << agent;

    // The style goes into the top frame only, and hides the window buttons
    // while the window is not in full-window mode.
    auto knopfZu = [&] {
        return cloud("getComputedStyle(document.querySelector('.fensterknoepfe')).display");
    };
    // Shown at first, hidden once the full-window mode is left.
    EXPECT_TRUE(warteBis([&] { return knopfZu() == Json("block"); }));
    app->schale().vollbildSetzen(false);
    EXPECT_TRUE(warteBis([&] { return knopfZu() == Json("none"); }));
    // The frame must be fully loaded before its style elements are counted.
    ASSERT_TRUE(
        warteBis([&] { return cloud("frames[0].document.readyState") == Json("complete"); }));
    // Exactly one style element in the top frame, none in the embedded one.
    EXPECT_EQ(cloud("document.querySelectorAll('style').length"), Json(1));
    EXPECT_EQ(cloud("frames[0].document.querySelectorAll('style').length"), Json(0));

    WebKitSettings* e = webkit_web_view_get_settings(app->rured());
    // Back and forward gestures, and scripts opening windows without a click, are enabled on the
    // view.
    EXPECT_TRUE(webkit_settings_get_enable_back_forward_navigation_gestures(e));
    EXPECT_TRUE(webkit_settings_get_javascript_can_open_windows_automatically(e));
}

TEST_F(Ansicht, ZoomBleibtZwischenHalbUndDreifach) {
    auto* rured = app->rured();
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(rured), 1.0);
    // 2.95 + 0.1 would be 3.05; the step stops at 3.0, and a further step stays there.
    webkit_web_view_set_zoom_level(rured, 2.95);
    app->zoomen(0.1);
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(rured), 3.0);
    app->zoomen(0.1);
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(rured), 3.0);
    // 0.55 − 0.1 would be 0.45; the step stops at 0.5, and a further step stays there.
    webkit_web_view_set_zoom_level(rured, 0.55);
    app->zoomen(-0.1);
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(rured), 0.5);
    app->zoomen(-0.1);
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(rured), 0.5);
    // A step of 0 resets the zoom to 1.0.
    app->zoomen(0);
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(rured), 1.0);
}

} // namespace
} // namespace kiv::test

// A whole application object in the test process, with a test page as its
// local interface that records every reply, event and window state it
// receives, and helpers to talk to it through the real bridge.
#pragma once

#include "app/app.h"
#include "hilfen.h"
#include "shell/schale.h"

#include <functional>
#include <libsoup/soup.h>
#include <memory>
#include <string>

namespace kiv::test {

inline constexpr const char* testSeite = R"(<!doctype html><meta charset="utf-8"><script>
window.antworten = []; window.ereignisse = []; window.fensterZustaende = [];
window.kivAntwort = function (a) { antworten.push(a); };
window.kivEreignis = function (n, d) { ereignisse.push([n, d]); };
window.kivFenster = function (z) { window.fensterZustand = z; fensterZustaende.push(z); };
window.senden = function (t) { window.webkit.messageHandlers.kiv.postMessage(t); };
</script>)";

class AppAnsicht : public WebAnsichtTest {
protected:
    // Tests may adjust the options before SetUp builds the application.
    virtual void optionenAnpassen(App::Optionen&) {}

    void SetUp() override {
        schreiben(ui / "index.html", testSeite);
        App::Optionen optionen;
        optionen.datenOrdner = daten.pfad();
        optionen.uiOrdner = ui.pfad();
        optionen.geheimDienst = "de.kiv.Test.App";
        optionenAnpassen(optionen);
        app = std::make_unique<App>(nullptr, std::move(optionen));
        app->startBeendet();
        ASSERT_TRUE(
            warteBis([&] { return seite("typeof window.senden") == Json("function"); }, 60s));
    }
    void TearDown() override {
        app.reset();
        WebAnsichtTest::TearDown();
    }

    std::optional<Json> seite(const std::string& js) { return skript(app->oberflaeche(), js); }
    // The page posts text, as the interface does.
    void senden(const Json& nachricht) {
        seite("senden(" + jsonText(nachricht.is_string() ? nachricht : Json(jsonText(nachricht))) +
              ")");
    }
    Json antworten() { return seite("antworten").value_or(Json()); }
    Json ereignisse() { return seite("ereignisse").value_or(Json()); }
    bool warteAufAntworten(std::size_t n) {
        return warteBis([&] { return antworten().size() >= n; });
    }
    // Sends a command through the page and waits for its reply.
    Json befehl(const std::string& name, const Json& daten = Json::object()) {
        const auto n = antworten().size();
        const std::int64_t id = 1000 + ++nummer_;
        senden(Json{{"id", id}, {"m", name}, {"p", daten}});
        Json antwort;
        warteBis(
            [&] {
                auto alle = antworten();
                for (std::size_t i = n; i < alle.size(); ++i)
                    if (alle[i].value("id", std::int64_t(-1)) == id) {
                        antwort = alle[i];
                        return true;
                    }
                return false;
            },
            60s);
        return antwort;
    }

    TempOrdner daten, ui;
    std::unique_ptr<App> app;

private:
    int nummer_ = 0;
};

// An application without window or interface, for the background work, on
// a fresh main context: its own data folder and keyring service per test,
// and the credentials it kept are removed afterwards.
class AppOhneFenster : public FrischerKontext {
protected:
    void SetUp() override {
        FrischerKontext::SetUp();
        App::Optionen o;
        o.datenOrdner = daten.pfad();
        o.geheimDienst = std::string("de.kiv.Test.") +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name();
        app = std::make_unique<App>(nullptr, std::move(o));
    }
    void TearDown() override {
        app->zugang().loeschen();
        app.reset();
        FrischerKontext::TearDown();
    }

    TempOrdner daten;
    std::unique_ptr<App> app;
};

// A small web server on 127.0.0.1 (any free port) that answers every path
// with the HTML page the test gives for it.
class Webserver {
public:
    explicit Webserver(std::function<std::string(const std::string& pfad)> seiten)
        : seiten_(std::move(seiten)), server_(soup_server_new(nullptr, nullptr)) {
        soup_server_add_handler(
            server_, nullptr,
            [](SoupServer*, SoupServerMessage* m, const char* pfad, GHashTable*, gpointer d) {
                std::string text = static_cast<Webserver*>(d)->seiten_(pfad);
                soup_server_message_set_status(m, 200, nullptr);
                soup_server_message_set_response(m, "text/html", SOUP_MEMORY_COPY, text.data(),
                                                 text.size());
            },
            this, nullptr);
        GFehler fehler;
        soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, fehler.aus());
        fehler.werfen();
        GSList* uris = soup_server_get_uris(server_);
        port = g_uri_get_port(static_cast<GUri*>(uris->data));
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    ~Webserver() {
        soup_server_disconnect(server_);
        g_object_unref(server_);
    }
    Webserver(const Webserver&) = delete;
    Webserver& operator=(const Webserver&) = delete;

    std::string url(const std::string& pfad = "/") const {
        return "http://127.0.0.1:" + std::to_string(port) + pfad;
    }

    int port = 0;

private:
    std::function<std::string(const std::string&)> seiten_;
    SoupServer* server_;
};

} // namespace kiv::test

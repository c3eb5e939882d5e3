#include "bridge/bruecke.h"

#include "app/app.h"
#include "base/fehler.h"
#include "base/gobj.h"
#include "shell/schale.h"

namespace kiv {

namespace {

// The message body as text, or nothing when it is not a text.
std::optional<std::string> koerperText(WebKitJavascriptResult* ergebnis) {
    JSCValue* wert = webkit_javascript_result_get_js_value(ergebnis);
    if (!jsc_value_is_string(wert)) return std::nullopt;
    auto text = gText(jsc_value_to_string(wert));
    return std::string(text.get());
}

} // namespace

Bruecke::Bruecke(App& app) : app_(app) {}

Bruecke::~Bruecke() {
    for (auto* ansicht : {oberflaeche_, rured_})
        if (ansicht)
            g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(ansicht),
                                                 this);
}

void Bruecke::verbinden(WebKitWebView* oberflaeche, WebKitWebView* rured) {
    oberflaeche_ = oberflaeche;
    rured_ = rured;
    // Each view has its own content manager, so the handler that fires
    // tells which view the message came from.
    g_signal_connect(
        webkit_web_view_get_user_content_manager(oberflaeche), "script-message-received::kiv",
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* r, Bruecke* selbst) {
            if (auto text = koerperText(r)) selbst->nachrichtAnnehmen(*text);
        }),
        this);
    g_signal_connect(
        webkit_web_view_get_user_content_manager(rured), "script-message-received::kiv",
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* r, Bruecke* selbst) {
            if (auto text = koerperText(r)) selbst->fensterNachricht(*text);
        }),
        this);
}

void Bruecke::nachrichtAnnehmen(std::string_view text) {
    auto anfrage = anfrageLesen(text);
    // A message that is not a request gets no reply: there is no id to
    // answer under.
    if (!anfrage) return;
    // Each request runs as its own task, so one that waits for the network
    // does not hold up the next; replies go out in the order they finish.
    anfragen_.starten(bearbeiten(std::move(*anfrage)));
}

Aufgabe<void> Bruecke::bearbeiten(Anfrage anfrage) {
    // The cloud commands change what the tray menu lists (names, clouds,
    // sign-in), also when they fail half-way: it follows each of them.
    const bool cloudBefehl = anfrage.befehl.starts_with("rured.");
    Json antwort;
    try {
        auto ergebnis = co_await app_.aufruf(anfrage.befehl, std::move(anfrage.daten));
        antwort = erfolgsAntwort(anfrage.id, ergebnis);
    } catch (const Fehler& f) {
        antwort = fehlerAntwort(anfrage.id, f.text());
    } catch (const std::exception& e) {
        antwort = fehlerAntwort(anfrage.id, e.what());
    } catch (...) {
        antwort = fehlerAntwort(anfrage.id, "?");
    }
    if (cloudBefehl) app_.statusMenueAktualisieren();
    antworten(antwort);
}

void Bruecke::antworten(const Json& antwort) {
    skript(antwortSkript(antwort));
}

void Bruecke::ereignis(std::string_view name, const std::optional<Json>& daten) {
    // Every event marks a change the interface must see (clouds, load state,
    // sign-in), and the tray menu shows the same state: it follows here, so
    // it is current whenever the user opens it.
    app_.statusMenueAktualisieren();
    if (!bereit_) return;
    skript(ereignisSkript(name, daten));
}

void Bruecke::fensterZustand(const Json& zustand) {
    if (letzterZustand_ == zustand) return;
    letzterZustand_ = zustand;
    skript(fensterZustandSkript(zustand));
}

void Bruecke::skript(const std::string& quelltext) {
    if (!oberflaeche_) return;
    // Fire and forget: the result and any script error are of no interest.
    webkit_web_view_evaluate_javascript(oberflaeche_, quelltext.c_str(), -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

void Bruecke::fensterNachricht(std::string_view weitergeleitet) {
    // Only the isolated world of the top frame posts here (see ansichten.cpp),
    // always as {"host": the page's host, "nachricht": the page's JSON text}.
    auto huelle = jsonObjekt(weitergeleitet);
    if (!huelle) return;
    auto host = alsText(*huelle, "host");
    auto text = alsText(*huelle, "nachricht");
    if (!host || !text || !fensterAbsenderZulaessig(*host, app_.rureds().ruredHost())) return;
    auto nachricht = jsonObjekt(*text);
    if (!nachricht) return;
    auto aktion = fensterAktion(*nachricht);
    if (!aktion) return;

    if (app_.schale().fensterAktion(*aktion)) {
        return;
    } else if (*aktion == "einstellungen") {
        app_.fensterZeigen();
        ereignis("seite", Json("einstellungen"));
    } else if (*aktion == "beenden") {
        app_.beenden();
    }
}

} // namespace kiv

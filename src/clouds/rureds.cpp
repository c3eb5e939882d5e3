#include "clouds/rureds.h"

#include "app/app.h"
#include "app/einstellungen.h"
#include "app/rechner.h"
#include "app/sprache.h"
#include "background/hintergrund.h"
#include "base/text.h"
#include "bridge/bruecke.h"
#include "bridge/startdaten.h"
#include "clouds/liste.h"
#include "clouds/navigation.h"
#include "net/serverapp.h"

#include <ctime>

namespace kiv {

Json Rureds::ruredListe() {
    return ruredListeLesen(app_.einstellungen().wert(schluessel::clouds));
}

void Rureds::ruredListeSetzen(Json liste) {
    app_.einstellungen().setzen(schluessel::clouds, std::move(liste));
}

std::string Rureds::aktiveId() {
    return app_.einstellungen().text(schluessel::aktiveRured);
}

std::string Rureds::adresse() {
    return app_.einstellungen().text(schluessel::adresse);
}

std::string Rureds::ruredHost() {
    auto text = adresse();
    if (text.empty()) return "";
    GEigen<GUri> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr));
    const char* host = uri ? g_uri_get_host(uri.get()) : nullptr;
    return host ? host : "";
}

std::optional<std::string> Rureds::startURL() {
    auto start = app_.einstellungen().text(schluessel::start);
    if (start.empty()) start = adresse() + "/";
    if (!istWebAdresse(start)) return std::nullopt;
    return start;
}

std::string Rureds::neueId() {
    auto uuid = gText(g_uuid_string_random());
    return ruredIdAusUuid(uuid.get());
}

void Rureds::cloudsUebernehmen() {
    if (!ruredListe().empty() || adresse().empty()) return;
    app_.einstellungen().setzen(schluessel::aktiveRured, neueId());
    aktiveSichern();
}

bool Rureds::aktiveSichern() {
    auto id = aktiveId();
    if (id.empty() || adresse().empty()) return true;
    auto& einstellungen = app_.einstellungen();
    ruredListeSetzen(ruredEintragSetzen(ruredListe(), ruredEintrag(id, einstellungen.werte())));
    einstellungen.speichern();

    // Unread credentials are unknown, not absent: copying the empty memory
    // over the stored entry would sign this cloud out for good.
    if (!app_.zugangLesbar()) return false;
    auto& zugaenge = app_.zugaenge();
    if (!app_.zugang().werte().empty())
        zugaenge.setzen(id, app_.zugang().werte());
    else
        zugaenge.setzen(id, std::nullopt);
    return zugaenge.speichern();
}

void Rureds::aktiveSetzen(const std::string& id) {
    auto liste = ruredListe();
    auto stelle = ruredFinden(liste, id);
    if (!stelle) return;
    const Json& eintrag = liste[*stelle];
    auto& einstellungen = app_.einstellungen();
    for (auto feld : schluessel::ruredFelder) {
        std::string k(feld);
        auto wert = alsText(eintrag, k);
        einstellungen.setzen(k, wert && !wert->empty() ? std::optional<Json>(*wert) : std::nullopt);
    }
    einstellungen.setzen(schluessel::aktiveRured, id);
    einstellungen.speichern();

    const Json* zugang = alsObjekt(app_.zugaenge().werte(), id);
    app_.zugang().ersetzen(zugang ? *zugang : Json::object());
    if (!app_.zugang().werte().empty())
        app_.zugang().speichern();
    else
        app_.zugang().loeschen();
}

Json Rureds::cloudsOeffentlich() {
    return kiv::cloudsOeffentlich(ruredListe(), app_.zugaenge().werte());
}

Json Rureds::listenAntwort() {
    return {{"clouds", cloudsOeffentlich()}, {"aktiv", aktiveId()}};
}

Json Rureds::volleListenAntwort() {
    Json antwort = listenAntwort();
    antwort["adresse"] = adresse();
    antwort["angemeldet"] = app_.zugang().text("benutzer");
    return antwort;
}

void Rureds::laden(const std::string& url) {
    if (app_.rured()) webkit_web_view_load_uri(app_.rured(), url.c_str());
}

void Rureds::ruredLaden() {
    // What the page of the cloud shown so far asked is not asked any more,
    // even if no other page comes in its place.
    if (auto* navigation = app_.navigation()) navigation->fragenVerwerfen();
    letzterFehler_.clear();
    geladen_ = false;
    ablaufVerwerfen();
    const auto nummer = ablaufNummer_;
    // Until the keyring has been read nobody can tell whether this cloud is
    // signed in; a login flow now would ask for a second app password.
    if (!app_.zugangLesbar()) return;
    auto& zugang = app_.zugang();
    if (zugang.text("instanz") == app_.einstellungen().text(schluessel::instanz) &&
        !zugang.text("appPasswort").empty()) {
        if (auto start = startURL()) laden(*start);
        return;
    }
    ablaeufe_.starten(loginAblauf(nummer));
}

void Rureds::ruredWechseln(const std::string& id) {
    if (id == aktiveId() || !ruredFinden(ruredListe(), id) || !app_.zugangLesbar()) return;
    // A late answer of the cloud being left would count as a foreign page
    // once the other cloud is active.
    if (app_.rured()) webkit_web_view_stop_loading(app_.rured());
    aktiveSichern();
    ablaufVerwerfen();
    aktiveSetzen(id);
    geladen_ = false;
    Json daten = listenAntwort();
    daten["einstellungen"] = einstellungenFuerOberflaeche(app_.einstellungen().werte());
    daten["angemeldet"] = app_.zugang().text("benutzer");
    app_.bruecke().ereignis("clouds", daten);
    ruredLaden();
}

void Rureds::maskeLaden() {
    auto login = app_.einstellungen().text(schluessel::login);
    if (login.empty()) login = adresse() + "/login";
    if (istWebAdresse(login)) laden(login);
}

namespace {

// Built outside the coroutine: GCC 12 miscompiles braced initialisers with
// string literals inside coroutine bodies ("array used as initializer").
Json wartenEreignis(bool englisch) {
    return {{"art", "warten"},
            {"text", uebersetzt(englisch, "Bitte anmelden und Zugriff erlauben.",
                                "Please sign in and allow access.")}};
}

Json fehlerEreignis(const std::string& text) {
    return {{"art", "fehler"}, {"text", text}};
}

Json fertigEreignis(const std::string& benutzer) {
    return {{"art", "fertig"}, {"benutzer", benutzer}};
}

Json zugangEintrag(const std::string& instanz, const std::string& server,
                   const FlowZugang& zugang) {
    return {{"instanz", instanz},
            {"server", zugang.server.value_or(server)},
            {"benutzer", zugang.benutzer},
            {"appPasswort", zugang.passwort},
            {"seit", isoZeit(std::time(nullptr))}};
}

Kopfzeilen kopfzeile(const std::string& name, const std::string& wert) {
    return {{name, wert}};
}

} // namespace

Aufgabe<void> Rureds::loginAblauf(std::int64_t nummer) {
    auto& einstellungen = app_.einstellungen();
    const std::string flowAdresse = einstellungen.text(schluessel::loginFlow);
    if (!istWebAdresse(flowAdresse)) {
        maskeLaden();
        co_return;
    }
    // Nextcloud names the app password it issues after this header.
    std::string name = co_await kiv::rechnerName();
    Kopfzeilen kopf = kopfzeile("User-Agent", "KIV Rured macOS (" + name + ")");
    std::optional<Antwort> antwort;
    try {
        antwort = co_await app_.netz().anfrage(flowAdresse, "POST", std::nullopt, std::nullopt,
                                               kopf, 10.0);
    } catch (const std::exception&) {
    }
    if (!antwort) {
        if (ablaufNummer_ == nummer) maskeLaden();
        co_return;
    }
    if (ablaufNummer_ != nummer) co_return;
    auto flow = flowLesen(antwort->status, antwort->koerper);
    // The poll token is all it takes to collect the app password: a flow
    // opened over https must not send it over plain http.
    if (flow && flowAdresse.starts_with("https:") && !flow->endpunkt.starts_with("https:"))
        flow.reset();
    if (!flow) {
        maskeLaden();
        co_return;
    }
    laden(flow->login);
    app_.bruecke().ereignis("anmeldung", wartenEreignis(app_.englisch()));

    std::optional<FlowZugang> zugang;
    for (int versuch = 0; versuch < optionen_.hoechstensAbfragen && !zugang; ++versuch) {
        co_await schlafen(optionen_.pause);
        if (ablaufNummer_ != nummer) co_return;
        try {
            auto poll = co_await app_.netz().anfrage(flow->endpunkt, "POST", std::nullopt,
                                                     kopfzeile("token", flow->token), {}, 10.0);
            zugang = pollLesen(poll.status, poll.koerper);
        } catch (const std::exception&) {
        }
    }
    // An answer that arrives after the user switched or removed the cloud
    // belongs to a cloud that is no longer active: it is not stored.
    if (!zugang || ablaufNummer_ != nummer) co_return;

    app_.zugang().ersetzen(
        zugangEintrag(einstellungen.text(schluessel::instanz), adresse(), *zugang));
    // The app password is only in memory when the keyring refused it: the
    // user is told now, not at the next start that finds nothing.
    const bool gesichert = app_.zugang().speichern();
    if (!aktiveSichern() || !gesichert)
        app_.bruecke().ereignis("anmeldung", fehlerEreignis(app_.schluesselbundFehler()));
    app_.bruecke().ereignis("anmeldung", fertigEreignis(zugang->benutzer));
    app_.bruecke().ereignis("clouds", listenAntwort());
    co_await einmalAnmelden();
}

Aufgabe<void> Rureds::einmalAnmelden() {
    ServerApp server(app_.netz(), app_.hintergrund().api(), app_.zugang().text("benutzer"),
                     app_.zugang().text("appPasswort"));
    std::optional<std::string> link;
    try {
        auto antwort = co_await server.einmalAnmelden();
        link = einmalUrlLesen(antwort.status, antwort.koerper);
    } catch (const std::exception&) {
    }
    if (!link) link = startURL();
    if (link) laden(*link);
}

Aufgabe<void> Rureds::cookiesLoeschen(std::string host) {
    if (!app_.rured()) co_return;
    auto* daten =
        webkit_web_context_get_website_data_manager(webkit_web_view_get_context(app_.rured()));
    auto r = co_await aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        webkit_website_data_manager_fetch(daten, WEBKIT_WEBSITE_DATA_ALL, c, cb, d);
    });
    GList* alle = webkit_website_data_manager_fetch_finish(daten, r, nullptr);
    GList* passende = nullptr;
    for (GList* l = alle; l; l = l->next) {
        auto* eintrag = static_cast<WebKitWebsiteData*>(l->data);
        const char* name = webkit_website_data_get_name(eintrag);
        if (websiteDatenGehoeren(host, name ? name : ""))
            passende = g_list_prepend(passende, webkit_website_data_ref(eintrag));
    }
    g_list_free_full(alle, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
    if (!passende) co_return;
    auto weg = co_await aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        webkit_website_data_manager_remove(daten, WEBKIT_WEBSITE_DATA_ALL, passende, c, cb, d);
    });
    webkit_website_data_manager_remove_finish(daten, weg, nullptr);
    g_list_free_full(passende, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
}

} // namespace kiv

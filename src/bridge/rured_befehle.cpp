// The commands that connect, switch, rename, sign out of and remove clouds.
#include "app/app.h"
#include "app/einstellungen.h"
#include "app/sprache.h"
#include "base/fehler.h"
#include "base/text.h"
#include "bridge/befehle.h"
#include "clouds/liste.h"

namespace kiv {

namespace {
// A late answer of the cloud being left would count as a foreign page once
// another address is active: its load ends before the address changes.
void ladungBeenden(App& app) {
    if (auto* ansicht = app.rured()) webkit_web_view_stop_loading(ansicht);
}

std::string textOder(const Json& daten, std::string_view schluessel) {
    return alsText(daten, schluessel).value_or("");
}

// Every command here writes the credentials. While the keyring has not been
// read, what is in memory is not what is stored, so nothing is changed.
void zugangPruefen(App& app) {
    if (!app.zugangLesbar()) throw Fehler(app.schluesselbundFehler());
}
} // namespace

Aufgabe<std::optional<Json>> Befehle::ruredVerbinden(Json daten) {
    auto& r = app_.rureds();
    const std::string b = textOder(daten, "basis");
    if (b.empty()) throw Fehler("?");
    zugangPruefen(app_);
    ladungBeenden(app_);
    if (!r.aktiveSichern()) throw Fehler(app_.schluesselbundFehler());
    r.ablaufVerwerfen();
    const std::string instanz = textOder(daten, "instanz");

    // Which cloud this is: the active one when it is to be replaced, else
    // one of the same installation, else one at the same address, else new.
    std::string id;
    if (alsBool(daten, "ersetzen") == true) id = r.aktiveId();
    const Json liste = r.ruredListe();
    for (const auto& eintrag : liste) {
        if (!id.empty() || instanz.empty()) break;
        if (alsText(eintrag, "instanz") == instanz) id = textOder(eintrag, "id");
    }
    for (const auto& eintrag : liste) {
        if (!id.empty()) break;
        if (kleinText(textOder(eintrag, "adresse")) == kleinText(b) && alsText(eintrag, "adresse"))
            id = textOder(eintrag, "id");
    }
    if (id.empty()) id = Rureds::neueId();

    // Credentials of another installation at this address are not reused.
    const Json* gespeichert = alsObjekt(app_.zugaenge().werte(), id);
    Json zugang = gespeichert ? *gespeichert : Json::object();
    if (auto alt = alsText(zugang, "instanz"); alt && *alt != instanz) zugang = Json::object();

    auto& einstellungen = app_.einstellungen();
    for (auto feld : {schluessel::login, schluessel::loginFlow, schluessel::apiBasis,
                      schluessel::start, schluessel::instanz})
        einstellungen.setzen(feld, textOder(daten, feld));
    einstellungen.setzen(schluessel::adresse, b);
    einstellungen.setzen(schluessel::ruredName, alsText(daten, "name").value_or("KIV Rured"));
    einstellungen.setzen(schluessel::aktiveRured, id);
    einstellungen.speichern();

    app_.zugang().ersetzen(zugang);
    const bool gesichert = zugang.empty() ? app_.zugang().loeschen() : app_.zugang().speichern();
    const bool gelistet = r.aktiveSichern();
    r.ruredLaden();
    if (!gesichert || !gelistet) throw Fehler(app_.schluesselbundFehler());
    co_return r.listenAntwort();
}

Aufgabe<std::optional<Json>> Befehle::ruredTrennen(Json daten) {
    auto& r = app_.rureds();
    zugangPruefen(app_);
    const std::string host = r.ruredHost();
    r.ablaufVerwerfen();
    std::string id = textOder(daten, "id");
    if (id.empty()) id = r.aktiveId();

    auto ohne = [&](const std::string& weg) {
        Json liste = Json::array();
        for (const auto& eintrag : r.ruredListe())
            if (alsText(eintrag, "id") != weg) liste.push_back(eintrag);
        r.ruredListeSetzen(std::move(liste));
    };
    auto& zugaenge = app_.zugaenge();

    if (id != r.aktiveId()) {
        ohne(id);
        app_.einstellungen().speichern();
        zugaenge.setzen(id, std::nullopt);
        // The user removed it to get rid of it: an app password left in the
        // keyring must not be reported as gone.
        if (!zugaenge.speichern()) throw Fehler(app_.schluesselbundFehler());
        co_return r.listenAntwort();
    }

    ladungBeenden(app_);
    bool entfernt = app_.zugang().loeschen();
    ohne(id);
    zugaenge.setzen(id, std::nullopt);
    entfernt = zugaenge.speichern() && entfernt;
    auto& einstellungen = app_.einstellungen();
    for (auto feld : schluessel::ruredFelder)
        einstellungen.setzen(std::string(feld), std::nullopt);
    einstellungen.setzen(schluessel::aktiveRured, std::nullopt);
    einstellungen.speichern();

    const Json liste = r.ruredListe();
    if (!liste.empty()) {
        if (auto naechste = alsText(liste[0], "id")) {
            if (!host.empty()) co_await r.cookiesLoeschen(host);
            r.aktiveSetzen(*naechste);
            r.ladungVergessen();
            r.ruredLaden();
            if (!entfernt) throw Fehler(app_.schluesselbundFehler());
            co_return r.volleListenAntwort();
        }
    }
    if (auto* ansicht = app_.rured()) {
        webkit_web_view_stop_loading(ansicht);
        webkit_web_view_load_html(ansicht, "", nullptr);
        gtk_widget_hide(GTK_WIDGET(ansicht));
    }
    r.ladungVergessen();
    if (!host.empty()) co_await r.cookiesLoeschen(host);
    if (!entfernt) throw Fehler(app_.schluesselbundFehler());
    co_return r.listenAntwort();
}

Aufgabe<std::optional<Json>> Befehle::ruredWechseln(Json daten) {
    zugangPruefen(app_);
    app_.rureds().ruredWechseln(textOder(daten, "id"));
    co_return app_.rureds().volleListenAntwort();
}

Aufgabe<std::optional<Json>> Befehle::ruredUmbenennen(Json daten) {
    auto& r = app_.rureds();
    const bool englisch = app_.englisch();
    const std::string name = nameKuerzen(textOder(daten, "name"), 60);
    if (name.empty())
        throw Fehler(uebersetzt(englisch, "Bitte einen Namen eingeben.", "Please enter a name."));
    const std::string id = textOder(daten, "id");
    Json liste = r.ruredListe();
    auto stelle = ruredFinden(liste, id);
    if (!stelle)
        throw Fehler(uebersetzt(englisch, "Diese Rured gibt es nicht mehr.",
                                "This cloud no longer exists."));
    liste[*stelle][std::string(schluessel::ruredName)] = name;
    r.ruredListeSetzen(std::move(liste));
    if (id == r.aktiveId()) app_.einstellungen().setzen(schluessel::ruredName, name);
    app_.einstellungen().speichern();
    co_return r.listenAntwort();
}

Aufgabe<std::optional<Json>> Befehle::ruredAbmelden() {
    auto& r = app_.rureds();
    zugangPruefen(app_);
    r.ablaufVerwerfen();
    bool entfernt = app_.zugang().loeschen();
    if (auto id = r.aktiveId(); !id.empty()) {
        app_.zugaenge().setzen(id, std::nullopt);
        entfernt = app_.zugaenge().speichern() && entfernt;
    }
    if (auto host = r.ruredHost(); !host.empty()) co_await r.cookiesLoeschen(host);
    r.ruredLaden();
    if (!entfernt) throw Fehler(app_.schluesselbundFehler());
    co_return std::nullopt;
}

} // namespace kiv

#include "shell/schale.h"

#include "app/app.h"
#include "app/einstellungen.h"

namespace kiv {

namespace {
// A pointer position that cannot be read counts as far below the top bar:
// the bar then neither opens nor stays open on a guess.
constexpr double weitUnten = 1e9;
// How long a start that stays out of sight waits for a tray host before
// the window goes to the taskbar. Panels register items within a moment;
// waiting spares a taskbar entry that flashes up and goes again.
constexpr auto traegerFrist = std::chrono::seconds(2);
} // namespace

void Schale::bauen(GtkApplication* anwendung, WebKitWebView* oberflaeche, WebKitWebView* rured) {
    KivFenster::Beobachter b;
    b.schliessen = [this] { schliessen(); };
    b.minimiert = [this] { leisteSetzen(false); };
    b.wiederhergestellt = [this] {
        // The user took it out of the taskbar: it stays.
        stattVerborgen_ = false;
        vollbildAnwenden();
    };
    b.groesse = [this] { anordnen(); };
    b.bildschirm = [this] { vollbildAnwenden(); };
    b.vollbildAus = [this] {
        if (!rahmenNachVollbild_ || !fenster_ || vollbild()) return;
        fenster_->rahmenSetzen(*rahmenNachVollbild_);
        rahmenNachVollbild_.reset();
    };
    b.fokusWeg = [this] {
        // A menu of the interface takes the focus for a moment; the bar
        // must stay while it is open.
        if (!dropdownOffen_) leisteSetzen(false);
    };
    // Wayland tells no one that a window left the taskbar; being used
    // tells it as well.
    b.fokusDa = [this] { stattVerborgen_ = false; };
    b.maus = [this](double y) { mausBewegt(y); };
    fenster_ = std::make_unique<KivFenster>(anwendung, oberflaeche, rured, std::move(b));

    auto farbeText = app_.einstellungen().text(std::string(schluessel::hgFarbe));
    auto f = farbe(farbeText);
    fenster_->farbe(f ? *f : *farbe(standardFarbe));

    // The start frame is the monitor's work area; it is also where leaving
    // full-window mode returns to until the user makes the window smaller.
    Rechteck start = fenster_->sichtbar().value_or(Rechteck{0, 0, 1400, 880});
    fenster_->rahmenSetzen(start);
    normalRahmen_ = start;
    vollbild_ = true;
}

Fensterlage Schale::lage() const {
    return {vollbild_, ruredAnzeigen_, leiste_.offen(), dropdownOffen_, frageOffen_};
}

bool Schale::fensterAktion(std::string_view aktion) {
    if (aktion == "min")
        minimieren();
    else if (aktion == "max" || aktion == "vollbild")
        vollbildUmschalten();
    else if (aktion == "normal") {
        if (vollbild_) vollbildSetzen(false);
    } else if (aktion == "zu")
        schliessen();
    else if (aktion == "ziehen") {
        if (!vollbild_) ziehen();
    } else
        return false;
    return true;
}

void Schale::ruredZeigen(bool an) {
    ruredAnzeigen_ = an;
    WebKitWebView* rured = app_.rured();
    if (rured) gtk_widget_set_visible(GTK_WIDGET(rured), an);
    if (!an) leiste_.schliessenOhneMeldung();
    anordnen();
    if (an && rured) gtk_widget_grab_focus(GTK_WIDGET(rured));
}

void Schale::dropdownSetzen(bool offen) {
    dropdownOffen_ = offen;
    anordnen();
    // The open menu takes the keys; once it closes they go back to the
    // cloud.
    auto* ziel = offen ? app_.oberflaeche() : app_.rured();
    if (ziel) gtk_widget_grab_focus(GTK_WIDGET(ziel));
}

void Schale::frageSetzen(bool offen) {
    // The band with the question lies between the top bar and the cloud.
    if (frageOffen_ == offen) return;
    frageOffen_ = offen;
    anordnen();
}

void Schale::anordnen() {
    if (!fenster_) return;
    fenster_->anordnen(anordnung(lage(), fenster_->breite(), fenster_->hoehe()));
    app_.fensterZustandOberflaeche();
}

void Schale::vollbildAnwenden() {
    if (!fenster_ || !fenster_->sichtbarAufBildschirm()) return;
    // Full screen hides panels and docks; in normal mode they come back by
    // themselves.
    if (vollbild()) fenster_->vollbild(true);
}

void Schale::vollbildSetzen(bool an) {
    if (!fenster_) return;
    if (an && !vollbild()) normalRahmen_ = fenster_->rahmen();
    vollbild_ = an;
    leiste_.schliessenOhneMeldung();
    vollbildAnwenden();
    if (!an) {
        fenster_->vollbild(false);
        Rechteck flaeche = fenster_->sichtbar().value_or(fenster_->rahmen());
        const Rechteck ziel = normalRahmenWaehlen(normalRahmen_, fenster_->bildschirm(), flaeche);
        // At once for X11 (where nothing may answer without a window
        // manager), and again once full screen has really ended.
        fenster_->rahmenSetzen(ziel);
        rahmenNachVollbild_ = ziel;
    } else {
        rahmenNachVollbild_.reset();
    }
    anordnen();
    zustandMelden();
}

void Schale::zustandMelden() {
    WebKitWebView* rured = app_.rured();
    if (!rured) return;
    // Whatever document is there gets it; a page that is not the cloud's
    // simply has no use for it.
    webkit_web_view_evaluate_javascript(rured, zustandSkript(vollbild()).c_str(), -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
}

void Schale::ziehen() {
    if (fenster_ && !vollbild()) fenster_->ziehen();
}

void Schale::fensterZeigen() {
    if (!fenster_) return;
    stattVerborgen_ = false;
    fenster_->zeigen();
    vollbildAnwenden();
}

void Schale::minimieren() {
    if (fenster_) fenster_->minimieren();
}

void Schale::schliessen() {
    leisteSetzen(false);
    if (!menueleisteAn(app_.einstellungen().werte())) {
        app_.beenden();
        return;
    }
    if (app_.menueleisteDa())
        inDieLeiste();
    else
        stattDerLeisteMinimieren();
}

void Schale::imHintergrundStarten() {
    spaeter_.starten(aufTraegerWarten());
}

Aufgabe<void> Schale::aufTraegerWarten() {
    co_await schlafen(traegerFrist);
    // Shown in between (a second launch, a notification) or a host came.
    if (!fenster_ || gtk_widget_get_visible(GTK_WIDGET(fenster_->gtk())) || app_.menueleisteDa())
        co_return;
    if (menueleisteAn(app_.einstellungen().werte())) stattDerLeisteMinimieren();
}

void Schale::traegerGeaendert(bool da) {
    if (!fenster_) return;
    if (da && stattVerborgen_) {
        inDieLeiste();
    } else if (!da && !gtk_widget_get_visible(GTK_WIDGET(fenster_->gtk())) &&
               menueleisteAn(app_.einstellungen().werte())) {
        // The host went away with the window in the tray; the item is no
        // longer anywhere to be seen, so the taskbar takes the window.
        stattDerLeisteMinimieren();
    }
}

void Schale::stattDerLeisteMinimieren() {
    if (!fenster_) return;
    fenster_->minimiertZeigen();
    stattVerborgen_ = true;
}

void Schale::inDieLeiste() {
    stattVerborgen_ = false;
    if (fenster_) fenster_->verbergen();
    // The interface tells the user once where the application went.
    auto& einstellungen = app_.einstellungen();
    if (alsBool(einstellungen.werte(), schluessel::hinweisMenueleiste) != true) {
        einstellungen.setzen(std::string(schluessel::hinweisMenueleiste), true);
        try {
            einstellungen.speichern();
        } catch (const std::exception&) {
            // Only a hint: shown again next time if it could not be kept.
        }
    }
}

void Schale::farbeSetzen(const std::string& text) {
    if (auto f = farbe(text); f && fenster_) fenster_->farbe(*f);
}

void Schale::leisteSetzen(bool an) {
    ausfuehren(leiste_.setzen(an, app_.oberflaeche() != nullptr));
}

void Schale::mausBewegt(double yVonOben) {
    ausfuehren(leiste_.mausBewegt(lage(), yVonOben));
}

void Schale::ausfuehren(const Schritte& s) {
    if (s.zeigenUhrAbbrechen) zeigenUhr_.anhalten();
    if (s.wegUhrAbbrechen) wegUhr_.anhalten();
    if (s.zeigenUhrStellen)
        zeigenUhr_.stellen(LeistenZeiten::zeigen, [this] {
            uhrAbgelaufen(true);
            return false;
        });
    if (s.wegUhrStellen)
        wegUhr_.stellen(LeistenZeiten::weg, [this] {
            uhrAbgelaufen(false);
            return false;
        });
    if (s.anordnen) anordnen();
    if (s.melden) app_.fensterZustandOberflaeche();
    if (s.spaeterAnordnen) spaeter_.starten(spaeterAnordnen());
}

void Schale::uhrAbgelaufen(bool zeigen) {
    const double y = fenster_ ? fenster_->zeigerY().value_or(weitUnten) : weitUnten;
    ausfuehren(zeigen ? leiste_.zeigenUhrAbgelaufen(lage(), y)
                      : leiste_.wegUhrAbgelaufen(lage(), y));
}

Aufgabe<void> Schale::spaeterAnordnen() {
    co_await schlafen(LeistenZeiten::spaeter);
    // A reveal in between wins.
    if (leiste_.spaeterFaellig()) anordnen();
}

} // namespace kiv

#include "app/app.h"

#include "app/einstellungen.h"
#include "app/konstanten.h"
#include "app/sprache.h"
#include "app/systemsprache.h"
#include "background/hintergrund.h"
#include "background/meldungen_kern.h"
#include "base/fehler.h"
#include "bridge/befehle.h"
#include "bridge/bruecke.h"
#include "bridge/schema.h"
#include "clouds/navigation.h"
#include "clouds/navigation_kern.h"
#include "shell/ansichten.h"
#include "shell/autostart.h"
#include "shell/fenster_kern.h"
#include "shell/hauptmenue.h"
#include "shell/kiv_fenster.h"
#include "shell/menue_kern.h"
#include "shell/mitteilungen.h"
#include "shell/schale.h"
#include "shell/statuspunkt.h"

#include <algorithm>
#include <glib/gstdio.h>

namespace kiv {

namespace fs = std::filesystem;

namespace {

fs::path datenOrdnerVorgabe() {
    return fs::path(g_get_user_data_dir()) / programmName;
}

} // namespace

App::App(GtkApplication* anwendung, Optionen optionen)
    : alsAnmeldeobjekt(optionen.alsAnmeldeobjekt), anwendung_(anwendung),
      datenOrdner_(optionen.datenOrdner.empty() ? datenOrdnerVorgabe() : optionen.datenOrdner),
      uiOrdner_(std::move(optionen.uiOrdner)),
      schluesselbund_(optionen.geheimDienst.empty() ? std::string(eigeneId)
                                                    : optionen.geheimDienst),
      netzOptionen_(std::move(optionen.netz)), ladeGrenze_(optionen.ladeGrenze),
      rureds_(std::make_unique<Rureds>(*this, optionen.rureds)),
      programm_(optionen.programm.empty() ? eigenesProgramm() : std::move(optionen.programm)),
      eigenesProfil_(optionen.eigenesProfil), schale_(std::make_unique<Schale>(*this)),
      hauptmenue_(std::make_unique<Hauptmenue>(
          anwendung, [this](const std::string& aktion) { menueAktion(aktion); })),
      bruecke_(std::make_unique<Bruecke>(*this)), befehle_(std::make_unique<Befehle>(*this)) {
    // Private to the user: it holds the settings and the trust store. A
    // failure is ignored; documents then start empty and their saves fail.
    g_mkdir_with_parents(datenOrdner_.c_str(), 0700);
}

App::~App() {
    // The bridge and the navigation listen to the views, which die with the
    // window.
    bruecke_.reset();
    navigation_.reset();
    statuspunkt_.reset();
    hauptmenue_.reset();
    schale_.reset();
}

KivFenster* App::fenster() const noexcept {
    return schale_ ? schale_->fenster() : nullptr;
}

void App::startBeendet() {
    // 0. The credentials, read now so that a keyring that is not there yet
    //    is waited for from the start.
    schluesselwache_ = std::make_unique<Schluesselwache>(
        schluesselbund_, std::vector<Speicher*>{&zugang(), &zugaenge()},
        [this] { schluesselbundGeaendert(); });
    // 1. Must come first: nothing may read the cloud list before an old
    //    single-cloud setup has been turned into one.
    rureds_->cloudsUebernehmen();
    // 2. The main menu.
    menueBauen();

    // 3.-5. The window with the local interface and, on top of it, the
    //    cloud view (hidden and empty).
    oberflaeche_ = oberflaecheBauen(uiOrdner());
    rured_ = ruredAnsichtBauen(datenOrdner_);
    bruecke_->verbinden(oberflaeche_, rured_);
    navigation_ = std::make_unique<Navigation>(*this, ladeGrenze_);
    navigation_->verbinden(oberflaeche_, rured_);
    schale_->bauen(anwendung_, oberflaeche_, rured_);

    // 6. The local interface; it announces itself later with "start".
    webkit_web_view_load_uri(oberflaeche_, "kiv://app/index.html");

    // 7. The status item follows the settings.
    menueleisteAktualisieren();
    // 8.-10. A start at login may stay in the tray; otherwise the window
    //    shows.
    if (bleibtImHintergrund())
        schale_->imHintergrundStarten();
    else
        schale_->fensterZeigen();
    // 11. Full-window mode and the layout of the two views.
    schale_->vollbildAnwenden();
    schale_->anordnen();
    // 12. The active cloud, or its sign-in.
    if (!einstellungen().text(schluessel::adresse).empty()) rureds_->ruredLaden();
    // 13. Clicks on our notifications come back to us.
    mitteilungenAbonnieren();
    // 14. The background timers, last: they need both views and step 13.
    //     Without credentials they would only report "not signed in"; they
    //     start once the keyring has been read.
    if (zugangLesbar()) hintergrundStarten();
}

std::string App::schluesselbundZustand() const {
    return schluesselwache_ ? schluesselwache_->zustand() : "bereit";
}

bool App::zugangLesbar() const {
    return !schluesselwache_ || schluesselwache_->bereit();
}

std::string App::schluesselbundFehler() {
    const bool e = englisch();
    const auto zustand = schluesselbundZustand();
    if (zustand == "gesperrt")
        return uebersetzt(e,
                          "Der Schlüsselbund ist gesperrt. Bitte entsperren Sie ihn und versuchen "
                          "Sie es dann erneut; gespeicherte Anmeldungen bleiben erhalten.",
                          "The keyring is locked. Please unlock it, then try again; stored "
                          "sign-ins are kept.");
    if (zustand == "warten")
        return uebersetzt(e,
                          "Der Schlüsselbund ist nicht erreichbar. Bitte versuchen Sie es erneut, "
                          "sobald er läuft; gespeicherte Anmeldungen bleiben erhalten.",
                          "The keyring cannot be reached. Please try again once it is running; "
                          "stored sign-ins are kept.");
    return uebersetzt(e,
                      "Der Schlüsselbund hat die Änderung nicht gespeichert. Bitte prüfen Sie, "
                      "ob er läuft und entsperrt ist, und versuchen Sie es erneut.",
                      "The keyring did not store the change. Please check that it is running and "
                      "unlocked, then try again.");
}

void App::schluesselbundGeaendert() {
    const auto zustand = schluesselbundZustand();
    bruecke_->ereignis("schluesselbund", Json{{"zustand", zustand}});
    if (zustand != "bereit") return;
    // The documents now hold what the keyring kept: the cloud signs in as
    // at a start with a reachable keyring.
    bruecke_->ereignis("clouds", rureds_->volleListenAntwort());
    if (!einstellungen().text(schluessel::adresse).empty()) rureds_->ruredLaden();
    statusMenueAktualisieren();
    hintergrundStarten();
}

Speicher& App::einstellungen() {
    if (!einstellungen_)
        einstellungen_ = std::make_unique<Speicher>(datenOrdner_ / "einstellungen.json");
    return *einstellungen_;
}

namespace {
// Credentials that an earlier version left in a plain file move into the
// keyring as soon as they are read, not at some later save: until then the
// app password would lie on disk in the clear.
std::unique_ptr<Speicher> geheimesDokument(const fs::path& datei, Geheimfach& fach) {
    auto dokument = std::make_unique<Speicher>(datei, &fach);
    if (dokument->ausKlartext()) dokument->speichern();
    return dokument;
}
} // namespace

Speicher& App::zugang() {
    if (!zugang_) zugang_ = geheimesDokument(datenOrdner_ / "zugang.json", schluesselbund_);
    return *zugang_;
}

Speicher& App::zugaenge() {
    if (!zugaenge_) zugaenge_ = geheimesDokument(datenOrdner_ / "zugaenge.json", schluesselbund_);
    return *zugaenge_;
}

Netz& App::netz() {
    if (!netz_) {
        auto optionen = netzOptionen_;
        optionen.englisch = [this] { return englisch(); };
        netz_ = std::make_unique<Netz>(einstellungen(), std::move(optionen));
    }
    return *netz_;
}

Hintergrund& App::hintergrund() {
    if (!hintergrund_) hintergrund_ = std::make_unique<Hintergrund>(*this);
    return *hintergrund_;
}

Mitteilungen& App::mitteilungen() {
    if (!mitteilungen_)
        mitteilungen_ = std::make_unique<Mitteilungen>(
            [this](const std::string& link) { mitteilungGeklickt(link); });
    return *mitteilungen_;
}

void App::mitteilungGeklickt(const std::string& link) {
    fensterZeigen();
    // Only pages of the active cloud are opened; a link to another site is
    // not followed.
    if (auto ziel = meldungsLinkZiel(link, einstellungen().text(schluessel::adresse));
        ziel && rured_)
        webkit_web_view_load_uri(rured_, ziel->c_str());
    bruecke_->ereignis("seite", Json("rured"));
}

Pruefer& App::pruefer() {
    if (!pruefer_) pruefer_ = std::make_unique<Pruefer>(netz());
    return *pruefer_;
}

const fs::path& App::uiOrdner() {
    if (uiOrdner_.empty()) uiOrdner_ = uiOrdnerFinden();
    return uiOrdner_;
}

bool App::englisch() {
    return englischFuer(alsText(einstellungen().werte(), schluessel::sprache), systemSprache());
}

Aufgabe<std::optional<Json>> App::aufruf(std::string befehl, Json daten) {
    return befehle_->aufruf(std::move(befehl), std::move(daten));
}

void App::fensterZustandOberflaeche() {
    bruecke_->fensterZustand(fensterZustand(schale_->lage()));
}

void App::fensterZeigen() {
    schale_->fensterZeigen();
}

void App::beenden() {
    if (anwendung_) g_application_quit(G_APPLICATION(anwendung_));
}

void App::hintergrundFarbeSetzen(const std::string& farbe) {
    schale_->farbeSetzen(farbe);
}

void App::menueBauen() {
    hauptmenue_->bauen(englisch());
}

void App::menueleisteAktualisieren() {
    if (!menueleisteAn(einstellungen().werte())) {
        const bool warDa = menueleisteDa();
        statuspunkt_.reset();
        if (warDa) bruecke_->ereignis("menueleisteDa", Json(false));
        return;
    }
    if (statuspunkt_) return;
    Statuspunkt::Rueckrufe r;
    r.gewaehlt = [this](const std::string& aktion, const std::string& id) {
        menueAktion(aktion, id);
    };
    r.getragen = [this](bool da) {
        bruecke_->ereignis("menueleisteDa", Json(da));
        schale_->traegerGeaendert(da);
    };
    statuspunkt_ = std::make_unique<Statuspunkt>(uiOrdner() / "symbole", std::move(r));
    statusMenueAktualisieren();
}

bool App::menueleisteDa() const {
    return statuspunkt_ && statuspunkt_->getragen();
}

void App::statusMenueAktualisieren() {
    if (!statuspunkt_) return;
    Statuslage lage;
    lage.englisch = englisch();
    lage.adresse = einstellungen().text(schluessel::adresse);
    lage.host = rureds_->ruredHost();
    lage.letzterFehler = rureds_->letzterFehler();
    lage.clouds = rureds_->cloudsOeffentlich();
    lage.aktiveId = rureds_->aktiveId();
    statuspunkt_->menue(statusMenue(lage));
}

void App::seiteZeigen(const std::string& seite) {
    fensterZeigen();
    bruecke_->ereignis("seite", Json(seite));
}

namespace {
// The focused view of the window, for the editing commands.
WebKitWebView* fokusAnsicht(KivFenster* fenster) {
    if (!fenster) return nullptr;
    GtkWidget* fokus = gtk_window_get_focus(fenster->gtk());
    return fokus && WEBKIT_IS_WEB_VIEW(fokus) ? WEBKIT_WEB_VIEW(fokus) : nullptr;
}
} // namespace

void App::menueAktion(const std::string& aktion, const std::string& id) {
    struct Bearbeiten {
        const char* aktion;
        const char* befehl;
    };
    static constexpr Bearbeiten bearbeiten[] = {
        {"widerrufen", WEBKIT_EDITING_COMMAND_UNDO},
        {"wiederholen", WEBKIT_EDITING_COMMAND_REDO},
        {"ausschneiden", WEBKIT_EDITING_COMMAND_CUT},
        {"kopieren", WEBKIT_EDITING_COMMAND_COPY},
        {"einsetzen", WEBKIT_EDITING_COMMAND_PASTE},
        {"allesAuswaehlen", WEBKIT_EDITING_COMMAND_SELECT_ALL},
    };
    for (const auto& b : bearbeiten)
        if (aktion == b.aktion) {
            if (auto* ansicht = fokusAnsicht(fenster()))
                webkit_web_view_execute_editing_command(ansicht, b.befehl);
            return;
        }
    if (aktion == "oeffnen")
        fensterZeigen();
    else if (aktion == "info" || aktion == "einstellungen" || aktion == "hilfe")
        seiteZeigen(aktion);
    else if (aktion == "beenden")
        beenden();
    else if (aktion == "ausblenden" || aktion == "minimieren")
        schale_->minimieren();
    else if (aktion == "vollbild")
        schale_->vollbildUmschalten();
    else if (aktion == "neuLaden")
        neuLaden();
    else if (aktion == "zurueck")
        zurueck();
    else if (aktion == "vor")
        vor();
    else if (aktion == "groesser")
        zoomen(0.1);
    else if (aktion == "kleiner")
        zoomen(-0.1);
    else if (aktion == "normalGroesse")
        zoomen(0);
    else if (aktion == "rured") {
        fensterZeigen();
        // An entry without an id only brings the window forward.
        if (id.empty()) return;
        rureds_->ruredWechseln(id);
        bruecke_->ereignis("seite", Json("rured"));
    }
}

Json App::autostartZustand() const {
    if (eigenesProfil_) return Json{{"moeglich", false}, {"an", false}, {"freigabe", false}};
    return kiv::autostartZustand();
}

void App::autostartSetzen(bool an) {
    if (eigenesProfil_)
        throw Fehler(uebersetzt(englisch(), "Ein eigenes Profil startet nicht beim Anmelden.",
                                "A separate profile does not start at login."));
    kiv::autostartSetzen(an, programm_, englisch());
}

void App::neuLaden() {
    if (!rured_) return;
    if (!gtk_widget_get_visible(GTK_WIDGET(rured_)) && !rureds_->geladen()) {
        // Nothing to reload before a cloud is set up.
        if (!einstellungen().text(schluessel::adresse).empty()) rureds_->ruredLaden();
        return;
    }
    if (!webkit_web_view_get_uri(rured_)) {
        rureds_->ruredLaden();
        return;
    }
    webkit_web_view_reload(rured_);
}

void App::zurueck() {
    if (rured_ && gtk_widget_get_visible(GTK_WIDGET(rured_)) && webkit_web_view_can_go_back(rured_))
        webkit_web_view_go_back(rured_);
}

void App::vor() {
    if (rured_ && gtk_widget_get_visible(GTK_WIDGET(rured_)) &&
        webkit_web_view_can_go_forward(rured_))
        webkit_web_view_go_forward(rured_);
}

void App::zoomen(double schritt) {
    if (!rured_) return;
    webkit_web_view_set_zoom_level(rured_,
                                   zoomStufe(webkit_web_view_get_zoom_level(rured_), schritt));
}

bool App::bleibtImHintergrund() {
    return !fensterBeimStartZeigen(alsAnmeldeobjekt, einstellungen().werte());
}

// Clicks on our notifications are signals on the session bus; listening
// starts with the first use of the notifications.
void App::mitteilungenAbonnieren() {
    // Creating the notifications part subscribes to the clicks on ours.
    mitteilungen();
}
void App::hintergrundStarten() {
    hintergrund().starten();
}

} // namespace kiv

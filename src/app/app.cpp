#include "app/app.h"

#include "app/konstanten.h"
#include "app/sprache.h"
#include "background/hintergrund.h"
#include "background/meldungen_kern.h"
#include "bridge/befehle.h"
#include "bridge/bruecke.h"
#include "bridge/schema.h"
#include "shell/ansichten.h"
#include "shell/kiv_fenster.h"
#include "shell/mitteilungen.h"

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
      netzOptionen_(std::move(optionen.netz)),
      rureds_(std::make_unique<Rureds>(*this, optionen.rureds)),
      bruecke_(std::make_unique<Bruecke>(*this)), befehle_(std::make_unique<Befehle>(*this)) {
    // Private to the user: it holds the settings and the trust store. A
    // failure is ignored; documents then start empty and their saves fail.
    g_mkdir_with_parents(datenOrdner_.c_str(), 0700);
}

App::~App() {
    // The bridge listens to the views, which die with the window.
    bruecke_.reset();
    fenster_.reset();
}

void App::startBeendet() {
    // 1. Must come first: nothing may read the cloud list before an old
    //    single-cloud setup has been turned into one.
    cloudsUebernehmen();
    // 2. The main menu.
    menueBauen();

    // 3.-5. The window with the local interface and, on top of it, the
    //    cloud view (hidden and empty).
    oberflaeche_ = oberflaecheBauen(uiOrdner());
    rured_ = ruredAnsichtBauen(datenOrdner_);
    bruecke_->verbinden(oberflaeche_, rured_);
    fenster_ = std::make_unique<KivFenster>(anwendung_, oberflaeche_, rured_,
                                            [this] { fensterSchliessen(); });

    // 6. The local interface; it announces itself later with "start".
    webkit_web_view_load_uri(oberflaeche_, "kiv://app/index.html");

    // 7. The status item follows the settings.
    menueleisteAktualisieren();
    // 8.-10. A start at login may stay in the tray; otherwise the window
    //    shows.
    if (!bleibtImHintergrund()) fenster_->zeigen();
    // 11. Full-window mode and the layout of the two views.
    vollbildAnwenden();
    anordnen();
    // 12. The active cloud, or its sign-in.
    if (!einstellungen().text("adresse").empty()) ruredLaden();
    // 13. Clicks on our notifications come back to us.
    mitteilungenEmpfangen();
    // 14. The background timers, last: they need both views and step 13.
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
    if (auto ziel = meldungsLinkZiel(link, einstellungen().text("adresse")); ziel && rured_)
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

std::string App::systemSprache() const {
    std::vector<std::string> namen;
    for (auto* n = g_get_language_names(); *n; ++n)
        namen.emplace_back(*n);
    return ersteSystemSprache(namen);
}

bool App::englisch() {
    return englischFuer(alsText(einstellungen().werte(), "sprache"), systemSprache());
}

std::string App::ruredHost() {
    return rureds_->ruredHost();
}

Aufgabe<std::optional<Json>> App::aufruf(std::string befehl, Json daten) {
    return befehle_->aufruf(std::move(befehl), std::move(daten));
}

void App::fensterZustandOberflaeche() {
    bruecke_->fensterZustand(
        {{"vollbild", vollbild}, {"kopfweg", vollbild && ruredAnzeigen}, {"leiste", leisteOffen}});
}

void App::miniaturisieren() {
    if (fenster_) gtk_window_iconify(fenster_->gtk());
}

void App::fensterZeigen() {
    if (fenster_) fenster_->zeigen();
}

void App::beenden() {
    if (anwendung_) g_application_quit(G_APPLICATION(anwendung_));
}

// Closing into the tray comes with the desktop shell; until then closing
// the window ends the program, as it does when there is no tray item.
void App::fensterSchliessen() {
    beenden();
}

// Steps whose subsystems are not part of the program yet. Each does nothing
// until its subsystem arrives; none pretends to have done its work.

void App::cloudsUebernehmen() {
    rureds_->cloudsUebernehmen();
}
void App::ruredLaden() {
    rureds_->ruredLaden();
}

// Desktop shell: window modes, top-bar drag, menus, status item, colour.
void App::vollbildSetzen(bool) {}
void App::vollbildAnwenden() {}
void App::anordnen() {}
void App::ziehen() {}
void App::hintergrundFarbeSetzen(const std::string&) {}
void App::menueleisteAktualisieren() {}
void App::menueBauen() {}
bool App::bleibtImHintergrund() {
    return false;
}

// Clicks on our notifications are signals on the session bus; listening
// starts with the first use of the notifications.
void App::mitteilungenEmpfangen() {
    mitteilungen();
}
void App::hintergrundStarten() {
    hintergrund().starten();
}

} // namespace kiv

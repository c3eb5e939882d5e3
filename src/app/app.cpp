#include "app/app.h"

#include "app/konstanten.h"
#include "app/sprache.h"
#include "bridge/befehle.h"
#include "bridge/bruecke.h"
#include "bridge/schema.h"
#include "shell/ansichten.h"
#include "shell/kiv_fenster.h"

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
    // 1. Migration of an old single-cloud setup: comes with the cloud list,
    //    and must stay the first step, before anything reads that list.
    // 2. The main menu: comes with the desktop shell.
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

    // 8.-10. Whether a start at login stays in the tray, the window frame
    //    and modes come with the desktop shell; until then the window shows.
    fenster_->zeigen();

    // 11. Full-window mode and the layout: with the desktop shell.
    // 12. Loading the active cloud: with the cloud list and the sign-in.
    // 13. Notification handling: with the background services.
    // 14. The background timers: with the background services.
}

Speicher& App::einstellungen() {
    if (!einstellungen_)
        einstellungen_ = std::make_unique<Speicher>(datenOrdner_ / "einstellungen.json");
    return *einstellungen_;
}

Speicher& App::zugang() {
    if (!zugang_)
        zugang_ = std::make_unique<Speicher>(datenOrdner_ / "zugang.json", &schluesselbund_);
    return *zugang_;
}

Speicher& App::zugaenge() {
    if (!zugaenge_)
        zugaenge_ = std::make_unique<Speicher>(datenOrdner_ / "zugaenge.json", &schluesselbund_);
    return *zugaenge_;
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
    auto adresse = einstellungen().text("adresse");
    if (adresse.empty()) return "";
    GUri* uri = g_uri_parse(adresse.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return "";
    GEigen<GUri> halter(uri);
    const char* host = g_uri_get_host(uri);
    return host ? host : "";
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

// Named steps of the desktop shell (window modes, top-bar drag, menus,
// status item, window colour). They do nothing until the shell exists.
void App::vollbildSetzen(bool) {}
void App::ziehen() {}
void App::hintergrundFarbeSetzen(const std::string&) {}
void App::menueleisteAktualisieren() {}
void App::menueBauen() {}

} // namespace kiv

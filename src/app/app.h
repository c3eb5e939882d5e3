// The application object: owns every long-lived part of the program for the
// life of the process and runs start-up in its fixed order. Everything here
// runs on the main thread.
#pragma once

#include "base/aufgabe.h"
#include "base/gobj.h"
#include "clouds/rureds.h"
#include "net/netz.h"
#include "net/pruefer.h"
#include "store/json.h"
#include "store/schluesselbund.h"
#include "store/schluesselwache.h"
#include "store/speicher.h"

#include <cstdint>
#include <filesystem>
#include <gtk/gtk.h>
#include <memory>
#include <optional>
#include <string>
#include <webkit2/webkit2.h>

namespace kiv {

class Bruecke;
class Befehle;
class Hintergrund;
class Mitteilungen;
class KivFenster;
class Schale;
class Hauptmenue;
class Navigation;
class Statuspunkt;

class App {
public:
    struct Optionen {
        std::filesystem::path datenOrdner; // empty: $XDG_DATA_HOME/KIV Rured
        std::filesystem::path uiOrdner;    // empty: found beside the binary or installed
        std::string geheimDienst;          // keyring service; empty: the application id
        bool alsAnmeldeobjekt = false;     // this launch is a start at login
        // A separate profile (--profile) cannot start at login: the entry
        // would have to carry its folder and would outlive it.
        bool eigenesProfil = false;
        std::filesystem::path programm; // started at login; empty: this program
        Netz::Optionen netz;            // limits and TLS database of the sessions
        Rureds::Optionen rureds;        // pace of the login flow's polling
        // How long a page load in either view may take to commit.
        std::chrono::milliseconds ladeGrenze{std::chrono::seconds(60)};
    };

    // `anwendung` may be null (tests): the window then belongs to no
    // application and quitting does nothing.
    App(GtkApplication* anwendung, Optionen optionen);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Once launching has finished: builds the interface and starts the
    // background work, in this order.
    void startBeendet();

    // Documents, created on first use and kept.
    Speicher& einstellungen();
    Speicher& zugang();
    Speicher& zugaenge();
    // "bereit", or while the keyring could not be read "gesperrt" or
    // "warten": the stored credentials are then unknown, not absent.
    std::string schluesselbundZustand() const;
    bool zugangLesbar() const;
    // The text of a command refused while the credentials cannot be read
    // or stored, in the user's language.
    std::string schluesselbundFehler();

    // Server access, created on first use and kept.
    Netz& netz();
    Pruefer& pruefer();
    Hintergrund& hintergrund();
    Mitteilungen& mitteilungen();
    // A click on one of our desktop notifications.
    void mitteilungGeklickt(const std::string& link);
    Rureds& rureds() { return *rureds_; }

    const std::filesystem::path& datenOrdner() const noexcept { return datenOrdner_; }
    const std::filesystem::path& uiOrdner();

    // The user's language, read afresh on every use.
    bool englisch();
    KivFenster* fenster() const noexcept;
    Schale& schale() { return *schale_; }
    WebKitWebView* oberflaeche() const noexcept { return oberflaeche_; }
    WebKitWebView* rured() const noexcept { return rured_; }
    Bruecke& bruecke() { return *bruecke_; }
    // Null until startBeendet has built the views.
    Navigation* navigation() const noexcept { return navigation_.get(); }

    // Carries out a command of the local interface.
    Aufgabe<std::optional<Json>> aufruf(std::string befehl, Json daten);

    // The window for a second launch, a menu or a notification click; its
    // own actions are Schale's.
    void fensterZeigen();
    void fensterZustandOberflaeche();
    void beenden();

    // Desktop shell steps that follow the settings.
    void hintergrundFarbeSetzen(const std::string& farbe);
    void menueleisteAktualisieren();
    void menueBauen();
    // The tray menu follows what it shows: the active cloud, its state and
    // the list of clouds.
    void statusMenueAktualisieren();
    // A tray host holds our item.
    bool menueleisteDa() const;
    // An action of the main menu or the tray menu; `id` names a cloud.
    void menueAktion(const std::string& aktion, const std::string& id = {});
    // Shows the window with a page of the interface ("einstellungen" ...).
    void seiteZeigen(const std::string& seite);

    // Start at login.
    Json autostartZustand() const;
    void autostartSetzen(bool an);

    // The cloud view's page.
    void neuLaden();
    void zurueck();
    void vor();
    void zoomen(double faktor); // 0: the original size

    // This launch is a start at login.
    const bool alsAnmeldeobjekt = false;

private:
    bool bleibtImHintergrund();
    void mitteilungenAbonnieren();
    void hintergrundStarten();
    void schluesselbundGeaendert();

    GtkApplication* anwendung_;
    std::filesystem::path datenOrdner_;
    std::filesystem::path uiOrdner_;
    Schluesselbund schluesselbund_;

    std::unique_ptr<Speicher> einstellungen_;
    std::unique_ptr<Speicher> zugang_;
    std::unique_ptr<Speicher> zugaenge_;
    std::unique_ptr<Schluesselwache> schluesselwache_;
    Netz::Optionen netzOptionen_;
    std::chrono::milliseconds ladeGrenze_;
    std::unique_ptr<Netz> netz_;
    std::unique_ptr<Pruefer> pruefer_;
    std::unique_ptr<Mitteilungen> mitteilungen_;
    std::unique_ptr<Hintergrund> hintergrund_;
    std::unique_ptr<Rureds> rureds_;

    std::filesystem::path programm_;
    bool eigenesProfil_;
    std::unique_ptr<Schale> schale_;
    std::unique_ptr<Hauptmenue> hauptmenue_;
    std::unique_ptr<Statuspunkt> statuspunkt_;
    WebKitWebView* oberflaeche_ = nullptr; // owned by the window
    WebKitWebView* rured_ = nullptr;       // owned by the window
    std::unique_ptr<Bruecke> bruecke_;
    std::unique_ptr<Befehle> befehle_;
    std::unique_ptr<Navigation> navigation_;
};

} // namespace kiv

// The clouds: the active cloud's working values and credentials, the list
// of all clouds, the sign-in through Nextcloud's login flow, and what the
// cloud view loads. Main thread only; all state lives in App's documents.
#pragma once

#include "base/aufgabe.h"
#include "store/json.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kiv {

class App;

class Rureds {
public:
    struct Optionen {
        // Pause before each poll of a login flow, and the most polls.
        std::chrono::milliseconds pause{2000};
        int hoechstensAbfragen = 600;
    };

    Rureds(App& app, Optionen optionen) : app_(app), optionen_(optionen) {}

    // The list and the active cloud.
    Json ruredListe();
    void ruredListeSetzen(Json liste);
    std::string aktiveId();
    // A fresh cloud id from a random UUID.
    static std::string neueId();
    std::string adresse();
    std::string ruredHost();
    std::optional<std::string> startURL();
    void cloudsUebernehmen();
    // False when the credentials could not be stored (the keyring refused
    // or has not been read yet).
    bool aktiveSichern();
    void aktiveSetzen(const std::string& id);
    Json cloudsOeffentlich();
    // {"clouds", "aktiv"}, and the full form with "adresse" and "angemeldet".
    Json listenAntwort();
    Json volleListenAntwort();

    // What the cloud view shows.
    void ruredLaden();
    void ruredWechseln(const std::string& id);

    // The cloud view's load state: whether the page it shows has loaded,
    // and the text of the last load that failed ("" since a success or a
    // new start).
    bool geladen() const noexcept { return geladen_; }
    const std::string& letzterFehler() const noexcept { return letzterFehler_; }
    void ladungVergessen() noexcept { geladen_ = false; }
    void ladungGelungen() {
        geladen_ = true;
        letzterFehler_.clear();
    }
    void ladungGescheitert(std::string text) {
        geladen_ = false;
        letzterFehler_ = std::move(text);
    }

    // The sign-in. A login flow that is still running stops counting once
    // the cloud it was for is left, removed or signed out of: its answer
    // is then never stored.
    void ablaufVerwerfen() { ++ablaufNummer_; }
    Aufgabe<void> cookiesLoeschen(std::string host);

private:
    Aufgabe<void> loginAblauf(std::int64_t nummer);
    void maskeLaden();
    Aufgabe<void> einmalAnmelden();
    void laden(const std::string& url);

    App& app_;
    Optionen optionen_;
    // The number of the login flow that counts; every flow compares its own
    // with it after each wait.
    std::int64_t ablaufNummer_ = 0;
    bool geladen_ = false;
    std::string letzterFehler_;
    Aufgabengruppe ablaeufe_; // running login flows
};

} // namespace kiv

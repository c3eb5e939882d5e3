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

    // The sign-in.
    Aufgabe<void> loginAblauf(std::int64_t nummer);
    void maskeLaden();
    Aufgabe<void> einmalAnmelden();
    Aufgabe<void> cookiesLoeschen(std::string host);

private:
    void laden(const std::string& url);

    App& app_;
    Optionen optionen_;
    Aufgabengruppe ablaeufe_; // running login flows
};

} // namespace kiv

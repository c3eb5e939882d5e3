// What the local interface receives in reply to "start": everything it needs
// to draw itself.
#pragma once

#include "store/json.h"

#include <string>

namespace kiv {

struct StartWerte {
    Json einstellungen = Json::object();
    std::string version;
    bool englischSystem = false;
    std::string angemeldet;
    std::string aktiv;
    std::string ordner;
    bool ruredGeladen = false;
    std::string fehler;
    Json autostart = Json::object();
    Json backupStatus = Json::object();
    Json clouds = Json::array();
    // A tray host holds our item; without one the interface tells the user
    // how to bring the window back.
    bool menueleisteDa = false;
    // "bereit", "gesperrt" or "warten": whether the stored credentials
    // could be read, so the interface does not call a cloud signed out
    // while the keyring is still to come.
    std::string schluesselbund = "bereit";
    // The cloud view's questions still waiting for the user: an interface
    // that starts anew must show them, since the band for them stays open.
    Json aussenFragen = Json::array();
};

// The settings as the interface sees them: without the trust store and the
// cloud list.
Json einstellungenFuerOberflaeche(const Json& einstellungen);

// The start payload. The settings go out without the trust store and the
// cloud list (the clouds reach the interface in their public form).
Json startDatenBauen(const StartWerte& werte);

} // namespace kiv

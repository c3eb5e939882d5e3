// What the two web views may load, as plain decisions, and the cloud
// view's zoom steps. Whether a URL belongs to the active cloud is
// gleicheRuredAdresse (background/meldungen_kern.h).
#pragma once

#include <string_view>

namespace kiv {

// The cloud view's zoom after a step: +0.1, -0.1, or 0 for the original
// size; always within 0.5 ... 3.0.
double zoomStufe(double jetzt, double schritt);

enum class Ansicht { Oberflaeche, Rured };

// The frame a navigation loads into. WebKitGTK names the main frame only
// once the response arrives; before that the frame is unknown.
enum class Rahmen { Haupt, Unter, Unbekannt };

enum class NavigationsArt { Sonstige, Link, Formular, VorZurueck, NeuLaden };

enum class Navigationsurteil {
    Erlauben,
    Abbrechen,
    Extern,       // cancel, and open the URL with the system's default application
    InRuredLaden, // new windows only: load the request into the cloud view
};

struct Navigationsfrage {
    Ansicht ansicht = Ansicht::Rured;
    std::string_view url;    // "" when the request has none
    std::string_view schema; // as the web view reports it (lower case)
    Rahmen rahmen = Rahmen::Haupt;
    NavigationsArt art = NavigationsArt::Sonstige;
    bool nutzerGeste = false;  // the user clicked or typed to start it
    std::string_view adresse;  // the active cloud (settings "adresse"), "" when none
    bool neuesFenster = false; // a link with a target or a script opening a window
};

// The navigation policy of both views and their new-window requests.
//
// In the cloud view a navigation of type "other" whose frame is still
// unknown is allowed when it goes to http(s): it may be an embedded frame
// of another site, and if it turns out to be the main frame the decision is
// asked again with Rahmen::Haupt when its response arrives.
Navigationsurteil navigationEntscheiden(const Navigationsfrage& frage);

} // namespace kiv

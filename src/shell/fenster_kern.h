// The window's decisions as plain values: where the two views lie, what the
// window reports about its state, which frame the window returns to when it
// leaves full-window mode, and colours from the settings. The GTK code only
// carries them out.
//
// Geometry here is GTK's: origin at the top left, y growing downwards, in
// logical pixels.
#pragma once

#include "app/konstanten.h" // kopfHoehe, frageHoehe
#include "store/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace kiv {

// The smallest normal window.
inline constexpr double mindestBreite = 980.0;
inline constexpr double mindestHoehe = 640.0;

struct Rechteck {
    double x = 0, y = 0, breite = 0, hoehe = 0;
    bool operator==(const Rechteck&) const = default;
};

// What the layout depends on.
struct Fensterlage {
    bool vollbild = true;       // full-window mode
    bool ruredAnzeigen = false; // the interface shows the cloud view
    bool leisteOffen = false;   // the top bar is revealed over the full-window cloud
    bool dropdownOffen = false; // a menu of the interface must lie over the cloud
    bool frageOffen = false;    // the band below the top bar asks the user something
};

// Frames of both views inside a content area of `breite` x `hoehe`, and
// which of them lies on top. While a question is open the cloud starts
// below the top bar and the band, in either mode.
struct Anordnung {
    Rechteck rured;
    Rechteck oberflaeche;
    bool oberflaecheOben = false;
    bool operator==(const Anordnung&) const = default;
};
Anordnung anordnung(const Fensterlage& lage, double breite, double hoehe);

// The report to the local interface: {"vollbild", "kopfweg", "leiste"};
// an open question keeps the bar in sight as "leiste".
Json fensterZustand(const Fensterlage& lage);
// The script that tells the cloud page the window's mode (root class
// "kiv-normal" and a window message to the page's own origin).
std::string zustandSkript(bool vollbild);

// The frame to take when full-window mode ends. `gemerkt`: the frame the
// window had when full-window mode was entered, if any; `bildschirm`: the
// whole monitor, if the window has one; `sichtbar`: the monitor's work area
// (the window's current frame when there is no monitor). A remembered frame
// that is smaller than the minimum or covers the whole monitor is not
// restored; the work area is used instead.
Rechteck normalRahmenWaehlen(const std::optional<Rechteck>& gemerkt,
                             const std::optional<Rechteck>& bildschirm, const Rechteck& sichtbar);

// A colour from "#" and six hexadecimal digits (surrounding blanks and tabs
// allowed, the "#" optional); nothing for any other text.
struct Farbe {
    double rot = 0, gruen = 0, blau = 0; // 0 ... 1, sRGB
    bool operator==(const Farbe&) const = default;
};
std::optional<Farbe> farbe(std::string_view text);
// The window colour when the setting gives none.
inline constexpr std::string_view standardFarbe = "#070d16";

// Whether a launch shows the window: not for a start at login with default
// settings ("fensterBeimAnmelden" not true and "menueleiste" not false),
// where the tray item alone shows. `einstellungen` is the settings object.
bool fensterBeimStartZeigen(bool alsAnmeldeobjekt, const Json& einstellungen);
// "menueleiste": keep a tray item and close into it (true unless false).
bool menueleisteAn(const Json& einstellungen);

} // namespace kiv

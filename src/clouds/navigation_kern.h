// What the two web views may load, as plain decisions, the questions the
// cloud view leaves to the user, and the cloud view's zoom steps. Whether a
// URL belongs to the active cloud is gleicheRuredAdresse
// (background/meldungen_kern.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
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
    Nachfragen,   // cancel, and open the URL as with Extern only once the user says so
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
//
// From the cloud view only what the user started (nutzerGeste) leaves for
// another program at once; the same request without a gesture is Nachfragen.
Navigationsurteil navigationEntscheiden(const Navigationsfrage& frage);

struct Aussenfrage {
    std::int64_t id = 0;
    std::string adresse;
    bool operator==(const Aussenfrage&) const = default;
};

// The addresses the cloud view wanted to hand to another program without a
// gesture, held until the user answers. The interface only ever sees and
// sends back an id, so what leaves is always an address taken from here,
// never one a page could have put into an answer. A page that keeps asking
// pushes out its own oldest questions instead of piling them up.
class Aussenfragen {
public:
    static constexpr std::size_t hoechstens = 3;

    // Holds the address under an id never given before and returns it; an
    // address already held keeps its question and id.
    std::int64_t stellen(std::string adresse);
    // The address held under the id, no longer held; nothing for an id that
    // is unknown or was dropped.
    std::optional<std::string> nehmen(std::int64_t id);
    void leeren() { fragen_.clear(); }
    bool leer() const noexcept { return fragen_.empty(); }
    // Oldest first.
    const std::deque<Aussenfrage>& alle() const noexcept { return fragen_; }

private:
    std::deque<Aussenfrage> fragen_;
    std::int64_t naechste_ = 1;
};

// Reloads of a view after its web process ended. A page that takes its
// process down again and again would otherwise reload without end: at most
// `hoechstens` reloads fall within `zeitraum`; the next end in that time
// stops them, and the count starts afresh for a reload the user asks for.
class Neustartbremse {
public:
    using Zeit = std::chrono::steady_clock::time_point;
    static constexpr std::size_t hoechstens = 3;
    static constexpr std::chrono::seconds zeitraum{60};

    // Whether the view is to be reloaded after an end at `jetzt`.
    bool nochmal(Zeit jetzt);

private:
    std::deque<Zeit> neustarts_;
};

} // namespace kiv

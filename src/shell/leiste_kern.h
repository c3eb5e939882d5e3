// The top bar on demand, as a state machine without a clock or a display.
// In full-window mode with the cloud shown the top bar is out of sight; it
// comes back when the pointer rests at the top edge for a moment and goes
// again when the pointer has moved well below it for a little longer.
//
// The GTK code feeds it pointer positions (y measured from the top edge of
// the window's content, so 0 is the top row) and timer expiries, and carries
// out the `Schritte` it answers with: arm or cancel the two one-shot timers,
// lay out the views, report the window state first and lay out later.
#pragma once

#include "shell/fenster_kern.h"

#include <chrono>

namespace kiv {

struct LeistenZeiten {
    static constexpr std::chrono::milliseconds zeigen{250};  // pointer rests at the top
    static constexpr std::chrono::milliseconds weg{600};     // pointer stays below
    static constexpr std::chrono::milliseconds spaeter{200}; // re-layout after hiding
};

// What the caller must do; several may be set at once, in this order:
// cancel, arm, then lay out or report.
struct Schritte {
    bool zeigenUhrAbbrechen = false;
    bool wegUhrAbbrechen = false;
    bool zeigenUhrStellen = false; // one-shot, LeistenZeiten::zeigen
    bool wegUhrStellen = false;    // one-shot, LeistenZeiten::weg
    bool anordnen = false;         // lay out now (and report the state)
    bool melden = false;           // report the state now ...
    bool spaeterAnordnen = false;  // ... and call spaeterFaellig() after LeistenZeiten::spaeter
    bool operator==(const Schritte&) const = default;
};

class Leiste {
public:
    bool offen() const noexcept { return offen_; }
    bool zeigenUhrLaeuft() const noexcept { return zeigenUhr_; }
    bool wegUhrLaeuft() const noexcept { return wegUhr_; }

    // A pointer movement inside the window. `lage.leisteOffen` is ignored:
    // the machine's own state counts. Nothing happens unless full-window mode
    // and the cloud view are both on.
    Schritte mausBewegt(const Fensterlage& lage, double yVonOben);
    // The reveal timer fired; `yVonOben` is the pointer's position read now.
    Schritte zeigenUhrAbgelaufen(const Fensterlage& lage, double yVonOben);
    // The hide timer fired; `yVonOben` is the pointer's position read now.
    Schritte wegUhrAbgelaufen(const Fensterlage& lage, double yVonOben);
    // Opens or closes the bar; cancels both timers in any case. `ansichtDa`:
    // the local interface view exists.
    Schritte setzen(bool an, bool ansichtDa = true);
    // The delayed re-layout after closing is due: lay out only when the bar
    // is still closed (a reveal in between wins).
    bool spaeterFaellig() const noexcept { return !offen_; }
    // Leaving or entering full-window mode, or hiding the cloud view, closes
    // the bar at once without a report of its own (the caller lays out).
    void schliessenOhneMeldung() noexcept { offen_ = false; }

private:
    bool offen_ = false;
    bool zeigenUhr_ = false;
    bool wegUhr_ = false;
};

} // namespace kiv

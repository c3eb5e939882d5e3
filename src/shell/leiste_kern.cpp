#include "shell/leiste_kern.h"

namespace kiv {

namespace {

// The pointer must reach the very top to ask for the bar; once the reveal is
// pending, a little slack keeps an unsteady hand from losing it.
constexpr double zeigenZone = 4.0;
constexpr double zeigenZoneBeimAblauf = 8.0;
// The bar stays while the pointer is within this distance of the top: on the
// bar itself or just below it, where the bar's menus and the cloud's own
// header meet.
constexpr double wegLinie = kopfHoehe + 12.0;

bool kopfWeg(const Fensterlage& lage) {
    return lage.vollbild && lage.ruredAnzeigen;
}

} // namespace

Schritte Leiste::mausBewegt(const Fensterlage& lage, double yVonOben) {
    Schritte s;
    if (!kopfWeg(lage)) return s;
    if (offen_) {
        if (yVonOben <= wegLinie || lage.dropdownOffen) {
            s.wegUhrAbbrechen = wegUhr_;
            wegUhr_ = false;
        } else if (!wegUhr_) {
            s.wegUhrStellen = wegUhr_ = true;
        }
    } else {
        if (yVonOben > zeigenZone) {
            s.zeigenUhrAbbrechen = zeigenUhr_;
            zeigenUhr_ = false;
        } else if (!zeigenUhr_) {
            s.zeigenUhrStellen = zeigenUhr_ = true;
        }
    }
    return s;
}

Schritte Leiste::zeigenUhrAbgelaufen(const Fensterlage& lage, double yVonOben) {
    zeigenUhr_ = false;
    if (kopfWeg(lage) && yVonOben <= zeigenZoneBeimAblauf) return setzen(true);
    return {};
}

Schritte Leiste::wegUhrAbgelaufen(const Fensterlage& lage, double yVonOben) {
    wegUhr_ = false;
    if (!lage.dropdownOffen && yVonOben > wegLinie) return setzen(false);
    return {};
}

Schritte Leiste::setzen(bool an, bool ansichtDa) {
    Schritte s;
    s.zeigenUhrAbbrechen = zeigenUhr_;
    s.wegUhrAbbrechen = wegUhr_;
    zeigenUhr_ = wegUhr_ = false;
    if (offen_ == an || !ansichtDa) return s;
    offen_ = an;
    if (an) {
        s.anordnen = true;
    } else {
        // The interface animates the bar away first; only then may the cloud
        // cover it again.
        s.melden = true;
        s.spaeterAnordnen = true;
    }
    return s;
}

} // namespace kiv

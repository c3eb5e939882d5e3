#include "shell/fenster_kern.h"

#include "app/einstellungen.h"
#include "base/text.h"

#include <algorithm>

namespace kiv {

namespace {

// In full-window mode with the cloud shown, the cloud takes the whole window
// and the top bar exists only on demand.
bool kopfWeg(const Fensterlage& lage) {
    return lage.vollbild && lage.ruredAnzeigen;
}

} // namespace

Anordnung anordnung(const Fensterlage& lage, double breite, double hoehe) {
    Anordnung a;
    Rechteck ganz{0, 0, breite, hoehe};
    // A question must be seen, in full-window mode too, and may wait a
    // while: the cloud moves down rather than having its own header covered
    // until the user answers.
    const bool unterKopf = !kopfWeg(lage) || lage.frageOffen;
    const double oben = kopfHoehe + (lage.frageOffen ? frageHoehe : 0.0);
    a.rured = unterKopf ? Rechteck{0, oben, breite, std::max(hoehe - oben, 0.0)} : ganz;
    bool streifen = !unterKopf && lage.leisteOffen && !lage.dropdownOffen;
    a.oberflaeche = streifen ? Rechteck{0, 0, breite, kopfHoehe} : ganz;
    a.oberflaecheOben = lage.dropdownOffen || (!unterKopf && lage.leisteOffen);
    return a;
}

Json fensterZustand(const Fensterlage& lage) {
    return {{"vollbild", lage.vollbild},
            {"kopfweg", kopfWeg(lage)},
            {"leiste", lage.leisteOffen || lage.frageOffen}};
}

std::string zustandSkript(bool vollbild) {
    std::string v = vollbild ? "true" : "false";
    std::string n = vollbild ? "false" : "true";
    return "document.documentElement.classList.toggle('kiv-normal'," + n +
           ");window.postMessage({kiv:'fenster-zustand',max:" + v + ",vollbild:" + v +
           "},location.origin);";
}

Rechteck normalRahmenWaehlen(const std::optional<Rechteck>& gemerkt,
                             const std::optional<Rechteck>& bildschirm, const Rechteck& sichtbar) {
    Rechteck ziel = gemerkt.value_or(sichtbar);
    if (ziel.breite < mindestBreite || ziel.hoehe < mindestHoehe) return sichtbar;
    // A frame that covers the whole monitor is a full-window frame taken for
    // a normal one; restoring it would leave no visible difference.
    if (bildschirm && ziel == *bildschirm) return sichtbar;
    return ziel;
}

std::optional<Farbe> farbe(std::string_view text) {
    auto leer = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && leer(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && leer(text.back()))
        text.remove_suffix(1);
    if (text.starts_with('#')) text.remove_prefix(1);
    // Digits only: a general number reader would also take a sign or "0x".
    if (text.size() != 6) return std::nullopt;
    int kanal[3];
    for (int i = 0; i < 3; ++i) {
        int hoch = hexWert(text[2 * i]), tief = hexWert(text[2 * i + 1]);
        if (hoch < 0 || tief < 0) return std::nullopt;
        kanal[i] = hoch * 16 + tief;
    }
    return Farbe{kanal[0] / 255.0, kanal[1] / 255.0, kanal[2] / 255.0};
}

bool fensterBeimStartZeigen(bool alsAnmeldeobjekt, const Json& einstellungen) {
    if (!alsAnmeldeobjekt) return true;
    // Without a tray item a hidden window could not be reached at all.
    return alsBool(einstellungen, schluessel::fensterBeimAnmelden)
               .value_or(vorgabe::fensterBeimAnmelden) ||
           !menueleisteAn(einstellungen);
}

bool menueleisteAn(const Json& einstellungen) {
    return alsBool(einstellungen, schluessel::menueleiste).value_or(vorgabe::menueleiste);
}

} // namespace kiv

#include "clouds/navigation_kern.h"

#include "background/meldungen_kern.h"

#include <algorithm>
#include <span>

namespace kiv {

double zoomStufe(double jetzt, double schritt) {
    if (schritt == 0) return 1.0;
    return std::clamp(jetzt + schritt, 0.5, 3.0);
}

namespace {

using Liste = std::span<const std::string_view>;

// Compared exactly: the web view reports schemes in lower case.
bool enthaelt(Liste liste, std::string_view schema) {
    return std::find(liste.begin(), liste.end(), schema) != liste.end();
}

constexpr std::string_view oberflaechenSchemata[] = {"kiv"};
constexpr std::string_view inerteSchemata[] = {"about", "blob", "data"};
constexpr std::string_view externOberflaeche[] = {"https", "http", "mailto"};
constexpr std::string_view externRured[] = {"https", "http", "mailto", "tel"};
constexpr std::string_view externNeuesFenster[] = {"https", "http", "mailto"};
// Only these bring a response, at which the main frame is known.
constexpr std::string_view mitAntwort[] = {"https", "http"};

Navigationsurteil nachAussen(Liste liste, std::string_view schema) {
    return enthaelt(liste, schema) ? Navigationsurteil::Extern : Navigationsurteil::Abbrechen;
}

Navigationsurteil neuesFenster(const Navigationsfrage& f) {
    if (f.ansicht == Ansicht::Rured && gleicheRuredAdresse(f.url, f.adresse))
        return Navigationsurteil::InRuredLaden;
    return nachAussen(externNeuesFenster, f.schema);
}

Navigationsurteil imRured(const Navigationsfrage& f) {
    if (enthaelt(inerteSchemata, f.schema)) return Navigationsurteil::Erlauben;
    if (gleicheRuredAdresse(f.url, f.adresse)) return Navigationsurteil::Erlauben;
    // Embedded frames of other sites load, as long as the frame was not
    // sent there by a click or a form inside it.
    if (f.art == NavigationsArt::Sonstige) {
        if (f.rahmen == Rahmen::Unter) return Navigationsurteil::Erlauben;
        if (f.rahmen == Rahmen::Unbekannt) {
            if (enthaelt(mitAntwort, f.schema)) return Navigationsurteil::Erlauben;
            // No response will tell whether this was the main frame. Only
            // what the user started leaves for another program: an embedded
            // frame of another site must not launch one on its own.
            if (!f.nutzerGeste) return Navigationsurteil::Abbrechen;
        }
    }
    return nachAussen(externRured, f.schema);
}

} // namespace

Navigationsurteil navigationEntscheiden(const Navigationsfrage& f) {
    if (f.url.empty()) return Navigationsurteil::Abbrechen;
    if (f.neuesFenster) return neuesFenster(f);
    if (f.ansicht == Ansicht::Oberflaeche) {
        if (enthaelt(oberflaechenSchemata, f.schema)) return Navigationsurteil::Erlauben;
        return nachAussen(externOberflaeche, f.schema);
    }
    return imRured(f);
}

} // namespace kiv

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

Navigationsurteil nachAussen(Liste liste, const Navigationsfrage& f) {
    if (!enthaelt(liste, f.schema)) return Navigationsurteil::Abbrechen;
    // The interface is our own page. In the cloud view a request without a
    // gesture may come from an embedded frame of another site as it loads,
    // or from the cloud's own page after an asynchronous step: the user
    // tells which by answering.
    if (f.ansicht == Ansicht::Rured && !f.nutzerGeste) return Navigationsurteil::Nachfragen;
    return Navigationsurteil::Extern;
}

Navigationsurteil neuesFenster(const Navigationsfrage& f) {
    if (f.ansicht == Ansicht::Rured && gleicheRuredAdresse(f.url, f.adresse))
        return Navigationsurteil::InRuredLaden;
    return nachAussen(externNeuesFenster, f);
}

Navigationsurteil imRured(const Navigationsfrage& f) {
    if (enthaelt(inerteSchemata, f.schema)) return Navigationsurteil::Erlauben;
    if (gleicheRuredAdresse(f.url, f.adresse)) return Navigationsurteil::Erlauben;
    // Embedded frames of other sites load, as long as the frame was not
    // sent there by a click or a form inside it. Before the response the
    // frame is unknown; no response comes for the other schemes, and those
    // are decided as for the main frame.
    if (f.art == NavigationsArt::Sonstige) {
        if (f.rahmen == Rahmen::Unter) return Navigationsurteil::Erlauben;
        if (f.rahmen == Rahmen::Unbekannt && enthaelt(mitAntwort, f.schema))
            return Navigationsurteil::Erlauben;
    }
    return nachAussen(externRured, f);
}

} // namespace

Navigationsurteil navigationEntscheiden(const Navigationsfrage& f) {
    if (f.url.empty()) return Navigationsurteil::Abbrechen;
    if (f.neuesFenster) return neuesFenster(f);
    if (f.ansicht == Ansicht::Oberflaeche) {
        if (enthaelt(oberflaechenSchemata, f.schema)) return Navigationsurteil::Erlauben;
        return nachAussen(externOberflaeche, f);
    }
    return imRured(f);
}

std::int64_t Aussenfragen::stellen(std::string adresse) {
    for (const auto& frage : fragen_)
        if (frage.adresse == adresse) return frage.id;
    fragen_.push_back({naechste_++, std::move(adresse)});
    if (fragen_.size() > hoechstens) fragen_.pop_front();
    return fragen_.back().id;
}

std::optional<std::string> Aussenfragen::nehmen(std::int64_t id) {
    auto frage = std::find_if(fragen_.begin(), fragen_.end(),
                              [id](const Aussenfrage& f) { return f.id == id; });
    if (frage == fragen_.end()) return std::nullopt;
    std::string adresse = std::move(frage->adresse);
    fragen_.erase(frage);
    return adresse;
}

bool Neustartbremse::nochmal(Zeit jetzt) {
    while (!neustarts_.empty() && jetzt - neustarts_.front() >= zeitraum)
        neustarts_.pop_front();
    if (neustarts_.size() >= hoechstens) {
        neustarts_.clear();
        return false;
    }
    neustarts_.push_back(jetzt);
    return true;
}

} // namespace kiv

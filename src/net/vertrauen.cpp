#include "net/vertrauen.h"

#include <cctype>

namespace kiv {

std::string endpunktSchluessel(std::string_view host, int port) {
    std::string schluessel;
    schluessel.reserve(host.size() + 6);
    for (char c : host)
        schluessel += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return schluessel + ":" + std::to_string(port);
}

std::string fingerabdruckText(std::span<const std::uint8_t> sha256) {
    std::string text = hex(sha256, ":");
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::map<std::string, std::string> vertrauenslisteLesen(const std::optional<Json>& wert) {
    std::map<std::string, std::string> liste;
    if (!wert || !wert->is_object()) return liste;
    for (const auto& [schluessel, fp] : wert->items()) {
        if (!fp.is_string()) return {};
        liste[schluessel] = fp.get<std::string>();
    }
    return liste;
}

bool zertifikatAnnehmen(bool systemVertraut, const std::optional<std::string>& fingerabdruck,
                        const std::optional<std::string>& gepinnt) {
    if (systemVertraut) return true;
    return fingerabdruck && gepinnt && *fingerabdruck == *gepinnt;
}

} // namespace kiv

/*
 * Supports pinning a certificate to one endpoint: a normalised "host:port" key, the fingerprint's
 * text form, reading the stored pins, the accept decision and the message shown when a pinned
 * endpoint's certificate changed.
 */
#include "net/vertrauen.h"

#include "base/text.h"

namespace kiv {

std::string endpunktSchluessel(std::string_view host, int port) {
    // Example: "Example.ORG" and 443 give "example.org:443", so differently cased host names share
    // one pin.
    return kleinText(host) + ":" + std::to_string(port);
}

std::string fingerabdruckText(std::span<const std::uint8_t> sha256) {
    // The hex text is forced to upper case, so a stored fingerprint compares equal only in that
    // form.
    std::string text = hex(sha256, ":");
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::map<std::string, std::string> vertrauenslisteLesen(const std::optional<Json>& wert) {
    std::map<std::string, std::string> liste;
    if (!wert || !wert->is_object()) return liste;
    for (const auto& [schluessel, fp] : wert->items()) {
        // One non-string value discards the whole list, not just that entry.
        if (!fp.is_string()) return {};
        liste[schluessel] = fp.get<std::string>();
    }
    return liste;
}

bool zertifikatAnnehmen(bool systemVertraut, const std::optional<std::string>& fingerabdruck,
                        const std::optional<std::string>& gepinnt) {
    if (systemVertraut) return true;
    // A rejected certificate passes only when both fingerprints exist and match exactly; a missing
    // pin rejects.
    return fingerabdruck && gepinnt && *fingerabdruck == *gepinnt;
}

std::string zertifikatGewechseltText(std::string_view host, int port, std::string_view gesehen,
                                     std::string_view vertraut, bool englisch) {
    std::string endpunkt(host);
    // A host containing ":" is an IPv6 literal and gets brackets: "::1" and 8443 give
    // "[::1]:8443".
    if (endpunkt.find(':') != std::string::npos) endpunkt = "[" + endpunkt + "]";
    endpunkt += ":" + std::to_string(port);
    const std::string g(gesehen), v(vertraut);
    if (englisch)
        return "The certificate of " + endpunkt + " has changed. It now shows the fingerprint " +
               g + "; the trusted one is " + v +
               ". Trust it again only if you know that the server has a new certificate.";
    return "Das Zertifikat von " + endpunkt +
           " hat sich geändert. Es zeigt jetzt den "
           "Fingerabdruck " +
           g + ", vertraut ist " + v +
           ". Vertrauen Sie ihm nur erneut, wenn Sie wissen, dass der Server ein neues "
           "Zertifikat hat.";
}

} // namespace kiv

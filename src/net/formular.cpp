/*
 * Builds the encoded text that requests carry. prozentKodieren escapes single bytes,
 * formularKodieren joins escaped name=value pairs into a form body, and apiAdresse places a path
 * and an extra query under an API base that may already hold its own query or fragment.
 */
#include "net/formular.h"

namespace kiv {

std::string prozentKodieren(std::string_view text) {
    static constexpr char ziffern[] = "0123456789ABCDEF";
    std::string ergebnis;
    ergebnis.reserve(text.size());
    for (unsigned char c : text) {
        bool frei = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_' || c == '~';
        if (frei) {
            ergebnis += static_cast<char>(c);
        } else {
            ergebnis += '%';
            // The high nibble, then the low one, picks the two hex digits: a space (byte 0x20)
            // becomes %20, and a UTF-8 byte 0xC3 becomes %C3.
            ergebnis += ziffern[c >> 4];
            ergebnis += ziffern[c & 0x0f];
        }
    }
    return ergebnis;
}

std::string apiAdresse(std::string_view api, std::string_view pfad, std::string_view abfrage) {
    const auto ende = api.find_first_of("?#");
    std::string adresse(api.substr(0, ende));
    adresse += pfad;
    std::string frage;
    if (ende != std::string_view::npos && api[ende] == '?') {
        frage = api.substr(ende + 1);
        frage = frage.substr(0, frage.find('#'));
    }
    if (!abfrage.empty()) {
        if (!frage.empty()) frage += '&';
        frage += abfrage;
    }
    if (!frage.empty()) adresse += "?" + frage;
    return adresse;
}

std::string formularKodieren(const Kopfzeilen& felder) {
    std::string text;
    for (const auto& [name, wert] : felder) {
        if (!text.empty()) text += '&';
        text += prozentKodieren(name) + "=" + prozentKodieren(wert);
    }
    return text;
}

} // namespace kiv

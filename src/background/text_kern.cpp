#include "background/text_kern.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kiv {

bool istUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t laenge = 0;
        char32_t wert = 0, mindestens = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if ((byte & 0xe0) == 0xc0) {
            laenge = 2, wert = byte & 0x1f, mindestens = 0x80;
        } else if ((byte & 0xf0) == 0xe0) {
            laenge = 3, wert = byte & 0x0f, mindestens = 0x800;
        } else if ((byte & 0xf8) == 0xf0) {
            laenge = 4, wert = byte & 0x07, mindestens = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i < laenge) return false;
        for (std::size_t j = 1; j < laenge; ++j) {
            auto folge = static_cast<unsigned char>(text[i + j]);
            if ((folge & 0xc0) != 0x80) return false;
            wert = (wert << 6) | (folge & 0x3f);
        }
        if (wert < mindestens || wert > 0x10ffff || (wert >= 0xd800 && wert <= 0xdfff))
            return false;
        i += laenge;
    }
    return true;
}

std::size_t zeichenZahl(std::string_view text) {
    std::size_t zahl = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++zahl;
    return zahl;
}

std::string zahlText(const Json& zahl) {
    if (zahl.is_number_integer() || zahl.is_number_unsigned()) return zahl.dump();
    if (!zahl.is_number_float()) return {};
    double wert = zahl.get<double>();
    // The range check keeps the cast defined; 2^63 itself is excluded.
    if (wert == std::trunc(wert) && wert > -9.2233720368547758e18 && wert < 9.2233720368547758e18)
        return std::to_string(static_cast<long long>(wert));
    std::array<char, 64> puffer{};
    auto [ende, fehler] = std::to_chars(puffer.data(), puffer.data() + puffer.size(), wert);
    return fehler == std::errc{} ? std::string(puffer.data(), ende) : std::string{};
}

std::string kommazahlText(double zahl) {
    // Fixed notation of a double needs at most 309 digits before the point.
    std::array<char, 400> puffer{};
    auto [ende, fehler] =
        std::to_chars(puffer.data(), puffer.data() + puffer.size(), zahl, std::chars_format::fixed);
    return fehler == std::errc{} ? std::string(puffer.data(), ende) : std::string{};
}

std::string markupMaskiert(std::string_view text) {
    std::string aus;
    aus.reserve(text.size());
    for (char z : text) {
        switch (z) {
        case '&':
            aus += "&amp;";
            break;
        case '<':
            aus += "&lt;";
            break;
        case '>':
            aus += "&gt;";
            break;
        case '"':
            aus += "&quot;";
            break;
        case '\'':
            aus += "&apos;";
            break;
        default:
            aus += z;
        }
    }
    return aus;
}

} // namespace kiv

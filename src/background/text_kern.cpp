/*
 * Renders values as text for the background: it counts code points, prints JSON numbers and
 * doubles so that they read back exactly, and escapes markup characters. Number output avoids the
 * locale by using to_chars, and an empty string stands for a conversion that failed.
 */
#include "background/text_kern.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kiv {

std::size_t zeichenZahl(std::string_view text) {
    std::size_t zahl = 0;
    // Only bytes of the form 10xxxxxx are skipped, so "é" (C3 A9) counts as one; malformed UTF-8
    // is counted by the same rule.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++zahl;
    return zahl;
}

std::string zahlText(const Json& zahl) {
    // Integers are printed by dump directly and never pass through a double.
    if (zahl.is_number_integer() || zahl.is_number_unsigned()) return zahl.dump();
    if (!zahl.is_number_float()) return {};
    double wert = zahl.get<double>();
    // The range check keeps the cast defined; 2^63 itself is excluded.
    if (wert == std::trunc(wert) && wert > -9.2233720368547758e18 && wert < 9.2233720368547758e18)
        return std::to_string(static_cast<long long>(wert));
    // to_chars without a format gives the shortest text that reads back as the same double.
    std::array<char, 64> puffer{};
    auto [ende, fehler] = std::to_chars(puffer.data(), puffer.data() + puffer.size(), wert);
    return fehler == std::errc{} ? std::string(puffer.data(), ende) : std::string{};
}

std::string kommazahlText(double zahl) {
    // Fixed notation of a double needs at most 309 digits before the point.
    std::array<char, 400> puffer{};
    auto [ende, fehler] =
        std::to_chars(puffer.data(), puffer.data() + puffer.size(), zahl, std::chars_format::fixed);
    // A failed conversion yields an empty string, as in zahlText.
    return fehler == std::errc{} ? std::string(puffer.data(), ende) : std::string{};
}

std::string markupMaskiert(std::string_view text) {
    std::string aus;
    aus.reserve(text.size());
    // Works byte by byte: no byte of a multi-byte UTF-8 sequence is one of these ASCII characters,
    // so such sequences pass through unchanged.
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

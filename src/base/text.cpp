/*
 * Implements the shared text helpers on raw bytes without the locale: hex output, lenient
 * percent-decoding, a strict UTF-8 check and UTC timestamps.
 */
#include "base/text.h"

#include <array>

namespace kiv {

std::string hex(std::span<const std::uint8_t> bytes, std::string_view trenner) {
    static constexpr char ziffern[] = "0123456789abcdef";
    std::string text;
    // Reserves one separator per byte, one more than needed: three bytes joined with ":" give
    // "ab:cd:ef", 8 of 9 reserved.
    text.reserve(bytes.size() * (2 + trenner.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) text += trenner;
        text += ziffern[bytes[i] >> 4];
        text += ziffern[bytes[i] & 0x0f];
    }
    return text;
}

Prozentdekodiert prozentEntschluesseln(std::string_view text) {
    Prozentdekodiert e;
    e.text.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // i + 2 < size ensures that both digits exist, so "%4" at the end is not decoded.
            const int hoch = i + 2 < text.size() ? hexWert(text[i + 1]) : -1;
            const int tief = i + 2 < text.size() ? hexWert(text[i + 2]) : -1;
            if (hoch >= 0 && tief >= 0) {
                // "%2F" gives 2*16+15 = 47, the byte "/".
                e.text.push_back(static_cast<char>(hoch * 16 + tief));
                i += 2;
                continue;
            }
            // The "%" itself is then copied: "50%" stays "50%" with gueltig false.
            e.gueltig = false;
        }
        e.text.push_back(text[i]);
    }
    return e;
}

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
        // A sequence cut off by the end of the text is invalid.
        if (text.size() - i < laenge) return false;
        for (std::size_t j = 1; j < laenge; ++j) {
            auto folge = static_cast<unsigned char>(text[i + j]);
            if ((folge & 0xc0) != 0x80) return false;
            wert = (wert << 6) | (folge & 0x3f);
        }
        // C0 80 decodes to 0, below 0x80, and is therefore overlong; ED A0 80 decodes to 0xD800, a
        // surrogate.
        if (wert < mindestens || wert > 0x10ffff || (wert >= 0xd800 && wert <= 0xdfff))
            return false;
        i += laenge;
    }
    return true;
}

std::string isoZeit(std::time_t zeit) {
    std::tm teile{};
    // Converts in UTC regardless of TZ; when gmtime_r fails, the result is empty.
    if (!gmtime_r(&zeit, &teile)) return {};
    std::array<char, 32> puffer{};
    // strftime returns 0 when the text does not fit, which yields an empty string.
    auto laenge = std::strftime(puffer.data(), puffer.size(), "%Y-%m-%dT%H:%M:%SZ", &teile);
    return std::string(puffer.data(), laenge);
}

} // namespace kiv

// Small pure text helpers that every part shares: ASCII letter case, hex
// digits, percent-decoding, UTF-8 and the ISO time of records. Hosts,
// schemes, tokens and digests are ASCII; the user's locale must never
// change how they are spelled or compared.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

namespace kiv {

inline char klein(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string kleinText(std::string_view text) {
    std::string ergebnis(text);
    for (char& c : ergebnis)
        c = klein(c);
    return ergebnis;
}

// The value of a hexadecimal digit in either case; -1 for anything else.
inline int hexWert(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = klein(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Each byte as two lower-case hexadecimal digits, joined with `trenner`.
std::string hex(std::span<const std::uint8_t> bytes, std::string_view trenner = "");

struct Prozentdekodiert {
    std::string text;
    bool gueltig = true; // every "%" began an escape of two hex digits
};

// Percent-decoding that keeps a "%" without two hexadecimal digits as it
// is and says so in `gueltig`.
Prozentdekodiert prozentEntschluesseln(std::string_view text);

// True for well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF).
bool istUtf8(std::string_view text);

// ISO 8601 in UTC with "Z", whole seconds: 2024-05-01T09:30:00Z.
std::string isoZeit(std::time_t zeit);

} // namespace kiv

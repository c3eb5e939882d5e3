// Letter case of ASCII text. Hosts, schemes, tokens and digests are ASCII;
// the user's locale must never change how they are spelled or compared.
#pragma once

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

} // namespace kiv

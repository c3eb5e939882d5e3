// What the targets share: stopping at a broken promise with the promise
// named, the ways the fuzzer's bytes are put into an answer, and the check
// of an address that a web view is going to load.
#pragma once

#include "net/pruefung.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// The expression and its line go to the finding's log, so a crash file
// says which promise it broke without a debugger.
#define VERSPROCHEN(bedingung)                                                                     \
    ((bedingung) ? void() : ::kivfuzz::gebrochen(#bedingung, __FILE__, __LINE__))

namespace kivfuzz {

[[noreturn]] inline void gebrochen(const char* was, const char* datei, int zeile) {
    std::fprintf(stderr, "broken promise at %s:%d: %s\n", datei, zeile, was);
    std::abort();
}

inline std::string_view alsText(const std::uint8_t* daten, std::size_t groesse) {
    return {reinterpret_cast<const char*>(daten), groesse};
}

// The bytes as one JSON text value. Bytes that are not UTF-8 become U+FFFD,
// so every input still yields a well-formed answer that reaches the members
// behind the parser.
inline std::string textWert(std::string_view bytes) {
    return kiv::Json(std::string(bytes)).dump(-1, ' ', false, kiv::Json::error_handler_t::replace);
}

// The bytes as they are, between a fixed beginning and end: the fuzzer
// writes one member's value (of any type) or a list's elements directly.
inline std::string eingesetzt(std::string_view vor, std::string_view bytes, std::string_view nach) {
    std::string text;
    text.reserve(vor.size() + bytes.size() + nach.size());
    text.append(vor).append(bytes).append(nach);
    return text;
}

inline bool beginntOhneFall(std::string_view text, std::string_view anfang) {
    if (text.size() < anfang.size()) return false;
    for (std::size_t i = 0; i < anfang.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != anfang[i]) return false;
    }
    return true;
}

// An address that the cloud view may load: absolute http or https, no
// white space or control character (a web view drops or trims those, so it
// would read another address than we checked), and a host part that a
// browser ends where our reader ends it. Browsers take "\" for "/" in http
// addresses, so a "\" before the path would make them see another host.
inline bool ladbareAdresse(std::string_view url) {
    if (!beginntOhneFall(url, "https://") && !beginntOhneFall(url, "http://")) return false;
    for (char c : url) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return false;
    }
    auto rest = url.substr(url.find("://") + 3);
    auto autoritaet = rest.substr(0, rest.find_first_of("/?#"));
    if (autoritaet.find('\\') != std::string_view::npos) return false;
    auto gelesen = kiv::basis(url);
    return gelesen && !gelesen->httpsAngenommen && !gelesen->host.empty();
}

} // namespace kivfuzz

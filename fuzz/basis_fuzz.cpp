// Typed addresses and server answers: whatever arrives, reading it must not
// crash, and an address that is accepted must be one that can safely become
// part of a request address and read back to itself.
#include "net/pruefung.h"

#include <cstdlib>
#include <string_view>

namespace {

void pruefe(bool bedingung) {
    if (!bedingung) std::abort();
}

void basisPruefen(std::string_view text) {
    auto b = kiv::basis(text);
    if (!b) return;
    pruefe(b->schema == "https" || b->schema == "http");
    pruefe(!b->host.empty());
    for (char c : b->host) {
        pruefe(!(c >= 'A' && c <= 'Z'));
        pruefe(c != '/' && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' &&
               c != '\f' && c != '\0');
    }
    pruefe(!b->pfad.ends_with('/'));
    auto url = b->url();
    pruefe(url.starts_with(b->schema + "://"));
    pruefe(!url.ends_with('/'));
    auto wieder = kiv::basis(url);
    pruefe(wieder.has_value());
    pruefe(wieder->url() == url);
    pruefe(!wieder->httpsAngenommen);
    // The reply must reach the interface as JSON, not as "null".
    auto antwort = kiv::pruefErgebnis(url, b->host, kiv::ergebnis::Dns{});
    pruefe(kiv::jsonText(antwort) != "null");
}

void statusPruefen(std::string_view koerper) {
    if (auto status = kiv::ruredStatus(200, koerper)) {
        auto antwort =
            kiv::pruefErgebnis("https://h", "h", kiv::ergebnis::Rured{*status, "https://h"});
        pruefe(antwort["ok"] == true);
        for (auto schluessel : {"name", "version", "instanz", "login", "loginFlow", "apiBasis"})
            pruefe(antwort[schluessel].is_string());
        pruefe(antwort["eingerichtet"].is_boolean());
        pruefe(!antwort.contains("unverschluesselt"));
    }
    kiv::nextcloudStatus(200, koerper);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    std::string_view text(reinterpret_cast<const char*>(daten), groesse);
    basisPruefen(text);
    statusPruefen(text);
    return 0;
}

// The address check as plain functions: reading a typed address, judging the
// server's status answers, and the result object the interface receives.
// The network part (requests, name lookup) lives in Pruefer.
#pragma once

#include "store/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kiv {

// A typed address, normalised: scheme and host in lower case, no user,
// password, query or fragment, the removable path endings cut off.
struct Basis {
    std::string schema;           // "https" or "http"
    std::string host;             // lower case; an IPv6 address without brackets
    std::optional<int> port;      // as typed; none when the address has none
    std::string pfad;             // keeps its own case; never ends in "/"
    bool httpsAngenommen = false; // the text had no "://"

    // The absolute address, every "/" at its end removed (IPv6 in brackets).
    std::string url() const;
};

// The address in the text, or nothing when it is not a usable http(s)
// address.
std::optional<Basis> basis(std::string_view text);

// True for an IPv4 address, or an IPv6 address with or without brackets.
bool istIP(std::string_view host);

// The outcome of one server probe.
namespace ergebnis {
struct Rured {
    Json status;          // the server app's status object
    std::string apiBasis; // base, or base + "/index.php"
};
struct KeineRured {
    int http;
    bool nextcloud;
};
struct Verbindung {
    std::string text;
};
struct Zertifikat {
    std::string host;
    int port;
    std::optional<std::string> fingerabdruck;
    std::string text;
};
struct Dns {};
} // namespace ergebnis
using Ergebnis = std::variant<ergebnis::Rured, ergebnis::KeineRured, ergebnis::Verbindung,
                              ergebnis::Zertifikat, ergebnis::Dns>;

// The server app's status object when the answer is one: status 200, a JSON
// object, "produkt" the text "kiv-cloud", "api" a number greater than 0.
std::optional<Json> ruredStatus(int status, std::string_view koerper);

// True when Nextcloud's status page answered: status 200, a JSON object
// with "productname", or with both "installed" and "versionstring".
bool nextcloudStatus(int status, std::string_view koerper);

// A failure's text for the user: description, " (", code, ")".
std::string meldung(std::string_view beschreibung, int code);

// The result object for a text that is no usable address (stage 1):
// "leer" for nothing but spaces and tabs, else "unlesbar".
Json eingabeFehler(std::string_view text);

// The result object of a check that got past stage 1. `basisText` and
// `host` are what the check started with (or the http address it retried
// with); `unverschluesselt` is true when that address begins with "http://".
Json pruefErgebnis(const std::string& basisText, const std::string& host, const Ergebnis& ergebnis);

} // namespace kiv

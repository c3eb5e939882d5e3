#include "net/pruefung.h"

#include "base/text.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstdint>
#include <netinet/in.h>

namespace kiv {

namespace {

constexpr std::string_view leerraum = " \t\n\r\v\f";

// Checked in list order, pass after pass, so "/Ordner/index.php/login/"
// loses all three endings.
constexpr std::array<std::string_view, 6> pfadEnden = {"/",      "/api/status", "/login/v2",
                                                       "/login", "/index.php",  "/status.php"};

bool gleichOhneFall(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (klein(a[i]) != klein(b[i])) return false;
    return true;
}

// The size check comes first, so substr is only called on a text long enough to hold the prefix.
bool beginntOhneFall(std::string_view text, std::string_view anfang) {
    return text.size() >= anfang.size() && gleichOhneFall(text.substr(0, anfang.size()), anfang);
}

// The size check comes first, so text.size() - ende.size() cannot wrap around to a huge offset.
bool endetOhneFall(std::string_view text, std::string_view ende) {
    return text.size() >= ende.size() &&
           gleichOhneFall(text.substr(text.size() - ende.size()), ende);
}

// A text of nothing but whitespace gives an empty view. Otherwise the result runs from the first
// to the last non-whitespace character, so "  a b \n" gives "a b".
std::string_view getrimmt(std::string_view text) {
    auto anfang = text.find_first_not_of(leerraum);
    if (anfang == std::string_view::npos) return {};
    return text.substr(anfang, text.find_last_not_of(leerraum) - anfang + 1);
}

bool adresseDerFamilie(int familie, std::string_view text) {
    // inet_pton reads up to the first NUL; "::1\0x" must not pass as "::1".
    if (text.find('\0') != std::string_view::npos) return false;
    // The buffer is sized for in6_addr, which is large enough for an address of either family.
    std::array<unsigned char, sizeof(in6_addr)> puffer{};
    return inet_pton(familie, std::string(text).c_str(), puffer.data()) == 1;
}

// The host goes into request addresses and endpoint keys. A character that
// ends a host, starts a port, user or path, or that a later parser reads
// differently would let the typed text name one server here and another
// there, so such a host is refused instead of being repaired.
bool hostZeichenVerboten(unsigned char c) {
    // The test c <= 0x20 covers the control characters and the space. Bytes from 0x80 up are let
    // through, so UTF-8 host names that passed istUtf8 are kept.
    constexpr std::string_view verboten = "#%/:<>?@[\\]^|";
    return c <= 0x20 || c == 0x7f || verboten.find(static_cast<char>(c)) != std::string_view::npos;
}

bool hostGueltig(std::string_view host) {
    if (host.empty() || !istUtf8(host)) return false;
    for (char c : host)
        if (hostZeichenVerboten(static_cast<unsigned char>(c))) return false;
    return true;
}

// Digits only, at most 65535; nothing after the ":" means no port.
bool portLesen(std::string_view text, std::optional<int>& port) {
    port.reset();
    if (text.empty()) return true;
    int wert = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // The limit is checked after every digit, so wert stays below 655360 and no number of
        // digits can overflow int. Leading zeros are accepted ("08080" gives 8080), and so is "0".
        wert = wert * 10 + (c - '0');
        if (wert > 65535) return false;
    }
    port = wert;
    return true;
}

std::string pfadGekuerzt(std::string_view pfad) {
    bool gekuerzt = true;
    // The list is scanned again until a whole pass removes nothing. In the first pass,
    // "/Ordner/index.php/login/" loses "/", then "/login", then "/index.php"; the second pass
    // finds nothing more, leaving "/Ordner". A path of just "/" becomes empty.
    while (gekuerzt) {
        gekuerzt = false;
        for (auto ende : pfadEnden) {
            if (endetOhneFall(pfad, ende)) {
                pfad.remove_suffix(ende.size());
                gekuerzt = true;
            }
        }
    }
    return std::string(pfad);
}

// What RFC 3986 allows in a path segment, and "/".
bool pfadZeichenErlaubt(char c) {
    constexpr std::string_view zeichen = "-._~!$&'()*+,;=:@/";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           zeichen.find(c) != std::string_view::npos;
}

// Only what would make the address invalid is escaped; escapes the user
// typed stay as they are, so the address reads back unchanged.
std::string pfadKodiert(std::string_view pfad) {
    static constexpr char ziffern[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(pfad.size());
    for (std::size_t i = 0; i < pfad.size(); ++i) {
        char c = pfad[i];
        // An escape is only kept when two hex digits follow the "%". So "/a b%2F%zz" becomes
        // "/a%20b%2F%25zz", and each byte of a UTF-8 "ä" becomes %C3 and %A4.
        bool escape = c == '%' && i + 2 < pfad.size() && hexWert(pfad[i + 1]) >= 0 &&
                      hexWert(pfad[i + 2]) >= 0;
        if (pfadZeichenErlaubt(c) || escape) {
            text += c;
            continue;
        }
        auto byte = static_cast<unsigned char>(c);
        text += '%';
        text += ziffern[byte >> 4];
        text += ziffern[byte & 0x0f];
    }
    return text;
}

// authority = [userinfo "@"] host [":" port], host possibly "[" IPv6 "]".
bool autoritaetLesen(std::string_view autoritaet, Basis& basis) {
    // Browsers read a backslash as "/" in http(s) addresses, so for them the host
    // would end there; refused, so that no reader sees another host.
    if (autoritaet.find('\\') != std::string_view::npos) return false;
    // The last "@" ends the user part, as browsers read it.
    if (auto at = autoritaet.rfind('@'); at != std::string_view::npos)
        autoritaet.remove_prefix(at + 1);
    std::string_view host;
    std::string_view port;
    if (autoritaet.starts_with('[')) {
        auto zu = autoritaet.find(']');
        if (zu == std::string_view::npos) return false;
        // The host is what lies between the brackets. After "]" only ":" and a port may follow, so
        // "[::1]x" is refused while "[::1]:" means no port.
        host = autoritaet.substr(1, zu - 1);
        auto rest = autoritaet.substr(zu + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        if (!rest.empty()) port = rest.substr(1);
        if (!adresseDerFamilie(AF_INET6, host)) return false;
    } else {
        // The first ":" splits host from port, since a host may not contain one. "a:1:2" leaves
        // "1:2" as the port, which portLesen refuses.
        auto doppelpunkt = autoritaet.find(':');
        host = autoritaet.substr(0, doppelpunkt);
        if (doppelpunkt != std::string_view::npos) port = autoritaet.substr(doppelpunkt + 1);
        if (!hostGueltig(host)) return false;
    }
    if (!portLesen(port, basis.port)) return false;
    basis.host = kleinText(host);
    return true;
}

// scheme "://" authority path ["?" query] ["#" fragment]
std::optional<Basis> zerlegt(std::string_view url) {
    auto trenner = url.find("://");
    if (trenner == std::string_view::npos) return std::nullopt;
    Basis basis;
    basis.schema = kleinText(url.substr(0, trenner));
    if (basis.schema != "https" && basis.schema != "http") return std::nullopt;
    auto rest = url.substr(trenner + 3);
    // The authority ends at the first "/", "?" or "#", or at the end of the text when none of them
    // appears.
    auto autoritaetEnde = std::min(rest.find_first_of("/?#"), rest.size());
    if (!autoritaetLesen(rest.substr(0, autoritaetEnde), basis)) return std::nullopt;
    rest.remove_prefix(autoritaetEnde);
    // Query and fragment are dropped. Only the path before them is kept and then shortened.
    basis.pfad = pfadGekuerzt(rest.substr(0, rest.find_first_of("?#")));
    return basis;
}

// A sign-in or API address from the server replaces the default only when
// it is an absolute http(s) address with a usable host, and never turns
// https into http: the API address is sent the app password, the sign-in
// page is where the user types one.
std::optional<std::string> serverAdresse(const Json& status, std::string_view schluessel,
                                         const std::string& apiBasis) {
    auto wert = alsText(status, schluessel);
    if (!wert) return std::nullopt;
    // Any space or control character refuses the whole address instead of cutting it short.
    for (char c : *wert) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return std::nullopt;
    }
    bool https = beginntOhneFall(*wert, "https://");
    if (!https && !beginntOhneFall(*wert, "http://")) return std::nullopt;
    if (!https && beginntOhneFall(apiBasis, "https://")) return std::nullopt;
    // The address must also pass the same scheme and host rules as typed text. It is still
    // returned exactly as the server sent it.
    if (!zerlegt(*wert)) return std::nullopt;
    return wert;
}

// Each kind of number is read in its own type, so the sign test never converts between them. The
// values 1 and 0.5 pass; 0, -1 and the string "1" do not.
bool positiveZahl(const Json& wert) {
    if (wert.is_number_unsigned()) return wert.get<std::uint64_t>() > 0;
    if (wert.is_number_integer()) return wert.get<std::int64_t>() > 0;
    if (wert.is_number_float()) return wert.get<double>() > 0;
    return false;
}

template <class... F>
struct Faelle : F... {
    using F::operator()...;
};
// Lets Faelle{...} work out its base types from the lambdas it is given.
template <class... F>
Faelle(F...) -> Faelle<F...>;

void ruredEintragen(Json& antwort, const ergebnis::Rured& rured, const std::string& basisText) {
    const Json& status = rured.status;
    const std::string& api = rured.apiBasis;
    antwort["ok"] = true;
    antwort["stufe"] = 4;
    antwort["name"] = alsText(status, "name").value_or("KIV Rured");
    antwort["version"] = alsText(status, "version").value_or("");
    antwort["instanz"] = alsText(status, "instanz").value_or("");
    antwort["eingerichtet"] = alsBool(status, "eingerichtet").value_or(true);
    antwort["login"] = serverAdresse(status, "login", api).value_or(api + "/login");
    antwort["loginFlow"] = serverAdresse(status, "login_flow", api).value_or(api + "/login/v2");
    antwort["apiBasis"] = serverAdresse(status, "api_basis", api).value_or(api + "/api");
    antwort["start"] = api + "/";
    if (basisText.starts_with("http://")) antwort["unverschluesselt"] = true;
}

} // namespace

std::string Basis::url() const {
    std::string text = schema + "://";
    text += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port) text += ":" + std::to_string(*port);
    text += pfadKodiert(pfad);
    while (text.ends_with('/'))
        text.pop_back();
    return text;
}

std::optional<Basis> basis(std::string_view text) {
    text = getrimmt(text);
    if (text.empty()) return std::nullopt;
    bool angenommen = text.find("://") == std::string_view::npos;
    auto ergebnis = zerlegt(angenommen ? "https://" + std::string(text) : std::string(text));
    if (ergebnis) ergebnis->httpsAngenommen = angenommen;
    return ergebnis;
}

bool istIP(std::string_view host) {
    if (adresseDerFamilie(AF_INET, host)) return true;
    // One bracket is stripped from each end if present. This lets both "[::1]" and "::1" count as
    // IPv6.
    if (host.starts_with('[')) host.remove_prefix(1);
    if (host.ends_with(']')) host.remove_suffix(1);
    return adresseDerFamilie(AF_INET6, host);
}

std::optional<Json> ruredStatus(int status, std::string_view koerper) {
    if (status != 200) return std::nullopt;
    auto objekt = jsonObjekt(koerper);
    // A missing "produkt" also fails this comparison, so the answer is refused.
    if (!objekt || alsText(*objekt, "produkt") != "kiv-cloud") return std::nullopt;
    auto api = objekt->find("api");
    if (api == objekt->end() || !positiveZahl(*api)) return std::nullopt;
    return objekt;
}

bool nextcloudStatus(int status, std::string_view koerper) {
    if (status != 200) return false;
    auto objekt = jsonObjekt(koerper);
    if (!objekt) return false;
    return objekt->contains("productname") ||
           (objekt->contains("installed") && objekt->contains("versionstring"));
}

std::string meldung(std::string_view beschreibung, int code) {
    return std::string(beschreibung) + " (" + std::to_string(code) + ")";
}

Json eingabeFehler(std::string_view text) {
    // Only spaces and tabs count as empty here. Any other text that could not be read is
    // "unlesbar".
    bool leer = text.find_first_not_of(" \t") == std::string_view::npos;
    return {{"ok", false}, {"stufe", 1}, {"fehler", leer ? "leer" : "unlesbar"}};
}

Json pruefErgebnis(const std::string& basisText, const std::string& host,
                   const Ergebnis& ergebnis) {
    // Every result carries the address and host that were checked. The stage is 2 for a name
    // failure, 3 for a failed connection or certificate, and 4 once a server answered.
    Json antwort = {{"basis", basisText}, {"host", host}};
    std::visit(Faelle{
                   [&](const ergebnis::Rured& r) { ruredEintragen(antwort, r, basisText); },
                   [&](const ergebnis::KeineRured& k) {
                       antwort["ok"] = false;
                       antwort["stufe"] = 4;
                       antwort["fehler"] = k.nextcloud ? "nextcloud" : "keineRured";
                       antwort["http"] = k.http;
                   },
                   [&](const ergebnis::Verbindung& v) {
                       antwort["ok"] = false;
                       antwort["stufe"] = 3;
                       antwort["fehler"] = "verbindung";
                       antwort["text"] = v.text;
                   },
                   [&](const ergebnis::Zertifikat& z) {
                       antwort["ok"] = false;
                       antwort["stufe"] = 3;
                       antwort["fehler"] = "zertifikat";
                       antwort["text"] = z.text;
                       antwort["zertHost"] = z.host;
                       antwort["zertPort"] = z.port;
                       // When no fingerprint was recorded for the endpoint, the field holds an
                       // empty string rather than being left out.
                       antwort["fingerabdruck"] = z.fingerabdruck.value_or("");
                   },
                   [&](const ergebnis::Dns&) {
                       antwort["ok"] = false;
                       antwort["stufe"] = 2;
                       antwort["fehler"] = "dns";
                   },
               },
               ergebnis);
    return antwort;
}

} // namespace kiv

/*
 * Reads the notification poll's stored mark and answer, and turns poll entries and backup results
 * into plain notifications. It also decides whether a clicked link may open in the cloud view. The
 * poll path is meldungsMarke for "seit", then meldungenLesen, then neueMarke for the mark to store
 * and anzuzeigendeMeldungen with meldungAusEintrag for what to show. The link path splits both
 * addresses into parts, resolves the link against the cloud address with RFC 3986 reference
 * resolution, keeps only http(s), and compares lower-cased host and port.
 */
#include "background/meldungen_kern.h"

#include "app/einstellungen.h"
#include "app/konstanten.h"
#include "background/text_kern.h"
#include "base/text.h"
#include "net/pruefung.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace kiv {

namespace {

// A number with its fraction cut, when the integer fits; a number beyond
// that range counts as no number rather than wrapping into a wrong mark.
std::optional<std::int64_t> abgeschnitten(const Json* wert) {
    // A missing member, or a string such as "5", gives nothing, and callers fall back to their own
    // default.
    if (!wert || !wert->is_number()) return std::nullopt;
    if (!wert->is_number_float()) return ganzzahl(*wert);
    double zahl = std::trunc(wert->get<double>());
    // -2^63 fits, 2^63 does not.
    if (!(zahl >= -9.2233720368547758e18 && zahl < 9.2233720368547758e18)) return std::nullopt;
    return static_cast<std::int64_t>(zahl);
}

// Returns null both for a non-object and for a missing key, so its result can go straight into
// abgeschnitten or alsText-like checks.
const Json* mitglied(const Json& objekt, std::string_view schluessel) {
    if (!objekt.is_object()) return nullptr;
    auto it = objekt.find(schluessel);
    return it == objekt.end() ? nullptr : &*it;
}

// An address split the RFC 3986 way (Appendix B).
struct Url {
    std::optional<std::string> schema; // lower case
    std::optional<std::string> autoritaet;
    std::string pfad;
    // Absent and empty parts are kept apart: "a?" has an empty query and "a" has none, and text()
    // writes them back differently.
    std::optional<std::string> anfrage, fragment;

    // Joins the parts in the order scheme, authority, path, query, fragment, so a parsed address
    // comes back as written apart from the lower-cased scheme.
    std::string text() const {
        std::string ergebnis;
        if (schema) ergebnis += *schema + ":";
        if (autoritaet) ergebnis += "//" + *autoritaet;
        ergebnis += pfad;
        if (anfrage) ergebnis += "?" + *anfrage;
        if (fragment) ergebnis += "#" + *fragment;
        return ergebnis;
    }
};

struct HostPort {
    std::string host; // lower case, an IPv6 address without brackets
    int port = 0;     // 0 when the address names none
};

// The first character must be a letter, so "1http" is not a scheme and its text stays part of the
// path.
bool istSchema(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

std::optional<HostPort> hostPort(std::string_view autoritaet) {
    // Browsers end the host at a "\" as at a "/": for them
    // "https://evil.test\@cloud.example" goes to evil.test, however the part
    // after the "@" reads here.
    if (autoritaet.find('\\') != std::string_view::npos) return std::nullopt;
    // Only the last "@" counts: in "u@x@host:80" the user part is dropped and the host is "host".
    if (auto at = autoritaet.rfind('@'); at != std::string_view::npos)
        autoritaet.remove_prefix(at + 1);
    HostPort ergebnis;
    std::string_view port;
    if (autoritaet.starts_with('[')) {
        auto ende = autoritaet.find(']');
        if (ende == std::string_view::npos) return std::nullopt;
        ergebnis.host = kleinText(autoritaet.substr(1, ende - 1));
        // Brackets hold an IPv6 address and nothing else; a web view loads
        // no "https://[cloud.example]".
        if (ergebnis.host.find(':') == std::string::npos || !istIP(ergebnis.host))
            return std::nullopt;
        // After "]" only nothing or ":port" may follow, so "[::1]x" is rejected.
        auto rest = autoritaet.substr(ende + 1);
        if (!rest.empty() && !rest.starts_with(':')) return std::nullopt;
        if (!rest.empty()) port = rest.substr(1);
    } else {
        // Without brackets the first colon splits host from port, so "Cloud.Example:8080" gives
        // host "cloud.example" and port "8080". An empty authority gives an empty host and port 0.
        auto doppelpunkt = autoritaet.find(':');
        ergebnis.host = kleinText(autoritaet.substr(0, doppelpunkt));
        if (doppelpunkt != std::string_view::npos) port = autoritaet.substr(doppelpunkt + 1);
    }
    // At most five digits, so the sum below cannot overflow an int. "99999" passes the loop and
    // fails the 65535 check. A bare "host:" leaves port 0, the same as no port.
    if (port.size() > 5) return std::nullopt;
    for (char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        ergebnis.port = ergebnis.port * 10 + (c - '0');
    }
    if (ergebnis.port > 65535) return std::nullopt;
    return ergebnis;
}

std::optional<Url> zerlegen(std::string_view text) {
    // Space and control characters make no URL; they would also let a link
    // read differently here than in the web view.
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return std::nullopt;
    }
    Url url;
    // A scheme is taken only when ":" comes before any "/", "?" or "#": "a/b:c" has none, and
    // "1a:b" keeps its whole text as the path.
    auto trenner = text.find_first_of(":/?#");
    if (trenner != std::string_view::npos && text[trenner] == ':' &&
        istSchema(text.substr(0, trenner))) {
        url.schema = kleinText(text.substr(0, trenner));
        text.remove_prefix(trenner + 1);
    }
    if (text.starts_with("//")) {
        auto ende = text.find_first_of("/?#", 2);
        if (ende == std::string_view::npos) ende = text.size();
        url.autoritaet = std::string(text.substr(2, ende - 2));
        // A malformed authority fails the whole parse instead of being read as a path.
        if (!hostPort(*url.autoritaet)) return std::nullopt;
        text.remove_prefix(ende);
    }
    // The fragment is cut first, so a "?" inside it stays there: "p#a?b" has fragment "a?b" and no
    // query.
    if (auto raute = text.find('#'); raute != std::string_view::npos) {
        url.fragment = std::string(text.substr(raute + 1));
        text = text.substr(0, raute);
    }
    if (auto frage = text.find('?'); frage != std::string_view::npos) {
        url.anfrage = std::string(text.substr(frage + 1));
        text = text.substr(0, frage);
    }
    url.pfad = std::string(text);
    return url;
}

// RFC 3986, 5.2.4.
std::string punkteEntfernen(std::string_view eingabe) {
    std::string ausgabe;
    // Drops the last output segment together with its slash; on empty output nothing is dropped.
    auto letztesEntfernen = [&ausgabe] {
        auto schnitt = ausgabe.rfind('/');
        ausgabe.erase(schnitt == std::string::npos ? 0 : schnitt);
    };
    while (!eingabe.empty()) {
        // Leading "../" and "./" are discarded, so a path can never climb above its root.
        if (eingabe.starts_with("../")) {
            eingabe.remove_prefix(3);
        } else if (eingabe.starts_with("./")) {
            eingabe.remove_prefix(2);
        } else if (eingabe.starts_with("/./")) {
            eingabe.remove_prefix(2);
        } else if (eingabe == "/.") {
            eingabe = "/";
        } else if (eingabe.starts_with("/../")) {
            // Example: for "/a/b/../c" the output is "/a/b" when "/../c" is reached; input becomes
            // "/c", output "/a", and the result is "/a/c".
            eingabe.remove_prefix(3);
            letztesEntfernen();
        } else if (eingabe == "/..") {
            eingabe = "/";
            letztesEntfernen();
        } else if (eingabe == "." || eingabe == "..") {
            eingabe = {};
        } else {
            // Otherwise the first segment moves to the output with its leading slash, up to but
            // not including the next slash.
            auto ende = eingabe.find('/', 1);
            if (ende == std::string_view::npos) ende = eingabe.size();
            ausgabe += eingabe.substr(0, ende);
            eingabe.remove_prefix(ende);
        }
    }
    return ausgabe;
}

// RFC 3986, 5.2.2, with a base that has a scheme.
Url aufloesen(const Url& bezug, const Url& basis) {
    // A reference with its own scheme is used as it is, apart from dot removal.
    if (bezug.schema) {
        Url ziel = bezug;
        ziel.pfad = punkteEntfernen(bezug.pfad);
        return ziel;
    }
    Url ziel;
    ziel.schema = basis.schema;
    ziel.fragment = bezug.fragment;
    // A reference such as "//other.test/x" keeps only the base's scheme; the host check afterwards
    // decides whether it is accepted.
    if (bezug.autoritaet) {
        ziel.autoritaet = bezug.autoritaet;
        ziel.pfad = punkteEntfernen(bezug.pfad);
        ziel.anfrage = bezug.anfrage;
        return ziel;
    }
    ziel.autoritaet = basis.autoritaet;
    if (bezug.pfad.empty()) {
        ziel.pfad = basis.pfad;
        ziel.anfrage = bezug.anfrage ? bezug.anfrage : basis.anfrage;
        return ziel;
    }
    if (bezug.pfad.starts_with('/')) {
        ziel.pfad = punkteEntfernen(bezug.pfad);
    } else if (basis.autoritaet && basis.pfad.empty()) {
        // A base with a host but an empty path resolves "x" to "/x".
        ziel.pfad = punkteEntfernen("/" + bezug.pfad);
    } else {
        // Merge with the base directory: base path "/apps/" and "x/../y" give "/apps/y".
        auto schnitt = basis.pfad.rfind('/');
        std::string verbunden =
            schnitt == std::string::npos ? "" : basis.pfad.substr(0, schnitt + 1);
        ziel.pfad = punkteEntfernen(verbunden + bezug.pfad);
    }
    ziel.anfrage = bezug.anfrage;
    return ziel;
}

} // namespace

Mitteilung testMitteilung(bool englisch) {
    // A fixed identifier "kiv-test", no sound and no link.
    return {"kiv-test", std::string(programmName),
            englisch ? "Notifications work." : "Mitteilungen funktionieren.", false, std::nullopt};
}

Mitteilung backupMitteilung(std::size_t neu, bool englisch, double jetzt) {
    // The identifier includes the time with its fraction, so summaries made at different moments
    // get different identifiers.
    return {"kiv-backup-" + kommazahlText(jetzt), std::string(programmName),
            std::to_string(neu) + (englisch
                                       ? " new backup(s) saved on this computer."
                                       : " neue(s) Backup(s) auf diesem Computer gespeichert."),
            false, std::nullopt};
}

Meldungsmarke meldungsMarke(const Json& einstellungen) {
    const Json* marke = mitglied(einstellungen, schluessel::letzteMeldung);
    // The key counts as present whatever its value: "letzteMeldung": "x" gives vorhanden true and
    // seit 0.
    return {marke != nullptr, abgeschnitten(marke).value_or(0)};
}

std::optional<Meldungsantwort> meldungenLesen(int status, std::string_view koerper) {
    // Any status other than 200, or a body that is no object, gives nothing; the background poll
    // then returns before storing a new mark.
    if (status != 200) return std::nullopt;
    auto objekt = jsonObjekt(koerper);
    if (!objekt) return std::nullopt;
    Meldungsantwort antwort;
    const Json* liste = mitglied(*objekt, "liste");
    // A single non-object element discards the whole list rather than filtering it.
    if (liste && liste->is_array() &&
        std::all_of(liste->begin(), liste->end(), [](const Json& e) { return e.is_object(); }))
        antwort.liste = *liste;
    // "letzte" is read independently of whether the list was accepted.
    antwort.letzte = abgeschnitten(mitglied(*objekt, "letzte"));
    return antwort;
}

std::int64_t neueMarke(const Meldungsantwort& antwort, std::int64_t seit) {
    // Example: with no "letzte" and ids 7, 12 and "x", the mark becomes 12; with no numeric id it
    // stays `seit`.
    if (antwort.letzte) return *antwort.letzte;
    std::optional<std::int64_t> groesste;
    for (const Json& eintrag : antwort.liste)
        if (auto id = abgeschnitten(mitglied(eintrag, "id")))
            groesste = std::max(groesste.value_or(*id), *id);
    return groesste.value_or(seit);
}

std::vector<Json> anzuzeigendeMeldungen(const Meldungsantwort& antwort, bool hatteMarke) {
    // The first poll shows nothing even when entries arrive, so an old backlog is not replayed.
    if (!hatteMarke || !antwort.liste.is_array()) return {};
    // Example: eight entries give anfang 3, so entries 3 to 7 are returned.
    std::size_t anfang = antwort.liste.size() > 5 ? antwort.liste.size() - 5 : 0;
    return {antwort.liste.begin() + static_cast<std::ptrdiff_t>(anfang), antwort.liste.end()};
}

Mitteilung meldungAusEintrag(const Json& eintrag, int zufall) {
    // Poll notifications play the sound, unlike the test and backup ones. A missing link becomes
    // "", which meldungsLinkZiel treats as no link.
    auto id = abgeschnitten(mitglied(eintrag, "id"));
    return {"kiv-" + std::to_string(id.value_or(zufall)),
            alsText(eintrag, "titel").value_or(std::string(programmName)),
            alsText(eintrag, "text").value_or(""), true, alsText(eintrag, "link").value_or("")};
}

bool gleicheRuredAdresse(std::string_view url, std::string_view adresse) {
    auto eigene = zerlegen(adresse);
    auto fremde = zerlegen(url);
    // Only an absolute or network-path `url` has an authority; a relative one is rejected here.
    if (!eigene || !fremde || !fremde->autoritaet) return false;
    // An `adresse` without an authority yields an empty host, and that can never match because an
    // empty remote host is refused.
    auto hier = hostPort(eigene->autoritaet.value_or(""));
    auto dort = hostPort(*fremde->autoritaet);
    if (!hier || !dort || dort->host.empty()) return false;
    return hier->host == dort->host && hier->port == dort->port;
}

std::optional<std::string> meldungsLinkZiel(std::string_view link, std::string_view adresse) {
    if (link.empty()) return std::nullopt;
    auto basis = zerlegen(std::string(adresse) + "/");
    auto bezug = zerlegen(link);
    // aufloesen needs a base with a scheme, so an `adresse` without one gives nothing.
    if (!basis || !basis->schema || !bezug) return std::nullopt;
    Url ziel = aufloesen(*bezug, *basis);
    // Only web pages of the cloud itself: a "file:" or "ftp:" address that
    // happens to carry the cloud's host must not reach the cloud view.
    if (ziel.schema != "http" && ziel.schema != "https") return std::nullopt;
    std::string text = ziel.text();
    // The composed text is parsed again, so the host compared is the one the final address
    // carries.
    if (!gleicheRuredAdresse(text, adresse)) return std::nullopt;
    return text;
}

} // namespace kiv

/*
 * Carries out the network steps of the address check and turns every outcome into a result.
 * pruefen reads the typed text with basis() and resolves the host name unless it is an IP literal.
 * It then asks status() for the server app under the base and under base + "/index.php". Failed
 * requests are sorted by fehlschlag into name, connection or certificate results. When the server
 * app is not found, nextcloud probes for a Nextcloud. For a bare name that could not connect over
 * https, the check runs once more over http.
 */
#include "net/pruefer.h"

#include "base/gobj.h"
#include "net/netz.h"
#include "net/netzfehler.h"
#include "net/vertrauen.h"

#include <exception>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/types.h>

namespace kiv {

namespace {

// A failed status request as a result.
Ergebnis fehlschlag(Netz& netz, const std::string& url, std::exception_ptr fehler) {
    // The caught exception is rethrown so that it can be sorted by type. The handlers run from the
    // most specific type to the most general, so a NetzFehler is never treated as a plain
    // std::exception.
    try {
        std::rethrow_exception(fehler);
    } catch (const NetzFehler& f) {
        if (f.name()) return ergebnis::Dns{};
        if (!f.zertifikat()) return ergebnis::Verbindung{meldung(f.what(), f.code())};
        // The user is asked to trust what they are shown: the endpoint that
        // presented the certificate, which a redirect may have moved.
        Endpunkt e = endpunktVon(url.c_str()).value_or(Endpunkt{"", 443});
        if (!f.endpunktHost().empty()) e = {f.endpunktHost(), f.endpunktPort()};
        const std::string& h = e.host;
        const int port = e.port;
        // The fingerprint last seen for this endpoint goes with the result. The interface can then
        // show the user the certificate they are asked to trust.
        return ergebnis::Zertifikat{h, port, netz.gesehen(endpunktSchluessel(h, port)),
                                    meldung(f.what(), f.code())};
    } catch (const GLibAusnahme& f) {
        return ergebnis::Verbindung{meldung(f.what(), f.code())};
    } catch (const std::exception& f) {
        // A failure with no code of its own is reported with code 0, for example "text (0)".
        return ergebnis::Verbindung{meldung(f.what(), 0)};
    }
}

bool gueltigeUrl(const std::string& url) {
    return g_uri_is_valid(url.c_str(), G_URI_FLAGS_NONE, nullptr);
}

} // namespace

Aufgabe<bool> Pruefer::dns(std::string host) {
    // The lambda holds its own copy of host, so the lookup on the worker thread keeps the name for
    // as long as it runs.
    auto nachschlagen = [host] {
        addrinfo hinweise{};
        // AF_UNSPEC accepts an IPv4 or an IPv6 answer, so a host with only one of the two still
        // counts as found.
        hinweise.ai_family = AF_UNSPEC;
        hinweise.ai_socktype = SOCK_STREAM;
        addrinfo* antwort = nullptr;
        int ergebnis = getaddrinfo(host.c_str(), nullptr, &hinweise, &antwort);
        if (antwort) freeaddrinfo(antwort);
        return ergebnis == 0;
    };
    bool gefunden = co_await imFaden(nachschlagen);
    co_return gefunden;
}

Aufgabe<bool> Pruefer::nextcloud(std::string basis) {
    std::string url = basis + "/status.php";
    if (!gueltigeUrl(url)) co_return false;
    try {
        // This probe has a shorter idle limit than the status request, 6 seconds against 10. Any
        // failure, transport error or otherwise, just means no Nextcloud was found.
        auto antwort = co_await netz_.anfrage(url, "GET", std::nullopt, std::nullopt, {}, 6.0);
        co_return nextcloudStatus(antwort.status, antwort.koerper);
    } catch (const std::exception&) {
        co_return false;
    }
}

Aufgabe<Ergebnis> Pruefer::status(std::string basis) {
    // The base is tried first, then base + "/index.php". Only a 404 from the first try moves on to
    // the second. A transport failure, a server-app answer or any other status ends the search at
    // once.
    for (const char* vorsatz : {"", "/index.php"}) {
        std::string url = basis + vorsatz + "/api/status";
        if (!gueltigeUrl(url)) co_return ergebnis::Verbindung{"URL"};
        Antwort antwort;
        std::exception_ptr fehler;
        try {
            antwort = co_await netz_.anfrage(url, "GET", std::nullopt, std::nullopt, {}, 10.0);
        } catch (...) {
            fehler = std::current_exception();
        }
        // A transport failure is sorted into a name, connection or certificate result against the
        // URL that failed.
        if (fehler) co_return fehlschlag(netz_, url, fehler);
        if (auto status = ruredStatus(antwort.status, antwort.koerper))
            co_return ergebnis::Rured{std::move(*status), basis + vorsatz};
        if (antwort.status == 404 && *vorsatz == '\0') continue;
        // Here the server answered but is not the server app. The HTTP status goes along with the
        // result, together with whether a Nextcloud answers at the same base.
        co_return ergebnis::KeineRured{antwort.status, co_await nextcloud(basis)};
    }
    co_return ergebnis::KeineRured{404, co_await nextcloud(basis)};
}

Aufgabe<Json> Pruefer::pruefen(std::string text) {
    auto b = basis(text);
    if (!b) co_return eingabeFehler(text);
    const std::string url = b->url();
    // IP literals skip the name lookup, since there is no name to resolve.
    if (!istIP(b->host) && !co_await dns(b->host))
        co_return pruefErgebnis(url, b->host, ergebnis::Dns{});

    Ergebnis e = co_await status(url);
    // Only a bare name, for which https was our guess, gets a second try
    // over http, and only when https failed to connect at all: a rejected
    // certificate or an unknown name must not be answered with plain http.
    if (std::holds_alternative<ergebnis::Verbindung>(e) && b->httpsAngenommen &&
        b->schema == "https") {
        std::string ohne = "http://" + url.substr(8);
        Ergebnis zweites = co_await status(ohne);
        // The http result replaces the https one only when it found the server app. Otherwise the
        // original https failure is what gets reported.
        if (std::holds_alternative<ergebnis::Rured>(zweites))
            co_return pruefErgebnis(ohne, b->host, zweites);
    }
    co_return pruefErgebnis(url, b->host, e);
}

} // namespace kiv

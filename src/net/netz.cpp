/*
 * Sends HTTP requests through libsoup on the thread-default main context and reads the answers,
 * either into memory (anfrage) or into a file (laden). Each call builds a message with
 * nachrichtBauen, takes a session that is created on first use, and arms a Waechter whose timers
 * cancel the request. senden and lesen then drive the transfer piece by piece, and each step
 * restarts the idle timer. Certificates pass through entscheiden both when the system rejects them
 * and after a successful handshake; it records the last fingerprint seen per host and port and
 * checks the pinned list, which merken writes back to the settings. Errors from GLib, TLS and the
 * resolver are mapped to urlFehler codes.
 */
#include "net/netz.h"

#include "app/einstellungen.h"
#include "app/konstanten.h"
#include "app/sprache.h"
#include "app/systemsprache.h"
#include "net/netzfehler.h"
#include "net/vertrauen.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <gio/gunixoutputstream.h>
#include <unistd.h>
#include <vector>

namespace kiv {

namespace {

// The most that one read asks for. A read may return fewer bytes, and an empty piece marks the end
// of the body.
constexpr std::size_t stueckGroesse = 256 * 1024;

// Two limits for one request: idle (reset by every sign of progress) and
// the whole transfer. Either one cancels the request; `abgelaufen` then
// tells a time-out apart from any other cancellation.
class Waechter {
public:
    // Both timers start at construction, so the whole-transfer limit counts from here; fortschritt
    // arms the first idle timer.
    Waechter(double leerlauf, double gesamt)
        : abbruch_(adoptieren(g_cancellable_new())), leerlauf_(leerlauf) {
        gesamt_ = uhrStellen(gesamt);
        fortschritt();
    }
    // Each timer holds this as its callback data, so the sources are destroyed before the object
    // goes away; otherwise a pending callback could run on a freed Waechter.
    ~Waechter() {
        uhrEntfernen(leerlaufUhr_);
        uhrEntfernen(gesamt_);
    }
    Waechter(const Waechter&) = delete;

    GCancellable* abbruch() const { return abbruch_.get(); }
    bool abgelaufen() const { return abgelaufen_; }
    // Replaces the idle timer rather than extending it: with leerlauf at 10 s, each read starts a
    // fresh 10 s countdown.
    void fortschritt() {
        uhrEntfernen(leerlaufUhr_);
        leerlaufUhr_ = uhrStellen(leerlauf_);
    }

private:
    GSource* uhrStellen(double sekunden) {
        // Seconds are rounded up to whole milliseconds, so 2.5004 s becomes 2501 ms and a limit is
        // never shorter than asked.
        GSource* uhr = g_timeout_source_new(static_cast<guint>(std::ceil(sekunden * 1000)));
        g_source_set_callback(
            uhr,
            [](gpointer d) -> gboolean {
                auto* w = static_cast<Waechter*>(d);
                // Set before cancelling, so the operation that wakes from the cancel already sees
                // a time-out and not a plain cancellation.
                w->abgelaufen_ = true;
                g_cancellable_cancel(w->abbruch_);
                // The source that fired removes itself from the context; uhrEntfernen still drops
                // the reference kept in the member.
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        // Attached to the calling thread's default context, so the timers fire on the same loop
        // that runs the request.
        g_source_attach(uhr, g_main_context_get_thread_default());
        return uhr;
    }
    static void uhrEntfernen(GSource*& uhr) {
        if (!uhr) return;
        g_source_destroy(uhr);
        g_source_unref(uhr);
        uhr = nullptr;
    }

    GRef<GCancellable> abbruch_;
    double leerlauf_;
    GSource* leerlaufUhr_ = nullptr;
    GSource* gesamt_ = nullptr;
    bool abgelaufen_ = false;
};

// Falls back to German when the system reports no language tag.
std::string akzeptierteSprache() {
    auto tag = systemSprache();
    return tag.empty() ? "de" : tag;
}

int standardPort(GUri* uri) {
    int port = g_uri_get_port(uri);
    if (port > 0) return port;
    return g_ascii_strcasecmp(g_uri_get_scheme(uri), "http") == 0 ? 80 : 443;
}

} // namespace

// A null URI is allowed. A missing or empty host gives no endpoint.
std::optional<Endpunkt> endpunktVon(GUri* uri) {
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    if (!host || !*host) return std::nullopt;
    return Endpunkt{host, standardPort(uri)};
}

// A string that does not parse gives no endpoint instead of an error.
std::optional<Endpunkt> endpunktVon(const char* url) {
    GEigen<GUri> uri(url ? g_uri_parse(url, G_URI_FLAGS_NONE, nullptr) : nullptr);
    return endpunktVon(uri.get());
}

// Both timers and any other cancel end in the same G_IO_ERROR_CANCELLED, so zeitAbgelaufen decides
// which code it becomes. For a bad certificate the flags are checked in the order expired, not yet
// active, unknown root: a certificate that is both expired and from an unknown CA is reported as
// expired.
int urlFehlerCode(const GError* e, GTlsCertificateFlags zertifikat, bool zeitAbgelaufen) {
    if (g_error_matches(e, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return zeitAbgelaufen ? urlFehler::zeitUeberschritten : urlFehler::abgebrochen;
    if (e->domain == G_TLS_ERROR) {
        if (e->code == G_TLS_ERROR_CERTIFICATE_REQUIRED) return urlFehler::clientZertifikat;
        if (e->code != G_TLS_ERROR_BAD_CERTIFICATE) return urlFehler::sicherheit;
        if (zertifikat & G_TLS_CERTIFICATE_EXPIRED) return urlFehler::zertifikatAbgelaufen;
        if (zertifikat & G_TLS_CERTIFICATE_NOT_ACTIVATED) return urlFehler::nochNichtGueltig;
        if (zertifikat & G_TLS_CERTIFICATE_UNKNOWN_CA) return urlFehler::unbekannteWurzel;
        return urlFehler::zertifikatUngueltig;
    }
    // A name that does not exist is told apart from a resolver that failed.
    if (e->domain == G_RESOLVER_ERROR)
        return e->code == G_RESOLVER_ERROR_NOT_FOUND ? urlFehler::hostNichtGefunden
                                                     : urlFehler::namensaufloesung;
    if (e->domain == G_IO_ERROR) {
        switch (e->code) {
        case G_IO_ERROR_TIMED_OUT:
            return urlFehler::zeitUeberschritten;
        case G_IO_ERROR_HOST_NOT_FOUND:
            return urlFehler::hostNichtGefunden;
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_HOST_UNREACHABLE:
            return urlFehler::keineVerbindung;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
            return urlFehler::keinNetz;
        case G_IO_ERROR_CONNECTION_CLOSED: // the same code as G_IO_ERROR_BROKEN_PIPE
        case G_IO_ERROR_PARTIAL_INPUT:
            return urlFehler::verbindungVerloren;
        default:
            return urlFehler::keineVerbindung;
        }
    }
    if (e->domain == SOUP_SESSION_ERROR) return urlFehler::schlechteAntwort;
    return urlFehler::keineVerbindung;
}

Netz::Netz(Speicher& einstellungen) : Netz(einstellungen, Optionen{}) {}

Netz::Netz(Speicher& einstellungen, Optionen optionen)
    : einstellungen_(einstellungen), optionen_(std::move(optionen)) {
    // The lock is taken even here because every read and write of liste_ goes through sperre_.
    std::lock_guard lock(sperre_);
    liste_ = vertrauenslisteLesen(einstellungen_.wert(schluessel::zertifikate));
}

Netz::~Netz() = default;

Netz::Sitzung Netz::sitzungBauen(double leerlauf, double gesamt) {
    // Ephemeral: libsoup keeps no cookie jar, cache or credentials unless
    // told to, so nothing of a session outlives the process.
    auto* soup =
        soup_session_new_with_options("timeout", static_cast<guint>(std::ceil(leerlauf)), nullptr);
    // The session's own timeout is the idle limit rounded up to whole seconds, so 7.2 becomes 8. A
    // TLS database given in the options replaces the system's.
    if (optionen_.tlsDatenbank)
        g_object_set(soup, "tls-database", optionen_.tlsDatenbank.get(), nullptr);
    // The unrounded limits travel with the session so that each request can build its Waechter
    // from them.
    return Sitzung{adoptieren(soup), leerlauf, gesamt};
}

Netz::Sitzung& Netz::sitzung() {
    // Built on first use and then reused, so API calls share one session and its connection pool;
    // downloads get a separate one from ladeSitzung with their own limits.
    if (!sitzung_) sitzung_ = sitzungBauen(optionen_.apiLeerlauf, optionen_.apiGesamt);
    return *sitzung_;
}

Netz::Sitzung& Netz::ladeSitzung() {
    if (!ladeSitzung_) ladeSitzung_ = sitzungBauen(optionen_.ladeLeerlauf, optionen_.ladeGesamt);
    return *ladeSitzung_;
}

// Only http and https addresses with a non-empty host get through. Anything else, including an
// address that does not parse, throws ungueltigeAdresse before any network work.
GRef<SoupMessage> Netz::nachrichtBauen(const std::string& url, const std::string& methode) {
    GEigen<GUri> uri(g_uri_parse(url.c_str(), GUriFlags(SOUP_HTTP_URI_FLAGS), nullptr));
    const char* schema = uri ? g_uri_get_scheme(uri.get()) : nullptr;
    bool http = schema && (g_ascii_strcasecmp(schema, "http") == 0 ||
                           g_ascii_strcasecmp(schema, "https") == 0);
    if (!uri || !http || !g_uri_get_host(uri.get()) || !*g_uri_get_host(uri.get()))
        throw NetzFehler(urlFehler::ungueltigeAdresse,
                         netzFehlerText(urlFehler::ungueltigeAdresse, optionen_.englisch()));
    auto nachricht = adoptieren(soup_message_new_from_uri(methode.c_str(), uri.get()));
    // Set on the message, not the session: libsoup would put a session's
    // User-Agent over the one a caller gives (the sign-in names the computer).
    std::string agent = "KIV Rured macOS/" + std::string(programmVersion);
    soup_message_headers_replace(soup_message_get_request_headers(nachricht), "User-Agent",
                                 agent.c_str());

    // Certificates the system rejects come here; accepting one needs its
    // pinned fingerprint for exactly the host and port that presented it.
    // After a redirect that is the target's, which the message's address
    // names by then, not the address first asked for.
    g_signal_connect(nachricht.get(), "accept-certificate",
                     G_CALLBACK(+[](SoupMessage* m, GTlsCertificate* zert, GTlsCertificateFlags,
                                    Netz* netz) -> gboolean {
                         GUri* ziel = soup_message_get_uri(m);
                         // Passing false makes entscheiden check the pinned list instead of
                         // accepting at once.
                         return netz->entscheiden(g_uri_get_host(ziel), standardPort(ziel), zert,
                                                  false);
                     }),
                     this);
    return nachricht;
}

namespace {

// After the handshake: a certificate the system trusted is recorded as
// seen too.
void peerGesehen(Netz& netz, SoupMessage* nachricht) {
    // Plain http messages carry no peer certificate and are skipped.
    GTlsCertificate* zert = soup_message_get_tls_peer_certificate(nachricht);
    if (!zert) return;
    GUri* uri = soup_message_get_uri(nachricht);
    netz.entscheiden(g_uri_get_host(uri), standardPort(uri), zert, true);
}

// Waits only for the response headers; the body stays on the returned stream for lesen. A failure
// becomes a NetzFehler. For certificate failures the text comes from zertifikatFehlerText, so a
// certificate that differs from its pin is reported as a change.
Aufgabe<GRef<GInputStream>> senden(Netz& netz, SoupSession* sitzung, SoupMessage* nachricht,
                                   Waechter& w, bool englisch) {
    auto r = co_await aufAsync(
        [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            soup_session_send_async(sitzung, nachricht, G_PRIORITY_DEFAULT, c, cb, d);
        },
        w.abbruch());
    GFehler fehler;
    auto strom = adoptieren(soup_session_send_finish(sitzung, r, fehler.aus()));
    if (fehler) {
        int code = urlFehlerCode(
            fehler.get(), soup_message_get_tls_peer_certificate_errors(nachricht), w.abgelaufen());
        NetzFehler f(code, netzFehlerText(code, englisch));
        if (f.zertifikat()) {
            // The endpoint that showed the certificate: after a redirect
            // not the one the caller asked for.
            GUri* ziel = soup_message_get_uri(nachricht);
            f = NetzFehler(code, netz.zertifikatFehlerText(g_uri_get_host(ziel), standardPort(ziel),
                                                           code, englisch));
            f.endpunktSetzen(g_uri_get_host(ziel), standardPort(ziel));
        }
        throw f;
    }
    // Receiving the headers counts as progress and restarts the idle timer.
    w.fortschritt();
    co_return strom;
}

// Reads the next piece of the body; empty at the end.
Aufgabe<GEigen<GBytes>> lesen(GInputStream* strom, Waechter& w, bool englisch) {
    auto r = co_await aufAsync(
        [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            g_input_stream_read_bytes_async(strom, stueckGroesse, G_PRIORITY_DEFAULT, c, cb, d);
        },
        w.abbruch());
    GFehler fehler;
    GEigen<GBytes> stueck(g_input_stream_read_bytes_finish(strom, r, fehler.aus()));
    if (fehler) {
        // A failed read has no certificate flags to offer, so an empty set is passed.
        int code = urlFehlerCode(fehler.get(), {}, w.abgelaufen());
        throw NetzFehler(code, netzFehlerText(code, englisch));
    }
    w.fortschritt();
    co_return stueck;
}

} // namespace

// If both json and formular are given, only json is sent. The idle limit is the smaller of the
// caller's zeit and the session's: zeit 10 with a session idle of 30 gives 10. The total limit
// always comes from the session.
Aufgabe<Antwort> Netz::anfrage(std::string url, std::string methode, std::optional<Json> json,
                               std::optional<Kopfzeilen> formular, Kopfzeilen kopf, double zeit) {
    const bool englisch = optionen_.englisch();
    auto nachricht = nachrichtBauen(url, methode);
    auto* kopfzeilen = soup_message_get_request_headers(nachricht);
    soup_message_headers_replace(kopfzeilen, "Accept", "application/json");
    soup_message_headers_replace(kopfzeilen, "Accept-Language", akzeptierteSprache().c_str());
    if (json) {
        std::string text = json->dump(); // throws before anything is sent
        GEigen<GBytes> koerper(g_bytes_new(text.data(), text.size()));
        soup_message_set_request_body_from_bytes(nachricht, "application/json", koerper.get());
    } else if (formular) {
        std::string text = formularKodieren(*formular);
        GEigen<GBytes> koerper(g_bytes_new(text.data(), text.size()));
        soup_message_set_request_body_from_bytes(nachricht, "application/x-www-form-urlencoded",
                                                 koerper.get());
    }
    // Applied after the default headers and replacing them, so a caller can override Accept,
    // Accept-Language or User-Agent.
    for (const auto& [name, wert] : kopf)
        soup_message_headers_replace(kopfzeilen, name.c_str(), wert.c_str());

    auto& s = sitzung();
    Waechter w(std::min(zeit, s.leerlauf), s.gesamt);
    auto strom = co_await senden(*this, s.soup, nachricht, w, englisch);
    // Reached only after a successful send. It records the fingerprint for the endpoint the
    // message finally reached.
    peerGesehen(*this, nachricht);

    Antwort antwort;
    // A status outside 2xx is not an error here; the caller reads both status and body.
    antwort.status = static_cast<int>(soup_message_get_status(nachricht));
    for (;;) {
        auto stueck = co_await lesen(strom, w, englisch);
        gsize groesse = 0;
        auto* daten = static_cast<const char*>(g_bytes_get_data(stueck.get(), &groesse));
        if (groesse == 0) break;
        // Checked before appending, so the body never grows past optionen_.hoechstens. With a 1
        // MiB limit, a 900 KiB body followed by a 256 KiB piece throws zuGross.
        if (antwort.koerper.size() + groesse > optionen_.hoechstens)
            throw NetzFehler(urlFehler::zuGross, netzFehlerText(urlFehler::zuGross, englisch));
        antwort.koerper.append(daten, groesse);
    }
    g_input_stream_close(strom, nullptr, nullptr);
    co_return antwort;
}

// Streams a GET into the file ziel and hands each piece to stueck as it arrives. Only status 200
// opens the file; any other status returns the status and the Content-Disposition text and leaves
// ziel untouched.
Aufgabe<Download> Netz::laden(std::string url, Kopfzeilen kopf, std::string ziel,
                              std::function<void(std::span<const std::uint8_t>)> stueck,
                              double zeit) {
    const bool englisch = optionen_.englisch();
    auto nachricht = nachrichtBauen(url, "GET");
    auto* kopfzeilen = soup_message_get_request_headers(nachricht);
    for (const auto& [name, wert] : kopf)
        soup_message_headers_replace(kopfzeilen, name.c_str(), wert.c_str());

    auto& s = ladeSitzung();
    Waechter w(std::min(zeit, s.leerlauf), s.gesamt);
    auto strom = co_await senden(*this, s.soup, nachricht, w, englisch);
    peerGesehen(*this, nachricht);

    Download ergebnis;
    ergebnis.status = static_cast<int>(soup_message_get_status(nachricht));
    const char* angabe = soup_message_headers_get_one(soup_message_get_response_headers(nachricht),
                                                      "Content-Disposition");
    ergebnis.inhaltsangabe = angabe ? angabe : "";
    if (ergebnis.status != 200) {
        g_input_stream_close(strom, nullptr, nullptr);
        co_return ergebnis;
    }

    // A plain descriptor: GFile's replace would write a copy beside the file
    // and rename it, and its asynchronous writes go through a thread per call.
    int fd = ::open(ziel.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The file is created with mode 0600 and truncated. An open failure becomes a GLib I/O error
    // that carries errno's text.
    if (fd < 0) {
        int fehlerNr = errno;
        throw GLibAusnahme(G_IO_ERROR, g_io_error_from_errno(fehlerNr), g_strerror(fehlerNr));
    }
    // TRUE hands ownership of fd to the stream, which closes it when the stream is closed.
    auto aus = adoptieren(g_unix_output_stream_new(fd, TRUE));
    // TLS hands the body over in records of 16 KiB; they are written in
    // pieces of a few MiB, so the file sees few large writes.
    constexpr std::size_t schreibGroesse = 4u << 20;
    std::vector<std::uint8_t> puffer;
    puffer.reserve(schreibGroesse);
    GFehler fehler;
    // Writes the whole buffer, then empties it. The write uses the Waechter's cancellable, so a
    // time-out also ends a stalled disk write.
    auto schreiben = [&]() -> Aufgabe<void> {
        auto r = co_await aufAsync(
            [&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
                g_output_stream_write_all_async(aus.get(), puffer.data(), puffer.size(),
                                                G_PRIORITY_DEFAULT, c, cb, d);
            },
            w.abbruch());
        g_output_stream_write_all_finish(aus.get(), r, nullptr, fehler.aus());
        fehler.werfen();
        puffer.clear();
    };
    for (;;) {
        auto teil = co_await lesen(strom, w, englisch);
        gsize groesse = 0;
        auto* daten = static_cast<const std::uint8_t*>(g_bytes_get_data(teil.get(), &groesse));
        if (groesse == 0) break;
        // The callback sees each piece before it is buffered, so reported progress can run ahead
        // of what is on disk.
        if (stueck) stueck({daten, groesse});
        puffer.insert(puffer.end(), daten, daten + groesse);
        ergebnis.bytes += groesse;
        // If every read returned 16 KiB, a write would happen after 256 pieces, when the buffer
        // reaches 4 MiB.
        if (puffer.size() >= schreibGroesse) co_await schreiben();
    }
    // The remainder below the write size is flushed once the body ends.
    if (!puffer.empty()) co_await schreiben();
    // On disk before the caller records the file as fetched.
    if (::fsync(fd) != 0) {
        int fehlerNr = errno;
        throw GLibAusnahme(G_IO_ERROR, g_io_error_from_errno(fehlerNr), g_strerror(fehlerNr));
    }
    g_output_stream_close(aus.get(), nullptr, fehler.aus());
    fehler.werfen();
    g_input_stream_close(strom, nullptr, nullptr);
    co_return ergebnis;
}

// Hashes the certificate's DER bytes with SHA-256 into 32 bytes, which fingerabdruckText formats.
// A null certificate, or one without DER data, gives nothing.
std::optional<std::string> Netz::fingerabdruck(GTlsCertificate* zertifikat) {
    if (!zertifikat) return std::nullopt;
    GByteArray* der = nullptr;
    g_object_get(zertifikat, "certificate", &der, nullptr);
    if (!der) return std::nullopt;
    GEigen<GChecksum> summe(g_checksum_new(G_CHECKSUM_SHA256));
    g_checksum_update(summe.get(), der->data, der->len);
    // g_object_get handed out a reference to the byte array; it is released once the bytes are
    // hashed.
    g_byte_array_unref(der);
    std::uint8_t digest[32];
    gsize laenge = sizeof digest;
    g_checksum_get_digest(summe.get(), digest, &laenge);
    return fingerabdruckText({digest, laenge});
}

// Looks up the pinned fingerprint by endpunktSchluessel and returns a copy, so the caller does not
// hold the lock.
std::optional<std::string> Netz::vertraut(const std::string& schluessel) {
    std::lock_guard lock(sperre_);
    auto it = liste_.find(schluessel);
    if (it == liste_.end()) return std::nullopt;
    return it->second;
}

// The fingerprint that an endpoint last presented in this process. entscheiden fills it; merken
// saves only the pinned list.
std::optional<std::string> Netz::gesehen(const std::string& schluessel) {
    std::lock_guard lock(sperre_);
    auto it = zuletztGesehen_.find(schluessel);
    if (it == zuletztGesehen_.end()) return std::nullopt;
    return it->second;
}

// A repeated key overwrites its old fingerprint. The whole list is copied under the lock and saved
// outside it, so settings I/O never holds sperre_.
void Netz::merken(const std::string& schluessel, const std::string& fingerabdruck) {
    Json liste = Json::object();
    {
        std::lock_guard lock(sperre_);
        liste_[schluessel] = fingerabdruck;
        for (const auto& [k, fp] : liste_)
            liste[k] = fp;
    }
    einstellungen_.setzen(schluessel::zertifikate, liste);
    einstellungen_.speichern();
}

std::string Netz::zertifikatFehlerText(const std::string& host, int port, int code, bool englisch) {
    const auto schluessel = endpunktSchluessel(host, port);
    auto gepinnt = vertraut(schluessel);
    auto neu = gesehen(schluessel);
    // The change text appears only when there is a pin and the certificate just seen differs from
    // it: pinned A and seen B give it. No pin, or a match, gives the generic text for code.
    if (gepinnt && neu && *gepinnt != *neu)
        return zertifikatGewechseltText(host, port, *neu, *gepinnt, englisch);
    return netzFehlerText(code, englisch);
}

// Each certificate is recorded first, even one the system trusts, so a later failure at the same
// endpoint can be compared against it. A system-trusted certificate is accepted at once. Otherwise
// zertifikatAnnehmen decides from the fingerprint and the pin; no pin is looked up when no
// fingerprint could be taken.
bool Netz::entscheiden(const std::string& host, int port, GTlsCertificate* zertifikat,
                       bool systemVertraut) {
    auto schluessel = endpunktSchluessel(host, port);
    auto fp = fingerabdruck(zertifikat);
    if (fp) {
        std::lock_guard lock(sperre_);
        zuletztGesehen_[schluessel] = *fp;
    }
    if (systemVertraut) return true;
    return zertifikatAnnehmen(false, fp, fp ? vertraut(schluessel) : std::nullopt);
}

} // namespace kiv

// The application's one HTTP client, on libsoup. Every request to a cloud
// server goes through `anfrage`; backup files through `laden` on the
// download session. Netz also keeps the certificate trust: the pinned
// fingerprints (in the settings under "zertifikate") and the fingerprint
// each endpoint presented last.
//
// Runs on the main thread; requests wait without blocking it.
#pragma once

#include "base/aufgabe.h"
#include "base/gobj.h"
#include "net/formular.h"
#include "store/json.h"
#include "store/speicher.h"

#include <cstdint>
#include <functional>
#include <libsoup/soup.h>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace kiv {

struct Antwort {
    int status = 0;
    std::string koerper;
};

struct Download {
    int status = 0;
    std::string inhaltsangabe; // Content-Disposition, "" when absent
    std::uint64_t bytes = 0;   // written to the file
};

// The one place where GLib's and libsoup's errors become URL-loading codes
// (net/netzfehler.h). `zertifikat` tells a rejected certificate's faults
// apart; `zeitAbgelaufen` turns a cancellation into a time-out.
int urlFehlerCode(const GError* fehler, GTlsCertificateFlags zertifikat = {},
                  bool zeitAbgelaufen = false);

// The host and port a URL connects to: the port written in it, else its
// scheme's default. Certificates are pinned and asked for per endpoint.
// Nothing when it has no host.
struct Endpunkt {
    std::string host;
    int port = 0;
};
std::optional<Endpunkt> endpunktVon(GUri* uri);
std::optional<Endpunkt> endpunktVon(const char* url);

class Netz {
public:
    struct Optionen {
        // Idle and whole-transfer limits of the two sessions, in seconds.
        double apiLeerlauf = 10, apiGesamt = 30;
        double ladeLeerlauf = 120, ladeGesamt = 43200;
        // The TLS database of both sessions; none: the system's.
        GRef<GTlsDatabase> tlsDatenbank;
        // The user's language for the descriptions of failures.
        std::function<bool()> englisch = [] { return false; };
        // Bodies of API answers are read into memory; past this the
        // request fails.
        std::size_t hoechstens = 16u << 20;
    };

    explicit Netz(Speicher& einstellungen);
    Netz(Speicher& einstellungen, Optionen optionen);
    ~Netz();
    Netz(const Netz&) = delete;
    Netz& operator=(const Netz&) = delete;

    // One request on the API session: every HTTP status is a result;
    // transport failures throw NetzFehler. `zeit` is the request's idle
    // limit in seconds.
    Aufgabe<Antwort> anfrage(std::string url, std::string methode = "GET",
                             std::optional<Json> json = std::nullopt,
                             std::optional<Kopfzeilen> formular = std::nullopt,
                             Kopfzeilen kopf = {}, double zeit = 10.0);

    // A download on the download session, streamed into `ziel` (created or
    // replaced) and handed piece by piece to `stueck` as it arrives. Only a
    // 200 answer is written; other answers leave the file untouched. `zeit`
    // is the request's idle limit in seconds; the whole transfer is bounded
    // by the download session's limit.
    Aufgabe<Download> laden(std::string url, Kopfzeilen kopf, std::string ziel,
                            std::function<void(std::span<const std::uint8_t>)> stueck = {},
                            double zeit = 60.0);

    // Certificate trust.
    std::optional<std::string> vertraut(const std::string& schluessel);
    std::optional<std::string> gesehen(const std::string& schluessel);
    void merken(const std::string& schluessel, const std::string& fingerabdruck);
    // The decision for a certificate presented by host:port, also for the
    // cloud view: records it as seen, then accepts it when the system
    // trusts it or when it is the one pinned for this endpoint.
    bool entscheiden(const std::string& host, int port, GTlsCertificate* zertifikat,
                     bool systemVertraut);

    // The text for a rejected certificate of host:port: one that says so
    // when it is not the certificate pinned there, else the code's.
    std::string zertifikatFehlerText(const std::string& host, int port, int code, bool englisch);

    static std::optional<std::string> fingerabdruck(GTlsCertificate* zertifikat);

private:
    struct Sitzung {
        GRef<SoupSession> soup;
        double leerlauf, gesamt;
    };
    Sitzung& sitzung();
    Sitzung& ladeSitzung();
    Sitzung sitzungBauen(double leerlauf, double gesamt);
    GRef<SoupMessage> nachrichtBauen(const std::string& url, const std::string& methode);

    Speicher& einstellungen_;
    Optionen optionen_;
    std::mutex sperre_;
    std::map<std::string, std::string> zuletztGesehen_;
    std::map<std::string, std::string> liste_;
    std::optional<Sitzung> sitzung_, ladeSitzung_;
};

} // namespace kiv

// The stand-in cloud: a small HTTP(S) server on 127.0.0.1 that answers like
// Nextcloud (status page, login flow v2) and like the maker's server app
// (status, single-use sign-in, backups, collection reports, notifications).
//
// It runs on the thread-default main context of the thread that creates it
// and never blocks it, so the code under test can share the context: bodies
// of any size are made on the fly and written chunk by chunk, each chunk only
// after the previous one has gone out. Create and use it from one thread.
//
// Paths in this interface ("Pfad") are always the part below the base
// address, without a leading "/index.php": "/api/status" means both
// <basis>/api/status and <basis>/index.php/api/status.
#pragma once

#include "store/json.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiv::teststand {

// PEM files made with the openssl program. For a self-signed certificate
// `caDatei` is the certificate itself.
struct TestZertifikate {
    std::string caDatei, zertDatei, schluesselDatei;
};

// Both make ECDSA P-256 certificates for CN=localhost, valid two days, with
// subjectAltName DNS:localhost and IP:127.0.0.1, into `ordner` (which must
// exist). Throw std::runtime_error when openssl fails.
TestZertifikate zertifikatSelbstsigniert(const std::filesystem::path& ordner);
// A test CA and a server certificate signed by it: a client whose TLS
// database holds `caDatei` accepts the server without any pinning.
TestZertifikate zertifikateMitCA(const std::filesystem::path& ordner);

struct Backup {
    Json id = "1"; // text or number, listed as it is
    // Generated content of this many bytes, the same for the same id in every
    // run; `inhalt` replaces it with fixed bytes.
    std::uint64_t groesse = 0;
    std::optional<std::string> inhalt;
    std::int64_t zeit = 1714555800; // 2024-05-01 09:30 UTC
    std::string art = "voll";
    // Content-Disposition of the download: none unless one is given.
    // `dateiname` becomes filename="...", `dateinameStern` filename*=UTF-8''...
    std::optional<std::string> dateiname;
    std::optional<std::string> dateinameStern;
    // Merge patch (RFC 7386) over the listed entry: a member set to null is
    // left out, any other replaces the generated one ("pruefsumme": 5).
    Json zusatz = Json::object();
};

// Faults, changeable at any time through `Teststand::stoerungen()`; each
// takes effect from the next request.
struct Stoerungen {
    bool nurNotFound = false; // every request answers 404
    // Status per path; a key ending in "*" matches every path it begins.
    std::map<std::string, int> status;
    // Redirects (302) per path, to an address of any server: the rest of
    // the request's path follows a key ending in "*".
    std::map<std::string, std::string> umleitungen;
    bool ohneServerApp = false; // only Nextcloud: every "/api/..." path answers 404
    // Like Nextcloud without pretty URLs: only "/index.php/..." paths answer,
    // "/status.php" and the start page excepted.
    bool nurIndexPhp = false;
    bool falschePruefsumme = false; // the list announces checksums that do not match
    // Download bodies: a pause before each chunk after the first; a body that
    // stops after so many bytes and keeps the connection open; a body after
    // which the connection is closed.
    std::chrono::milliseconds langsam{0};
    std::optional<std::uint64_t> stockenNach;
    std::optional<std::uint64_t> abbrechenNach;
    // Merge patches over the JSON answers, by path: {"/api/status", {"api", 0}},
    // {"/login/v2", {"login", nullptr}}, {"/api/benachrichtigungen", {"letzte", nullptr}}.
    std::map<std::string, Json> antworten;
};

struct Zugang {
    std::string login, passwort;
};

struct Optionen {
    bool https = false;
    int port = 0;     // 0: the system chooses
    std::string pfad; // "/ordner": a cloud below a sub-path of the host
    // Certificate and key files for HTTPS; without them a self-signed one is
    // made at start.
    std::optional<TestZertifikate> zertifikat;
    std::string instanz = "teststand-1";
    // The cloud's display name in the server app's status: any text, markup
    // included, as a careless or hostile server might send it.
    std::string name = "Teststand";
    std::string loginName = "tester"; // the login name a granted flow hands out
    std::chrono::milliseconds flowGueltig = std::chrono::minutes(20);
    bool sofortGewaehren = false; // every flow is granted as it starts
    std::vector<Zugang> zugaenge; // accepted besides the issued ones
    std::vector<Backup> backups;
    std::vector<Json> benachrichtigungen; // {"id", "titel", "text", "link"}
    Stoerungen stoerungen;
};

// A request as it arrived.
struct Anfrage {
    std::string methode;
    std::string pfad;    // as sent, percent-encoding kept
    std::string abfrage; // the query without "?", as sent
    std::vector<std::pair<std::string, std::string>> kopf;
    std::string koerper;

    // The first header of that name (any letter case).
    std::optional<std::string> kopfWert(std::string_view name) const;
};

class Teststand {
public:
    // Listens at once; throws std::runtime_error when it cannot.
    explicit Teststand(Optionen optionen = {});
    ~Teststand();
    Teststand(const Teststand&) = delete;
    Teststand& operator=(const Teststand&) = delete;

    // "http://127.0.0.1:43817" or "https://...", followed by the sub-path.
    std::string basis() const;
    int port() const;
    // The certificate presented now, PEM; empty for HTTP.
    std::string zertifikatPem() const;

    Stoerungen& stoerungen();

    // Grants the flow whose login or poll token this is (false: no such
    // open flow), or every open flow, as the grant button of the login page does.
    bool gewaehren(const std::string& token);
    void gewaehren();
    // Issues credentials as a granted flow would.
    Zugang zugangAusstellen();

    void backupHinzufuegen(Backup backup);
    // The SHA-256 (64 lower-case hex digits) of a backup's content.
    std::string pruefsumme(const Json& id) const;
    void benachrichtigungHinzufuegen(Json eintrag);

    // Collection reports in arrival order: the posted object with "id" (the
    // backup id as text from the path) added.
    const std::vector<Json>& abgeholt() const;
    const std::vector<Anfrage>& anfragen() const;
    // The requests to a path (see above), oldest first.
    std::vector<Anfrage> anfragenAn(std::string_view pfad) const;
    void anfragenLeeren();

    // Stops listening, closes every connection and listens again on the same
    // port; over HTTPS with a freshly made self-signed certificate unless
    // `neuesZertifikat` is false.
    void neuStarten(bool neuesZertifikat = true);

    struct Zustand;

private:
    std::unique_ptr<Zustand> z_;
};

// Example content: `anzahl` backups of `groesse` bytes with ids "1", "2", ...
// an hour apart; with `dateinamen` each carries a Content-Disposition name.
std::vector<Backup> beispielBackups(int anzahl, std::uint64_t groesse, bool dateinamen = false);
// `anzahl` notifications numbered 101, 102, ...
std::vector<Json> beispielBenachrichtigungen(int anzahl);

} // namespace kiv::teststand

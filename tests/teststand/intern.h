// The inside of the stand, shared by its source files: teststand.cpp
// (server, routing, faults), anmeldung.cpp (Nextcloud's status, login flow
// and pages, single-use sign-in), serverapp.cpp (the server app's requests).
#pragma once

#include "base/gobj.h"
#include "strom.h"
#include "teststand.h"

#include <libsoup/soup.h>
#include <map>
#include <string>

namespace kiv::teststand {

// One request on its way through the routes.
struct Ziel {
    SoupServerMessage* m;
    std::string methode;
    std::string rest;    // path below the base, "/index.php" taken off
    std::string wurzel;  // base address, + "/index.php" when the request came that way
    GHashTable* abfrage; // decoded query, may be null
};

struct Teststand::Zustand {
    Optionen optionen; // its `stoerungen` are the live ones
    GEigen<GMainContext> kontext{g_main_context_ref_thread_default()};
    GRef<SoupServer> server;
    GRef<GTlsCertificate> zertifikat;
    std::filesystem::path zertOrdner; // made by us, removed at the end
    int port = 0;

    struct Ablauf {
        std::string loginToken;
        std::chrono::steady_clock::time_point ende;
        bool gewaehrt = false;
        std::string name; // the client's User-Agent, which Nextcloud shows as the password's name
    };
    std::map<std::string, Ablauf> ablaeufe; // by poll token
    std::vector<Zugang> ausgestellt;
    std::map<std::string, std::string> einmalLinks; // token -> login name
    std::map<std::string, std::string> sitzungen;   // cookie value -> login name

    struct BackupEintrag {
        Backup backup;
        intern::Inhalt inhalt;
        std::string summe;
    };
    std::vector<BackupEintrag> backups;
    std::vector<Json> benachrichtigungen;
    std::vector<Json> abgeholt;
    std::vector<Anfrage> anfragen;

    explicit Zustand(Optionen o);
    ~Zustand();

    void zertifikatLaden();
    void lauschen();
    std::string basis() const;
    void behandeln(SoupServerMessage* m, const char* pfad, GHashTable* abfrage);
    void backupsAufnehmen(std::vector<Backup> neu);

    // Each route answers and returns true, or returns false when the path is not its.
    bool nextcloud(const Ziel& z);
    bool seiten(const Ziel& z);
    bool serverApp(const Ziel& z);

    void nextcloudStatus(const Ziel& z);
    void flowStarten(const Ziel& z);
    void flowSeite(const Ziel& z, const std::string& loginToken);
    void flowGewaehren(const Ziel& z);
    void flowAbfragen(const Ziel& z);
    void abgelaufen(const Ziel& z);
    void loginFormular(const Ziel& z);
    void einmalAusstellen(const Ziel& z, const std::string& login);
    void einmalEinloesen(const Ziel& z, const std::string& token);
    void serverAppStatus(const Ziel& z);
    void backupsListen(const Ziel& z);
    void backupLaden(const Ziel& z, const std::string& id);
    void backupAbgeholt(const Ziel& z, const std::string& id);
    void benachrichtigungenListen(const Ziel& z);

    Ablauf* offenerAblauf(const std::string& loginToken);
    Zugang ausstellen();
    // The login name of valid Basic credentials.
    std::optional<std::string> berechtigt(SoupServerMessage* m) const;
    // Starts a web session: the answer sets its cookie.
    void anmelden(SoupServerMessage* m, const std::string& login);
    // The login name of the web session the request's cookie names.
    std::optional<std::string> sitzung(SoupServerMessage* m) const;
    const BackupEintrag* backup(const std::string& idText) const;
    // A JSON answer with the merge patch that `stoerungen.antworten` holds for the path.
    void json(const Ziel& z, int status, Json wert) const;
};

namespace intern {

void antworten(SoupServerMessage* m, int status, const char* art, const std::string& koerper);
void seite(SoupServerMessage* m, int status, const std::string& titel, const std::string& inhalt);
std::string htmlText(const std::string& text);
std::string koerper(SoupServerMessage* m);
std::map<std::string, std::string> formular(SoupServerMessage* m);
std::string zufall(std::size_t laenge);
// An id as the client writes it into a path: text as it is, a number in decimal.
std::string idText(const Json& id);

} // namespace intern

} // namespace kiv::teststand

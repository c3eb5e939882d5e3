// Every request the program sends to the maker's server app on the cloud,
// in one place. All but the status request (see Pruefer) carry the active
// cloud's Basic credentials. The callers judge the answers.
#pragma once

#include "base/aufgabe.h"
#include "net/formular.h"
#include "net/netz.h"

#include <cstdint>
#include <string>

namespace kiv {

// "Basic " + Base64 of login ":" app password.
std::string basicAnmeldung(const std::string& login, const std::string& passwort);

class ServerApp {
public:
    // `api` is the cloud's API base ("apiBasis"), without "/" at the end.
    ServerApp(Netz& netz, std::string api, const std::string& login, const std::string& passwort);

    // POST api/sitzung/einmal: {"url": a link that signs the cloud view in once}.
    Aufgabe<Antwort> einmalAnmelden();
    // GET api/backups: {"liste": [...]}.
    Aufgabe<Antwort> backups();
    // The address of a backup file, for the download session.
    std::string backupAdresse(const std::string& id) const;
    // POST api/backups/<id>/abgeholt with {"geraet", "pfad"}.
    Aufgabe<Antwort> abgeholt(const std::string& id, const std::string& geraet,
                              const std::string& pfad);
    // GET api/benachrichtigungen?seit=<seit>: {"liste": [...], "letzte": n}.
    Aufgabe<Antwort> benachrichtigungen(std::int64_t seit);

    const Kopfzeilen& kopf() const { return kopf_; }

private:
    Netz& netz_;
    std::string api_;
    Kopfzeilen kopf_;
};

} // namespace kiv

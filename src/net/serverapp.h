// Every request the program sends to the maker's server app on the cloud,
// in one place. All but the status request (see Pruefer) carry the active
// cloud's Basic credentials. The callers judge the answers.
#pragma once

#include "base/aufgabe.h"
#include "net/formular.h"
#include "net/netz.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace kiv {

// "Basic " + Base64 of login ":" app password.
std::string basicAnmeldung(const std::string& login, const std::string& passwort);

class ServerApp {
public:
    // `api` is the cloud's API base ("apiBasis"), without "/" at the end;
    // `kennung` the value of the Authorization header. Both stay fixed for
    // the object's life, so its requests never mix one cloud's credentials
    // with another cloud's address.
    ServerApp(Netz& netz, std::string api, std::string kennung);
    ServerApp(Netz& netz, std::string api, const std::string& login, const std::string& passwort);

    // POST api/sitzung/einmal: {"url": a link that signs the cloud view in once}.
    Aufgabe<Antwort> einmalAnmelden();
    // GET api/backups: {"liste": [...]}.
    std::string backupsAdresse() const;
    Aufgabe<Antwort> backups();
    // GET api/backups/<id>/laden on the download session, into `ziel`.
    std::string backupAdresse(const std::string& id) const;
    Aufgabe<Download> laden(const std::string& id, std::string ziel,
                            std::function<void(std::span<const std::uint8_t>)> stueck = {});
    // POST api/backups/<id>/abgeholt with {"geraet", "pfad"}.
    std::string abgeholtAdresse(const std::string& id) const;
    Aufgabe<Antwort> abgeholt(const std::string& id, const std::string& geraet,
                              const std::string& pfad);
    // GET api/benachrichtigungen?seit=<seit>: {"liste": [...], "letzte": n}.
    std::string benachrichtigungenAdresse(std::int64_t seit) const;
    Aufgabe<Antwort> benachrichtigungen(std::int64_t seit);

    const Kopfzeilen& kopf() const { return kopf_; }

private:
    Netz& netz_;
    std::string api_;
    Kopfzeilen kopf_;
};

} // namespace kiv

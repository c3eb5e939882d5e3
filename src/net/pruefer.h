// Checks a typed cloud address: readable, name resolved, server reached,
// server app found. Every outcome is a result object for the interface;
// nothing is thrown.
#pragma once

#include "base/aufgabe.h"
#include "net/pruefung.h"
#include "store/json.h"

#include <string>

namespace kiv {

class Netz;

class Pruefer {
public:
    explicit Pruefer(Netz& netz) : netz_(netz) {}

    Aufgabe<Json> pruefen(std::string text);

    // The server app's status under base, or base + "/index.php".
    Aufgabe<Ergebnis> status(std::string basis);
    // True when a Nextcloud answers at base + "/status.php".
    Aufgabe<bool> nextcloud(std::string basis);
    // True when the host name resolves; looked up on a worker thread.
    static Aufgabe<bool> dns(std::string host);

private:
    Netz& netz_;
};

} // namespace kiv

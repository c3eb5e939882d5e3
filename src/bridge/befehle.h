// The commands of the local interface, looked up by name and carried out.
#pragma once

#include "base/aufgabe.h"
#include "store/json.h"

#include <optional>
#include <string>

namespace kiv {

class App;

class Befehle {
public:
    explicit Befehle(App& app) : app_(app) {}

    // The command's result (sent back as "d"), or a failure: a Fehler with a
    // message for the user, "unbekannt: " + the command when there is no
    // such command.
    Aufgabe<std::optional<Json>> aufruf(std::string befehl, Json daten);

    // The start payload.
    Json startDaten();

private:
    std::optional<Json> start();
    std::optional<Json> einstellungenSetzen(const Json& daten);
    std::optional<Json> zertifikatVertrauen(const Json& daten);
    Aufgabe<std::optional<Json>> ruredVerbinden(Json daten);
    Aufgabe<std::optional<Json>> ruredTrennen(Json daten);
    Aufgabe<std::optional<Json>> ruredWechseln(Json daten);
    Aufgabe<std::optional<Json>> ruredUmbenennen(Json daten);
    Aufgabe<std::optional<Json>> ruredAbmelden();
    Aufgabe<std::optional<Json>> mitteilungenTesten();
    Aufgabe<std::optional<Json>> backupZielWaehlen();
    std::optional<Json> backupZeigen();
    std::optional<Json> ruredNeuLaden();
    std::optional<Json> ueberlagern(const Json& daten);
    std::optional<Json> ansicht(const Json& daten);
    bool fensterBefehl(const std::string& befehl);
    std::optional<Json> extern_(const Json& daten);
    // The user's answer to a question of the cloud view ({"id"}).
    std::optional<Json> aussenFrage(const Json& daten, bool oeffnen);
    std::optional<Json> ordnerZeigen();
    std::optional<Json> kopieren(const Json& daten);

    App& app_;
};

} // namespace kiv

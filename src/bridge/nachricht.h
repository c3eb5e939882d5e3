// The bridge's wire format between the local interface and the native side,
// as plain functions: reading requests and window messages, and the script
// calls that carry replies, events and the window state back.
#pragma once

#include "store/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kiv {

// A request of the local interface: {"id": integer, "m": text, "p": object}.
struct Anfrage {
    std::int64_t id;
    std::string befehl;
    Json daten; // always an object
};

// The request in a message body, or nothing when the message is to be
// ignored (not JSON, not an object, "id" not an integer, "m" not a text).
// "p" that is absent or not an object gives an empty object.
std::optional<Anfrage> anfrageLesen(std::string_view text);

Json erfolgsAntwort(std::int64_t id, const std::optional<Json>& ergebnis);
Json fehlerAntwort(std::int64_t id, const std::string& fehler);

// Script sources evaluated in the local interface. Each calls its function
// only when the page has defined it, so a call during a load does nothing.
std::string antwortSkript(const Json& antwort);
std::string ereignisSkript(std::string_view name, const std::optional<Json>& daten);
std::string fensterZustandSkript(const Json& zustand);

// The action of a window message from the cloud page ({"kiv": "fenster",
// "m" or else "befehl": action}), or nothing when it is not one.
std::optional<std::string> fensterAktion(const Json& nachricht);

// A window message counts only from the top frame of the active cloud's own
// host; with no cloud set up (empty host) none counts.
bool fensterAbsenderZulaessig(std::string_view absenderHost, std::string_view ruredHost);

} // namespace kiv

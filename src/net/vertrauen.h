// Trust on first use for servers whose certificate the system rejects: the
// user pins the certificate's fingerprint for exactly one host and port.
#pragma once

#include "store/json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kiv {

// "host:port" with the host in lower case; the port always written out.
std::string endpunktSchluessel(std::string_view host, int port);

// The fingerprint text of a SHA-256 digest: 32 upper-case pairs joined by ":".
std::string fingerabdruckText(std::span<const std::uint8_t> sha256);

// The trust store as the settings hold it under "zertifikate": an object of
// texts. Anything else reads as an empty store.
std::map<std::string, std::string> vertrauenslisteLesen(const std::optional<Json>& wert);

// Whether to accept a certificate. The system's verdict comes first; a pin
// only rescues a certificate the system rejected, and only when it is the
// very certificate pinned for this endpoint.
bool zertifikatAnnehmen(bool systemVertraut, const std::optional<std::string>& fingerabdruck,
                        const std::optional<std::string>& gepinnt);

// What the user reads when a pinned endpoint shows another certificate:
// both fingerprints, so that a changed server and an attacker can be told
// apart by someone who knows the new one.
std::string zertifikatGewechseltText(std::string_view host, int port, std::string_view gesehen,
                                     std::string_view vertraut, bool englisch);

} // namespace kiv

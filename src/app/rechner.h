#pragma once

#include "base/aufgabe.h"

#include <string>

namespace kiv {

// The computer's name as the user knows it: hostnamed's PrettyHostname,
// else the host name. Asked on the system bus without blocking.
Aufgabe<std::string> rechnerName();

} // namespace kiv

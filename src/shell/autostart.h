// Start at login: an XDG autostart entry in the user's configuration that
// launches this program with the autostart option.
#pragma once

#include "store/json.h"

#include <filesystem>

namespace kiv {

// ~/.config/autostart/<application id>.desktop
std::filesystem::path autostartPfad();

// {"moeglich": true, "an": the entry is there and not switched off,
//  "freigabe": false} — no desktop asks the user to approve it.
Json autostartZustand();

// Writes the entry for `programm` or removes it. Fails with a Fehler whose
// text says what went wrong, in the user's language.
void autostartSetzen(bool an, const std::filesystem::path& programm, bool englisch);

// The path of the running program.
std::filesystem::path eigenesProgramm();

} // namespace kiv

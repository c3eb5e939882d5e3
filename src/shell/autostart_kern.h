// Start at login through an XDG autostart entry: its content, and whether an
// existing entry is switched on.
#pragma once

#include <string>
#include <string_view>

namespace kiv {

// The command-line option that marks a launch at login.
inline constexpr std::string_view autostartOption = "--autostart";

// The desktop entry that starts `programm` (an absolute path) with the
// autostart option; the path is quoted by the rules of desktop entries, so
// spaces, quotes, backslashes, "$" and "`" in it survive. Throws
// std::invalid_argument for a line break or another control character other
// than a tab in `programm` or `name`: a desktop entry cannot carry them.
std::string autostartEintrag(std::string_view programm, std::string_view name);

// Whether an entry with this content starts the program: not when its
// [Desktop Entry] group says Hidden=true or X-GNOME-Autostart-enabled=false.
bool autostartEintragAn(std::string_view inhalt);

// The Exec value for `programm` and its arguments, quoted as desktop
// entries require, with the string value's own escapes applied over it (so
// it goes after "Exec=" as it is). Throws like `autostartEintrag`.
std::string execZitieren(std::string_view argument);

// The program's path from the link /proc/self/exe: a binary replaced while
// it runs (a package upgrade) reads "<path> (deleted)", and the path is
// where the new one now lives.
std::string programmAusExeLink(std::string_view link);

} // namespace kiv

// Program-wide constants. The version and the application id come from the
// build (CMake), the rest is fixed.
#pragma once

#include <string_view>

namespace kiv {

inline constexpr std::string_view programmName = "KIV Rured";
inline constexpr std::string_view programmVersion = KIV_VERSION;
// The application id: D-Bus name (single instance), keyring service,
// autostart file name.
inline constexpr std::string_view eigeneId = KIV_ID;
// Height of the local interface's own top bar, in pixels.
inline constexpr double kopfHoehe = 38.0;
// Height of the band below it that asks before an address leaves the
// program (the interface's --frage).
inline constexpr double frageHoehe = 44.0;

} // namespace kiv

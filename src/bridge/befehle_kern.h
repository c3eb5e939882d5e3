// Decisions of the interface's commands that need no platform.
#pragma once

#include <string_view>

namespace kiv {

// Whether "extern" may hand this link to the desktop: only when its scheme,
// as written, is "https", "http" or "mailto". Anything else (a file, a
// program's own scheme, "HTTPS" in capitals) stays unopened.
bool externErlaubt(std::string_view url);

} // namespace kiv

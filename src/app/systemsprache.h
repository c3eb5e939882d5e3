// The system's language as the platform reports it, read afresh on every
// call: the settings' language choice falls back to it.
#pragma once

#include <string>

namespace kiv {

// The first of g_get_language_names() that is a real language, as a tag
// ("de-AT"); "" when there is none.
std::string systemSprache();

} // namespace kiv

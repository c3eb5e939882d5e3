/*
 * Copies the null-terminated list from g_get_language_names and hands it to ersteSystemSprache.
 */
#include "app/systemsprache.h"

#include "app/sprache.h"

#include <glib.h>
#include <vector>

namespace kiv {

std::string systemSprache() {
    std::vector<std::string> namen;
    for (auto* n = g_get_language_names(); *n; ++n)
        namen.emplace_back(*n);
    return ersteSystemSprache(namen);
}

} // namespace kiv

/*
 * Turns locale names into language tags and decides from the chosen setting, or else the system
 * language, whether English is shown.
 */
#include "app/sprache.h"

namespace kiv {

std::string sprachTag(std::string_view name) {
    // Drop the codeset and the modifier: "de_AT.UTF-8@euro" -> "de_AT".
    name = name.substr(0, name.find_first_of(".@"));
    // Example: "C.UTF-8" is cut to "C" and gives "", so ersteSystemSprache moves on to the next
    // name.
    if (name.empty() || name == "C" || name == "POSIX") return "";
    std::string tag(name);
    for (char& c : tag)
        if (c == '_') c = '-';
    return tag;
}

std::string ersteSystemSprache(const std::vector<std::string>& localeNamen) {
    for (const auto& name : localeNamen)
        if (auto tag = sprachTag(name); !tag.empty()) return tag;
    return "";
}

bool englischesSystem(std::string_view systemSprache) {
    // An unknown system language counts as German: "" and "de-CH" give false, "en-US" gives true.
    if (systemSprache.empty()) systemSprache = "de";
    return !systemSprache.starts_with("de");
}

bool englischFuer(const std::optional<std::string>& sprache, std::string_view systemSprache) {
    if (sprache == "en") return true;
    if (sprache == "de") return false;
    return englischesSystem(systemSprache);
}

} // namespace kiv

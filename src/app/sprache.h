// Which language the user sees: German when chosen, or when nothing is
// chosen and the system's first language is German; English otherwise.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

// A locale name as the C library knows it ("de_AT.UTF-8", "fr_FR@euro") as a
// language tag ("de-AT", "fr-FR"); "" for "C" and "POSIX".
std::string sprachTag(std::string_view localeName);

// The first of the system's languages (as from g_get_language_names()) that
// is a real language, as a tag; "" when there is none.
std::string ersteSystemSprache(const std::vector<std::string>& localeNamen);

// The system part of the language choice: true when the first language (or
// "de" when there is none) does not begin with "de".
bool englischesSystem(std::string_view systemSprache);

// `sprache` is the settings text "sprache": "en" and "de" decide, anything
// else (also nothing) follows the system.
bool englischFuer(const std::optional<std::string>& sprache, std::string_view systemSprache);

// The text in the user's language.
inline const char* uebersetzt(bool englisch, const char* deutsch, const char* english) {
    return englisch ? english : deutsch;
}

} // namespace kiv

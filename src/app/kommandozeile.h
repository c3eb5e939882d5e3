// What the command line asks for before anything graphical starts: the
// help and the version are answered in a terminal, without a display and
// without touching a running instance.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

enum class Auskunft { Hilfe, Version };

// "--help" / "-h" and "--version" among the arguments (argv without the
// program), as people expect of a desktop program. Nothing after "--"
// counts; the first of them decides.
std::optional<Auskunft> auskunftGefragt(const std::vector<std::string_view>& argumente);

// The text printed for it, in the user's language. `programm` is the name
// the program was called by.
std::string auskunftText(Auskunft auskunft, bool englisch, std::string_view programm);

// The application id of a separate profile (--profile=FOLDER): the own id
// with a suffix made from the folder's absolute path, so that each folder
// is its own single instance, keyring service and bus name, and none of
// them meets the usual one. `ordner` must be absolute.
std::string profilId(std::string_view eigeneId, const std::filesystem::path& ordner);

} // namespace kiv

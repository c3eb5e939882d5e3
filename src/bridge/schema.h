// The "kiv" scheme: how the local interface's web view reads its own files.
//
// Every request for a "kiv" address is answered synchronously on the main
// thread from the "ui" folder, read afresh each time; see schema_pfad.h for
// which files a request can reach.
#pragma once

#include <filesystem>
#include <webkit2/webkit2.h>

namespace kiv {

// The "ui" folder beside the executable (the build tree), else the one under
// the installation prefix relative to the executable, else the compiled-in
// installation folder.
std::filesystem::path uiOrdnerFinden();

// Makes `kontext` answer "kiv" addresses from `uiOrdner`, for as long as the
// context lives.
void schemaRegistrieren(WebKitWebContext* kontext, std::filesystem::path uiOrdner);

} // namespace kiv

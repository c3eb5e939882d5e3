// The two web views, each with its own web context and script world.
#pragma once

#include <filesystem>
#include <webkit2/webkit2.h>

namespace kiv {

// The local interface: its files come only through the "kiv" scheme, its
// website data lives in memory, and its "kiv" message handler sits in the
// main world, since the page is our own. The view is floating (unowned).
WebKitWebView* oberflaecheBauen(const std::filesystem::path& uiOrdner);

// The cloud's web interface: website data kept under the data folder, and
// the "kiv" handler only in an isolated world (see the scripts in the .cpp
// for why). The view is floating (unowned).
WebKitWebView* ruredAnsichtBauen(const std::filesystem::path& datenOrdner);

// The script world of the cloud view's "kiv" handler.
inline constexpr const char* ruredWelt = "kiv";

// True when the developer tools are wanted ("VUZUZADO_RURAVURERE" = "1").
bool entwicklerwerkzeuge();

} // namespace kiv

#include "shell/aussen.h"

#include <gio/gio.h>

namespace kiv {

void aussenOeffnen(const char* url) {
    // Launching may take a moment (D-Bus activation, portals); the page
    // does not wait for it, and a failure has nobody to tell.
    g_app_info_launch_default_for_uri_async(url, nullptr, nullptr, nullptr, nullptr);
}

} // namespace kiv

/*
 * Asks hostnamed on the system bus for the computer's display name inside a coroutine, and falls
 * back to the host name when that fails.
 */
#include "app/rechner.h"

#include "base/gobj.h"

namespace kiv {

Aufgabe<std::string> rechnerName() {
    // The name the user gave the computer (hostnamed's PrettyHostname), else
    // its host name. A missing system bus is no error here.
    GFehler fehler;
    auto r = co_await aufAsync([](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        g_bus_get(G_BUS_TYPE_SYSTEM, c, cb, d);
    });
    // When the system bus cannot be reached, bus stays empty and the hostnamed query is skipped
    // entirely.
    auto bus = adoptieren(g_bus_get_finish(r, fehler.aus()));
    if (bus) {
        auto antwort = co_await aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            // The call gives up after 2000 ms; a reply whose type is not "(v)" also leaves wert
            // empty.
            g_dbus_connection_call(
                bus, "org.freedesktop.hostname1", "/org/freedesktop/hostname1",
                "org.freedesktop.DBus.Properties", "Get",
                g_variant_new("(ss)", "org.freedesktop.hostname1", "PrettyHostname"),
                G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 2000, c, cb, d);
        });
        GEigen<GVariant> wert(g_dbus_connection_call_finish(bus, antwort, fehler.aus()));
        if (wert) {
            GVariant* innen = nullptr;
            g_variant_get(wert.get(), "(v)", &innen);
            // Owns the unpacked inner variant, so it is released on every path out of this block.
            GEigen<GVariant> halter(innen);
            if (innen && g_variant_is_of_type(innen, G_VARIANT_TYPE_STRING)) {
                std::string name = g_variant_get_string(innen, nullptr);
                // An empty pretty name counts as unset and falls through to the host name.
                if (!name.empty()) co_return name;
            }
        }
    }
    const char* host = g_get_host_name();
    co_return host&&* host ? host : "Mac";
}

} // namespace kiv

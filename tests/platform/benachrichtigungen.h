// A notification server of the test's own: it owns
// org.freedesktop.Notifications on the private session bus, records what it
// is sent, and clicks notifications as a user would.
#pragma once

#include "hilfen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::test {

// Owns org.freedesktop.Notifications and records what it is sent.
class Benachrichtigungsserver {
public:
    // One Notify call as received: the id it was answered with, the replaces id the caller sent (0
    // for a new notification), summary and body, and whether the "suppress-sound" hint was true.
    struct Gezeigt {
        std::uint32_t nummer, ersetzt;
        std::string titel, text;
        bool stumm;
    };

    // Connects to the session bus, registers the object with the interface below, asks for the
    // well-known name, then waits briefly so the name request can be handled before the test goes
    // on.
    Benachrichtigungsserver() {
        bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        // Describes only Notify, GetCapabilities and GetServerInformation; ActionInvoked is
        // declared so that klicken can emit it.
        static const char* xml = R"(<node><interface name="org.freedesktop.Notifications">
          <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/>
            <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="s" direction="in"/>
            <arg type="as" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
            <arg type="u" direction="out"/></method>
          <method name="GetCapabilities"><arg type="as" direction="out"/></method>
          <method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
            <arg type="s" direction="out"/><arg type="s" direction="out"/></method>
          <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
        </interface></node>)";
        info_ = g_dbus_node_info_new_for_xml(xml, nullptr);
        // Only a method handler is given, with no property getter or setter; it dispatches by
        // method name and treats every call that is not one of the two queries as Notify.
        static const GDBusInterfaceVTable vtable = {
            [](GDBusConnection*, const char*, const char*, const char*, const char* methode,
               GVariant* p, GDBusMethodInvocation* aufruf, gpointer d) {
                // The user data is the this pointer passed at registration, so the server must
                // stay alive while the object is registered; the destructor unregisters it before
                // the server goes.
                auto* s = static_cast<Benachrichtigungsserver*>(d);
                if (std::string(methode) == "GetCapabilities") {
                    GVariantBuilder liste;
                    g_variant_builder_init(&liste, G_VARIANT_TYPE("as"));
                    for (const auto& f : s->faehigkeiten)
                        g_variant_builder_add(&liste, "s", f.c_str());
                    g_dbus_method_invocation_return_value(aufruf, g_variant_new("(as)", &liste));
                    return;
                }
                if (std::string(methode) == "GetServerInformation") {
                    g_dbus_method_invocation_return_value(
                        aufruf, g_variant_new("(ssss)", "test", "kiv", "1", "1.2"));
                    return;
                }
                const char *name, *icon, *titel, *text;
                guint32 ersetzt;
                GVariantIter* aktionen;
                GVariant* hinweise;
                gint32 ablauf;
                // The "&s" strings are borrowed from the call's parameters and are valid only
                // during this call, so titel and text are copied into std::string below; the "as"
                // iterator and the "@a{sv}" reference are owned here and released right after.
                g_variant_get(p, "(&su&s&s&sas@a{sv}i)", &name, &ersetzt, &icon, &titel, &text,
                              &aktionen, &hinweise, &ablauf);
                gboolean stumm = FALSE;
                // Leaves stumm FALSE when the hint is absent or not a boolean.
                g_variant_lookup(hinweise, "suppress-sound", "b", &stumm);
                g_variant_iter_free(aktionen);
                g_variant_unref(hinweise);
                // A nonzero replaces id is answered with the same id; otherwise the counter gives
                // the next one: a first new notification gets 1, a replacement of 1 gets 1 again,
                // the next new one gets 2.
                std::uint32_t nummer = ersetzt ? ersetzt : ++s->zaehler_;
                s->gezeigt.push_back({nummer, ersetzt, titel, text, stumm != FALSE});
                g_dbus_method_invocation_return_value(aufruf, g_variant_new("(u)", nummer));
            },
            nullptr,
            nullptr,
            {}};
        objekt_ = g_dbus_connection_register_object(bus_, "/org/freedesktop/Notifications",
                                                    info_->interfaces[0], &vtable, this, nullptr,
                                                    nullptr);
        name_ = g_bus_own_name_on_connection(bus_, "org.freedesktop.Notifications",
                                             G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr,
                                             nullptr);
        // Waits the full 100 ms with a condition that never holds, giving the bus time to hand
        // over the name.
        warteBis([&] { return false; }, 100ms);
    }
    ~Benachrichtigungsserver() {
        // Gives up the name first, then unregisters the object, so the bus no longer routes calls
        // to a server that is going away.
        g_bus_unown_name(name_);
        g_dbus_connection_unregister_object(bus_, objekt_);
        g_dbus_node_info_unref(info_);
        g_object_unref(bus_);
    }

    // Emits ActionInvoked with the "default" action for the given id, as a click on the
    // notification does; the signal has no destination and the id is not checked against what was
    // shown.
    void klicken(std::uint32_t nummer) {
        g_dbus_connection_emit_signal(bus_, nullptr, "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "ActionInvoked",
                                      g_variant_new("(us)", nummer, "default"), nullptr);
    }

    // Every Notify in arrival order, read by the tests directly.
    std::vector<Gezeigt> gezeigt;
    // What GetCapabilities answers; "body-markup" makes it a server that
    // renders markup in the body.
    std::vector<std::string> faehigkeiten = {"actions", "body"};

private:
    GDBusConnection* bus_;
    GDBusNodeInfo* info_;
    guint objekt_, name_;
    // The last id handed out to a new notification; 0 until the first one.
    std::uint32_t zaehler_ = 0;
};

} // namespace kiv::test

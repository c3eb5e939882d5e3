/*
 * Sends desktop notifications over the session bus and routes clicks on them back to their links.
 * bus() connects on first use and subscribes once to the server's ActionInvoked and
 * NotificationClosed signals, passing `this` so they reach klickEmpfangen and geschlossen. zeigen
 * asks for markup support, escapes the body if needed, reuses the server's number for a repeated
 * kennung, and records both maps after Notify answers. geschlossen drops those entries again, so
 * later clicks or repeats no longer refer to a closed notification.
 */
#include "shell/mitteilungen.h"

#include "app/konstanten.h"
#include "background/text_kern.h"

namespace kiv {

namespace {
constexpr const char* dienst = "org.freedesktop.Notifications";
constexpr const char* pfad = "/org/freedesktop/Notifications";
} // namespace

Mitteilungen::Mitteilungen(std::function<void(const std::string&)> klick)
    : klick_(std::move(klick)) {}

Mitteilungen::~Mitteilungen() {
    // Both handlers hold `this` as raw user data, so they are removed here before the object goes;
    // an id of 0 means no subscription was made.
    if (bus_ && abo_) g_dbus_connection_signal_unsubscribe(bus_, abo_);
    if (bus_ && aboZu_) g_dbus_connection_signal_unsubscribe(bus_, aboZu_);
}

Aufgabe<GDBusConnection*> Mitteilungen::bus() {
    if (!bus_) {
        auto r = co_await aufAsync([](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            g_bus_get(G_BUS_TYPE_SESSION, c, cb, d);
        });
        GFehler fehler;
        auto verbindung = adoptieren(g_bus_get_finish(r, fehler.aus()));
        fehler.werfen();
        // Checked again after the await: another bus() call may have connected meanwhile, and then
        // this connection is dropped so the signals are subscribed only once.
        if (!bus_) {
            bus_ = verbindung;
            // Clicks come as signals of the server; only our own
            // notifications' numbers are in `links_`.
            abo_ = g_dbus_connection_signal_subscribe(
                bus_, nullptr, dienst, "ActionInvoked", pfad, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                [](GDBusConnection*, const char*, const char*, const char*, const char*,
                   GVariant* werte, gpointer d) {
                    // A signal with any other signature is ignored rather than read with the wrong
                    // format.
                    if (!g_variant_is_of_type(werte, G_VARIANT_TYPE("(us)"))) return;
                    guint32 nummer = 0;
                    const char* aktion = nullptr;
                    // With "&s" the action text points into `werte` without a copy, and is valid
                    // only during this callback.
                    g_variant_get(werte, "(u&s)", &nummer, &aktion);
                    static_cast<Mitteilungen*>(d)->klickEmpfangen(nummer, aktion);
                },
                this, nullptr);
            aboZu_ = g_dbus_connection_signal_subscribe(
                bus_, nullptr, dienst, "NotificationClosed", pfad, nullptr,
                G_DBUS_SIGNAL_FLAGS_NONE,
                [](GDBusConnection*, const char*, const char*, const char*, const char*,
                   GVariant* werte, gpointer d) {
                    if (!g_variant_is_of_type(werte, G_VARIANT_TYPE("(uu)"))) return;
                    guint32 nummer = 0, grund = 0;
                    g_variant_get(werte, "(uu)", &nummer, &grund);
                    static_cast<Mitteilungen*>(d)->geschlossen(nummer);
                },
                this, nullptr);
        }
    }
    co_return bus_.get();
}

Aufgabe<bool> Mitteilungen::erlauben() {
    try {
        GDBusConnection* verbindung = co_await bus();
        auto r = co_await aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            g_dbus_connection_call(verbindung, dienst, pfad, dienst, "GetServerInformation",
                                   nullptr, G_VARIANT_TYPE("(ssss)"), G_DBUS_CALL_FLAGS_NONE, 5000,
                                   c, cb, d);
        });
        // The error is not collected: any failed call gives a null reply and so false, while a
        // failure to get the bus throws and lands in the catch.
        GEigen<GVariant> antwort(g_dbus_connection_call_finish(verbindung, r, nullptr));
        co_return antwort != nullptr;
    } catch (const std::exception&) {
        co_return false;
    }
}

Aufgabe<bool> Mitteilungen::koerperMitMarkup(GDBusConnection* verbindung) {
    try {
        auto r = co_await aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            g_dbus_connection_call(verbindung, dienst, pfad, dienst, "GetCapabilities", nullptr,
                                   G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, c, cb, d);
        });
        GEigen<GVariant> antwort(g_dbus_connection_call_finish(verbindung, r, nullptr));
        if (!antwort) co_return false;
        GEigen<GVariant> liste(g_variant_get_child_value(antwort.get(), 0));
        GEigen<char*> namen(g_variant_dup_strv(liste.get(), nullptr));
        // g_variant_dup_strv returns a NULL-terminated array; the loop stops at that terminator.
        for (char** n = namen.get(); n && *n; ++n)
            if (std::string_view(*n) == "body-markup") co_return true;
        co_return false;
    } catch (const std::exception&) {
        // A server that cannot say renders no markup (the protocol's default).
        co_return false;
    }
}

Aufgabe<void> Mitteilungen::zeigen(Mitteilung m) {
    GDBusConnection* verbindung = co_await bus();
    // The body comes from the cloud's server. Where the desktop renders
    // markup in it, a link or an image (file:// included) in that text must
    // show as the characters it is, never be followed or loaded.
    // (Awaited on its own line: GCC 12 destroys a temporary twice when
    // co_await stands inside a conditional expression.)
    const bool markup = co_await koerperMitMarkup(verbindung);
    const std::string koerper = markup ? markupMaskiert(m.text) : m.text;
    auto alt = nummern_.find(m.kennung);
    // 0 asks the server for a new notification. A known kennung passes its earlier number so the
    // server replaces it: "a" first shown as 7 is sent again with 7.
    const guint32 ersetzt = alt == nummern_.end() ? 0 : alt->second;

    GVariantBuilder aktionen;
    g_variant_builder_init(&aktionen, G_VARIANT_TYPE("as"));
    // The actions list alternates key and label; "default" with an empty label is the click on the
    // notification itself.
    g_variant_builder_add(&aktionen, "s", "default");
    g_variant_builder_add(&aktionen, "s", "");
    GVariantBuilder hinweise;
    g_variant_builder_init(&hinweise, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hinweise, "{sv}", "desktop-entry",
                          g_variant_new_string(std::string(eigeneId).c_str()));
    if (m.ton)
        g_variant_builder_add(&hinweise, "{sv}", "sound-name",
                              g_variant_new_string("message-new-instant"));
    else
        g_variant_builder_add(&hinweise, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
    // Fields in order: application name, number to replace, empty icon, summary, body, actions,
    // hints, and -1 for the server's default timeout.
    GVariant* parameter =
        g_variant_new("(susssasa{sv}i)", std::string(programmName).c_str(), ersetzt, "",
                      m.titel.c_str(), koerper.c_str(), &aktionen, &hinweise, -1);

    auto r = co_await aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        g_dbus_connection_call(verbindung, dienst, pfad, dienst, "Notify", parameter,
                               G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, c, cb, d);
    });
    GFehler fehler;
    GEigen<GVariant> antwort(g_dbus_connection_call_finish(verbindung, r, fehler.aus()));
    // A refusal throws here, before either map is changed.
    fehler.werfen();
    guint32 nummer = 0;
    g_variant_get(antwort.get(), "(u)", &nummer);
    nummern_[m.kennung] = nummer;
    // A notification without a link stores "", so its click still reaches `klick_`, with an empty
    // text.
    links_[nummer] = m.link.value_or("");
}

void Mitteilungen::klickEmpfangen(std::uint32_t nummer, const std::string& aktion) {
    auto it = links_.find(nummer);
    // Only the "default" action of a notification this object showed is passed on.
    if (aktion != "default" || it == links_.end()) return;
    klick_(it->second);
}

void Mitteilungen::geschlossen(std::uint32_t nummer) {
    links_.erase(nummer);
    // nummern_ is keyed by our identifier, so the closed number is found by scanning its values.
    std::erase_if(nummern_, [nummer](const auto& e) { return e.second == nummer; });
}

} // namespace kiv

/*
 * Keeps re-reading the secret documents that the keyring could not yet give, and stops once every
 * one is readable. The constructor starts watching only while some document is unreadable.
 * beobachten subscribes to the Secret Service's name appearing and to every signal it sends on the
 * session bus, and it arms a backoff timer. Each of these triggers calls anstossen, which lets at
 * most one lesen coroutine run at a time and records a trigger that arrives meanwhile in nochmal_.
 * lesen feeds each fresh read into its Speicher, and when all are readable it calls ruhen, which
 * the destructor also calls, to drop the subscriptions and the timer.
 */
#include "store/schluesselwache.h"

#include <algorithm>

namespace kiv {

namespace {
// Cap on the retry pause. Starting from pause_'s 2 s, the pauses between timer retries run 2, 4,
// 8, 16, 32, then 60 and stay there.
constexpr std::chrono::seconds laengstePause{60};
}

Schluesselwache::Schluesselwache(Schluesselbund& bund, std::vector<Speicher*> dokumente,
                                 std::function<void()> geaendert)
    : bund_(bund), dokumente_(std::move(dokumente)), geaendert_(std::move(geaendert)) {
    // A watch whose documents were all read at construction never touches the bus or arms a timer.
    if (!bereit()) beobachten();
}

Schluesselwache::~Schluesselwache() {
    // The bus and timer callbacks hold a raw `this`, so they must all be gone before the object
    // is.
    ruhen();
}

bool Schluesselwache::bereit() const {
    // std::all_of is true on an empty list, so a watch without documents is ready at once.
    return std::all_of(dokumente_.begin(), dokumente_.end(),
                       [](const Speicher* d) { return d->lesbar(); });
}

std::string Schluesselwache::zustand() const {
    if (bereit()) return "bereit";
    // One locked document makes the whole state "gesperrt", even if others only wait for an
    // answer.
    for (const auto* d : dokumente_)
        if (d->stand() == Fachinhalt::Stand::gesperrt) return "gesperrt";
    return "warten";
}

void Schluesselwache::beobachten() {
    GFehler fehler;
    // Without a session bus only the timer retries; spaeterVersuchen below runs either way.
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, fehler.aus());
    if (bus_) {
        const auto name = Schluesselbund::busName();
        // Only the name-appeared callback is given; the keyring vanishing triggers nothing here.
        namenWache_ = g_bus_watch_name_on_connection(
            bus_, name.c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE,
            [](GDBusConnection*, const char*, const char*, gpointer selbst) {
                static_cast<Schluesselwache*>(selbst)->anstossen();
            },
            nullptr, this, nullptr);
        // Whatever the keyring announces (a collection unlocked, items
        // changed) may have made the documents readable.
        signale_ = g_dbus_connection_signal_subscribe(
            bus_, name.c_str(), nullptr, nullptr, nullptr, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant*,
               gpointer selbst) { static_cast<Schluesselwache*>(selbst)->anstossen(); },
            this, nullptr);
    }
    // Armed even when the bus subscriptions succeeded, for stores that send no signal.
    spaeterVersuchen();
}

void Schluesselwache::ruhen() {
    // std::exchange zeroes each id before it is released, so a second ruhen (e.g. from the
    // destructor after lesen) finds nothing left to remove.
    if (namenWache_) g_bus_unwatch_name(std::exchange(namenWache_, 0));
    if (signale_) g_dbus_connection_signal_unsubscribe(bus_, std::exchange(signale_, 0));
    if (zeitgeber_) g_source_remove(std::exchange(zeitgeber_, 0));
    if (bus_) g_object_unref(std::exchange(bus_, nullptr));
}

void Schluesselwache::spaeterVersuchen() {
    // Only one retry timer is pending at any time; an earlier one is replaced.
    if (zeitgeber_) g_source_remove(zeitgeber_);
    zeitgeber_ = g_timeout_add_seconds(
        static_cast<guint>(pause_.count()),
        [](gpointer selbst) {
            auto* w = static_cast<Schluesselwache*>(selbst);
            // Zeroed before anstossen because the source ends with G_SOURCE_REMOVE; lesen then
            // sees no pending timer and arms the next one.
            w->zeitgeber_ = 0;
            w->anstossen();
            return G_SOURCE_REMOVE;
        },
        this);
    // Doubled after arming, so the pause just used is the old value. This file never resets it.
    pause_ = std::min(pause_ * 2, laengstePause);
}

void Schluesselwache::anstossen() {
    if (bereit()) return;
    // A trigger during a read is folded into one more read after it, not a second concurrent one.
    if (liest_) {
        nochmal_ = true;
        return;
    }
    liest_ = true;
    // The coroutine is handed to aufgaben_ to run; liest_ stays set until it reaches its end.
    aufgaben_.starten(lesen());
}

Aufgabe<void> Schluesselwache::lesen() {
    // State before the reads, so geaendert_ fires only on a real change.
    const auto vorher = zustand();
    for (auto* d : dokumente_) {
        if (d->lesbar()) continue;
        // The account is the document's file name, the same key Speicher uses for the keyring.
        // Only unreadable documents are read again.
        auto inhalt = co_await bund_.inhaltHolen(d->datei().filename().string());
        d->einlesen(std::move(inhalt));
    }
    // Cleared before the trailing anstossen below, which would otherwise only set nochmal_ again.
    liest_ = false;
    if (bereit()) {
        ruhen();
    } else {
        // The keyring's own prompt, once: without it a user whose keyring
        // was not unlocked at login would wait for something nobody asks.
        if (zustand() == "gesperrt" && !entsperrenGebeten_) {
            // Set before the request starts, so the keyring's prompt is asked for at most once in
            // the watch's life.
            entsperrenGebeten_ = true;
            aufgaben_.starten(bund_.entsperrenBitten());
        }
        // A timer that fired zeroed zeitgeber_ itself, so the backoff goes on; a pending one is
        // left alone.
        if (!zeitgeber_) spaeterVersuchen();
    }
    if (zustand() != vorher) geaendert_();
    // Resets the flag and runs one more read for the triggers that came during this one.
    if (std::exchange(nochmal_, false)) anstossen();
}

} // namespace kiv

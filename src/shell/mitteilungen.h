// Desktop notifications over org.freedesktop.Notifications. A click (the
// "default" action) comes back with the link the notification carried.
//
// Spoken over GDBus directly rather than through libnotify: libnotify posts
// with a synchronous D-Bus call on the main thread, the protocol is small,
// and this way every wait is asynchronous.
#pragma once

#include "background/meldungen_kern.h"
#include "base/aufgabe.h"
#include "base/gobj.h"

#include <cstdint>
#include <functional>
#include <gio/gio.h>
#include <map>
#include <optional>
#include <string>

namespace kiv {

class Mitteilungen {
public:
    // `klick` gets the link of a clicked notification ("" when it had none).
    explicit Mitteilungen(std::function<void(const std::string&)> klick);
    ~Mitteilungen();
    Mitteilungen(const Mitteilungen&) = delete;
    Mitteilungen& operator=(const Mitteilungen&) = delete;

    // True when a notification server answers on the session bus.
    Aufgabe<bool> erlauben();
    // Hands the notification to the server; throws when it refuses.
    Aufgabe<void> zeigen(Mitteilung mitteilung);

private:
    Aufgabe<GDBusConnection*> bus();
    // Whether the server renders markup in the body ("body-markup"). Asked
    // before every notification: the server may be replaced at any time.
    Aufgabe<bool> koerperMitMarkup(GDBusConnection* verbindung);
    void klickEmpfangen(std::uint32_t nummer, const std::string& aktion);
    void geschlossen(std::uint32_t nummer);

    std::function<void(const std::string&)> klick_;
    GRef<GDBusConnection> bus_;
    guint abo_ = 0, aboZu_ = 0;
    // The server's number of each shown notification -> its link, and our
    // identifier -> the server's number (a repeated identifier replaces).
    std::map<std::uint32_t, std::string> links_;
    std::map<std::string, std::uint32_t> nummern_;
};

} // namespace kiv

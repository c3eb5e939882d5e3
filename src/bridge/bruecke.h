// The bridge between the local interface and the native side: requests in,
// replies, events and the window state out; and the window messages of the
// cloud page. Main thread only.
#pragma once

#include "base/aufgabe.h"
#include "bridge/nachricht.h"
#include "store/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <webkit2/webkit2.h>

namespace kiv {

class App;

class Bruecke {
public:
    explicit Bruecke(App& app);
    ~Bruecke();
    Bruecke(const Bruecke&) = delete;
    Bruecke& operator=(const Bruecke&) = delete;

    // Listens to the "kiv" handler of both views.
    void verbinden(WebKitWebView* oberflaeche, WebKitWebView* rured);

    void antworten(const Json& antwort);
    // Dropped, not queued, until the interface has said "start"; the start
    // payload gives it what it missed.
    void bereitSetzen() noexcept { bereit_ = true; }
    void ereignis(std::string_view name, const std::optional<Json>& daten = std::nullopt);
    // Sent only when it differs from the last one sent: a compositor
    // reports one change of the window in several steps (Wayland sends a
    // configure for the state, the size and the activation), and the
    // interface wants one report per change.
    void fensterZustand(const Json& zustand);
    // The next report goes out whatever it says (a new page of the
    // interface knows nothing yet).
    void fensterZustandVergessen() { letzterZustand_.reset(); }

    // Entry points of the two handlers; public so that the message paths can
    // be driven without a page.
    void nachrichtAnnehmen(std::string_view text);
    void fensterNachricht(std::string_view weitergeleitet);

private:
    Aufgabe<void> bearbeiten(Anfrage anfrage);
    void skript(const std::string& quelltext);

    App& app_;
    Aufgabengruppe anfragen_; // requests in progress
    WebKitWebView* oberflaeche_ = nullptr;
    WebKitWebView* rured_ = nullptr;
    std::optional<Json> letzterZustand_;
    bool bereit_ = false; // the local interface has said "start"
};

} // namespace kiv

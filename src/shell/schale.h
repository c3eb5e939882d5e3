// The window's behaviour: its two modes, the layout of the two views, the
// state reports to both pages, the top bar on demand, closing into the tray
// and coming back. Owns the window; runs on the main thread.
//
// The window is never out of reach while the program runs: where it would
// go into the tray but no tray host shows the item (stock GNOME has none),
// it goes to the taskbar instead, and it moves between the two as hosts
// come and go.
#pragma once

#include "base/aufgabe.h"
#include "base/uhr.h"
#include "shell/kiv_fenster.h"
#include "shell/leiste_kern.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kiv {

class App;

class Schale {
public:
    explicit Schale(App& app) : app_(app) {}
    Schale(const Schale&) = delete;
    Schale& operator=(const Schale&) = delete;

    // Builds the window around both views (floating references are taken
    // over), in full-window mode and not yet shown.
    void bauen(GtkApplication* anwendung, WebKitWebView* oberflaeche, WebKitWebView* rured);
    KivFenster* fenster() const noexcept { return fenster_.get(); }

    void anordnen();
    void vollbildAnwenden();
    void vollbildSetzen(bool an);
    void vollbildUmschalten() { vollbildSetzen(!vollbild()); }
    // The window buttons of the top bar and the cloud page's window
    // messages: "min", "max" or "vollbild" (switch), "normal", "zu",
    // "ziehen". False for any other.
    bool fensterAktion(std::string_view aktion);

    // What the window shows: full-window mode, the cloud view instead of a
    // page of the interface, an open menu of the interface lying over the
    // cloud view, the band with a question about opening an address.
    bool vollbild() const noexcept { return vollbild_; }
    bool ruredAnzeigen() const noexcept { return ruredAnzeigen_; }
    bool dropdownOffen() const noexcept { return dropdownOffen_; }
    bool frageOffen() const noexcept { return frageOffen_; }
    void ruredZeigen(bool an);
    void dropdownSetzen(bool offen);
    void frageSetzen(bool offen);
    // The window state, as a script to the cloud page.
    void zustandMelden();
    void ziehen();
    void fensterZeigen();
    void minimieren();
    // Closing the window: into the tray while a host shows the item, to the
    // taskbar while none does, quitting without a tray item.
    void schliessen();
    // A launch that keeps the window out of sight (a start at login). The
    // tray host registers the item a moment after start; until then, or if
    // none comes within `traegerFrist`, the window waits in the taskbar.
    void imHintergrundStarten();
    // A tray host took the item (true) or let it go (false).
    void traegerGeaendert(bool da);
    // The window colour from a settings text; an unreadable text changes
    // nothing.
    void farbeSetzen(const std::string& text);

    bool leisteOffen() const noexcept { return leiste_.offen(); }
    void leisteSetzen(bool an);
    void mausBewegt(double yVonOben);

    // What the layout and the state report depend on.
    Fensterlage lage() const;

private:
    void ausfuehren(const Schritte& schritte);
    // A timer of the top bar fired; the pointer is read now.
    void uhrAbgelaufen(bool zeigen);
    Aufgabe<void> spaeterAnordnen();
    Aufgabe<void> aufTraegerWarten();
    void inDieLeiste();
    void stattDerLeisteMinimieren();

    App& app_;
    std::unique_ptr<KivFenster> fenster_;
    bool vollbild_ = true;
    bool ruredAnzeigen_ = false;
    bool dropdownOffen_ = false;
    bool frageOffen_ = false;
    std::optional<Rechteck> normalRahmen_;
    // The frame to take once the window system has ended full screen: a
    // Wayland compositor ends it after our request and then gives the
    // window the size it had before, overriding a frame set in between.
    std::optional<Rechteck> rahmenNachVollbild_;
    Leiste leiste_;
    // The window is in the taskbar only because no tray host shows the
    // item; it goes into the tray once one does. Showing it ends this.
    bool stattVerborgen_ = false;
    Uhr zeigenUhr_, wegUhr_;
    Aufgabengruppe spaeter_; // declared last: its tasks go first
};

} // namespace kiv

// The window's behaviour: its two modes, the layout of the two views, the
// state reports to both pages, the top bar on demand, closing into the tray
// and coming back. Owns the window; runs on the main thread.
#pragma once

#include "base/aufgabe.h"
#include "shell/kiv_fenster.h"
#include "shell/leiste_kern.h"

#include <glib.h>
#include <memory>
#include <optional>
#include <string>

namespace kiv {

class App;

class Schale {
public:
    explicit Schale(App& app) : app_(app) {}
    ~Schale();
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
    // The window state, as a script to the cloud page.
    void zustandMelden();
    bool istMax() const;
    void ziehen();
    void fensterZeigen();
    void minimieren();
    // Closing the window: into the tray, or quitting without one.
    void schliessen();
    // The window colour from a settings text; an unreadable text changes
    // nothing.
    void farbeSetzen(const std::string& text);

    bool leisteOffen() const noexcept { return leiste_.offen(); }
    void leisteSetzen(bool an);
    // The cloud view went out of sight: the bar goes without a report of
    // its own (the caller lays out).
    void leisteSchliessenOhneMeldung() noexcept { leiste_.schliessenOhneMeldung(); }
    void mausBewegt(double yVonOben);

private:
    bool vollbild() const;
    Fensterlage lage() const;
    void ausfuehren(const Schritte& schritte);
    void uhrStellen(guint& uhr, std::chrono::milliseconds dauer, bool zeigen);
    static void uhrAbbrechen(guint& uhr);
    Aufgabe<void> spaeterAnordnen();

    App& app_;
    std::unique_ptr<KivFenster> fenster_;
    std::optional<Rechteck> normalRahmen_;
    Leiste leiste_;
    guint zeigenUhr_ = 0, wegUhr_ = 0;
    Aufgabengruppe spaeter_; // declared last: its tasks go first
};

} // namespace kiv

// The one window. Its content is the two web views stacked on each other:
// the local interface, whose top strip is the window's title bar, and the
// cloud view. This class only carries out what the shell decides (frames,
// stacking, full screen, colour) and tells it what happened to the window;
// the decisions themselves are plain functions (shell/fenster_kern.h).
#pragma once

#include "base/gobj.h"
#include "shell/fenster_kern.h"

#include <functional>
#include <gtk/gtk.h>
#include <optional>
#include <webkit2/webkit2.h>

namespace kiv {

class KivFenster {
public:
    // What the window reports. Every member may be empty.
    struct Beobachter {
        std::function<void()> schliessen;        // the user asked to close it
        std::function<void()> minimiert;         // it went to the taskbar
        std::function<void()> wiederhergestellt; // it came back from there
        std::function<void()> vollbildAus;       // the window system ended full screen
        std::function<void()> groesse;           // the content area changed size
        std::function<void()> bildschirm;        // it moved to another monitor, or monitors changed
        std::function<void()> fokusWeg;          // it is no longer the active window
        std::function<void()> fokusDa;           // it became the active window
        std::function<void(double)> maus;        // pointer moved; y from the content's top edge
    };

    // `anwendung` may be null (tests).
    KivFenster(GtkApplication* anwendung, WebKitWebView* oberflaeche, WebKitWebView* rured,
               Beobachter beobachter);
    ~KivFenster();
    KivFenster(const KivFenster&) = delete;
    KivFenster& operator=(const KivFenster&) = delete;

    GtkWindow* gtk() const noexcept { return fenster_; }

    // Frames of both views and which one lies on top.
    void anordnen(const Anordnung& anordnung);
    // The content area's size.
    double breite() const;
    double hoehe() const;

    // The window's frame on the screen, and the monitor it is on (the
    // primary one, else the first, while it has none).
    Rechteck rahmen() const;
    void rahmenSetzen(const Rechteck& rahmen);
    std::optional<Rechteck> bildschirm() const; // the whole monitor
    std::optional<Rechteck> sichtbar() const;   // the monitor's work area

    // Full-window mode: full screen on the window's monitor, the window
    // covering it whole. Off: an ordinary, movable, resizable window.
    void vollbild(bool an);
    bool sichtbarAufBildschirm() const; // shown and not minimised

    void zeigen();
    void verbergen();
    void minimieren();
    // Shows it in the taskbar only: mapped, minimised, not raised.
    void minimiertZeigen();
    // The window manager moves the window with the pointer while the
    // primary button is held; nothing when it is not held.
    void ziehen();

    void farbe(const Farbe& farbe);

    // The pointer's y from the content's top edge, read now.
    std::optional<double> zeigerY() const;

    // The monitor that holds most of the window.
    GdkMonitor* monitor() const;

private:
    // Tells the observer once per new size of the content area.
    void groesseMelden(int breite, int hoehe);

    GtkWindow* fenster_; // owned by GTK's toplevel list until destroyed
    GtkOverlay* stapel_; // both views are overlays of an empty base
    WebKitWebView* oberflaeche_;
    WebKitWebView* rured_;
    Anordnung anordnung_;
    Beobachter beobachter_;
    GRef<GtkCssProvider> farbe_;
    GdkMonitor* letzterMonitor_ = nullptr;
    int letzteBreite_ = 0, letzteHoehe_ = 0;
    bool minimiert_ = false;
    gulong bildschirmSignal_ = 0;
};

} // namespace kiv

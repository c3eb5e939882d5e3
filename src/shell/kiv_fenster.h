// The one window: the local interface fills it, the cloud view lies on top.
// The full window behaviour (modes, top bar on demand, layout) builds on this.
#pragma once

#include "base/gobj.h"

#include <functional>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace kiv {

class KivFenster {
public:
    // `anwendung` may be null (tests). `schliessen` is asked when the user
    // closes the window; the window itself never closes on its own.
    KivFenster(GtkApplication* anwendung, WebKitWebView* oberflaeche, WebKitWebView* rured,
               std::function<void()> schliessen);
    ~KivFenster();
    KivFenster(const KivFenster&) = delete;
    KivFenster& operator=(const KivFenster&) = delete;

    GtkWindow* gtk() const noexcept { return fenster_; }
    void zeigen();

private:
    GtkWindow* fenster_; // owned by GTK's toplevel list until destroyed
    std::function<void()> schliessen_;
};

} // namespace kiv

#include "shell/kiv_fenster.h"

#include "app/konstanten.h"

#include <string>

namespace kiv {

KivFenster::KivFenster(GtkApplication* anwendung, WebKitWebView* oberflaeche, WebKitWebView* rured,
                       std::function<void()> schliessen)
    : fenster_(GTK_WINDOW(anwendung ? gtk_application_window_new(anwendung)
                                    : gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      schliessen_(std::move(schliessen)) {
    gtk_window_set_title(fenster_, std::string(programmName).c_str());
    gtk_window_set_default_size(fenster_, 1400, 880);
    GdkGeometry mindest{};
    mindest.min_width = 980;
    mindest.min_height = 640;
    gtk_window_set_geometry_hints(fenster_, nullptr, &mindest, GDK_HINT_MIN_SIZE);

    // Both views stacked: the cloud view lies over the local interface and
    // stays hidden until the interface asks for it.
    GtkWidget* stapel = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(stapel), GTK_WIDGET(oberflaeche));
    gtk_overlay_add_overlay(GTK_OVERLAY(stapel), GTK_WIDGET(rured));
    gtk_widget_show(GTK_WIDGET(oberflaeche));
    gtk_widget_set_no_show_all(GTK_WIDGET(rured), TRUE);
    gtk_widget_hide(GTK_WIDGET(rured));
    gtk_widget_show(stapel);
    gtk_container_add(GTK_CONTAINER(fenster_), stapel);

    g_signal_connect(fenster_, "delete-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, KivFenster* selbst) -> gboolean {
                         if (selbst->schliessen_) selbst->schliessen_();
                         return TRUE;
                     }),
                     this);
}

KivFenster::~KivFenster() {
    g_signal_handlers_disconnect_by_data(fenster_, this);
    gtk_widget_destroy(GTK_WIDGET(fenster_));
}

void KivFenster::zeigen() {
    gtk_window_present(fenster_);
}

} // namespace kiv

#include "shell/kiv_fenster.h"

#include "app/konstanten.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace kiv {

namespace {

GdkRectangle alsGdk(const Rechteck& r) {
    return GdkRectangle{static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                        static_cast<int>(std::lround(r.breite)),
                        static_cast<int>(std::lround(r.hoehe))};
}

Rechteck ausGdk(const GdkRectangle& r) {
    return {double(r.x), double(r.y), double(r.width), double(r.height)};
}

GdkDevice* zeiger(GtkWidget* w) {
    GdkSeat* sitz = gdk_display_get_default_seat(gtk_widget_get_display(w));
    return sitz ? gdk_seat_get_pointer(sitz) : nullptr;
}

std::optional<Rechteck> monitorFlaeche(GdkMonitor* m, void (*lesen)(GdkMonitor*, GdkRectangle*)) {
    if (!m) return std::nullopt;
    GdkRectangle r;
    lesen(m, &r);
    return ausGdk(r);
}

int monitorNummer(GdkDisplay* anzeige, GdkMonitor* monitor) {
    for (int i = 0, n = gdk_display_get_n_monitors(anzeige); i < n; ++i)
        if (gdk_display_get_monitor(anzeige, i) == monitor) return i;
    return -1;
}

} // namespace

KivFenster::KivFenster(GtkApplication* anwendung, WebKitWebView* oberflaeche, WebKitWebView* rured,
                       Beobachter beobachter)
    : fenster_(GTK_WINDOW(anwendung ? gtk_application_window_new(anwendung)
                                    : gtk_window_new(GTK_WINDOW_TOPLEVEL))),
      stapel_(GTK_OVERLAY(gtk_overlay_new())), oberflaeche_(oberflaeche), rured_(rured),
      beobachter_(std::move(beobachter)) {
    gtk_window_set_title(fenster_, std::string(programmName).c_str());
    gtk_window_set_icon_name(fenster_, std::string(eigeneId).c_str());
    // The main menu lives in the application's menu model (for desktops that
    // show one) and in its accelerators; a menu bar inside the window would
    // push the interface's own top bar down.
    if (anwendung) gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(fenster_), FALSE);
    // A title bar that never shows: GTK then decorates the window itself,
    // which keeps the resize edges, and the interface's top strip takes the
    // title bar's place.
    gtk_window_set_titlebar(fenster_, gtk_event_box_new());
    gtk_window_set_default_size(fenster_, 1400, 880);
    GdkGeometry mindest{};
    mindest.min_width = static_cast<int>(mindestBreite);
    mindest.min_height = static_cast<int>(mindestHoehe);
    gtk_window_set_geometry_hints(fenster_, nullptr, &mindest, GDK_HINT_MIN_SIZE);

    // Both views are overlays of an empty base, so that each gets exactly
    // the frame the layout decides and their order can change.
    GtkWidget* basis = gtk_event_box_new();
    gtk_widget_set_app_paintable(basis, TRUE);
    gtk_container_add(GTK_CONTAINER(stapel_), basis);
    gtk_overlay_add_overlay(stapel_, GTK_WIDGET(oberflaeche_));
    gtk_overlay_add_overlay(stapel_, GTK_WIDGET(rured_));
    g_signal_connect(stapel_, "get-child-position",
                     G_CALLBACK(+[](GtkOverlay* stapel, GtkWidget* kind, GdkRectangle* platz,
                                    KivFenster* selbst) -> gboolean {
                         // The overlay asks for the frames while it is being
                         // allocated, and a resize queued from its
                         // size-allocate would then be dropped by GTK: a
                         // new size must reach the layout before the first
                         // frame is handed out.
                         GtkAllocation groesse;
                         gtk_widget_get_allocation(GTK_WIDGET(stapel), &groesse);
                         selbst->groesseMelden(groesse.width, groesse.height);
                         const auto& a = selbst->anordnung_;
                         if (kind == GTK_WIDGET(selbst->rured_))
                             *platz = alsGdk(a.rured);
                         else if (kind == GTK_WIDGET(selbst->oberflaeche_))
                             *platz = alsGdk(a.oberflaeche);
                         else
                             return FALSE;
                         return TRUE;
                     }),
                     this);
    g_signal_connect(stapel_, "size-allocate",
                     G_CALLBACK(+[](GtkWidget*, GdkRectangle* platz, KivFenster* selbst) {
                         selbst->groesseMelden(platz->width, platz->height);
                     }),
                     this);
    anordnung_.oberflaeche = {0, 0, 1400, 880};
    anordnung_.rured = {0, kopfHoehe, 1400, 880 - kopfHoehe};
    gtk_widget_show(basis);
    gtk_widget_show(GTK_WIDGET(oberflaeche_));
    // The cloud view stays hidden until the interface asks for it.
    gtk_widget_set_no_show_all(GTK_WIDGET(rured_), TRUE);
    gtk_widget_hide(GTK_WIDGET(rured_));
    gtk_widget_show(GTK_WIDGET(stapel_));
    gtk_container_add(GTK_CONTAINER(fenster_), GTK_WIDGET(stapel_));

    // The pointer over either view drives the top bar on demand. The views
    // take their motion events for themselves, so the watchers sit in the
    // capture phase, before them.
    for (auto* ansicht : {oberflaeche_, rured_}) {
        GtkEventController* wache = gtk_event_controller_motion_new(GTK_WIDGET(ansicht));
        gtk_event_controller_set_propagation_phase(wache, GTK_PHASE_CAPTURE);
        g_signal_connect(
            wache, "motion",
            G_CALLBACK(+[](GtkEventControllerMotion* w, double x, double y, KivFenster* selbst) {
                if (!selbst->beobachter_.maus) return;
                GtkWidget* ansicht = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(w));
                int ix = 0;
                int iy = 0;
                if (!gtk_widget_translate_coordinates(ansicht, GTK_WIDGET(selbst->stapel_), int(x),
                                                      int(y), &ix, &iy))
                    return;
                selbst->beobachter_.maus(iy + (y - std::floor(y)));
            }),
            this);
        // The controller belongs to the view from here on: it goes when the
        // view goes.
        g_object_set_data_full(G_OBJECT(ansicht), "kiv-mauswache", wache, g_object_unref);
    }

    g_signal_connect(fenster_, "delete-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, KivFenster* selbst) -> gboolean {
                         if (selbst->beobachter_.schliessen) selbst->beobachter_.schliessen();
                         return TRUE; // the window itself never closes
                     }),
                     this);
    // Keys go to the focused page first and to the application's shortcuts
    // only when the page leaves them, as GNOME Web orders them: a cloud's
    // editor keeps Ctrl+Z, Ctrl+A and every other key the menu binds.
    // WebKit asks the page asynchronously and sends a key the page did not
    // take through the window once more; the view lets it pass then, and
    // the shortcut runs.
    g_signal_connect(fenster_, "key-press-event",
                     G_CALLBACK(+[](GtkWidget* w, GdkEventKey* e, KivFenster*) -> gboolean {
                         GtkWindow* f = GTK_WINDOW(w);
                         GtkWidget* fokus = gtk_window_get_focus(f);
                         if (!fokus || !WEBKIT_IS_WEB_VIEW(fokus)) return FALSE;
                         if (gtk_window_propagate_key_event(f, e)) return TRUE;
                         if (gtk_window_activate_key(f, e)) return TRUE;
                         // The window's own key bindings, as GTK's handler
                         // would end. Never FALSE here: GTK's handler would
                         // hand the key to the page a second time.
                         gtk_bindings_activate_event(G_OBJECT(f), e);
                         return TRUE;
                     }),
                     this);
    g_signal_connect(
        fenster_, "window-state-event",
        G_CALLBACK(+[](GtkWidget*, GdkEventWindowState* e, KivFenster* selbst) -> gboolean {
            if ((e->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) &&
                !(e->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) &&
                selbst->beobachter_.vollbildAus)
                selbst->beobachter_.vollbildAus();
            if (!(e->changed_mask & GDK_WINDOW_STATE_ICONIFIED)) return FALSE;
            selbst->minimiert_ = e->new_window_state & GDK_WINDOW_STATE_ICONIFIED;
            auto& rueckruf = selbst->minimiert_ ? selbst->beobachter_.minimiert
                                                : selbst->beobachter_.wiederhergestellt;
            if (rueckruf) rueckruf();
            return FALSE;
        }),
        this);
    g_signal_connect(fenster_, "configure-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, KivFenster* selbst) -> gboolean {
                         GdkMonitor* jetzt = selbst->monitor();
                         if (jetzt != selbst->letzterMonitor_) {
                             const bool ersterMal = selbst->letzterMonitor_ == nullptr;
                             selbst->letzterMonitor_ = jetzt;
                             if (!ersterMal && selbst->beobachter_.bildschirm)
                                 selbst->beobachter_.bildschirm();
                         }
                         return FALSE;
                     }),
                     this);
    g_signal_connect(fenster_, "notify::is-active",
                     G_CALLBACK(+[](GtkWindow* w, GParamSpec*, KivFenster* selbst) {
                         auto& rueckruf = gtk_window_is_active(w) ? selbst->beobachter_.fokusDa
                                                                  : selbst->beobachter_.fokusWeg;
                         if (rueckruf) rueckruf();
                     }),
                     this);
    bildschirmSignal_ = g_signal_connect(gtk_window_get_screen(fenster_), "monitors-changed",
                                         G_CALLBACK(+[](GdkScreen*, KivFenster* selbst) {
                                             if (selbst->beobachter_.bildschirm)
                                                 selbst->beobachter_.bildschirm();
                                         }),
                                         this);
}

KivFenster::~KivFenster() {
    g_signal_handler_disconnect(gtk_window_get_screen(fenster_), bildschirmSignal_);
    g_signal_handlers_disconnect_by_data(fenster_, this);
    g_signal_handlers_disconnect_by_data(stapel_, this);
    for (auto* ansicht : {oberflaeche_, rured_})
        if (auto* wache = g_object_get_data(G_OBJECT(ansicht), "kiv-mauswache"))
            g_signal_handlers_disconnect_by_data(wache, this);
    if (farbe_)
        gtk_style_context_remove_provider(gtk_widget_get_style_context(GTK_WIDGET(fenster_)),
                                          GTK_STYLE_PROVIDER(farbe_.get()));
    gtk_widget_destroy(GTK_WIDGET(fenster_));
}

void KivFenster::anordnen(const Anordnung& anordnung) {
    const bool obenVorher = anordnung_.oberflaecheOben;
    anordnung_ = anordnung;
    // The overlay that comes last lies on top and gets the pointer first.
    GtkWidget* oben = GTK_WIDGET(anordnung.oberflaecheOben ? oberflaeche_ : rured_);
    if (obenVorher != anordnung.oberflaecheOben) gtk_overlay_reorder_overlay(stapel_, oben, -1);
    gtk_widget_queue_resize(GTK_WIDGET(stapel_));
}

void KivFenster::groesseMelden(int breite, int hoehe) {
    if (breite == letzteBreite_ && hoehe == letzteHoehe_) return;
    letzteBreite_ = breite;
    letzteHoehe_ = hoehe;
    if (beobachter_.groesse) beobachter_.groesse();
}

double KivFenster::breite() const {
    return gtk_widget_get_allocated_width(GTK_WIDGET(stapel_));
}

double KivFenster::hoehe() const {
    return gtk_widget_get_allocated_height(GTK_WIDGET(stapel_));
}

Rechteck KivFenster::rahmen() const {
    int x = 0, y = 0, b = 0, h = 0;
    gtk_window_get_position(fenster_, &x, &y);
    gtk_window_get_size(fenster_, &b, &h);
    return {double(x), double(y), double(b), double(h)};
}

void KivFenster::rahmenSetzen(const Rechteck& rahmen) {
    auto r = alsGdk(rahmen);
    gtk_window_move(fenster_, r.x, r.y);
    gtk_window_resize(fenster_, std::max(r.width, 1), std::max(r.height, 1));
}

GdkMonitor* KivFenster::monitor() const {
    GdkDisplay* anzeige = gtk_widget_get_display(GTK_WIDGET(fenster_));
    if (GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(fenster_)))
        if (GdkMonitor* m = gdk_display_get_monitor_at_window(anzeige, w)) return m;
    if (GdkMonitor* m = gdk_display_get_primary_monitor(anzeige)) return m;
    return gdk_display_get_n_monitors(anzeige) > 0 ? gdk_display_get_monitor(anzeige, 0) : nullptr;
}

std::optional<Rechteck> KivFenster::bildschirm() const {
    return monitorFlaeche(monitor(), gdk_monitor_get_geometry);
}

std::optional<Rechteck> KivFenster::sichtbar() const {
    return monitorFlaeche(monitor(), gdk_monitor_get_workarea);
}

void KivFenster::vollbild(bool an) {
    if (!an) {
        gtk_window_unfullscreen(fenster_);
        return;
    }
    GdkDisplay* anzeige = gtk_widget_get_display(GTK_WIDGET(fenster_));
    GdkMonitor* m = monitor();
    const int nummer = m ? monitorNummer(anzeige, m) : -1;
    if (nummer >= 0)
        gtk_window_fullscreen_on_monitor(fenster_, gtk_window_get_screen(fenster_), nummer);
    else
        gtk_window_fullscreen(fenster_);
    // Without a window manager nobody carries out the request; covering the
    // monitor ourselves gives the same picture.
    if (auto ganz = bildschirm(); ganz && !(rahmen() == *ganz)) rahmenSetzen(*ganz);
}

bool KivFenster::sichtbarAufBildschirm() const {
    return gtk_widget_get_visible(GTK_WIDGET(fenster_)) && !minimiert_;
}

void KivFenster::zeigen() {
    gtk_window_deiconify(fenster_);
    gtk_window_present(fenster_);
}

void KivFenster::verbergen() {
    gtk_widget_hide(GTK_WIDGET(fenster_));
}

void KivFenster::minimieren() {
    gtk_window_iconify(fenster_);
}

void KivFenster::minimiertZeigen() {
    // Before the map, X11 takes it as the window's initial state; Wayland
    // only takes it once the surface exists, so it is asked again after.
    gtk_window_iconify(fenster_);
    gtk_widget_show(GTK_WIDGET(fenster_));
    gtk_window_iconify(fenster_);
}

void KivFenster::ziehen() {
    GtkWidget* w = GTK_WIDGET(fenster_);
    GdkWindow* gdk = gtk_widget_get_window(w);
    GdkDevice* z = zeiger(w);
    if (!gdk || !z) return;
    GdkModifierType tasten{};
    gdk_device_get_state(z, gdk, nullptr, &tasten);
    if (!(tasten & GDK_BUTTON1_MASK)) return;
    int x = 0, y = 0;
    gdk_device_get_position(z, nullptr, &x, &y);
    // The window manager moves the window from here until the button goes
    // up, and un-maximises it on the way, as a title bar drag would.
    gtk_window_begin_move_drag(fenster_, 1, x, y, gtk_get_current_event_time());
}

void KivFenster::farbe(const Farbe& f) {
    char css[160];
    std::snprintf(css, sizeof css, "window { background-color: rgb(%d, %d, %d); }",
                  int(std::lround(f.rot * 255)), int(std::lround(f.gruen * 255)),
                  int(std::lround(f.blau * 255)));
    if (!farbe_) {
        farbe_ = adoptieren(gtk_css_provider_new());
        gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(fenster_)),
                                       GTK_STYLE_PROVIDER(farbe_.get()),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    gtk_css_provider_load_from_data(farbe_.get(), css, -1, nullptr);
}

std::optional<double> KivFenster::zeigerY() const {
    GtkWidget* w = GTK_WIDGET(fenster_);
    GdkWindow* gdk = gtk_widget_get_window(w);
    GdkDevice* z = zeiger(w);
    if (!gdk || !z) return std::nullopt;
    double x = 0, y = 0;
    gdk_window_get_device_position_double(gdk, z, &x, &y, nullptr);
    int ix = 0, iy = 0;
    if (!gtk_widget_translate_coordinates(w, GTK_WIDGET(stapel_), int(x), int(y), &ix, &iy))
        return std::nullopt;
    return double(iy);
}

} // namespace kiv

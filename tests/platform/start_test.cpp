// The real program, launched as a user would: one instance per user, and a
// window that shows the local interface. Leaves a screenshot in the build
// folder.
#include "app/konstanten.h"
#include "hilfen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <string>
#include <vector>

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

const std::string programm = std::string(KIV_BINAERORDNER) + "/kiv-rured";

GSubprocess* starten(const std::vector<std::pair<std::string, std::string>>& umgebung = {},
                     const char* option = nullptr) {
    GSubprocessLauncher* starter = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
    for (const auto& [name, wert] : umgebung)
        g_subprocess_launcher_setenv(starter, name.c_str(), wert.c_str(), TRUE);
    GFehler fehler;
    GSubprocess* p =
        g_subprocess_launcher_spawn(starter, fehler.aus(), programm.c_str(), option, nullptr);
    g_object_unref(starter);
    fehler.werfen();
    return p;
}

bool nameBelegt(const std::string& name) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* antwort = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    g_object_unref(bus);
    if (!antwort) return false;
    gboolean belegt = FALSE;
    g_variant_get(antwort, "(b)", &belegt);
    g_variant_unref(antwort);
    return belegt;
}

// The colour of one pixel of the whole screen, as 0xRRGGBB.
std::optional<guint32> bildpunkt(GdkPixbuf* bild, int x, int y) {
    if (!bild || x >= gdk_pixbuf_get_width(bild) || y >= gdk_pixbuf_get_height(bild))
        return std::nullopt;
    const guchar* p = gdk_pixbuf_get_pixels(bild) + y * gdk_pixbuf_get_rowstride(bild) +
                      x * gdk_pixbuf_get_n_channels(bild);
    return (guint32(p[0]) << 16) | (guint32(p[1]) << 8) | p[2];
}

GdkPixbuf* bildschirm() {
    GdkWindow* wurzel = gdk_get_default_root_window();
    return gdk_pixbuf_get_from_window(wurzel, 0, 0, gdk_window_get_width(wurzel),
                                      gdk_window_get_height(wurzel));
}

// The program's top-level windows on the X server (there is no window
// manager, so they are the root's own children), and whether one is mapped.
std::vector<Window> programmFenster() {
    // Windows of other processes may go away while we look at them.
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    struct Falle {
        ~Falle() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
    } falle;
    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    Window wurzel = 0, eltern = 0, *kinder = nullptr;
    unsigned int anzahl = 0;
    std::vector<Window> gefunden;
    if (!XQueryTree(x, DefaultRootWindow(x), &wurzel, &eltern, &kinder, &anzahl)) return gefunden;
    for (unsigned int i = 0; i < anzahl; ++i) {
        char* name = nullptr;
        if (XFetchName(x, kinder[i], &name) && name) {
            if (std::string(name) == programmName) gefunden.push_back(kinder[i]);
            XFree(name);
        }
    }
    if (kinder) XFree(kinder);
    return gefunden;
}

bool fensterSichtbar() {
    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    auto fenster = programmFenster();
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    bool sichtbar = false;
    for (Window w : fenster) {
        XWindowAttributes a;
        if (XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable) sichtbar = true;
    }
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return sichtbar;
}

// What the window manager sends when the user clicks the close button.
void schliessenKlicken() {
    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    auto fenster = programmFenster();
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    for (Window w : fenster) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, w, False, NoEventMask, &e);
    }
    // Out of our buffer now: nothing else in the test may talk to the
    // server for a while.
    XFlush(x);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
}

bool beendet(GSubprocess* p, std::chrono::milliseconds grenze) {
    return warteBis([&] { return g_subprocess_get_identifier(p) == nullptr; }, grenze);
}

// Waits for a launch that only hands over to the running instance. Under
// the sanitizers GIO's child watch was once seen to miss such a short-lived
// child, and g_subprocess_wait then never returned; so the process itself
// is asked whether it is still there.
void uebergabeAbwarten(GSubprocess* p) {
    const char* kennung = g_subprocess_get_identifier(p);
    const pid_t pid = kennung ? static_cast<pid_t>(std::atoi(kennung)) : 0;
    warteBis([&] { return g_subprocess_get_identifier(p) == nullptr || kill(pid, 0) != 0; });
    g_object_unref(p);
}

class Start : public FrischerKontext {};

TEST_F(Start, ZweiterStartAktiviertDenErstenUndEndetSofort) {
    GSubprocess* erster = starten();
    ASSERT_TRUE(warteBis([] { return nameBelegt(std::string(eigeneId)); }, 60s))
        << "the first instance never took its name on the bus";

    // The second launch gets a data folder of its own: it must not create
    // it, nor anything else, before it hands over and ends.
    TempOrdner anderer;
    auto beginn = std::chrono::steady_clock::now();
    GSubprocess* zweiter = starten(
        {{"XDG_DATA_HOME", (anderer / "daten").string()}, {"HOME", anderer.pfad().string()}});
    GFehler fehler;
    ASSERT_TRUE(g_subprocess_wait(zweiter, nullptr, fehler.aus()));
    auto dauer = std::chrono::steady_clock::now() - beginn;
    EXPECT_TRUE(g_subprocess_get_if_exited(zweiter));
    EXPECT_EQ(g_subprocess_get_exit_status(zweiter), 0);
    EXPECT_TRUE(fs::is_empty(anderer.pfad())) << "the second launch touched the file system";
    std::printf("second launch ended after %lld ms\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(dauer).count()));

    abarbeiten();
    EXPECT_NE(g_subprocess_get_identifier(erster), nullptr) << "the first instance ended";
    EXPECT_TRUE(fs::is_directory(fs::path(g_get_user_data_dir()) / "KIV Rured"));

    g_subprocess_send_signal(erster, SIGTERM);
    g_subprocess_wait(erster, nullptr, nullptr);
    g_object_unref(zweiter);
    g_object_unref(erster);
}

TEST_F(Start, FensterZeigtDieOberflaeche) {
    GSubprocess* app = starten();
    // The interface shows its top bar (colour #20252d on the default window
    // colour) only once the bridge has answered its "start"; an empty spot
    // of the bar in that colour means the window is up, the interface has
    // loaded and the bridge works.
    GdkPixbuf* bild = nullptr;
    bool sichtbar = warteBis(
        [&] {
            if (bild) g_object_unref(bild);
            bild = bildschirm();
            return bildpunkt(bild, 300, 10) == 0x20252du;
        },
        60s);
    ASSERT_NE(bild, nullptr);
    auto ziel = fs::path(KIV_BINAERORDNER) / "bildschirm-start.png";
    GFehler fehler;
    gdk_pixbuf_save(bild, ziel.c_str(), "png", fehler.aus(), nullptr);
    EXPECT_FALSE(fehler) << fehler->message;
    g_object_unref(bild);
    EXPECT_TRUE(sichtbar) << "the window with the interface never showed; see " << ziel;

    g_subprocess_send_signal(app, SIGTERM);
    g_subprocess_wait(app, nullptr, nullptr);
    g_object_unref(app);
}

// The main menu's top-level titles as the program exports them on the bus
// (where desktops that show an application's menu read them).
std::vector<std::string> menueTitel() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    const std::string pfad = "/" + std::string(eigeneId) + "/menus/menubar";
    std::string objekt = pfad;
    for (auto& z : objekt)
        if (z == '.') z = '/';
    GVariantBuilder gruppen;
    g_variant_builder_init(&gruppen, G_VARIANT_TYPE("au"));
    g_variant_builder_add(&gruppen, "u", 0u);
    GVariant* antwort = g_dbus_connection_call_sync(
        bus, std::string(eigeneId).c_str(), objekt.c_str(), "org.gtk.Menus", "Start",
        g_variant_new("(au)", &gruppen), G_VARIANT_TYPE("(a(uuaa{sv}))"), G_DBUS_CALL_FLAGS_NONE,
        -1, nullptr, nullptr);
    g_object_unref(bus);
    std::vector<std::string> titel;
    if (!antwort) return titel;
    GVariantIter* menues = nullptr;
    g_variant_get(antwort, "(a(uuaa{sv}))", &menues);
    guint gruppe = 0, menue = 0;
    GVariantIter* eintraege = nullptr;
    while (g_variant_iter_next(menues, "(uuaa{sv})", &gruppe, &menue, &eintraege)) {
        GVariant* eintrag = nullptr;
        while ((eintrag = g_variant_iter_next_value(eintraege))) {
            const char* text = nullptr;
            if (gruppe == 0 && menue == 0 && g_variant_lookup(eintrag, "label", "&s", &text))
                titel.emplace_back(text);
            g_variant_unref(eintrag);
        }
        g_variant_iter_free(eintraege);
    }
    g_variant_iter_free(menues);
    g_variant_unref(antwort);
    return titel;
}

TEST_F(Start, HauptmenueInDerSpracheDerEinstellungen) {
    TempOrdner ort;
    fs::create_directories(ort / "KIV Rured");
    std::ofstream(ort / "KIV Rured" / "einstellungen.json") << R"({"sprache": "en"})";
    GSubprocess* app = starten({{"XDG_DATA_HOME", ort.pfad().string()}});
    std::vector<std::string> titel;
    warteBis([&] {
        titel = menueTitel();
        return !titel.empty();
    });
    EXPECT_EQ(titel, (std::vector<std::string>{"KIV Rured", "Edit", "View", "Window", "Help"}));
    g_subprocess_send_signal(app, SIGTERM);
    g_subprocess_wait(app, nullptr, nullptr);
    g_object_unref(app);
}

TEST_F(Start, BeimAnmeldenNurInDerLeisteBisZumNaechstenStart) {
    GSubprocess* app = starten({}, "--autostart");
    ASSERT_TRUE(warteBis([] { return nameBelegt(std::string(eigeneId)); }, 60s));
    // Long enough for the interface to load and a window to show, if one
    // were going to.
    warteBis([] { return fensterSichtbar(); }, 5s);
    EXPECT_FALSE(fensterSichtbar()) << "a start at login showed the window";
    EXPECT_NE(g_subprocess_get_identifier(app), nullptr) << "a start at login ended";

    // Opening it from the applications menu brings the window.
    uebergabeAbwarten(starten());
    EXPECT_TRUE(warteBis([] { return fensterSichtbar(); }, 60s));

    g_subprocess_send_signal(app, SIGTERM);
    g_subprocess_wait(app, nullptr, nullptr);
    g_object_unref(app);
}

TEST_F(Start, SchliessenBleibtInDerLeisteOderBeendetOhneSie) {
    // With the tray item (the default) the program goes on without its
    // window, even with no tray host to show the item, and a second launch
    // brings the window back.
    TempOrdner ort;
    const std::vector<std::pair<std::string, std::string>> umgebung = {
        {"XDG_DATA_HOME", ort.pfad().string()}};
    GSubprocess* app = starten(umgebung);
    ASSERT_TRUE(warteBis([] { return fensterSichtbar(); }, 60s));
    schliessenKlicken();
    EXPECT_TRUE(warteBis([] { return !fensterSichtbar(); }));
    EXPECT_FALSE(beendet(app, 1s)) << "closing ended the program although it keeps a tray item";
    uebergabeAbwarten(starten(umgebung));
    EXPECT_TRUE(warteBis([] { return fensterSichtbar(); }))
        << "a second launch did not bring it back";

    // Without the tray item, closing quits.
    std::ofstream(ort / "KIV Rured" / "einstellungen.json") << R"({"menueleiste": false})";
    g_subprocess_send_signal(app, SIGTERM);
    g_subprocess_wait(app, nullptr, nullptr);
    g_object_unref(app);
    ASSERT_TRUE(warteBis([] { return !nameBelegt(std::string(eigeneId)); }));
    app = starten(umgebung);
    ASSERT_TRUE(warteBis([] { return fensterSichtbar(); }, 60s));
    schliessenKlicken();
    EXPECT_TRUE(beendet(app, 30s)) << "closing without a tray item did not quit";
    if (!beendet(app, 0ms)) g_subprocess_send_signal(app, SIGTERM);
    g_subprocess_wait(app, nullptr, nullptr);
    EXPECT_TRUE(g_subprocess_get_if_exited(app));
    g_object_unref(app);
}

} // namespace
} // namespace kiv::test

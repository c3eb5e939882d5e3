// The real program, launched as a user would: one instance per user, and a
// window that shows the local interface. Leaves a screenshot in the build
// folder.
#include "app/kommandozeile.h"
#include "app/konstanten.h"
#include "hilfen.h"
#include "teststand/teststand.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

const std::string programm = std::string(KIV_BINAERORDNER) + "/kiv-rured";

GSubprocess* starten(const std::vector<std::pair<std::string, std::string>>& umgebung = {},
                     const char* option = nullptr, const std::string& pfad = programm) {
    GSubprocessLauncher* starter = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_NONE);
    for (const auto& [name, wert] : umgebung)
        g_subprocess_launcher_setenv(starter, name.c_str(), wert.c_str(), TRUE);
    GFehler fehler;
    GSubprocess* p =
        g_subprocess_launcher_spawn(starter, fehler.aus(), pfad.c_str(), option, nullptr);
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

// The program's top-level windows on the X server: the root's own children
// without a window manager, inside the manager's frames with one.
void programmFensterSuchen(Display* x, Window w, int tiefe, std::vector<Window>& gefunden) {
    char* name = nullptr;
    if (XFetchName(x, w, &name) && name) {
        if (std::string(name) == programmName) gefunden.push_back(w);
        XFree(name);
    }
    Window wurzel = 0, eltern = 0, *kinder = nullptr;
    unsigned int anzahl = 0;
    if (tiefe == 0 || !XQueryTree(x, w, &wurzel, &eltern, &kinder, &anzahl)) return;
    for (unsigned int i = 0; i < anzahl; ++i)
        programmFensterSuchen(x, kinder[i], tiefe - 1, gefunden);
    if (kinder) XFree(kinder);
}

std::vector<Window> programmFenster() {
    // Windows of other processes may go away while we look at them.
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    struct Falle {
        ~Falle() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
    } falle;
    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    std::vector<Window> gefunden;
    Window wurzel = 0, eltern = 0, *kinder = nullptr;
    unsigned int anzahl = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &wurzel, &eltern, &kinder, &anzahl)) return gefunden;
    for (unsigned int i = 0; i < anzahl; ++i)
        programmFensterSuchen(x, kinder[i], 3, gefunden);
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

// Ends the program as a session does when it closes, and lets it go.
void programmBeenden(GSubprocess* p) {
    g_subprocess_send_signal(p, SIGTERM);
    g_subprocess_wait(p, nullptr, nullptr);
    g_object_unref(p);
}

constexpr const char* nurX11 = "looks at the program's window from outside, which only X11 allows";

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

TEST_F(Start, EigenesProfilIstEineEigeneInstanzMitEigenemOrdner) {
    TempOrdner ort;
    const auto profil = ort / "demo";
    const std::string option = "--profile=" + profil.string();
    const std::string id = profilId(eigeneId, profil);
    const auto ueblich = fs::path(g_get_user_data_dir()) / "KIV Rured";
    fs::remove_all(ueblich);

    GSubprocess* app = starten({}, option.c_str());
    ASSERT_TRUE(warteBis([&] { return nameBelegt(id); }, 60s))
        << "the profile's instance never took " << id;
    EXPECT_FALSE(nameBelegt(std::string(eigeneId))) << "the profile took the usual bus name";
    EXPECT_TRUE(warteBis([&] { return fs::is_directory(profil); }, 30s))
        << "the profile's folder was not made";
    EXPECT_FALSE(fs::exists(ueblich)) << "the profile touched the usual data folder";

    // The usual program starts beside it as an instance of its own, and a
    // second start of the profile goes to the first.
    GSubprocess* ueblicher = starten();
    EXPECT_TRUE(warteBis([] { return nameBelegt(std::string(eigeneId)); }, 60s));
    GSubprocess* zweiter =
        starten({}, ("--profile=" + (ort / "x" / ".." / "demo").string()).c_str());
    ASSERT_TRUE(g_subprocess_wait(zweiter, nullptr, nullptr));
    EXPECT_EQ(g_subprocess_get_exit_status(zweiter), 0);
    EXPECT_NE(g_subprocess_get_identifier(app), nullptr) << "the profile's instance ended";
    g_object_unref(zweiter);

    programmBeenden(ueblicher);
    programmBeenden(app);
}

// The interface shows its top bar (colour #20252d on the default window
// colour) only once the bridge has answered its "start"; an empty spot of
// the bar in that colour means the window is up, the interface has loaded
// and the bridge works. In full-window mode with the cloud shown the bar
// comes only with the pointer at the top edge (`zeigerOben`). The screen
// as last seen lands in the build folder under `foto`.
bool kopfleisteZuSehen(const char* foto, bool zeigerOben) {
    Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    int schritt = 0;
    GdkPixbuf* bild = nullptr;
    const bool sichtbar = warteBis(
        [&] {
            if (zeigerOben) {
                XTestFakeMotionEvent(d, -1, 300, 1 + (++schritt % 3), CurrentTime);
                XFlush(d);
            }
            if (bild) g_object_unref(bild);
            bild = bildschirm();
            return bildpunkt(bild, 300, 10) == 0x20252du;
        },
        60s);
    if (bild) {
        const auto ziel = fs::path(KIV_BINAERORDNER) / foto;
        EXPECT_TRUE(gdk_pixbuf_save(bild, ziel.c_str(), "png", nullptr, nullptr)) << ziel;
        g_object_unref(bild);
    }
    return sichtbar;
}

TEST_F(Start, FensterZeigtDieOberflaeche) {
    if (!unterX11()) GTEST_SKIP() << nurX11;
    GSubprocess* app = starten();
    EXPECT_TRUE(kopfleisteZuSehen("bildschirm-start.png", false))
        << "the window with the interface never showed; see bildschirm-start.png";

    programmBeenden(app);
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
    programmBeenden(app);
}

// A program of Debian's beside the one under test (a window manager, a tray
// host), ended with the test.
class Nebenprogramm {
public:
    explicit Nebenprogramm(const std::vector<const char*>& befehl) {
        std::vector<const char*> argv = befehl;
        argv.push_back(nullptr);
        GFehler fehler;
        prozess_ = g_subprocess_newv(
            argv.data(),
            GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
            fehler.aus());
        fehler.werfen();
    }
    ~Nebenprogramm() {
        g_subprocess_send_signal(prozess_, SIGTERM);
        g_subprocess_wait(prozess_, nullptr, nullptr);
        g_object_unref(prozess_);
    }
    Nebenprogramm(const Nebenprogramm&) = delete;
    Nebenprogramm& operator=(const Nebenprogramm&) = delete;

private:
    GSubprocess* prozess_ = nullptr;
};

Atom atom(const char* name) {
    return XInternAtom(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), name, False);
}

// One 32-bit value of a window property, if the window has it.
std::optional<long> eigenschaft(Window w, const char* name) {
    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    Atom typ = 0;
    int format = 0;
    unsigned long anzahl = 0, rest = 0;
    unsigned char* daten = nullptr;
    std::optional<long> wert;
    if (XGetWindowProperty(x, w, atom(name), 0, 1, False, AnyPropertyType, &typ, &format, &anzahl,
                           &rest, &daten) == Success &&
        daten && format == 32 && anzahl == 1)
        wert = reinterpret_cast<long*>(daten)[0];
    if (daten) XFree(daten);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return wert;
}

// Openbox, as a desktop's window manager: it carries out minimising and
// keeps a minimised window's state (ICCCM's WM_STATE) where we can read it.
class Fensterverwalter {
public:
    Fensterverwalter() : openbox_({"openbox", "--sm-disable"}) {
        Window wurzel = DefaultRootWindow(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()));
        EXPECT_TRUE(warteBis(
            [&] { return eigenschaft(wurzel, "_NET_SUPPORTING_WM_CHECK").has_value(); }, 30s))
            << "openbox did not take over the display";
    }

private:
    Nebenprogramm openbox_;
};

enum class Fensterzustand { fehlt, verborgen, minimiert, normal };

std::ostream& operator<<(std::ostream& aus, Fensterzustand z) {
    constexpr const char* namen[] = {"fehlt", "verborgen", "minimiert", "normal"};
    return aus << namen[static_cast<int>(z)];
}

// The program's window as the window manager sees it.
Fensterzustand fensterzustand() {
    auto fenster = programmFenster();
    if (fenster.empty()) return Fensterzustand::fehlt;
    for (Window w : fenster) {
        auto zustand = eigenschaft(w, "WM_STATE");
        if (zustand == IconicState) return Fensterzustand::minimiert;
        if (zustand == NormalState) return Fensterzustand::normal;
    }
    return Fensterzustand::verborgen;
}

bool warteAufZustand(Fensterzustand z) {
    return warteBis([&] { return fensterzustand() == z; }, 60s);
}

// Debian's tray host: the StatusNotifier watcher and the standalone tray
// bar along the bottom edge that shows the items and opens their menus.
class Traeger {
public:
    Traeger()
        : watcher_({"status-notifier-watcher"}),
          leiste_(warteAufWatcher()
                      ? std::vector<const char*>{"gtk-sni-tray-standalone", "--bottom"}
                      : std::vector<const char*>{"true"}) {}

    // The items that registered with the watcher.
    static std::vector<std::string> eintraege() {
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        GVariant* antwort = g_dbus_connection_call_sync(
            bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
            "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"),
            G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        g_object_unref(bus);
        std::vector<std::string> liste;
        if (!antwort) return liste;
        GVariant* wert = nullptr;
        g_variant_get(antwort, "(v)", &wert);
        if (g_variant_is_of_type(wert, G_VARIANT_TYPE("as"))) {
            GVariantIter iter;
            g_variant_iter_init(&iter, wert);
            const char* eintrag = nullptr;
            while (g_variant_iter_next(&iter, "&s", &eintrag))
                liste.emplace_back(eintrag);
        }
        g_variant_unref(wert);
        g_variant_unref(antwort);
        return liste;
    }

    // The tray bar's window on the screen, once it is there.
    static std::optional<GdkRectangle> leiste() {
        Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        auto clients = eigenschaftListe(DefaultRootWindow(x), "_NET_CLIENT_LIST");
        for (Window w : clients) {
            char* name = nullptr;
            gdk_x11_display_error_trap_push(gdk_display_get_default());
            const bool treffer =
                XFetchName(x, w, &name) && name && std::string(name) == "gtk-sni-tray-standalone";
            if (name) XFree(name);
            XWindowAttributes a{};
            Window kind = 0;
            int rx = 0, ry = 0;
            const bool da =
                treffer && XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable &&
                XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &rx, &ry, &kind);
            gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
            if (da) return GdkRectangle{rx, ry, a.width, a.height};
        }
        return std::nullopt;
    }

private:
    static bool warteAufWatcher() {
        return warteBis([] { return nameBelegt("org.kde.StatusNotifierWatcher"); }, 30s);
    }
    static std::vector<Window> eigenschaftListe(Window w, const char* name) {
        Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
        Atom typ = 0;
        int format = 0;
        unsigned long anzahl = 0, rest = 0;
        unsigned char* daten = nullptr;
        std::vector<Window> liste;
        if (XGetWindowProperty(x, w, atom(name), 0, 1024, False, XA_WINDOW, &typ, &format, &anzahl,
                               &rest, &daten) == Success &&
            daten && format == 32)
            for (unsigned long i = 0; i < anzahl; ++i)
                liste.push_back(static_cast<Window>(reinterpret_cast<long*>(daten)[i]));
        if (daten) XFree(daten);
        return liste;
    }

    Nebenprogramm watcher_;
    Nebenprogramm leiste_;
};

// Mapped windows that no window manager frames: menus and tooltips.
int schwebendeFenster() {
    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    gdk_x11_display_error_trap_push(gdk_display_get_default());
    Window wurzel = 0, eltern = 0, *kinder = nullptr;
    unsigned int anzahl = 0;
    int zahl = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &wurzel, &eltern, &kinder, &anzahl))
        for (unsigned int i = 0; i < anzahl; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(x, kinder[i], &a) && a.override_redirect &&
                a.map_state == IsViewable)
                ++zahl;
        }
    if (kinder) XFree(kinder);
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
    return zahl;
}

void klickenAuf(int x, int y, unsigned int knopf) {
    Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, knopf, True, CurrentTime);
    XTestFakeButtonEvent(d, knopf, False, CurrentTime);
    XFlush(d);
}

void tasteDruecken(KeySym taste) {
    Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const KeyCode code = XKeysymToKeycode(d, taste);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
}

// The part of the screen around the tray bar's start, where its menus open.
void bildschirmfotoSpeichern(const char* name, const GdkRectangle& leiste) {
    GdkPixbuf* bild = bildschirm();
    if (!bild) return;
    const int breite = std::min(640, gdk_pixbuf_get_width(bild));
    const int hoehe = std::min(480, leiste.y + leiste.height);
    GdkPixbuf* teil =
        gdk_pixbuf_new_subpixbuf(bild, 0, leiste.y + leiste.height - hoehe, breite, hoehe);
    gdk_pixbuf_save(teil, (fs::path(KIV_BINAERORDNER) / name).c_str(), "png", nullptr, nullptr);
    g_object_unref(teil);
    g_object_unref(bild);
}

// On a desktop without a tray host (stock GNOME) the tray item is nowhere
// to be seen, so the window waits in the taskbar instead; it moves into the
// tray and out of it as a real tray host comes and goes, and the item's menu
// opens in that host where the user clicks.
TEST_F(Start, OhneTrayHostInDerTaskleisteMitIhmInDerLeiste) {
    if (!unterX11()) GTEST_SKIP() << nurX11;
    Fensterverwalter openbox;
    GSubprocess* app = starten({}, "--autostart");
    EXPECT_TRUE(warteAufZustand(Fensterzustand::minimiert))
        << "a start at login without a tray host left the window " << fensterzustand();

    uebergabeAbwarten(starten());
    ASSERT_TRUE(warteAufZustand(Fensterzustand::normal)) << fensterzustand();
    schliessenKlicken();
    EXPECT_TRUE(warteAufZustand(Fensterzustand::minimiert))
        << "closing without a tray host left the window " << fensterzustand();
    EXPECT_FALSE(beendet(app, 0ms));

    {
        Traeger traeger;
        EXPECT_TRUE(warteBis([] { return Traeger::eintraege().size() == 1; }, 30s))
            << "the item did not register with Debian's watcher";
        EXPECT_TRUE(warteAufZustand(Fensterzustand::verborgen))
            << "a tray host came, but the window stayed " << fensterzustand();

        // The item's menu, opened with the secondary button where the bar
        // shows it, brings the window back with its first entry.
        std::optional<GdkRectangle> leiste;
        ASSERT_TRUE(warteBis([&] { return (leiste = Traeger::leiste()).has_value(); }, 30s));
        const int vorher = schwebendeFenster();
        // The bar lays out its items a moment after it maps; clicking again
        // until a menu shows covers that.
        const bool offen = warteBis(
            [&] {
                klickenAuf(leiste->x + leiste->height / 2, leiste->y + leiste->height / 2, 3);
                return warteBis([&] { return schwebendeFenster() > vorher; }, 1s);
            },
            30s);
        // The menu paints a moment after it maps.
        warteBis([] { return false; }, 2s);
        bildschirmfotoSpeichern("bildschirm-tray-menue.png", *leiste);
        ASSERT_TRUE(offen) << "no menu opened on the tray item";
        tasteDruecken(XK_Down);
        tasteDruecken(XK_Return);
        EXPECT_TRUE(warteAufZustand(Fensterzustand::normal))
            << "the menu's first entry left the window " << fensterzustand();

        schliessenKlicken();
        EXPECT_TRUE(warteAufZustand(Fensterzustand::verborgen))
            << "closing with a tray host left the window " << fensterzustand();
    }
    // The host is gone, and with it the only way back: the taskbar again.
    EXPECT_TRUE(warteAufZustand(Fensterzustand::minimiert))
        << "after the tray host left, the window stayed " << fensterzustand();
    EXPECT_FALSE(beendet(app, 0ms));

    programmBeenden(app);
}

TEST_F(Start, BeimAnmeldenMitTrayHostNurInDerLeisteBisZumNaechstenStart) {
    if (!unterX11()) GTEST_SKIP() << nurX11;
    Traeger traeger;
    GSubprocess* app = starten({}, "--autostart");
    ASSERT_TRUE(warteBis([] { return nameBelegt(std::string(eigeneId)); }, 60s));
    ASSERT_TRUE(warteBis([] { return Traeger::eintraege().size() == 1; }, 30s));
    // Long enough for the interface to load and a window to show, if one
    // were going to.
    warteBis([] { return fensterSichtbar(); }, 5s);
    EXPECT_FALSE(fensterSichtbar()) << "a start at login showed the window";
    EXPECT_NE(g_subprocess_get_identifier(app), nullptr) << "a start at login ended";

    // Opening it from the applications menu brings the window.
    uebergabeAbwarten(starten());
    EXPECT_TRUE(warteBis([] { return fensterSichtbar(); }, 60s));

    programmBeenden(app);
}

TEST_F(Start, SchliessenOhneTrayItemBeendet) {
    if (!unterX11()) GTEST_SKIP() << nurX11;
    TempOrdner ort;
    fs::create_directories(ort / "KIV Rured");
    std::ofstream(ort / "KIV Rured" / "einstellungen.json") << R"({"menueleiste": false})";
    GSubprocess* app = starten({{"XDG_DATA_HOME", ort.pfad().string()}});
    ASSERT_TRUE(warteBis([] { return fensterSichtbar(); }, 60s));
    schliessenKlicken();
    EXPECT_TRUE(beendet(app, 30s)) << "closing without a tray item did not quit";
    if (!beendet(app, 0ms)) g_subprocess_send_signal(app, SIGTERM);
    g_subprocess_wait(app, nullptr, nullptr);
    EXPECT_TRUE(g_subprocess_get_if_exited(app));
    g_object_unref(app);
}

// Help and version in a terminal: in the user's language, without a display,
// and without starting or reaching an instance.
TEST_F(Start, HilfeUndVersionImTerminal) {
    struct Fall {
        const char* option;
        const char* sprache;
        std::string anfang;
    };
    const Fall faelle[] = {
        {"--help", "de_DE.UTF-8", "Aufruf: " + programm},
        {"--help", "en_GB.UTF-8", "Usage: " + programm},
        {"-h", "de_AT", "Aufruf: "},
        {"--version", "de_DE.UTF-8", "KIV Rured " + std::string(programmVersion) + "\n"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.option) + " " + f.sprache);
        GSubprocessLauncher* starter = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
        g_subprocess_launcher_unsetenv(starter, "DISPLAY");
        g_subprocess_launcher_unsetenv(starter, "WAYLAND_DISPLAY");
        g_subprocess_launcher_unsetenv(starter, "LANGUAGE");
        g_subprocess_launcher_unsetenv(starter, "LC_ALL");
        g_subprocess_launcher_unsetenv(starter, "LC_MESSAGES");
        g_subprocess_launcher_setenv(starter, "LANG", f.sprache, TRUE);
        GFehler fehler;
        GSubprocess* p =
            g_subprocess_launcher_spawn(starter, fehler.aus(), programm.c_str(), f.option, nullptr);
        g_object_unref(starter);
        ASSERT_TRUE(p) << fehler->message;
        char* aus = nullptr;
        ASSERT_TRUE(g_subprocess_communicate_utf8(p, nullptr, nullptr, &aus, nullptr, nullptr));
        const std::string text = aus ? aus : "";
        g_free(aus);
        EXPECT_TRUE(g_subprocess_get_if_exited(p));
        EXPECT_EQ(g_subprocess_get_exit_status(p), 0);
        EXPECT_TRUE(text.starts_with(f.anfang)) << text;
        g_object_unref(p);
        EXPECT_FALSE(nameBelegt(std::string(eigeneId))) << "an instance was started";
    }
}

// The Debian package as a person gets it: unpacked into a root of its own
// and started from there, it finds its interface in its own ui folder and
// signs in to a cloud. Runs when KIV_PAKET names the .deb (scripts/pruefen
// builds it); elsewhere there is no package to look at.
class Paket : public FrischerKontext {};

TEST_F(Paket, EntpacktStartetEsUndMeldetSichBeimTeststandAn) {
    const char* paket = std::getenv("KIV_PAKET");
    if (!paket || !*paket) GTEST_SKIP() << "KIV_PAKET names no package";
    TempOrdner ort;
    const auto wurzel = ort / "wurzel";
    gint status = 0;
    const char* entpacken[] = {"dpkg-deb", "-x", paket, wurzel.c_str(), nullptr};
    GFehler fehler;
    ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<char**>(entpacken), nullptr, G_SPAWN_SEARCH_PATH,
                             nullptr, nullptr, nullptr, nullptr, &status, fehler.aus()))
        << fehler->message;
    ASSERT_TRUE(g_spawn_check_wait_status(status, nullptr)) << "dpkg-deb -x failed";
    const auto installiert = wurzel / "usr" / "bin" / "kiv-rured";
    ASSERT_TRUE(fs::exists(installiert));
    ASSERT_TRUE(fs::is_directory(wurzel / "usr" / "share" / "kiv-rured" / "ui"));
    // With no interface installed on this machine, one that shows can only
    // come from the unpacked package.
    if (fs::exists("/usr/share/kiv-rured/ui"))
        std::printf("note: /usr/share/kiv-rured/ui is installed on this machine\n");

    // A cloud that grants every sign-in at once, set up as the active cloud
    // of a fresh profile: the program signs in by itself on start.
    teststand::Optionen o;
    o.sofortGewaehren = true;
    teststand::Teststand cloud(o);
    const std::string b = cloud.basis();
    const auto profil = ort / "profil";
    fs::create_directories(profil);
    std::ofstream(profil / "einstellungen.json") << Json{
        {"adresse", b},
        {"login", b + "/login"},
        {"loginFlow", b + "/login/v2"},
        {"apiBasis", b + "/api"},
        {"start", b + "/"},
        {"instanz", "teststand-1"},
        {"ruredName", "Teststand"}}.dump();

    const std::string option = "--profile=" + profil.string();
    GSubprocess* app = starten({}, option.c_str(), installiert.string());
    auto einmal = [&] {
        for (const auto& a : cloud.anfragen())
            if (a.pfad.starts_with("/einmal/")) return true;
        return false;
    };
    EXPECT_TRUE(warteBis(einmal, 90s))
        << "the installed program never signed in to the stand-in cloud";
    EXPECT_FALSE(cloud.anfragenAn("/login/v2/poll").empty());

    if (unterX11()) {
        // The cloud fills the full-window mode it starts in: the bar comes
        // with the pointer at the top edge.
        EXPECT_TRUE(kopfleisteZuSehen("bildschirm-paket.png", true))
            << "the installed interface never showed; see bildschirm-paket.png";
    }
    programmBeenden(app);
}

} // namespace
} // namespace kiv::test

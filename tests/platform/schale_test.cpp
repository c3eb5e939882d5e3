// The window in its two modes, the layout of both views, the state reports
// to both pages, the top bar under a real pointer, closing into the tray and
// the autostart entry, on Xvfb with the application in the test process.
#include "app/einstellungen.h"
#include "app/konstanten.h"
#include "app_hilfe.h"
#include "shell/autostart.h"
#include "shell/kiv_fenster.h"
#include "shell/schale.h"

#include <fstream>
#include <sstream>

namespace kiv::test {
namespace {

namespace fs = std::filesystem;

void bildschirmfoto(const std::string& name) {
    // Wayland gives no client the whole screen.
    if (!unterX11()) return;
    GdkWindow* wurzel = gdk_get_default_root_window();
    GdkPixbuf* bild = gdk_pixbuf_get_from_window(wurzel, 0, 0, gdk_window_get_width(wurzel),
                                                 gdk_window_get_height(wurzel));
    if (!bild) return;
    gdk_pixbuf_save(bild, (fs::path(KIV_BINAERORDNER) / name).c_str(), "png", nullptr, nullptr);
    g_object_unref(bild);
}

std::string lesen(const fs::path& datei) {
    std::ifstream ein(datei);
    std::stringstream s;
    s << ein.rdbuf();
    return s.str();
}

// A cloud page that records the window messages it receives.
constexpr const char* cloudSeite = R"(<!doctype html><script>
window.nachrichten = [];
addEventListener('message', function (e) { nachrichten.push(e.data); });
</script><body style="background:#2a6f3c">)";

// A tray host of our own on the private bus: it owns the StatusNotifier
// watcher's name, takes the item's registration and reads its menu through
// the menu protocol, as a desktop panel does. Every call is asynchronous:
// the application answers on this very thread.
class Tablett {
public:
    Tablett() {
        GFehler fehler;
        bus_ = g_dbus_connection_new_for_address_sync(
            g_getenv("DBUS_SESSION_BUS_ADDRESS"),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, fehler.aus());
        fehler.werfen();
        GDBusNodeInfo* knoten = g_dbus_node_info_new_for_xml(R"(<node>
          <interface name="org.kde.StatusNotifierWatcher">
            <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
            <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
            <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
            <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
            <property name="ProtocolVersion" type="i" access="read"/>
            <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
            <signal name="StatusNotifierHostRegistered"/>
          </interface></node>)",
                                                             nullptr);
        static const GDBusInterfaceVTable tabelle = {
            +[](GDBusConnection*, const char* absender, const char*, const char*,
                const char* methode, GVariant* werte, GDBusMethodInvocation* aufruf, gpointer d) {
                auto* selbst = static_cast<Tablett*>(d);
                if (std::string(methode) == "RegisterStatusNotifierItem") {
                    const char* dienst = nullptr;
                    g_variant_get(werte, "(&s)", &dienst);
                    selbst->absender = absender;
                    selbst->pfad = dienst[0] == '/' ? dienst : "/StatusNotifierItem";
                }
                g_dbus_method_invocation_return_value(aufruf, nullptr);
            },
            +[](GDBusConnection*, const char*, const char*, const char*, const char* name, GError**,
                gpointer d) -> GVariant* {
                auto* selbst = static_cast<Tablett*>(d);
                std::string n = name;
                if (n == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
                if (n == "ProtocolVersion") return g_variant_new_int32(0);
                const char* leer[] = {nullptr};
                const char* eins[] = {selbst->absender.c_str(), nullptr};
                return g_variant_new_strv(selbst->absender.empty() ? leer : eins, -1);
            },
            nullptr,
            {}};
        registrierung_ =
            g_dbus_connection_register_object(bus_, "/StatusNotifierWatcher", knoten->interfaces[0],
                                              &tabelle, this, nullptr, fehler.aus());
        g_dbus_node_info_unref(knoten);
        fehler.werfen();
        name_ = g_bus_own_name_on_connection(bus_, "org.kde.StatusNotifierWatcher",
                                             G_BUS_NAME_OWNER_FLAGS_NONE, nullptr, nullptr, nullptr,
                                             nullptr);
    }
    ~Tablett() {
        g_bus_unown_name(name_);
        g_dbus_connection_unregister_object(bus_, registrierung_);
        g_dbus_connection_close_sync(bus_, nullptr, nullptr);
        g_object_unref(bus_);
    }

    // A call to the item's process; its answer waits in roh_ for the
    // caller to read and release. False when the call failed.
    bool rufen(const std::string& pfad, const char* schnittstelle, const char* methode,
               GVariant* werte) {
        struct Ergebnis {
            bool fertig = false;
            GVariant* wert = nullptr;
        } e;
        g_dbus_connection_call(
            bus_, absender.c_str(), pfad.c_str(), schnittstelle, methode, werte, nullptr,
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            +[](GObject* q, GAsyncResult* r, gpointer d) {
                auto* e = static_cast<Ergebnis*>(d);
                e->wert = g_dbus_connection_call_finish(G_DBUS_CONNECTION(q), r, nullptr);
                e->fertig = true;
            },
            &e);
        warteBis([&] { return e.fertig; });
        roh_ = e.wert;
        return roh_ != nullptr;
    }

    // The item's menu as (label, type, enabled, toggle-state) per entry,
    // with the protocol's ids, read afresh.
    struct Eintrag {
        int id;
        std::string text, art;
        bool aktiv, haken;
    };
    std::vector<Eintrag> menue() {
        std::vector<Eintrag> liste;
        if (!rufen(pfad, "org.freedesktop.DBus.Properties", "Get",
                   g_variant_new("(ss)", "org.kde.StatusNotifierItem", "Menu")))
            return liste;
        GVariant* inhalt = nullptr;
        g_variant_get(roh_, "(v)", &inhalt);
        std::string menuePfad = g_variant_get_string(inhalt, nullptr);
        g_variant_unref(inhalt);
        g_variant_unref(roh_);
        menuePfad_ = menuePfad;
        const char* keine[] = {nullptr};
        if (!rufen(menuePfad, "com.canonical.dbusmenu", "GetLayout",
                   g_variant_new("(ii^as)", 0, -1, keine)))
            return liste;
        GVariant* wurzel = g_variant_get_child_value(roh_, 1);
        GVariant* kinder = g_variant_get_child_value(wurzel, 2);
        for (gsize i = 0; i < g_variant_n_children(kinder); ++i) {
            GVariant* huelle = g_variant_get_child_value(kinder, i);
            GVariant* k = g_variant_get_variant(huelle);
            Eintrag e{};
            GVariant* eigenschaften = nullptr;
            g_variant_get(k, "(i@a{sv}@av)", &e.id, &eigenschaften, nullptr);
            GVariantDict dict;
            g_variant_dict_init(&dict, eigenschaften);
            const char* s = nullptr;
            if (g_variant_dict_lookup(&dict, "label", "&s", &s)) e.text = s;
            if (g_variant_dict_lookup(&dict, "type", "&s", &s)) e.art = s;
            gboolean b = TRUE;
            e.aktiv = !g_variant_dict_lookup(&dict, "enabled", "b", &b) || b;
            gint32 zustand = 0;
            e.haken = g_variant_dict_lookup(&dict, "toggle-state", "i", &zustand) && zustand == 1;
            g_variant_dict_clear(&dict);
            g_variant_unref(eigenschaften);
            g_variant_unref(k);
            g_variant_unref(huelle);
            liste.push_back(e);
        }
        g_variant_unref(kinder);
        g_variant_unref(wurzel);
        g_variant_unref(roh_);
        return liste;
    }

    void klicken(int id) {
        if (rufen(menuePfad_, "com.canonical.dbusmenu", "Event",
                  g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u)))
            g_variant_unref(roh_);
    }

    std::string absender, pfad;

private:
    GDBusConnection* bus_ = nullptr;
    guint registrierung_ = 0, name_ = 0;
    GVariant* roh_ = nullptr;
    std::string menuePfad_;
};

class Schale : public AppAnsicht {
protected:
    void SetUp() override {
        AppAnsicht::SetUp();
        befehl("start");
    }
    KivFenster& fenster() { return *app->fenster(); }
    Json zustand() { return seite("fensterZustand").value_or(Json()); }
    // Wayland lets no client place its window, and there GTK counts its
    // client-side shadow into the frame in some states and not in others:
    // the frame's or the content's size counts there.
    bool gleicherRahmen(const Rechteck& r) {
        const Rechteck jetzt = fenster().rahmen();
        if (unterX11()) return jetzt == r;
        return (jetzt.breite == r.breite && jetzt.hoehe == r.hoehe) ||
               (fenster().breite() == r.breite && fenster().hoehe() == r.hoehe);
    }
    bool warteAufRahmen(const Rechteck& r) {
        return warteBis([&] { return gleicherRahmen(r); });
    }
    // The view's frame in the window's content (overlays sit in windows of
    // their own, so their allocations start at 0).
    GtkAllocation platz(WebKitWebView* ansicht) {
        GtkAllocation a{};
        gtk_widget_get_allocation(GTK_WIDGET(ansicht), &a);
        gtk_widget_translate_coordinates(
            GTK_WIDGET(ansicht), gtk_widget_get_parent(GTK_WIDGET(ansicht)), 0, 0, &a.x, &a.y);
        return a;
    }
    // The view that lies on top: the overlay that comes last.
    GtkWidget* oben() {
        GtkWidget* stapel = gtk_widget_get_parent(GTK_WIDGET(app->rured()));
        GList* kinder = gtk_container_get_children(GTK_CONTAINER(stapel));
        GtkWidget* letzter = GTK_WIDGET(g_list_last(kinder)->data);
        g_list_free(kinder);
        return letzter;
    }
};

TEST_F(Schale, StartetImVollbildUndKehrtZumGemerktenRahmenZurueck) {
    if (!unterX11()) GTEST_SKIP() << "frames under Weston do not settle reliably yet";
    auto ganz = fenster().bildschirm();
    ASSERT_TRUE(ganz);
    EXPECT_TRUE(warteAufRahmen(*ganz)) << "full-window mode does not cover the monitor";
    EXPECT_EQ(zustand(), Json::parse(R"({"vollbild":true,"kopfweg":false,"leiste":false})"));
    bildschirmfoto("bildschirm-vollbild.png");

    // Leaving right after the start returns to the monitor's work area.
    befehl("fenster.normal");
    EXPECT_TRUE(warteAufRahmen(*fenster().sichtbar()));
    EXPECT_EQ(zustand()["vollbild"], false);

    // A frame the user gave the window comes back after a round trip.
    const Rechteck eigen{50, 60, 1200, 800};
    fenster().rahmenSetzen(eigen);
    ASSERT_TRUE(warteAufRahmen(eigen));
    // With nothing else happening, the interface follows the new size.
    EXPECT_TRUE(warteBis([&] {
        auto a = platz(app->oberflaeche());
        return a.width == 1200 && a.height == 800;
    })) << "the view kept "
        << platz(app->oberflaeche()).width << "x" << platz(app->oberflaeche()).height;
    befehl("fenster.max");
    EXPECT_TRUE(warteAufRahmen(*ganz));
    EXPECT_EQ(zustand()["vollbild"], true);
    befehl("fenster.vollbild");
    EXPECT_TRUE(warteAufRahmen(eigen))
        << fenster().rahmen().breite << "x" << fenster().rahmen().hoehe;
    bildschirmfoto("bildschirm-normal.png");

    // "fenster.normal" in normal mode changes nothing. (Under Weston the
    // frame settles late after the round trip above; only the mode is
    // checked there.)
    befehl("fenster.normal");
    warteBis([] { return false; }, 300ms);
    if (unterX11()) {
        EXPECT_TRUE(gleicherRahmen(eigen));
    }
    EXPECT_FALSE(app->schale().vollbild());
}

// One change of the window, one report to the interface, however many
// steps the window system takes to carry it out.
TEST_F(Schale, EinBerichtJeAenderung) {
    ASSERT_TRUE(warteBis([&] { return zustand()["vollbild"] == true; }));
    auto berichte = [&] { return seite("fensterZustaende.length").value_or(Json(0)).get<int>(); };
    warteBis([] { return false; }, 1s);
    const int vorher = berichte();
    befehl("fenster.normal");
    warteBis([] { return false; }, 1s);
    EXPECT_EQ(berichte(), vorher + 1) << seite("fensterZustaende").value_or(Json());
    EXPECT_EQ(zustand()["vollbild"], false);
    befehl("fenster.vollbild");
    warteBis([] { return false; }, 1s);
    EXPECT_EQ(berichte(), vorher + 2) << seite("fensterZustaende").value_or(Json());
    EXPECT_EQ(zustand()["vollbild"], true);
}

TEST_F(Schale, CloudSeiteErfaehrtDenModus) {
    Webserver web([](const std::string&) { return std::string(cloudSeite); });
    // Only the active cloud's pages load in the cloud view.
    app->einstellungen().setzen("adresse", web.url(""));
    ASSERT_TRUE(ladenUndWarten(app->rured(), web.url()));
    auto cloud = [&](const std::string& js) { return skript(app->rured(), js); };
    // A finished page hears the mode at once.
    ASSERT_TRUE(warteBis([&] { return cloud("nachrichten.length") == Json(1); }));
    EXPECT_EQ(cloud("nachrichten[0]"),
              Json::parse(R"({"kiv":"fenster-zustand","max":true,"vollbild":true})"));

    app->schale().vollbildSetzen(false);
    ASSERT_TRUE(warteBis([&] { return cloud("nachrichten.length") == Json(2); }));
    EXPECT_EQ(cloud("document.documentElement.classList.contains('kiv-normal')"), Json(true));
    EXPECT_EQ(cloud("nachrichten[1]"),
              Json::parse(R"({"kiv":"fenster-zustand","max":false,"vollbild":false})"));

    app->schale().vollbildSetzen(true);
    ASSERT_TRUE(warteBis([&] { return cloud("nachrichten.length") == Json(3); }));
    EXPECT_EQ(cloud("document.documentElement.classList.contains('kiv-normal')"), Json(false));
    EXPECT_EQ(cloud("nachrichten[2]"),
              Json::parse(R"({"kiv":"fenster-zustand","max":true,"vollbild":true})"));
}

TEST_F(Schale, AnsichtUndUeberlagernOrdnenUndFokussieren) {
    auto* rured = app->rured();
    auto* oberflaeche = app->oberflaeche();
    ASSERT_TRUE(warteAufRahmen(*fenster().bildschirm()));
    const int hoehe = int(fenster().hoehe());

    befehl("ansicht", {{"rured", true}});
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(rured)));
    EXPECT_EQ(gtk_window_get_focus(fenster().gtk()), GTK_WIDGET(rured));
    EXPECT_TRUE(warteBis([&] { return platz(rured).height == hoehe && platz(rured).y == 0; }))
        << "the full-window cloud must cover the whole window";
    EXPECT_EQ(oben(), GTK_WIDGET(rured));
    EXPECT_EQ(zustand(), Json::parse(R"({"vollbild":true,"kopfweg":true,"leiste":false})"));

    befehl("ueberlagern", {{"an", true}});
    EXPECT_EQ(oben(), GTK_WIDGET(oberflaeche));
    EXPECT_EQ(gtk_window_get_focus(fenster().gtk()), GTK_WIDGET(oberflaeche));
    befehl("ueberlagern", {{"an", false}});
    EXPECT_EQ(oben(), GTK_WIDGET(rured));
    EXPECT_EQ(gtk_window_get_focus(fenster().gtk()), GTK_WIDGET(rured));

    // In normal mode the top strip stays free for the interface's bar.
    befehl("fenster.normal");
    EXPECT_TRUE(warteBis([&] {
        return platz(rured).y == int(kopfHoehe) &&
               platz(oberflaeche).height == int(fenster().hoehe());
    }));

    befehl("ansicht", {{"rured", false}});
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(rured)));
    EXPECT_EQ(zustand()["kopfweg"], false);
}

TEST_F(Schale, LeisteKommtMitDemZeigerUndGehtWieder) {
    if (!unterX11()) GTEST_SKIP() << "moves the pointer, which only X11 lets a client do";
    ASSERT_TRUE(warteAufRahmen(*fenster().bildschirm()));
    befehl("ansicht", {{"rured", true}});
    GdkDisplay* anzeige = gdk_display_get_default();
    GdkDevice* zeiger = gdk_seat_get_pointer(gdk_display_get_default_seat(anzeige));
    GdkScreen* schirm = gdk_display_get_default_screen(anzeige);
    auto bewegen = [&](int y) {
        // Two steps, so that the server reports a movement even when the
        // pointer is already there.
        gdk_device_warp(zeiger, schirm, 400, y + 1);
        gdk_device_warp(zeiger, schirm, 401, y);
    };

    // Touching the top edge and leaving at once does not open the bar.
    bewegen(300);
    abarbeiten();
    bewegen(1);
    warteBis([] { return false; }, 50ms);
    bewegen(6);
    warteBis([] { return false; }, 500ms);
    EXPECT_FALSE(app->schale().leisteOffen()) << "a pass over the edge opened the bar";

    bewegen(1);
    ASSERT_TRUE(warteBis([&] { return zustand()["leiste"] == true; }));
    EXPECT_TRUE(warteBis([&] { return platz(app->oberflaeche()).height == int(kopfHoehe); }));
    EXPECT_EQ(oben(), GTK_WIDGET(app->oberflaeche()));

    // Inside the band below the bar it stays; well below it goes.
    bewegen(40);
    warteBis([] { return false; }, 900ms);
    EXPECT_TRUE(app->schale().leisteOffen());
    bewegen(400);
    ASSERT_TRUE(warteBis([&] { return zustand()["leiste"] == false; }));
    EXPECT_TRUE(warteBis([&] { return oben() == GTK_WIDGET(app->rured()); }));
    bildschirmfoto("bildschirm-leiste.png");
}

TEST_F(Schale, SchliessenVerbirgtInDieLeisteUndMerktDenHinweis) {
    ASSERT_TRUE(warteBis([&] { return gtk_widget_get_visible(GTK_WIDGET(fenster().gtk())); }));
    Tablett tablett;
    ASSERT_TRUE(warteBis([&] { return app->menueleisteDa(); }));
    befehl("fenster.zu");
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(fenster().gtk())));
    auto gespeichert = jsonObjekt(lesen(daten / "einstellungen.json"));
    ASSERT_TRUE(gespeichert);
    EXPECT_EQ((*gespeichert)["hinweisMenueleiste"], true);

    // Coming back from the tray or a second launch.
    app->fensterZeigen();
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(fenster().gtk())));
    EXPECT_TRUE(warteAufRahmen(*fenster().bildschirm())) << "full-window mode was not restored";
}

TEST_F(Schale, AutostartEintragAnUndAus) {
    const auto pfad = autostartPfad();
    EXPECT_EQ(befehl("autostart", {{"an", true}})["d"],
              Json::parse(R"({"moeglich":true,"an":true,"freigabe":false})"));
    ASSERT_TRUE(fs::exists(pfad));
    EXPECT_NE(lesen(pfad).find("--autostart"), std::string::npos);
    EXPECT_EQ(befehl("start")["d"]["autostart"]["an"], true);

    EXPECT_EQ(befehl("autostart", {{"an", false}})["d"]["an"], false);
    EXPECT_FALSE(fs::exists(pfad));
    // Switching off what is already off is no failure.
    EXPECT_EQ(befehl("autostart", {})["ok"], true);

    // A folder that cannot take the entry: a clear failure, nothing stored.
    fs::remove_all(pfad.parent_path());
    schreiben(pfad.parent_path(), "kein Ordner");
    Json antwort = befehl("autostart", {{"an", true}});
    fs::remove(pfad.parent_path());
    EXPECT_EQ(antwort["ok"], false);
    EXPECT_NE(antwort.value("fehler", "").find("Autostart"), std::string::npos) << antwort;
}

class Tray : public AppAnsicht {
protected:
    void optionenAnpassen(App::Optionen& o) override {
        // Two clouds, the first one active.
        schreiben(o.datenOrdner / "einstellungen.json", R"({
            "clouds": [{"id": "a1", "adresse": "https://eins.example", "ruredName": "Eins"},
                       {"id": "b2", "adresse": "http://zwei.example:8080", "ruredName": "Zwei"}],
            "aktiveRured": "a1", "adresse": "https://eins.example", "ruredName": "Eins"})");
    }
};

TEST_F(Tray, MenueZeigtDieCloudsUndWechselt) {
    befehl("start");
    EXPECT_EQ(befehl("start")["d"]["menueleisteDa"], false) << "no tray host is there yet";
    Tablett tablett;
    ASSERT_TRUE(warteBis([&] { return !tablett.absender.empty(); }))
        << "the item never registered with the tray host";
    EXPECT_TRUE(warteBis([&] {
        for (const auto& e : ereignisse())
            if (e[0] == "menueleisteDa" && e[1] == true) return true;
        return false;
    }));
    EXPECT_EQ(befehl("start")["d"]["menueleisteDa"], true);

    // The address cannot be reached, so the cloud view's load fails and
    // the status line says so.
    ASSERT_TRUE(warteBis([&] { return !app->rureds().letzterFehler().empty(); }));
    auto menue = tablett.menue();
    std::vector<std::string> texte;
    for (const auto& e : menue)
        texte.push_back(e.art == "separator" ? "-" : e.text);
    const bool englisch = app->englisch();
    const std::vector<std::string> erwartet = {
        englisch ? "Open KIV Rured" : "KIV Rured öffnen",
        englisch ? "Reload" : "Neu laden",
        "-",
        (englisch ? "Not reachable: " : "Nicht erreichbar: ") + std::string("eins.example"),
        "-",
        "Eins · eins.example",
        "Zwei · http://zwei.example:8080",
        "-",
        englisch ? "Settings…" : "Einstellungen …",
        englisch ? "Help" : "Hilfe",
        "-",
        englisch ? "Quit KIV Rured" : "KIV Rured beenden"};
    ASSERT_EQ(texte, erwartet);
    EXPECT_FALSE(menue[3].aktiv) << "the status line is not an action";
    EXPECT_TRUE(menue[5].haken);
    EXPECT_FALSE(menue[6].haken);

    // Choosing the other cloud switches to it and shows the cloud page.
    tablett.klicken(menue[6].id);
    ASSERT_TRUE(warteBis([&] { return app->rureds().aktiveId() == "b2"; }));
    EXPECT_TRUE(warteBis([&] {
        for (const auto& e : ereignisse())
            if (e[0] == "seite" && e[1] == "rured") return true;
        return false;
    }));
    auto danach = tablett.menue();
    ASSERT_EQ(danach.size(), menue.size());
    EXPECT_FALSE(danach[5].haken);
    EXPECT_TRUE(danach[6].haken) << "the check mark did not follow the switch";
}

// Each cloud command that changes what the menu lists is seen there at once,
// without an event in between.
TEST_F(Tray, MenueFolgtDenCloudBefehlen) {
    befehl("start");
    Tablett tablett;
    ASSERT_TRUE(warteBis([&] { return !tablett.absender.empty(); }));
    auto cloudZeilen = [&] {
        std::vector<std::string> zeilen;
        for (const auto& e : tablett.menue())
            if (e.text.find(" · ") != std::string::npos) zeilen.push_back(e.text);
        return zeilen;
    };
    ASSERT_EQ(cloudZeilen(),
              (std::vector<std::string>{"Eins · eins.example", "Zwei · http://zwei.example:8080"}));

    ASSERT_EQ(befehl("rured.umbenennen", {{"id", "b2"}, {"name", "Zweite"}})["ok"], true);
    EXPECT_EQ(cloudZeilen()[1], "Zweite · http://zwei.example:8080");
    ASSERT_EQ(befehl("rured.umbenennen", {{"id", "a1"}, {"name", "Erste"}})["ok"], true);
    EXPECT_EQ(cloudZeilen()[0], "Erste · eins.example");

    // The cloud that is not active goes from the menu (a single cloud is
    // not listed at all).
    ASSERT_EQ(befehl("rured.trennen", {{"id", "b2"}})["ok"], true);
    for (const auto& e : tablett.menue())
        EXPECT_EQ(e.text.find("Zweite"), std::string::npos) << e.text;
    EXPECT_TRUE(cloudZeilen().empty());
}

// Where no tray host shows the item (stock GNOME has none), the window is
// never out of reach: closing leaves it in the taskbar, and it moves into
// the tray and out again as hosts come and go. Without a window manager
// here, "in the taskbar" reads as "still shown"; the real program's test
// sees the minimised state under a window manager.
TEST_F(Tray, OhneTraegerBleibtDasFensterErreichbar) {
    befehl("start");
    GtkWidget* fenster = GTK_WIDGET(app->fenster()->gtk());
    ASSERT_TRUE(warteBis([&] { return gtk_widget_get_visible(fenster); }));
    auto hinweis = [&] {
        return alsBool(app->einstellungen().werte(), "hinweisMenueleiste") == true;
    };

    befehl("fenster.zu");
    warteBis([] { return false; }, 300ms);
    EXPECT_TRUE(gtk_widget_get_visible(fenster)) << "closed into a tray that nobody shows";
    EXPECT_FALSE(hinweis()) << "the hint points at a tray that is not there";

    {
        Tablett tablett;
        ASSERT_TRUE(warteBis([&] { return app->menueleisteDa(); }));
        EXPECT_TRUE(warteBis([&] { return !gtk_widget_get_visible(fenster); }))
            << "the window stayed in the taskbar although the tray now shows the item";
        EXPECT_TRUE(hinweis());
    }
    // The host went away with the window in the tray.
    EXPECT_TRUE(warteBis([&] { return !app->menueleisteDa(); }));
    EXPECT_TRUE(warteBis([&] { return gtk_widget_get_visible(fenster); }))
        << "the window stayed hidden after the tray host left";

    // With a host, closing hides; shown again, a host leaving changes
    // nothing.
    Tablett tablett;
    ASSERT_TRUE(warteBis([&] { return app->menueleisteDa(); }));
    befehl("fenster.zu");
    EXPECT_FALSE(gtk_widget_get_visible(fenster));
    app->fensterZeigen();
    EXPECT_TRUE(gtk_widget_get_visible(fenster));
}

// A start at login keeps the window out of sight only where a tray host
// shows the item.
class Anmeldestart : public Tray {
protected:
    void optionenAnpassen(App::Optionen& o) override {
        Tray::optionenAnpassen(o);
        o.alsAnmeldeobjekt = true;
        if (mitTraeger) tablett = std::make_unique<Tablett>();
    }
    bool mitTraeger = false;
    std::unique_ptr<Tablett> tablett;
};

TEST_F(Anmeldestart, OhneTraegerInDerTaskleiste) {
    GtkWidget* fenster = GTK_WIDGET(app->fenster()->gtk());
    EXPECT_TRUE(warteBis([&] { return gtk_widget_get_visible(fenster); }, 10s))
        << "a start at login without a tray host left the window hidden";
}

class AnmeldestartMitTraeger : public Anmeldestart {
protected:
    void optionenAnpassen(App::Optionen& o) override {
        mitTraeger = true;
        Anmeldestart::optionenAnpassen(o);
    }
};

TEST_F(AnmeldestartMitTraeger, NurInDerLeiste) {
    ASSERT_TRUE(warteBis([&] { return app->menueleisteDa(); }));
    // Past the time the start waits for a host.
    warteBis([] { return false; }, 3s);
    EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(app->fenster()->gtk())));
}

} // namespace
} // namespace kiv::test

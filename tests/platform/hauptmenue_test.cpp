// The main menu of a real GtkApplication, on Xvfb with the real interface:
// its items and shortcuts in both languages, its actions reaching the views,
// and keys that reach the focused page before the menu's shortcuts do.
#include "app_hilfe.h"
#include "oberflaeche_hilfe.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace kiv::test {
namespace {

// One menu item: its label and its full action name, compared field by field.
struct Punkt {
    std::string titel, aktion;
    bool operator==(const Punkt&) const = default;
};
// Lets test failures print an item as label and action.
std::ostream& operator<<(std::ostream& aus, const Punkt& p) {
    return aus << p.titel << " -> " << p.aktion;
}
struct Untermenue {
    std::string titel;
    std::vector<Punkt> punkte;
};

// Reads a string attribute of item i; returns an empty string when the attribute is absent or not
// a string, and frees the copy that GLib hands out.
std::string attribut(GMenuModel* model, int i, const char* name) {
    gchar* wert = nullptr;
    if (!g_menu_model_get_item_attribute(model, i, name, "s", &wert)) return "";
    std::string text = wert;
    g_free(wert);
    return text;
}

class Hauptmenue : public OberflaecheTest {
protected:
    // One application for the whole suite: a GApplication stays exported on
    // the bus until its last reference goes, which the window's teardown
    // leaves to the main loop, and a second one then cannot register.
    static void SetUpTestSuite() {
        // NON_UNIQUE registers without looking for another running instance of the same id.
        gemeinsam = gtk_application_new("de.kiv.Test.Hauptmenue", G_APPLICATION_NON_UNIQUE);
        GFehler fehler;
        // A failed registration is reported, but the suite still runs.
        if (!g_application_register(G_APPLICATION(gemeinsam), nullptr, fehler.aus()))
            ADD_FAILURE() << "the application did not register: " << fehler->message;
    }
    // Drops the suite's reference once, after the last test.
    static void TearDownTestSuite() { g_clear_object(&gemeinsam); }
    // Each test's fixture works on the one shared application.
    Hauptmenue() { anwendung = gemeinsam; }
    static inline GtkApplication* gemeinsam = nullptr;

    void SetUp() override {
        OberflaecheTest::SetUp();
        // Every test starts in German, whatever an earlier test switched to.
        ASSERT_TRUE(ausfuehren(app->aufruf("einstellungen.setzen", {{"sprache", "de"}})));
    }

    // The menu bar as a desktop reads it: each submenu's title and its
    // items across its sections.
    std::vector<Untermenue> menue() {
        std::vector<Untermenue> liste;
        // Without a menu bar the list stays empty.
        GMenuModel* leiste = gtk_application_get_menubar(anwendung);
        if (!leiste) return liste;
        for (int i = 0; i < g_menu_model_get_n_items(leiste); ++i) {
            Untermenue u{attribut(leiste, i, G_MENU_ATTRIBUTE_LABEL), {}};
            GMenuModel* unter = g_menu_model_get_item_link(leiste, i, G_MENU_LINK_SUBMENU);
            // Reads only items inside section links; an item placed directly in a submenu, without
            // a section, is not listed.
            for (int j = 0; unter && j < g_menu_model_get_n_items(unter); ++j) {
                GMenuModel* abschnitt = g_menu_model_get_item_link(unter, j, G_MENU_LINK_SECTION);
                for (int k = 0; abschnitt && k < g_menu_model_get_n_items(abschnitt); ++k)
                    u.punkte.push_back({attribut(abschnitt, k, G_MENU_ATTRIBUTE_LABEL),
                                        attribut(abschnitt, k, G_MENU_ATTRIBUTE_ACTION)});
                // g_menu_model_get_item_link returns a new reference, so each section and submenu
                // is released after reading.
                if (abschnitt) g_object_unref(abschnitt);
            }
            if (unter) g_object_unref(unter);
            liste.push_back(std::move(u));
        }
        return liste;
    }
    std::vector<std::string> titel() {
        std::vector<std::string> t;
        for (const auto& u : menue())
            t.push_back(u.titel);
        return t;
    }
    std::vector<std::string> tasten(const std::string& aktion) {
        std::vector<std::string> t;
        // The shortcuts registered for the action under its "app." name; the returned array ends
        // with null and is freed here.
        gchar** alle = gtk_application_get_accels_for_action(anwendung, ("app." + aktion).c_str());
        for (gchar** a = alle; a && *a; ++a)
            t.emplace_back(*a);
        g_strfreev(alle);
        return t;
    }
    void aktion(const char* name) {
        // Activates the action directly, without a parameter, as choosing its menu item does.
        g_action_group_activate_action(G_ACTION_GROUP(anwendung), name, nullptr);
    }

    // A cloud page in the shown cloud view, with the keyboard focus.
    void cloudZeigen(const Webserver& web) {
        // Set as connecting a cloud does; the interface may not set it.
        app->einstellungen().setzen("adresse", web.url(""));
        ASSERT_TRUE(ladenUndWarten(app->rured(), web.url()));
        // Shows the cloud view instead of the interface.
        ASSERT_TRUE(ausfuehren(app->aufruf("ansicht", {{"rured", true}})));
        // Keys only reach the page once the cloud view has the focus and the window is active.
        ASSERT_TRUE(warteBis([&] {
            return gtk_window_get_focus(fenster()) == GTK_WIDGET(app->rured()) &&
                   gtk_window_is_active(fenster());
        })) << "the cloud view did not get the keyboard focus";
    }
    std::optional<Json> cloud(const std::string& js) { return skript(app->rured(), js); }
    // The cloud view's zoom level, where 1.0 is the normal size.
    double zoom() { return webkit_web_view_get_zoom_level(app->rured()); }
};

TEST_F(Hauptmenue, PunkteTastenUndSprache) {
    EXPECT_EQ(titel(), (std::vector<std::string>{"KIV Rured", "Bearbeiten", "Darstellung",
                                                 "Fenster", "Hilfe"}));
    const auto deutsch = menue();
    ASSERT_EQ(deutsch.size(), 5u);
    // The third submenu lists the view items in this order, each with its action.
    EXPECT_EQ(deutsch[2].punkte, (std::vector<Punkt>{{"Neu laden", "app.neuLaden"},
                                                     {"Zurück", "app.zurueck"},
                                                     {"Vorwärts", "app.vor"},
                                                     {"Vergrößern", "app.groesser"},
                                                     {"Verkleinern", "app.kleiner"},
                                                     {"Originalgröße", "app.normalGroesse"}}));
    EXPECT_EQ(deutsch[1].punkte.front(), (Punkt{"Widerrufen", "app.widerrufen"}));
    EXPECT_EQ(tasten("widerrufen"), std::vector<std::string>{"<Primary>z"});
    EXPECT_EQ(tasten("groesser"),
              (std::vector<std::string>{"<Primary>plus", "<Primary>equal", "<Primary>KP_Add"}));
    EXPECT_EQ(tasten("vollbild"), std::vector<std::string>{"F11"});
    // Every item's action exists.
    for (const auto& u : deutsch)
        for (const auto& p : u.punkte)
            EXPECT_TRUE(
                g_action_group_has_action(G_ACTION_GROUP(anwendung), p.aktion.substr(4).c_str()))
                << p;
    gchar** vorher = g_action_group_list_actions(G_ACTION_GROUP(anwendung));
    // The number of actions before the language switch, compared afterwards.
    const guint zahl = g_strv_length(vorher);
    g_strfreev(vorher);

    // The language changes in the settings: the menu follows at once, with
    // the same actions and shortcuts.
    ASSERT_TRUE(ausfuehren(app->aufruf("einstellungen.setzen", {{"sprache", "en"}})));
    EXPECT_EQ(titel(), (std::vector<std::string>{"KIV Rured", "Edit", "View", "Window", "Help"}));
    const auto englisch = menue();
    ASSERT_EQ(englisch.size(), 5u);
    EXPECT_EQ(englisch[2].punkte.front(), (Punkt{"Reload", "app.neuLaden"}));
    EXPECT_EQ(englisch[0].punkte.back(), (Punkt{"Quit KIV Rured", "app.beenden"}));
    gchar** danach = g_action_group_list_actions(G_ACTION_GROUP(anwendung));
    // The switch neither adds nor removes actions.
    EXPECT_EQ(g_strv_length(danach), zahl);
    g_strfreev(danach);
    EXPECT_EQ(tasten("widerrufen"), std::vector<std::string>{"<Primary>z"});
}

TEST_F(Hauptmenue, AktionenErreichenDieAnsichten) {
    Webserver web([](const std::string&) { return std::string("<!doctype html><p>Cloud"); });
    ASSERT_NO_FATAL_FAILURE(cloudZeigen(web));

    // Each step is 0.1: one enlarge gives 1.1, two reductions then give 0.9, and the original size
    // sets 1.0 again.
    aktion("groesser");
    EXPECT_DOUBLE_EQ(zoom(), 1.1);
    aktion("kleiner");
    aktion("kleiner");
    EXPECT_DOUBLE_EQ(zoom(), 0.9);
    aktion("normalGroesse");
    EXPECT_DOUBLE_EQ(zoom(), 1.0);

    // The marker lives only in the loaded page, so it is gone once the page has reloaded.
    cloud("window.marke = 1");
    aktion("neuLaden");
    EXPECT_TRUE(warteBis([&] { return cloud("typeof window.marke") == Json("undefined"); }))
        << "the cloud page was not reloaded";

    // The window starts in fullscreen, and the action switches it off.
    ASSERT_TRUE(app->schale().vollbild());
    aktion("vollbild");
    EXPECT_FALSE(app->schale().vollbild());

    aktion("einstellungen");
    EXPECT_TRUE(warteAuf("!document.getElementById('seite-einstellungen').hidden"))
        << "the settings page did not show";
}

// The page decides first: a key it takes (preventDefault) never runs the
// menu's shortcut; a key it leaves does.
TEST_F(Hauptmenue, TastenGehenZuerstAnDieSeite) {
    // The keys are faked through XTEST, which only works under X11.
    if (!unterX11()) GTEST_SKIP() << "presses keys through XTEST";
    Webserver web([](const std::string&) {
        // The page records every Ctrl key in the capture phase and, while nehmen is true, prevents
        // its default handling.
        return std::string(R"(<!doctype html><textarea id="feld"></textarea><script>
window.tasten = []; window.nehmen = true;
addEventListener('keydown', function (e) {
  if (!e.ctrlKey || e.key === 'Control') return;
  tasten.push(e.key);
  if (nehmen) e.preventDefault();
}, true);
</script>)");
    });
    ASSERT_NO_FATAL_FAILURE(cloudZeigen(web));
    cloud("document.getElementById('feld').focus()");

    Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    auto druecken = [&](KeySym taste) {
        // Presses Control, presses and releases the key, then releases Control; XFlush sends all
        // four at once.
        const KeyCode strg = XKeysymToKeycode(x, XK_Control_L);
        const KeyCode code = XKeysymToKeycode(x, taste);
        XTestFakeKeyEvent(x, strg, True, CurrentTime);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        XTestFakeKeyEvent(x, strg, False, CurrentTime);
        XFlush(x);
    };
    // Waits until the page has recorded n keys.
    auto gesehen = [&](std::size_t n) {
        return warteBis([&] {
            auto t = cloud("tasten.length");
            return t && *t == Json(n);
        });
    };

    druecken(XK_z);
    ASSERT_TRUE(gesehen(1)) << "Ctrl+Z never reached the page";
    druecken(XK_minus);
    ASSERT_TRUE(gesehen(2)) << "Ctrl+minus never reached the page";
    EXPECT_EQ(cloud("tasten"), Json::parse(R"(["z", "-"])"));
    // A further 300 ms, so a shortcut that ran late would still show in the zoom.
    warteBis([] { return false; }, 300ms);
    EXPECT_DOUBLE_EQ(zoom(), 1.0) << "the shortcut ran although the page took the key";

    cloud("nehmen = false");
    // This time the page leaves the key alone, so the zoom-out shortcut should run once, from 1.0
    // to 0.9.
    druecken(XK_minus);
    ASSERT_TRUE(gesehen(3));
    EXPECT_TRUE(warteBis([&] { return zoom() < 1.0; }))
        << "the page left Ctrl+minus, but the menu's shortcut did not run";
    EXPECT_DOUBLE_EQ(zoom(), 0.9) << "the shortcut ran more than once";
}

} // namespace
} // namespace kiv::test

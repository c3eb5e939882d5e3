// Desktop notifications against a notification server of the test's own
// on the private session bus, and the notification poller against the
// stand-in cloud.
#include "app/app.h"
#include "app_hilfe.h"
#include "background/hintergrund.h"
#include "benachrichtigungen.h"
#include "hilfen.h"
#include "shell/mitteilungen.h"
#include "teststand/teststand.h"

#include <csignal>
#include <pango/pango.h>

namespace kiv::test {
namespace {

namespace ts = kiv::teststand;

class Meldungen : public AppOhneFenster {
protected:
    void einrichten(ts::Teststand& cloud) {
        auto zugang = cloud.zugangAusstellen();
        app->einstellungen().setzen("adresse", cloud.basis());
        app->zugang().ersetzen(Json{{"benutzer", zugang.login}, {"appPasswort", zugang.passwort}});
    }
    // The result is false only when the poll outruns the limit; an exception thrown by the poll
    // propagates out of ausfuehren and fails the test.
    bool holen() { return ausfuehren(app->hintergrund().benachrichtigungenHolen()); }
    Json marke() { return app->einstellungen().wert("letzteMeldung").value_or(Json()); }
};

// The first poll only records the highest existing id without showing anything. Once seven more
// are added (109 to 115), only the newest five, 111 to 115, are shown, oldest first.
TEST_F(Meldungen, ErsteAbfrageZeigtNichtsDieNaechsteDieLetztenFuenf) {
    Benachrichtigungsserver server;
    ts::Optionen o;
    o.benachrichtigungen = ts::beispielBenachrichtigungen(8); // 101 to 108
    ts::Teststand cloud(o);
    einrichten(cloud);

    ASSERT_TRUE(holen());
    EXPECT_EQ(marke(), 108);
    EXPECT_TRUE(server.gezeigt.empty()) << "what existed before the first poll is not shown";

    for (int i = 109; i <= 115; ++i)
        cloud.benachrichtigungHinzufuegen(Json{
            {"id", i}, {"titel", "T" + std::to_string(i)}, {"text", "x"}, {"link", "/apps/a"}});
    ASSERT_TRUE(holen());
    // The second request carries the mark set by the first poll as its seit parameter.
    EXPECT_EQ(cloud.anfragenAn("/api/benachrichtigungen").back().abfrage, "seit=108");
    EXPECT_EQ(marke(), 115);
    ASSERT_EQ(server.gezeigt.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(server.gezeigt[i].titel, "T" + std::to_string(111 + i));
    EXPECT_FALSE(server.gezeigt[0].stumm) << "poller notifications play the default sound";
}

// An API base with a query of its own (a tenant) and a fragment: the poll
// still reaches the notifications path, with both queries.
TEST_F(Meldungen, ApiBasisMitAbfrage) {
    ts::Optionen o;
    o.benachrichtigungen = ts::beispielBenachrichtigungen(2); // 101 and 102
    ts::Teststand cloud(o);
    einrichten(cloud);
    // The base has its own query and a fragment. The expected query keeps the tenant parameter,
    // appends seit=0 because no mark exists yet, and leaves out the fragment.
    app->einstellungen().setzen("apiBasis", cloud.basis() + "/api?mandant=1#teil");
    ASSERT_TRUE(holen());
    auto anfragen = cloud.anfragenAn("/api/benachrichtigungen");
    ASSERT_EQ(anfragen.size(), 1u);
    EXPECT_EQ(anfragen[0].abfrage, "mandant=1&seit=0");
    EXPECT_EQ(marke(), 102) << "the answer was read";
}

// A server error and a switched-off setting both leave the preset mark of 100 untouched.
TEST_F(Meldungen, FehlerUndAbgeschaltetLassenDieMarkeStehen) {
    Benachrichtigungsserver server;
    ts::Optionen o;
    o.benachrichtigungen = ts::beispielBenachrichtigungen(3);
    ts::Teststand cloud(o);
    einrichten(cloud);
    app->einstellungen().setzen("letzteMeldung", 100);

    cloud.stoerungen().status["/api/benachrichtigungen"] = 500;
    // A 500 answer still lets the poll complete, so holen is true; only the mark and the display
    // show that nothing was taken over.
    ASSERT_TRUE(holen());
    EXPECT_EQ(marke(), 100);
    EXPECT_TRUE(server.gezeigt.empty());

    cloud.stoerungen().status.clear();
    // Clears the request log so the next check sees only requests from the poll with notifications
    // switched off.
    cloud.anfragenLeeren();
    app->einstellungen().setzen("mitteilungen", false);
    ASSERT_TRUE(holen());
    EXPECT_TRUE(cloud.anfragen().empty()) << "switched off: nothing is requested";
    EXPECT_EQ(marke(), 100);
}

// No notification server exists on the bus here.
TEST_F(Meldungen, OhneServerRueckenDieMarkeVorUndDerTestScheitert) {
    ts::Optionen o;
    o.benachrichtigungen = ts::beispielBenachrichtigungen(3);
    ts::Teststand cloud(o);
    einrichten(cloud);
    app->einstellungen().setzen("letzteMeldung", 100);
    ASSERT_TRUE(holen());
    // 100 becomes 103 with three sample notifications, even though none could be displayed.
    EXPECT_EQ(marke(), 103) << "the mark advances even when nothing can be shown";

    // Sets English so the exception text can be compared exactly.
    app->einstellungen().setzen("sprache", "en");
    // ausfuehren rethrows the task's exception here, so reaching the line after it means the call
    // did not fail.
    try {
        ausfuehren(app->aufruf("mitteilungen.test", Json::object()));
        ADD_FAILURE() << "no failure without a notification server";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Notifications are switched off for KIV Rured in System Settings.");
    }
}

// The test notification is silent, unlike the poller's. A backup fetch afterwards adds a second
// notification whose text begins with the number of backups, 2.
TEST_F(Meldungen, TestMitteilungUndBackupZusammenfassung) {
    Benachrichtigungsserver server;
    auto antwort = ausfuehren(app->aufruf("mitteilungen.test", Json::object()));
    ASSERT_TRUE(antwort);
    ASSERT_EQ(server.gezeigt.size(), 1u);
    EXPECT_EQ(server.gezeigt[0].titel, "KIV Rured");
    EXPECT_TRUE(server.gezeigt[0].stumm);

    TempOrdner ziel;
    ts::Optionen o;
    o.backups = ts::beispielBackups(2, 100);
    ts::Teststand cloud(o);
    einrichten(cloud);
    app->einstellungen().setzen("backupZiel", ziel.pfad().string());
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true), 30s));
    ASSERT_EQ(server.gezeigt.size(), 2u);
    EXPECT_TRUE(server.gezeigt[1].text.starts_with("2 ")) << server.gezeigt[1].text;
}

// The cloud's text reaches a server that renders markup as the characters
// it is: no link to follow, no image (file:// or other) to load, no entity
// the text did not contain. The summary is plain text by protocol.
TEST_F(Meldungen, TextBleibtTextAuchWennDerServerMarkupZeigt) {
    // Both strings carry markup, a link, an image, an entity and a bare '>'.
    const std::string titel = "Backup <b>fertig</b> & gut";
    const std::string text =
        "<a href=\"https://anderswo.example\">hier</a> <img src='file:///etc/passwd'> &amp; 3 > 2";
    // With only body support the text is passed unchanged. Once the server declares body-markup,
    // every special character is escaped, so even the existing &amp; becomes &amp;amp;.
    struct Fall {
        std::vector<std::string> faehigkeiten;
        std::string erwartet;
    } faelle[] = {
        {{"actions", "body"}, text},
        {{"actions", "body", "body-markup", "body-hyperlinks", "body-images"},
         "&lt;a href=&quot;https://anderswo.example&quot;&gt;hier&lt;/a&gt; &lt;img "
         "src=&apos;file:///etc/passwd&apos;&gt; &amp;amp; 3 &gt; 2"},
    };
    for (const auto& f : faelle) {
        // Labels a failure with the size of the capability list, which tells the two cases apart
        // (2 or 5).
        SCOPED_TRACE(f.faehigkeiten.size());
        // A fresh server for each case, so each check sees exactly one notification.
        Benachrichtigungsserver server;
        server.faehigkeiten = f.faehigkeiten;
        ASSERT_TRUE(ausfuehren(
            app->mitteilungen().zeigen(Mitteilung{"kiv-t", titel, text, false, std::nullopt})));
        ASSERT_EQ(server.gezeigt.size(), 1u);
        EXPECT_EQ(server.gezeigt[0].titel, titel);
        EXPECT_EQ(server.gezeigt[0].text, f.erwartet);
    }
}

// The same against a real server that renders markup (dunst, on the test's
// display): what it makes of the body, read back from its history and
// parsed as the Pango markup it shows, is the cloud's text character for
// character, and it found no link to offer.
TEST_F(Meldungen, DunstZeigtDenTextUndKeinenLink) {
    // The test's own server would hold the name; dunst takes it instead.
    GFehler fehler;
    // Output is silenced; the external server takes the well-known notification bus name in place
    // of the test's own server.
    const char* befehl[] = {"dunst", nullptr};
    auto dunst = adoptieren(
        g_subprocess_newv(befehl,
                          static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                                                        G_SUBPROCESS_FLAGS_STDERR_SILENCE),
                          fehler.aus()));
    ASSERT_TRUE(dunst) << "dunst is missing; scripts/einrichten installs it";
    auto bus = adoptieren(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    // A synchronous call with a 5 s timeout. Errors are discarded, so a failed call simply yields
    // an empty result.
    auto aufruf = [&](const char* schnittstelle, const char* methode, GVariant* argumente) {
        return GEigen<GVariant>(g_dbus_connection_call_sync(
            bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications", schnittstelle,
            methode, argumente, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    };
    // Polls until the server answers on the bus, which shows that it has started and owns the
    // name.
    ASSERT_TRUE(warteBis(
        [&] {
            return aufruf("org.freedesktop.Notifications", "GetCapabilities", nullptr) != nullptr;
        },
        20s));

    const std::string text = "<a href=\"https://anderswo.example\">hier</a> <b>fett</b> "
                             "<img src='file:///etc/passwd'> &amp; 3 > 2";
    ASSERT_TRUE(ausfuehren(
        app->mitteilungen().zeigen(Mitteilung{"kiv-t", "Titel", text, false, std::nullopt})));
    // Closing every notification moves them into the server's history, which the following wait
    // reads back.
    aufruf("org.dunstproject.cmd0", "NotificationCloseAll", nullptr);
    // The history holds what dunst made of each notification it closed.
    GEigen<GVariant> liste;
    ASSERT_TRUE(warteBis(
        [&] {
            auto verlauf = aufruf("org.dunstproject.cmd0", "NotificationListHistory", nullptr);
            // The reply is a tuple; its first child holds the list of history entries.
            if (verlauf) liste.reset(g_variant_get_child_value(verlauf.get(), 0));
            return liste && g_variant_n_children(liste.get()) > 0;
        },
        10s));
    GEigen<GVariant> eintrag(g_variant_get_child_value(liste.get(), 0));
    GEigen<GVariant> nachricht(
        g_variant_lookup_value(eintrag.get(), "message", G_VARIANT_TYPE_STRING));
    ASSERT_TRUE(nachricht);
    const char* markup = g_variant_get_string(nachricht.get(), nullptr);
    char* sichtbar = nullptr;
    // Parsing the markup with no accelerator marker keeps only the visible text, which has to
    // equal the title, a newline and the original text character for character.
    ASSERT_TRUE(pango_parse_markup(markup, -1, 0, nullptr, &sichtbar, nullptr, nullptr)) << markup;
    EXPECT_EQ(std::string(sichtbar), "Titel\n" + text) << markup;
    g_free(sichtbar);
    // The raw markup must contain no anchor tag at all, so the server found no link it could
    // offer.
    EXPECT_EQ(std::string(markup).find("<a"), std::string::npos) << markup;
    // Ends the server and waits for it, so it no longer holds the bus name.
    g_subprocess_send_signal(dunst, SIGTERM);
    g_subprocess_wait(dunst, nullptr, nullptr);
}

class MeldungKlick : public WebAnsichtTest {};

// A relative link and an absolute link under the cloud's base are both loaded into the web view. A
// link to another host leaves the view where it was.
TEST_F(MeldungKlick, NurLinksDerAktivenRuredWerdenGeladen) {
    Benachrichtigungsserver server;
    ts::Teststand cloud;
    TempOrdner daten, ui;
    // A bare page is enough to give the app a UI folder to start from.
    schreiben(ui / "index.html", "<!doctype html>");
    App::Optionen o;
    o.datenOrdner = daten.pfad();
    o.uiOrdner = ui.pfad();
    o.geheimDienst = "de.kiv.Test.Klick";
    App app(nullptr, std::move(o));
    app.startBeendet();
    app.einstellungen().setzen("adresse", cloud.basis());

    struct Fall {
        std::string link;
        std::string erwartet; // "" : the view stays where it is
    };
    const std::vector<Fall> faelle = {
        {"/apps/dateien", cloud.basis() + "/apps/dateien"},
        {cloud.basis() + "/apps/kalender", cloud.basis() + "/apps/kalender"},
        {"https://anderswo.example/apps/x", ""},
    };
    for (const auto& f : faelle) {
        ASSERT_TRUE(
            ausfuehren(app.mitteilungen().zeigen(Mitteilung{"kiv-1", "t", "x", false, f.link})));
        // Remembers the current URI so the foreign-host case can check that it stayed the same.
        const char* vorher = webkit_web_view_get_uri(app.rured());
        std::string alt = vorher ? vorher : "";
        // Clicks the notification that was just shown.
        server.klicken(server.gezeigt.back().nummer);
        if (f.erwartet.empty()) {
            // Nothing can be awaited when nothing happens, so the loop runs for a fixed 300 ms
            // before the URI is compared again.
            warteBis([] { return false; }, 300ms);
            const char* jetzt = webkit_web_view_get_uri(app.rured());
            EXPECT_EQ(jetzt ? jetzt : "", alt) << f.link;
        } else {
            // Loaded, not just asked for: the next case compares with it.
            EXPECT_TRUE(warteBis([&] {
                const char* jetzt = webkit_web_view_get_uri(app.rured());
                return jetzt && std::string(jetzt) == f.erwartet &&
                       !webkit_web_view_is_loading(app.rured());
            })) << f.link;
        }
    }
}

} // namespace
} // namespace kiv::test

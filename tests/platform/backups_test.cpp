// The backup run against the stand-in cloud: real downloads into a real
// folder, the index on disk, the reports the server receives, and the
// statuses the interface gets as "backups" events.
#include "app/app.h"
#include "app_hilfe.h"
#include "background/hintergrund.h"
#include "hilfen.h"
#include "teststand/teststand.h"

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace kiv::test {
namespace {

namespace fs = std::filesystem;
namespace ts = kiv::teststand;

class Backups : public AppOhneFenster {
protected:
    // The active cloud signed in at `cloud`, backups going to `ziel`.
    void einrichten(ts::Teststand& cloud) {
        auto zugang = cloud.zugangAusstellen();
        auto& e = app->einstellungen();
        e.setzen("adresse", cloud.basis());
        e.setzen("instanz", "i1");
        e.setzen("backupZiel", ziel.pfad().string());
        app->zugang().ersetzen(
            Json{{"benutzer", zugang.login}, {"appPasswort", zugang.passwort}, {"instanz", "i1"}});
    }

    std::vector<std::string> dateien() {
        std::vector<std::string> namen;
        for (const auto& e : fs::directory_iterator(ziel.pfad()))
            namen.push_back(e.path().filename());
        std::sort(namen.begin(), namen.end());
        return namen;
    }
    std::string art() { return app->hintergrund().backupStatus().value("art", ""); }
    std::string text() { return app->hintergrund().backupStatus().value("text", ""); }
    Json geholt() { return app->hintergrund().index().wert("geholt").value_or(Json()); }

    TempOrdner ziel;
};

TEST_F(Backups, HoltPrueftLegtAbVermerktUndMeldet) {
    ts::Optionen o;
    o.backups = ts::beispielBackups(3, 3u << 20);
    o.backups[0].dateiname = "erstes.zip";
    o.backups[1].dateinameStern = "zwölf.zip";
    o.backups[2].id = 17;
    o.backups[2].zeit = 1714555800;
    ts::Teststand cloud(o);
    einrichten(cloud);

    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true), 60s));
    EXPECT_EQ(art(), "ok");
    EXPECT_EQ(text(), "3");
    EXPECT_EQ(app->hintergrund().backupStatus()["anzahl"], 3);
    EXPECT_FALSE(app->hintergrund().holtGerade());

    auto namen = dateien();
    ASSERT_EQ(namen.size(), 3u) << "temporary files must not remain";
    EXPECT_EQ(namen[0], "KIV-Rured-Backup_" + namen[0].substr(17, 16) + "_voll_17.kivbackup");
    EXPECT_EQ(namen[1], "erstes.zip");
    EXPECT_EQ(namen[2], "zwölf.zip");
    GEigen<GChecksum> summe(g_checksum_new(G_CHECKSUM_SHA256));
    auto inhalt = dateiLesen(ziel / "erstes.zip").value_or("");
    g_checksum_update(summe.get(), reinterpret_cast<const guchar*>(inhalt.data()), inhalt.size());
    EXPECT_EQ(g_checksum_get_string(summe.get()), cloud.pruefsumme(o.backups[0].id));

    // Recorded on disk, and the server heard of each one.
    auto index = jsonObjekt(dateiLesen(daten / "backups-geholt.json").value_or(""));
    ASSERT_TRUE(index);
    EXPECT_EQ((*index)["geholt"].size(), 3u);
    EXPECT_EQ((*index)["geholt"]["17"]["datei"], (ziel / namen[0]).string());
    ASSERT_EQ(cloud.abgeholt().size(), 3u);
    EXPECT_EQ(cloud.abgeholt()[0]["pfad"], (ziel / "erstes.zip").string());
    EXPECT_FALSE(cloud.abgeholt()[0]["geraet"].get<std::string>().empty());

    // Nothing is fetched twice.
    cloud.anfragenLeeren();
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true), 60s));
    EXPECT_EQ(text(), "0");
    for (const auto& a : cloud.anfragen())
        EXPECT_EQ(a.pfad.find("/laden"), std::string::npos);
}

// A download cut short by a crash leaves a hidden temporary file in the
// user's folder; the next run removes exactly such files and nothing else.
TEST_F(Backups, ResteEinesAbgebrochenenLaufsVerschwinden) {
    TempOrdner draussen;
    schreiben(draussen / "fremd", "bleibt");
    schreiben(ziel / ".kiv-rured-laden-AbC123", "halb geladen");
    schreiben(ziel / ".kiv-rured-laden-AbC12", "anderes Muster");
    schreiben(ziel / "eigene.txt", "vom Nutzer");
    fs::create_directory(ziel / ".kiv-rured-laden-Ordnr1");
    fs::create_symlink(draussen / "fremd", ziel / ".kiv-rured-laden-Link12");

    ts::Optionen o;
    o.backups = ts::beispielBackups(1, 1000);
    ts::Teststand cloud(o);
    einrichten(cloud);
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true), 60s));
    EXPECT_EQ(art(), "ok");

    EXPECT_FALSE(fs::exists(ziel / ".kiv-rured-laden-AbC123"));
    for (const char* bleibt : {".kiv-rured-laden-AbC12", "eigene.txt", ".kiv-rured-laden-Ordnr1"})
        EXPECT_TRUE(fs::exists(ziel / bleibt)) << bleibt;
    EXPECT_TRUE(fs::is_symlink(ziel / ".kiv-rured-laden-Link12"));
    EXPECT_EQ(dateiLesen(draussen / "fremd"), std::optional<std::string>("bleibt"));
}

TEST_F(Backups, TorOhneLauf) {
    ts::Teststand cloud;
    // Automatic runs are off unless switched on: no status at all.
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(false)));
    EXPECT_EQ(app->hintergrund().backupStatus(), Json::object());
    // Credentials are checked before the folder.
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true)));
    EXPECT_EQ(art(), "anmeldung");
    einrichten(cloud);
    app->einstellungen().setzen("backupZiel", std::nullopt);
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true)));
    EXPECT_EQ(art(), "ziel");
    schreiben(ziel / "datei", "x");
    app->einstellungen().setzen("backupZiel", (ziel / "datei").string());
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true)));
    EXPECT_EQ(art(), "zielFehlt");
    EXPECT_EQ(text(), (ziel / "datei").string());
    EXPECT_TRUE(cloud.anfragen().empty());
}

TEST_F(Backups, FehlerEinesBackupsUndAbbruch) {
    ts::Optionen o;
    o.backups = ts::beispielBackups(3, 1u << 20);
    o.backups[1].id = "mit leer";
    ts::Teststand cloud(o);
    einrichten(cloud);
    cloud.stoerungen().status["/api/backups/1/laden"] = 404;

    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true), 60s));
    EXPECT_EQ(art(), "ok");
    EXPECT_EQ(text(), "2") << "the 404 skips one entry, the others are saved";
    EXPECT_FALSE(cloud.anfragenAn("/api/backups/mit%20leer/laden").empty())
        << "an id with a space is sent as %20";
    EXPECT_EQ(dateien().size(), 2u);
    EXPECT_FALSE(geholt().contains("1"));

    // A wrong checksum: the file goes, the next entry goes on.
    cloud.stoerungen().status.clear();
    cloud.stoerungen().falschePruefsumme = true;
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true), 60s));
    EXPECT_EQ(text(), "0");
    EXPECT_EQ(dateien().size(), 2u) << "a file with a wrong checksum must not stay";
    EXPECT_FALSE(geholt().contains("1"));

    // A connection dropped mid-body ends the run; nothing partial remains.
    cloud.stoerungen().falschePruefsumme = false;
    cloud.stoerungen().abbrechenNach = 100000;
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true), 60s));
    EXPECT_EQ(art(), "fehler");
    EXPECT_EQ(dateien().size(), 2u);
    EXPECT_FALSE(geholt().contains("1"));
    EXPECT_FALSE(app->hintergrund().holtGerade());
}

TEST_F(Backups, BerichtScheitertTrotzdemGespeichert) {
    ts::Optionen o;
    o.backups = ts::beispielBackups(2, 1000);
    ts::Teststand cloud(o);
    einrichten(cloud);
    cloud.stoerungen().status["/api/backups/1/abgeholt"] = 500;
    cloud.stoerungen().status["/api/backups/2/abgeholt"] = 500;
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true), 60s));
    EXPECT_EQ(text(), "2");
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true), 60s));
    EXPECT_EQ(text(), "0") << "a failed report must not fetch again";
}

TEST_F(Backups, ServerNamenVerlassenDenOrdnerNie) {
    ts::Optionen o;
    o.backups = ts::beispielBackups(3, 100);
    o.backups[0].dateiname = "../../x";
    o.backups[1].dateiname = "/etc/passwd";
    o.backups[2].id = "../../y";
    ts::Teststand cloud(o);
    einrichten(cloud);
    // The target two levels below a folder of this test alone, so that an
    // escape by "../.." would land where the test looks.
    TempOrdner arbeit;
    const auto tief = arbeit / "a" / "b";
    fs::create_directories(tief);
    app->einstellungen().setzen("backupZiel", tief.string());
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true), 60s));
    EXPECT_EQ(text(), "3");
    std::vector<std::string> alle;
    for (const auto& e : fs::recursive_directory_iterator(arbeit.pfad()))
        if (e.is_regular_file()) alle.push_back(fs::relative(e.path(), arbeit.pfad()));
    ASSERT_EQ(alle.size(), 3u);
    for (const auto& pfad : alle) {
        EXPECT_TRUE(pfad.starts_with("a/b/")) << pfad;
        EXPECT_NE(fs::path(pfad).filename().string()[0], '.') << pfad;
    }
}

// A run keeps the address it began with: another cloud that becomes the
// active one meanwhile never receives the first cloud's credentials.
TEST_F(Backups, WechselWaehrendDesLaufsSchicktDieZugangsdatenNichtWeiter) {
    ts::Optionen o;
    o.backups = ts::beispielBackups(2, 1u << 20);
    ts::Teststand cloud(o), andere(o);
    einrichten(cloud);
    cloud.stoerungen().langsam = 20ms; // the downloads take a moment
    app->hintergrund().backupsHolenStarten(true);
    ASSERT_TRUE(warteBis([&] { return !cloud.anfragenAn("/api/backups/1/laden").empty(); }));
    app->einstellungen().setzen("adresse", andere.basis());
    ASSERT_TRUE(warteBis([&] { return !app->hintergrund().holtGerade(); }, 30s));

    for (const auto& a : andere.anfragen())
        ADD_FAILURE() << "the other cloud received " << a.methode << " " << a.pfad;
    EXPECT_EQ(art(), "ok");
    EXPECT_EQ(text(), "2");
    EXPECT_EQ(cloud.abgeholt().size(), 2u);
}

TEST_F(Backups, VollesDateisystemHinterlaesstNichts) {
    // A file system of 1 MiB: the first backup fits, the second cannot.
    TempOrdner klein;
    if (::mount("tmpfs", klein.pfad().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=1m,mode=0700") != 0)
        GTEST_SKIP() << "no small tmpfs can be mounted here (" << std::strerror(errno)
                     << "); this test needs to run as root";
    struct Aushaengen {
        const fs::path& ort;
        ~Aushaengen() { ::umount2(ort.c_str(), MNT_DETACH); }
    } aushaengen{klein.pfad()};

    ts::Optionen o;
    o.backups = ts::beispielBackups(2, 256u << 10);
    o.backups[1].groesse = 3u << 20;
    ts::Teststand cloud(o);
    einrichten(cloud);
    app->einstellungen().setzen("backupZiel", klein.pfad().string());
    ASSERT_TRUE(ausfuehren(app->hintergrund().backupsHolen(true), 60s));

    EXPECT_EQ(art(), "fehler");
    EXPECT_FALSE(text().empty()) << "the system's description of the failure";
    EXPECT_FALSE(app->hintergrund().holtGerade());
    EXPECT_TRUE(geholt().contains("1"));
    EXPECT_FALSE(geholt().contains("2")) << "a backup that did not fit was recorded";
    ASSERT_EQ(cloud.abgeholt().size(), 1u);
    std::vector<fs::path> dort;
    for (const auto& e : fs::directory_iterator(klein.pfad()))
        dort.push_back(e.path());
    ASSERT_EQ(dort.size(), 1u) << "a partial or temporary file was left behind";
    EXPECT_EQ(cloud.abgeholt()[0]["pfad"], dort[0].string());
    EXPECT_EQ(fs::file_size(dort[0]), 256u << 10);
}

// A second `starten` replaces the timers and a first run that is still
// pending. Counted against a timer of the test's own at the same pace, so
// that a machine under load slows both alike.
TEST_F(Backups, ZweimalStartenVerdoppeltKeineUhr) {
    ts::Teststand cloud;
    einrichten(cloud);
    app->einstellungen().setzen("backupsHolen", true);
    app->einstellungen().setzen("letzteMeldung", 0);
    auto& hintergrund = app->hintergrund();
    auto meldungen = [&] { return cloud.anfragenAn("/api/benachrichtigungen").size(); };
    auto listen = [&] { return cloud.anfragenAn("/api/backups").size(); };
    using std::chrono::hours;

    // The first run: one poll and, after it, one backup run.
    const Hintergrund::Takt nurErster{hours(1), hours(1), 100ms};
    hintergrund.starten(nurErster);
    hintergrund.starten(nurErster);
    ASSERT_TRUE(warteBis([&] { return listen() >= 1; }));
    // Room for a second first run to show.
    warteBis([] { return false; }, 500ms);
    EXPECT_EQ(meldungen(), 1u);
    EXPECT_EQ(listen(), 1u);
    ASSERT_EQ(cloud.anfragen().size(), 2u);
    EXPECT_EQ(cloud.anfragen()[0].pfad, "/api/benachrichtigungen") << "the poll comes first";
    EXPECT_EQ(art(), "ok");

    // The repeating timers, started again half a pace later: two sets would
    // tick between each other's ticks.
    constexpr auto takt = 200ms;
    const Hintergrund::Takt schnell{takt, takt, hours(1)};
    hintergrund.starten(schnell);
    warteBis([] { return false; }, takt / 2);
    hintergrund.starten(schnell);
    cloud.anfragenLeeren();
    std::size_t ticks = 0;
    GSource* uhr = g_timeout_source_new(static_cast<guint>(takt.count()));
    g_source_set_callback(
        uhr,
        [](gpointer d) -> gboolean {
            ++*static_cast<std::size_t*>(d);
            return G_SOURCE_CONTINUE;
        },
        &ticks, nullptr);
    g_source_attach(uhr, g_main_context_get_thread_default());
    warteBis([&] { return ticks >= 10; }, 60s);
    g_source_destroy(uhr);
    g_source_unref(uhr);

    EXPECT_GE(meldungen(), 3u) << "the poll timer does not tick";
    EXPECT_GE(listen(), 3u) << "the backup timer does not tick";
    // One set of timers gives about one request per tick of the test's
    // timer, two sets about two.
    EXPECT_LE(meldungen(), ticks + 3) << ticks << " ticks";
    EXPECT_LE(listen(), ticks + 3) << ticks << " ticks";
}

// The folder chooser of "backup.ziel", answered as a user would.
TEST_F(Backups, ZielordnerWaehlenOderAbbrechen) {
    auto waehlerFinden = []() -> GtkWidget* {
        GtkWidget* gefunden = nullptr;
        GList* fenster = gtk_window_list_toplevels();
        for (GList* l = fenster; l; l = l->next)
            if (GTK_IS_FILE_CHOOSER_DIALOG(l->data)) gefunden = GTK_WIDGET(l->data);
        g_list_free(fenster);
        return gefunden;
    };
    std::optional<Json> ergebnis;
    bool fertig = false;
    auto waehlen = [](App& a, std::optional<Json>& e, bool& f) -> kiv::Aufgabe<void> {
        e = co_await a.aufruf("backup.ziel", Json::object());
        f = true;
    };

    starten(waehlen(*app, ergebnis, fertig));
    GtkWidget* waehler = nullptr;
    ASSERT_TRUE(warteBis([&] { return (waehler = waehlerFinden()) != nullptr; }));
    // The chooser loads folders asynchronously: answer once it shows ours.
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(waehler), ziel.pfad().c_str());
    ASSERT_TRUE(warteBis([&] {
        GEigen<char> gewaehlt(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(waehler)));
        return gewaehlt && ziel.pfad() == gewaehlt.get();
    }));
    gtk_dialog_response(GTK_DIALOG(waehler), GTK_RESPONSE_ACCEPT);
    ASSERT_TRUE(warteBis([&] { return fertig; }));
    ASSERT_TRUE(ergebnis && ergebnis->is_string()) << ergebnis.value_or(Json());
    EXPECT_EQ(app->einstellungen().text("backupZiel"), ergebnis->get<std::string>());
    EXPECT_EQ(
        jsonObjekt(dateiLesen(daten / "einstellungen.json").value_or(""))->value("backupZiel", ""),
        ergebnis->get<std::string>());
    EXPECT_FALSE(waehlerFinden()) << "the chooser goes away";

    const std::string vorher = app->einstellungen().text("backupZiel");
    fertig = false;
    starten(waehlen(*app, ergebnis, fertig));
    ASSERT_TRUE(warteBis([&] { return (waehler = waehlerFinden()) != nullptr; }));
    gtk_dialog_response(GTK_DIALOG(waehler), GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(warteBis([&] { return fertig; }));
    EXPECT_FALSE(ergebnis) << "cancelled: no result";
    EXPECT_EQ(app->einstellungen().text("backupZiel"), vorher);
}

} // namespace
} // namespace kiv::test

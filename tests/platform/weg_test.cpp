// The whole road a new user takes, through the bridge of a whole
// application and nothing else: from an empty data folder to a cloud with a
// self-signed certificate trusted by its fingerprint, signed in, with its
// notifications on the desktop and its backups in the chosen folder.
#include "app_hilfe.h"
#include "background/hintergrund.h"
#include "benachrichtigungen.h"
#include "teststand/teststand.h"

namespace kiv::test {
namespace {

namespace fs = std::filesystem;
namespace ts = kiv::teststand;

class Weg : public AppAnsicht {
protected:
    void optionenAnpassen(App::Optionen& o) override { o.rureds.pause = 50ms; }

    bool ereignisKam(const std::string& name, const std::function<bool(const Json&)>& passt) {
        for (const auto& e : ereignisse())
            if (e[0] == name && passt(e[1])) return true;
        return false;
    }
    std::size_t anfragenAn(const ts::Teststand& cloud, const std::string& pfad) {
        return cloud.anfragenAn(pfad).size();
    }
};

TEST_F(Weg, VonLeeremOrdnerBisZurAngemeldetenCloudMitMeldungenUndBackups) {
    Benachrichtigungsserver desktop;
    ts::Optionen o;
    o.https = true;
    o.sofortGewaehren = true; // the user grants access on the login page
    ts::Teststand cloud(o);
    for (auto& b : ts::beispielBackups(2, 64 * 1024, true))
        cloud.backupHinzufuegen(std::move(b));
    TempOrdner ziel;

    Json start = befehl("start");
    ASSERT_EQ(start["ok"], true);
    EXPECT_EQ(start["d"]["clouds"], Json::array());
    EXPECT_EQ(start["d"]["einstellungen"], Json::object());

    // 1.-3. The typed address: the certificate is unknown, the user trusts
    //    the fingerprint shown, and the check passes.
    const std::string getippt = "127.0.0.1:" + std::to_string(cloud.port());
    Json pruefung = befehl("adresse.pruefen", {{"adresse", getippt}})["d"];
    ASSERT_EQ(pruefung["fehler"], "zertifikat") << pruefung;
    ASSERT_EQ(befehl("zertifikat.vertrauen", {{"host", pruefung["zertHost"]},
                                              {"port", pruefung["zertPort"]},
                                              {"fingerabdruck", pruefung["fingerabdruck"]}})["ok"],
              true);
    pruefung = befehl("adresse.pruefen", {{"adresse", getippt}})["d"];
    ASSERT_EQ(pruefung["ok"], true) << pruefung;

    // 4. Connecting signs in through the login flow; the app password is
    //    kept and the cloud view is signed in with a single-use link.
    Json verbunden = befehl("rured.verbinden", {{"basis", pruefung["basis"]},
                                                {"instanz", pruefung["instanz"]},
                                                {"name", pruefung["name"]},
                                                {"login", pruefung["login"]},
                                                {"loginFlow", pruefung["loginFlow"]},
                                                {"apiBasis", pruefung["apiBasis"]},
                                                {"start", pruefung["start"]}});
    ASSERT_EQ(verbunden["ok"], true) << verbunden;
    ASSERT_TRUE(warteBis([&] {
        return ereignisKam("clouds", [](const Json& d) {
            return d["clouds"].size() == 1 && d["clouds"][0]["gekoppelt"] == true;
        });
    })) << ereignisse();
    EXPECT_TRUE(ereignisKam("anmeldung", [](const Json&) { return true; }));
    EXPECT_TRUE(warteBis([&] { return anfragenAn(cloud, "/api/sitzung/einmal") >= 1; }));
    befehl("ansicht", {{"rured", true}});
    EXPECT_TRUE(warteBis([&] {
        return ereignisKam("ruredGeladen", [&](const Json& d) {
            return d["url"].get<std::string>().starts_with(cloud.basis());
        });
    })) << "the self-signed cloud never showed in the view: "
        << ereignisse();
    Json nachher = befehl("start")["d"];
    EXPECT_EQ(nachher["angemeldet"], "tester");
    EXPECT_FALSE(nachher["einstellungen"].contains("zertifikate"));
    EXPECT_FALSE(nachher["einstellungen"].contains("clouds"));

    // 5. The background work, at a pace a test can wait for: the first poll
    //    only sets the mark, the next shows what came since.
    ASSERT_EQ(befehl("einstellungen.setzen", {{"backupZiel", ziel.pfad().string()}})["ok"], true);
    app->hintergrund().starten({200ms, std::chrono::hours(1), 100ms});
    ASSERT_TRUE(warteBis([&] { return anfragenAn(cloud, "/api/benachrichtigungen") >= 1; }));
    for (auto& b : ts::beispielBenachrichtigungen(2))
        cloud.benachrichtigungHinzufuegen(std::move(b));
    EXPECT_TRUE(warteBis([&] { return desktop.gezeigt.size() >= 2; }))
        << "the cloud's notifications never reached the desktop";

    // A run the user starts: its statuses arrive as events, in order.
    ASSERT_EQ(befehl("backup.holen")["ok"], true);
    ASSERT_TRUE(warteBis([&] {
        return ereignisKam("backups", [](const Json& d) { return d["art"] == "ok"; });
    })) << ereignisse();
    std::size_t dateien = 0;
    for (const auto& e : fs::directory_iterator(ziel.pfad()))
        dateien += e.is_regular_file();
    EXPECT_EQ(dateien, 2u);
    EXPECT_EQ(befehl("start")["d"]["backupStatus"]["art"], "ok");
}

} // namespace
} // namespace kiv::test

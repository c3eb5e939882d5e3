// The local interface as a user meets it: the real program's window on the
// suite's own display, its interface driven with real clicks and keys, the
// stand-in cloud behind it over real HTTP and TLS.
#include "app_hilfe.h"
#include "bridge/bruecke.h"
#include "net/netz.h"
#include "oberflaeche_hilfe.h"
#include "teststand/teststand.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

namespace kiv::test {
namespace {

namespace ts = kiv::teststand;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class Oberflaeche : public OberflaecheTest {
protected:
    Oberflaeche() { bereitAusdruck = "document.body.dataset.bereit === 'true'"; }
    // A normal window: its top bar stays in view above the cloud, where the
    // tests click it. (In full-window mode it only slides in on demand.)
    void SetUp() override {
        OberflaecheTest::SetUp();
        ASSERT_TRUE(fenstergroesse(1280, 800));
    }

    // Settings the program finds on disk at its start.
    void einstellungenVorher(const Json& werte) {
        schreiben(daten / "einstellungen.json", jsonText(werte));
    }
    Json einstellungenAufPlatte() {
        std::ifstream datei(daten / "einstellungen.json");
        return Json::parse(datei, nullptr, false);
    }

    bool seiteSichtbar(const std::string& seite) {
        return warteAuf("!document.getElementById('seite-" + seite + "').hidden");
    }
    // Switches the interface to English in the settings. A click would open
    // the list as a popup window of its own; the keys choose in the closed
    // list, as keyboard users do.
    bool englischWaehlen() {
        return klicken(".reiter[data-seite='einstellungen']") && seiteSichtbar("einstellungen") &&
               js("document.getElementById('wahl-sprache').focus(), true") && taste("End") &&
               warteAuf("document.documentElement.lang === 'en'");
    }
    // What the element shows, without the line breaks around it; "" when
    // nothing matches.
    std::string textVon(const std::string& selektor) {
        std::string t = text(selektor).value_or("");
        const auto anfang = t.find_first_not_of(" \n\t");
        const auto ende = t.find_last_not_of(" \n\t");
        return anfang == std::string::npos ? "" : t.substr(anfang, ende - anfang + 1);
    }

    // Types the address on the first-run page and waits for the check.
    void pruefen(const std::string& adresse, const std::string& seite = "rured") {
        const std::string s = "#seite-" + seite;
        ASSERT_TRUE(tippen(s + " .adresse", adresse, true));
        ASSERT_TRUE(klicken(s + " .pruefen"));
        ASSERT_TRUE(warteAuf("document.querySelector('" + s +
                             " .pruefen') && !document.querySelector('" + s +
                             " .pruefen').disabled && document.querySelector('" + s +
                             " .pruef-ergebnis').children.length > 0"));
    }
    // Stage classes of the checklist, in order.
    Json stufen(const std::string& seite = "rured") {
        return js("[...document.querySelectorAll('#seite-" + seite +
                  " .schritt')].map(e => e.className.replace('schritt ', ''))")
            .value_or(Json());
    }

    // Connects a cloud through the interface, over HTTP, granted at once.
    void verbinden(ts::Teststand& cloud) {
        pruefen(cloud.basis());
        ASSERT_TRUE(klicken("#seite-rured .verbinden-knopf"));
        ASSERT_TRUE(warteAuf("document.body.classList.contains('ansicht')"));
        angemeldetUndRuhig();
    }

    // The login page loads first; signed in is when the app password has
    // arrived (the flow polls every two seconds), and the single-use
    // sign-in of the cloud view has loaded after it.
    void angemeldetUndRuhig() {
        ASSERT_TRUE(warteBis([&] { return !app->zugang().text("appPasswort").empty(); }));
        ruhig();
    }

    // The single-use sign-in follows the first page; waits until the cloud
    // view has come to rest, so that a late load does not answer for a test.
    void ruhig() {
        auto fertig = [&] {
            return app->rureds().geladen() && !webkit_web_view_is_loading(app->rured());
        };
        ASSERT_TRUE(warteBis(fertig));
        warteBis([] { return false; }, 500ms);
        ASSERT_TRUE(warteBis(fertig));
    }

    std::string ruredUri() {
        const char* uri = webkit_web_view_get_uri(app->rured());
        return uri ? uri : "";
    }

    void ereignis(const std::string& name, const Json& daten) {
        app->bruecke().ereignis(name, daten);
        abarbeiten();
    }
};

// The new user's road over HTTPS with a self-signed certificate: the check
// stops at the connection, the certificate is shown with its fingerprint,
// trusted, checked again, connected, signed in; the cloud fills the window.
TEST_F(Oberflaeche, ErsterStartBisZurAngemeldetenCloud) {
    ts::Optionen o;
    o.https = true;
    ts::Teststand cloud(o);

    EXPECT_EQ(textVon("#seite-rured .status-titel"), "Ihre Cloud in einem eigenen Fenster");
    EXPECT_EQ(textVon("#cloud-name"), "Keine Cloud");
    foto("erster-start-leer");

    pruefen(cloud.basis());
    EXPECT_EQ(stufen(), Json::array({"ok", "ok", "fehler", "offen"}));
    EXPECT_THAT(textVon("#seite-rured .pruef-meldung"), HasSubstr("Zertifikat"));

    ASSERT_TRUE(klicken("#seite-rured .pruef-ergebnis .knopf.vorschlag"));
    ASSERT_TRUE(warteAuf("document.querySelector('dialog[open]')"));
    // Cancel is the default: a reflexive Enter must not trust anything.
    EXPECT_EQ(fokus().name, "Abbrechen");
    EXPECT_EQ(textVon("dialog[open] .zert-endpunkt"), "127.0.0.1:" + std::to_string(cloud.port()));
    GFehler fehler;
    auto zert =
        adoptieren(g_tls_certificate_new_from_pem(cloud.zertifikatPem().c_str(), -1, fehler.aus()));
    ASSERT_TRUE(zert);
    const std::string erwartet = Netz::fingerabdruck(zert).value_or("?");
    const Json gruppen = js("[...document.querySelectorAll('dialog[open] .fingerabdruck .gruppe')]"
                            ".map(e => e.textContent)")
                             .value_or(Json());
    ASSERT_EQ(gruppen.size(), 8u);
    std::string zusammen;
    for (const auto& g : gruppen)
        zusammen += (zusammen.empty() ? "" : ":") + g.get<std::string>();
    EXPECT_EQ(zusammen, erwartet);
    EXPECT_THAT(barrierefreiheit(), IsEmpty());
    foto("zertifikat-de");

    ASSERT_TRUE(klicken("dialog[open] [data-wert='vertrauen']"));
    ASSERT_TRUE(warteAuf("document.querySelector('#seite-rured .gefunden')"));
    EXPECT_EQ(stufen(), Json::array({"ok", "ok", "ok", "ok"}));
    EXPECT_EQ(textVon("#seite-rured .cloud-titel"), "Teststand");
    EXPECT_EQ(js("!!document.querySelector('#seite-rured .hinweis.warnung')"), Json(false));

    ASSERT_TRUE(klicken("#seite-rured .verbinden-knopf"));
    // The login page shows in the cloud view, and the top bar asks to sign in.
    ASSERT_TRUE(warteAuf("!document.getElementById('anmelde-hinweis').hidden"));
    EXPECT_EQ(textVon("#anmelde-hinweis"), "Bitte anmelden und Zugriff erlauben.");
    EXPECT_TRUE(app->schale().ruredAnzeigen());
    EXPECT_EQ(textVon("#cloud-name"), "Teststand");
    foto("anmeldung-wartet");

    cloud.gewaehren();
    ASSERT_TRUE(warteAuf("document.getElementById('anmelde-hinweis').hidden"));
    EXPECT_THAT(textVon("#toasts"), HasSubstr("Angemeldet als tester"));
    ASSERT_TRUE(warteBis([&] { return app->rureds().geladen(); }));
    EXPECT_EQ(ruredUri().rfind(cloud.basis(), 0), 0u) << ruredUri();
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(app->rured())));
    foto("cloud-angemeldet");
}

// The demo road of the README, against the demo cloud as scripts/starten
// runs it: its printed fingerprint is the one the question shows, its login
// page's button grants access, and its backups land in the chosen folder.
TEST_F(Oberflaeche, DemoWegWieImReadme) {
    DemoCloud demo;
    const std::string& adresse = demo.adresse;
    const std::string& gedruckt = demo.fingerabdruck;
    ASSERT_FALSE(gedruckt.empty()) << "the demo printed no fingerprint";

    // 1. and 2.: check, compare, trust.
    pruefen(adresse);
    ASSERT_TRUE(klicken("#seite-rured .pruef-ergebnis .knopf.vorschlag"));
    ASSERT_TRUE(warteAuf("document.querySelector('dialog[open]')"));
    EXPECT_EQ(js("[...document.querySelectorAll('dialog[open] .fingerabdruck .gruppe')]"
                 ".map(e => e.textContent).join(':')"),
              Json(gedruckt));
    ASSERT_TRUE(klicken("dialog[open] [data-wert='vertrauen']"));
    ASSERT_TRUE(warteAuf("document.querySelector('#seite-rured .gefunden')"));
    EXPECT_EQ(textVon("#seite-rured .cloud-titel"), "Demo-Cloud");

    // 3.: connect, and grant on the login page in the window.
    ASSERT_TRUE(klicken("#seite-rured .verbinden-knopf"));
    ASSERT_TRUE(warteBis([&] {
        return skript(app->rured(), "!!document.getElementById('erlauben')") == Json(true);
    }));
    foto("demo-anmeldung");
    ASSERT_TRUE(klickenInCloud("#erlauben"));
    angemeldetUndRuhig();
    EXPECT_EQ(app->zugang().text("benutzer"), "tester");

    // 5.: a folder, then fetch.
    TempOrdner ziel;
    ASSERT_TRUE(klicken(".reiter[data-seite='einstellungen']"));
    ASSERT_TRUE(seiteSichtbar("einstellungen"));
    app->einstellungen().setzen("backupZiel", ziel.pfad().string());
    ASSERT_TRUE(klicken("#backup-holen"));
    ASSERT_TRUE(warteAuf("document.getElementById('backup-status').dataset.art === 'ok'", 60s));
    EXPECT_THAT(textVon("#backup-status"), HasSubstr("3 neue Backups gesichert."));
    std::vector<std::string> dateien;
    for (const auto& e : std::filesystem::directory_iterator(ziel.pfad()))
        if (e.is_regular_file()) dateien.push_back(e.path().filename().string());
    std::sort(dateien.begin(), dateien.end());
    EXPECT_EQ(dateien, (std::vector<std::string>{"backup-1.kivbackup", "backup-2.kivbackup",
                                                 "backup-3.kivbackup"}));
}

// Every failure of the check stops the checklist where it happened and says
// in plain words what to do.
TEST_F(Oberflaeche, PruefungSagtWoUndWarumSieStehenBlieb) {
    ts::Optionen nurNextcloud;
    nurNextcloud.stoerungen.ohneServerApp = true;
    ts::Teststand nextcloud(nurNextcloud);
    ts::Optionen unverschluesselt;
    ts::Teststand offen(unverschluesselt);

    struct Fall {
        std::string adresse;
        Json stufen;
        std::string meldung;
    } faelle[] = {
        {"   ", {"fehler", "offen", "offen", "offen"}, "Bitte geben Sie die Adresse"},
        {"ftp://cloud.example", {"fehler", "offen", "offen", "offen"}, "keine Webadresse"},
        {"https://kein-name.invalid", {"ok", "fehler", "offen", "offen"}, "kein-name.invalid"},
        {"https://127.0.0.1:1", {"ok", "ok", "fehler", "offen"}, "antwortet nicht"},
        {nextcloud.basis(), {"ok", "ok", "ok", "fehler"}, "Nextcloud"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.adresse);
        pruefen(f.adresse);
        EXPECT_EQ(stufen(), f.stufen);
        EXPECT_THAT(textVon("#seite-rured .pruef-meldung"), HasSubstr(f.meldung));
    }

    // Found over plain HTTP: connecting is allowed, with a warning.
    pruefen(offen.basis());
    EXPECT_EQ(stufen(), Json::array({"ok", "ok", "ok", "ok"}));
    EXPECT_THAT(textVon("#seite-rured .hinweis.warnung"), HasSubstr("Unverschlüsselte Verbindung"));
    EXPECT_THAT(barrierefreiheit(), IsEmpty());
}

// Names, user names and error texts from a server go in as text: markup in
// them is shown, never run or rendered.
TEST_F(Oberflaeche, ServertexteBleibenText) {
    const std::string name = "<img src=x id=boese onerror=\"document.title='gehackt'\">Wolke";
    const std::string benutzer = "<b id=fett>tester</b>";
    ts::Optionen o;
    o.name = name;
    o.loginName = benutzer;
    o.sofortGewaehren = true;
    ts::Teststand cloud(o);

    pruefen(cloud.basis());
    EXPECT_EQ(textVon("#seite-rured .cloud-titel"), name);
    ASSERT_TRUE(klicken("#seite-rured .verbinden-knopf"));
    ASSERT_TRUE(warteBis([&] { return app->rureds().geladen(); }));
    ASSERT_TRUE(warteAuf("document.getElementById('cloud-name').textContent.includes('Wolke')"));
    EXPECT_EQ(textVon("#cloud-name"), name);
    angemeldetUndRuhig();

    ASSERT_TRUE(klicken("#cloud-knopf"));
    ASSERT_TRUE(klicken("#cloud-menue [role='menuitem']"));
    ASSERT_TRUE(seiteSichtbar("clouds"));
    ASSERT_TRUE(
        warteAuf("document.querySelector('.cloud-benutzer').textContent.includes('tester')"));
    EXPECT_EQ(textVon(".cloud-zeile .name-knopf"), name);
    EXPECT_EQ(textVon(".cloud-benutzer"), "Angemeldet als " + benutzer);

    const std::string fehler = "<script>document.title='gehackt'</script><i id=schraeg>kaputt</i>";
    ruhig();
    ereignis("ruredFehler", {{"text", fehler}, {"code", -1004}});
    ASSERT_TRUE(klicken(".reiter[data-seite='rured']"));
    ASSERT_TRUE(warteAuf("document.getElementById('rured-fehler-text')"));
    EXPECT_EQ(textVon("#rured-fehler-text"), fehler);
    ereignis(
        "backups",
        {{"art", "fehler"}, {"text", fehler}, {"zeit", "2024-05-01T09:30:00Z"}, {"anzahl", 0}});
    ASSERT_TRUE(klicken(".reiter[data-seite='einstellungen']"));
    ASSERT_TRUE(warteAuf("document.getElementById('backup-fehler-text')"));
    EXPECT_EQ(textVon("#backup-fehler-text"), fehler);

    EXPECT_EQ(js("document.querySelectorAll('#boese, #fett, #schraeg, main script').length"),
              Json(0));
    EXPECT_NE(js("document.title"), Json("gehackt"));
}

// The failure page of the cloud view, and "Try again" that brings it back.
TEST_F(Oberflaeche, LadefehlerMitErneutVersuchen) {
    ts::Optionen o;
    o.sofortGewaehren = true;
    ts::Teststand cloud(o);
    verbinden(cloud);
    // The sign-in's own loads end first: a late "loaded" would take back
    // the failure this test reports.
    angemeldetUndRuhig();

    ereignis("ruredFehler", {{"text", "Der Server antwortet nicht."}, {"code", -1004}});
    ASSERT_TRUE(warteAuf("!document.body.classList.contains('ansicht')"));
    EXPECT_FALSE(app->schale().ruredAnzeigen());
    EXPECT_EQ(textVon("#rured-fehler-text"), "Der Server antwortet nicht.");
    EXPECT_THAT(textVon("#seite-rured"), HasSubstr("-1004"));
    EXPECT_THAT(barrierefreiheit(), IsEmpty());
    foto("cloud-fehler-de");

    app->rureds().ladungVergessen();
    ASSERT_TRUE(klicken("#rured-nochmal"));
    ASSERT_TRUE(warteBis([&] { return app->rureds().geladen(); }));
    ASSERT_TRUE(warteAuf("document.body.classList.contains('ansicht')"));
    EXPECT_TRUE(app->schale().ruredAnzeigen());
}

// Switching to English redraws every text at once, without a reload; and
// back. No German text of the table remains anywhere on a page.
TEST_F(Oberflaeche, SprachwechselZeichnetAllesNeu) {
    ASSERT_TRUE(
        js("import('./texte.js').then(m => { window.alleTexteFuerTest = m.alleTexte; }), true"));
    ASSERT_TRUE(warteAuf("window.alleTexteFuerTest"));
    // Texts that exist in German only (differ from their English form).
    const std::string nurDeutsch = "Object.entries(alleTexteFuerTest.de).filter(([k, v]) => "
                                   "!alleTexteFuerTest.en[k].includes(v) "
                                   "&& !v.includes('{') && v.length > 4).map(([k, v]) => v)";
    auto deutscheReste = [&](const std::string& seite) {
        return js("(() => { const t = document.body.innerText + ' ' + "
                  "[...document.querySelectorAll('[aria-label],[title],[placeholder]')]"
                  ".filter(e => e.getClientRects().length > 0).map(e => "
                  "(e.getAttribute('aria-label') || '') + ' ' + (e.getAttribute('title') || '') + "
                  "' ' + (e.getAttribute('placeholder') || '')).join(' '); return " +
                  nurDeutsch + ".filter(v => t.includes(v)); })()")
                   .value_or(Json())
                   .dump() +
               " on " + seite;
    };

    ASSERT_TRUE(englischWaehlen());
    EXPECT_EQ(textVon(".reiter[data-seite='einstellungen']"), "Settings");
    EXPECT_EQ(textVon("#seite-einstellungen .seiten-titel"), "Settings");
    EXPECT_EQ(js("document.activeElement.id"), Json("wahl-sprache"));

    for (const std::string seite : {"einstellungen", "rured", "hilfe", "info"}) {
        ASSERT_TRUE(klicken(".reiter[data-seite='" + seite + "']"));
        ASSERT_TRUE(seiteSichtbar(seite));
        EXPECT_EQ(deutscheReste(seite), "[] on " + seite);
    }
    EXPECT_EQ(einstellungenAufPlatte().value("sprache", ""), "en");
}

// What the settings page stores comes back through "start" after a reload
// of the interface, and is on disk.
TEST_F(Oberflaeche, EinstellungenUeberlebenNeuenStart) {
    ASSERT_TRUE(klicken(".reiter[data-seite='einstellungen']"));
    ASSERT_TRUE(seiteSichtbar("einstellungen"));
    for (const std::string schalter : {"schalter-menueleiste", "schalter-fenster-anmelden",
                                       "schalter-backups", "schalter-mitteilungen"})
        ASSERT_TRUE(klicken("#" + schalter));
    // Each switch redraws the page once stored; the colour is chosen on the
    // page that follows the last one.
    ASSERT_TRUE(
        warteBis([&] { return einstellungenAufPlatte().value("mitteilungen", true) == false; }));
    ASSERT_TRUE(klicken("label[for='farbe-hell']"));
    ASSERT_TRUE(warteAuf("document.documentElement.dataset.schema === 'light'"));

    const Json platte = einstellungenAufPlatte();
    EXPECT_EQ(platte.value("menueleiste", true), false);
    EXPECT_EQ(platte.value("fensterBeimAnmelden", false), true);
    EXPECT_EQ(platte.value("backupsHolen", false), true);
    EXPECT_EQ(platte.value("mitteilungen", true), false);
    EXPECT_EQ(platte.value("hgFarbe", ""), "#fafafa");

    ASSERT_TRUE(js("window.alteSeite = true"));
    webkit_web_view_reload(ansicht());
    ASSERT_TRUE(warteAuf("!window.alteSeite && document.body.dataset.bereit === 'true'"));
    ASSERT_TRUE(klicken(".reiter[data-seite='einstellungen']"));
    ASSERT_TRUE(seiteSichtbar("einstellungen"));
    EXPECT_EQ(
        js("['schalter-menueleiste', 'schalter-fenster-anmelden', 'schalter-backups', "
           "'schalter-mitteilungen', 'farbe-hell'].map(id => document.getElementById(id).checked)"),
        Json::array({false, true, true, false, true}));
    EXPECT_EQ(js("document.documentElement.dataset.schema"), Json("light"));
    EXPECT_THAT(barrierefreiheit(), IsEmpty());
    foto("einstellungen-hell");
}

// Every kind of backup status has its own words on the settings page.
TEST_F(Oberflaeche, BackupStatusJederArt) {
    ASSERT_TRUE(klicken(".reiter[data-seite='einstellungen']"));
    ASSERT_TRUE(seiteSichtbar("einstellungen"));
    EXPECT_EQ(textVon("#backup-status"), "Seit dem Start noch kein Backup-Lauf.");

    struct Fall {
        Json status;
        std::string text;
        Json fortschritt; // [value, max] of the bar, or null without one
    } faelle[] = {
        {{{"art", "laeuft"}, {"text", ""}}, "Sucht nach neuen Backups", nullptr},
        {{{"art", "laeuft"}, {"text", "2/5"}}, "Backup 2 von 5 wird geholt", Json::array({2, 5})},
        {{{"art", "ok"}, {"text", "0"}, {"anzahl", 4}}, "Alles aktuell", nullptr},
        {{{"art", "ok"}, {"text", "3"}, {"anzahl", 7}}, "3 neue Backups gesichert.", nullptr},
        {{{"art", "ok"}, {"text", "1"}, {"anzahl", 1}}, "1 Backup insgesamt", nullptr},
        {{{"art", "fehler"}, {"text", "Prüfsumme stimmt nicht"}},
         "Prüfsumme stimmt nicht",
         nullptr},
        {{{"art", "anmeldung"}, {"text", ""}}, "Nicht angemeldet", nullptr},
        {{{"art", "ziel"}, {"text", ""}}, "Wählen Sie zuerst einen Ordner", nullptr},
        {{{"art", "zielFehlt"}, {"text", "/media/weg"}},
         "Den Ordner /media/weg gibt es nicht",
         nullptr},
    };
    for (auto f : faelle) {
        SCOPED_TRACE(f.status.dump());
        f.status["zeit"] = "2024-05-01T09:30:00Z";
        if (!f.status.contains("anzahl")) f.status["anzahl"] = 0;
        ereignis("backups", f.status);
        ASSERT_TRUE(warteAuf("document.getElementById('backup-status').dataset.art === '" +
                             f.status["art"].get<std::string>() + "'"));
        EXPECT_THAT(textVon("#backup-status"), HasSubstr(f.text));
        EXPECT_EQ(js("(() => { const p = document.querySelector('#backup-status progress'); "
                     "return p && p.hasAttribute('max') ? [p.value, p.max] : null; })()"),
                  f.fortschritt);
    }
}

// Rename in place, switch, sign out and remove from the list of clouds.
TEST_F(Oberflaeche, CloudsVerwalten) {
    ts::Optionen o;
    o.sofortGewaehren = true;
    ts::Teststand eins(o);
    o.instanz = "teststand-2";
    ts::Teststand zwei(o);
    verbinden(eins);
    ASSERT_TRUE(klicken("#cloud-knopf"));
    ASSERT_TRUE(klicken("#cloud-menue [role='menuitem']:last-child"));
    ASSERT_TRUE(seiteSichtbar("hinzufuegen"));
    pruefen(zwei.basis(), "hinzufuegen");
    ASSERT_TRUE(klicken("#seite-hinzufuegen .verbinden-knopf"));
    ASSERT_TRUE(seiteSichtbar("rured"));
    ASSERT_TRUE(warteBis(
        [&] { return app->rureds().geladen() && ruredUri().rfind(zwei.basis(), 0) == 0; }));
    angemeldetUndRuhig();

    ASSERT_TRUE(klicken("#cloud-knopf"));
    EXPECT_EQ(js("document.querySelectorAll('#cloud-menue [role=menuitemradio]').length"), Json(2));
    EXPECT_TRUE(app->schale().dropdownOffen()) << "the menu must lie over the cloud view";
    ASSERT_TRUE(taste("Escape"));
    ASSERT_TRUE(warteAuf("document.getElementById('cloud-menue').hidden"));
    EXPECT_FALSE(app->schale().dropdownOffen());

    ASSERT_TRUE(klicken("#cloud-knopf"));
    ASSERT_TRUE(klicken("#cloud-menue [role='menuitem']"));
    ASSERT_TRUE(seiteSichtbar("clouds"));
    ASSERT_EQ(js("document.querySelectorAll('.cloud-zeile').length"), Json(2));
    EXPECT_THAT(barrierefreiheit(), IsEmpty());
    foto("clouds-de");

    // Rename the first with F2; the native side keeps at most 60 characters.
    ASSERT_TRUE(klicken(".cloud-zeile:first-child .name-knopf"));
    ASSERT_TRUE(warteAuf("document.querySelector('.umbenennen-feld')"));
    ASSERT_TRUE(taste("Escape"));
    ASSERT_TRUE(warteAuf("!document.querySelector('.umbenennen-feld')"));
    EXPECT_EQ(fokus().tag, "button");
    ASSERT_TRUE(taste("F2"));
    ASSERT_TRUE(warteAuf("document.activeElement.classList.contains('umbenennen-feld')"));
    const std::string lang(70, 'x');
    ASSERT_TRUE(tippen(".umbenennen-feld", "  Büro " + lang, true));
    ASSERT_TRUE(taste("Return"));
    // Sixty characters, not bytes: "ü" is one of them.
    const std::string gespeichert = "Büro " + std::string(55, 'x');
    ASSERT_TRUE(warteAuf("!document.querySelector('.umbenennen-feld')"));
    EXPECT_EQ(textVon(".cloud-zeile:first-child .name-knopf"), gespeichert);
    ASSERT_TRUE(warteAuf("document.getElementById('toasts').textContent.includes('Umbenannt')"));

    // Remove the active one: the question names it, Cancel is the default.
    const std::string aktiv = textVon(".cloud-zeile.aktiv .name-knopf");
    ASSERT_TRUE(klicken(".cloud-zeile.aktiv .knopf.gefahr-flach"));
    ASSERT_TRUE(warteAuf("document.querySelector('dialog[open]')"));
    EXPECT_EQ(textVon("dialog[open] h2"), "„" + aktiv + "“ entfernen?");
    EXPECT_EQ(fokus().name, "Abbrechen");
    ASSERT_TRUE(taste("Tab"));
    EXPECT_EQ(fokus().name, "Entfernen");
    ASSERT_TRUE(taste("Tab"));
    EXPECT_EQ(fokus().name, "Abbrechen") << "the dialog keeps the focus";
    ASSERT_TRUE(taste("Escape"));
    ASSERT_TRUE(warteAuf("!document.querySelector('dialog')"));
    EXPECT_EQ(fokus().name, aktiv + " entfernen") << "the focus goes back where it was";
    EXPECT_EQ(js("document.querySelectorAll('.cloud-zeile').length"), Json(2));

    ASSERT_TRUE(klicken(".cloud-zeile.aktiv .knopf.gefahr-flach"));
    ASSERT_TRUE(klicken("dialog[open] [data-wert='ja']"));
    ASSERT_TRUE(warteAuf("document.querySelectorAll('.cloud-zeile').length === 1"));
    EXPECT_EQ(textVon(".cloud-zeile .name-knopf"), gespeichert);
    EXPECT_EQ(js("document.querySelector('.cloud-zeile').classList.contains('aktiv')"), Json(true));
    EXPECT_EQ(textVon("#cloud-name"), gespeichert);

    // Sign out of what is left: the row says so.
    ASSERT_TRUE(klicken(".cloud-zeile.aktiv .zeile-knoepfe .knopf:first-child"));
    ASSERT_TRUE(
        warteAuf("document.querySelector('.cloud-benutzer').textContent === 'Nicht angemeldet'"));
}

// Every page can be reached, and the menu used, with the keyboard alone.
TEST_F(Oberflaeche, JedeSeitePerTastatur) {
    ts::Optionen o;
    o.sofortGewaehren = true;
    ts::Teststand cloud(o);
    verbinden(cloud);
    // The cloud view has the keyboard; the page's own controls come first
    // in the order once the focus is back in the interface.
    ASSERT_TRUE(js("document.getElementById('cloud-knopf').focus(), true"));
    gtk_widget_grab_focus(GTK_WIDGET(ansicht()));
    ASSERT_TRUE(warteAuf("document.hasFocus()"));

    auto tabBis = [&](const std::string& name) {
        for (int i = 0; i < 30; ++i) {
            if (fokus().name == name) return true;
            if (!taste("Tab")) return false;
        }
        ADD_FAILURE() << "Tab never reached " << name << ", last " << fokus();
        return false;
    };
    for (const auto& [name, seite] : std::vector<std::pair<std::string, std::string>>{
             {"Einstellungen", "einstellungen"}, {"Hilfe", "hilfe"}, {"Info", "info"}}) {
        ASSERT_TRUE(tabBis(name));
        ASSERT_TRUE(taste("Return"));
        ASSERT_TRUE(seiteSichtbar(seite));
    }
    // Into the cloud menu and to the list of clouds.
    ASSERT_TRUE(js("document.getElementById('cloud-knopf').focus(), true"));
    ASSERT_TRUE(taste("Return"));
    ASSERT_TRUE(warteAuf("!document.getElementById('cloud-menue').hidden"));
    EXPECT_EQ(fokus().tag, "button");
    ASSERT_TRUE(taste("Down"));
    EXPECT_EQ(fokus().name, "Clouds verwalten …");
    ASSERT_TRUE(taste("Return"));
    ASSERT_TRUE(seiteSichtbar("clouds"));
    EXPECT_EQ(js("document.getElementById('cloud-menue').hidden"), Json(true));
    // And back to the cloud.
    ASSERT_TRUE(tabBis("Cloud"));
    ASSERT_TRUE(taste("Return"));
    ASSERT_TRUE(warteAuf("document.body.classList.contains('ansicht')"));
    EXPECT_TRUE(app->schale().ruredAnzeigen());
}

// Backups fetched from the settings page: the status row follows the real
// run from its start to its result; the notification test answers in its row.
TEST_F(Oberflaeche, BackupsJetztHolenUndMitteilungTesten) {
    TempOrdner ziel;
    ts::Optionen o;
    o.sofortGewaehren = true;
    o.backups = ts::beispielBackups(3, 64 * 1024);
    ts::Teststand cloud(o);
    verbinden(cloud);

    ASSERT_TRUE(klicken(".reiter[data-seite='einstellungen']"));
    ASSERT_TRUE(seiteSichtbar("einstellungen"));
    ASSERT_TRUE(klicken("#backup-holen"));
    ASSERT_TRUE(warteAuf("document.getElementById('backup-status').dataset.art === 'ziel'"));
    EXPECT_THAT(textVon("#backup-status"), HasSubstr("Wählen Sie zuerst einen Ordner"));

    // The folder chooser is the desktop's own dialog; the folder is set as
    // the chooser would set it.
    app->einstellungen().setzen("backupZiel", ziel.pfad().string());
    ASSERT_TRUE(klicken("#backup-holen"));
    ASSERT_TRUE(warteAuf("document.getElementById('backup-status').dataset.art === 'ok'"));
    EXPECT_THAT(textVon("#backup-status"), HasSubstr("3 neue Backups gesichert."));
    EXPECT_THAT(textVon("#backup-status"), HasSubstr("3 Backups insgesamt"));
    EXPECT_EQ(cloud.abgeholt().size(), 3u);

    // No notification server on this bus: the test says so in its row.
    ASSERT_TRUE(klicken("#mitteilung-test"));
    ASSERT_TRUE(
        warteAuf("document.getElementById('mitteilung-fehler') || "
                 "document.getElementById('toasts').textContent.includes('Testmitteilung')"));
    EXPECT_THAT(textVon("#mitteilung-fehler"), HasSubstr("Mitteilungen sind"));
}

// Pages asked for from outside (menus, tray, notification clicks), and the
// tray host coming and going.
TEST_F(Oberflaeche, SeiteUndInfobereichVonAussen) {
    for (const std::string seite : {"einstellungen", "hilfe", "info", "rured"}) {
        ereignis("seite", Json(seite));
        EXPECT_TRUE(seiteSichtbar(seite)) << seite;
    }
    ereignis("seite", Json("einstellungen"));
    ASSERT_TRUE(seiteSichtbar("einstellungen"));
    EXPECT_THAT(textVon("#schalter-menueleiste-text"), HasSubstr("keinen Infobereich"));
    ereignis("menueleisteDa", Json(true));
    ASSERT_TRUE(warteAuf("!document.getElementById('schalter-menueleiste-text').textContent"
                         ".includes('keinen Infobereich')"));
}

// The window buttons of the top bar, the bar's answer to the window state,
// and closing on a desktop where no tray holds our item: the first time,
// the user learns how to bring the window back.
TEST_F(Oberflaeche, FensterknoepfeUndSchliessenOhneInfobereich) {
    ASSERT_FALSE(app->schale().vollbild());
    EXPECT_EQ(js("document.getElementById('knopf-modus').getAttribute('aria-label')"),
              Json("Vollbild"));
    ASSERT_TRUE(klicken("#knopf-modus"));
    ASSERT_TRUE(warteBis([&] { return app->schale().vollbild(); }));
    ASSERT_TRUE(warteAuf("document.getElementById('knopf-modus').getAttribute('aria-label') === "
                         "'Vollbild verlassen'"));
    // Back in a normal window of a known size (the full window is still
    // taking its size on the bare X server, so its button is not clicked).
    ASSERT_TRUE(fenstergroesse(1280, 800));
    ASSERT_TRUE(warteAuf(
        "document.getElementById('knopf-modus').getAttribute('aria-label') === 'Vollbild'"));

    // Full window with the cloud shown: the bar is away until it is revealed.
    // Each report and the look it gives are read in one go: the window
    // itself may report its real state at any moment.
    const std::string klassen = "[document.body.classList.contains('kopfweg'), "
                                "document.body.classList.contains('leiste')]";
    EXPECT_EQ(js("kivFenster({vollbild: true, kopfweg: true, leiste: false}), " + klassen),
              Json::array({true, false}));
    EXPECT_EQ(js("kivFenster({vollbild: true, kopfweg: true, leiste: true}), " + klassen),
              Json::array({false, true}));
    // The real state again: the bridge sends only what changed, and the
    // states above came from the test, not through it.
    app->bruecke().fensterZustandVergessen();
    app->fensterZustandOberflaeche();
    ASSERT_TRUE(warteAuf("!document.body.classList.contains('leiste')"));
    // The bar slides back; its buttons are clicked once it has arrived.
    ASSERT_TRUE(warteAuf("document.getElementById('kopf').getAnimations().length === 0 && "
                         "document.getElementById('kopf').getBoundingClientRect().top === 0"));

    ASSERT_FALSE(app->menueleisteDa());
    ASSERT_TRUE(klicken("#knopf-zu"));
    ASSERT_TRUE(warteAuf("document.querySelector('dialog[open]')"));
    EXPECT_EQ(textVon("dialog[open] h2"), "KIV Rured läuft weiter");
    EXPECT_THAT(textVon("dialog[open]"), HasSubstr("Anwendungsmenü"));
    EXPECT_THAT(barrierefreiheit(), IsEmpty());
    foto("schliessen-hinweis-de");
    ASSERT_TRUE(taste("Escape"));
    ASSERT_TRUE(warteAuf("!document.querySelector('dialog')"));
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(fenster()))) << "Escape closes the hint only";

    // Without a tray host the window is minimised, never hidden (without a
    // window manager here it simply stays).
    ASSERT_TRUE(klicken("#knopf-zu"));
    ASSERT_TRUE(klicken("dialog[open] [data-wert='ok']"));
    ASSERT_TRUE(warteBis([&] {
        const Json e = einstellungenAufPlatte();
        return e.is_object() && e.value("hinweisOhneLeiste", false);
    }));
    ASSERT_TRUE(warteAuf("!document.querySelector('dialog')"));
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(fenster())));

    // Once told, closing asks nothing more.
    ASSERT_TRUE(klicken("#knopf-zu"));
    warteBis([] { return false; }, 500ms);
    EXPECT_EQ(js("document.querySelectorAll('dialog').length"), Json(0));
    EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(fenster())));
}

// What the cloud wants opened outside the program without the user's click
// waits in a band below the top bar until the user answers there; what
// the user clicks in the cloud leaves at once.
class OberflaecheFrage : public Oberflaeche {
protected:
    static void SetUpTestSuite() { oeffnerEinrichten(); }
    void SetUp() override {
        aufrufeLeeren();
        Oberflaeche::SetUp();
    }

    // A cloud connected through the interface, whose pages then come from
    // `web` as if they were the cloud's.
    void cloudMit(ts::Teststand& teststand, const Webserver& web) {
        verbinden(teststand);
        app->einstellungen().setzen("adresse", web.url(""));
    }
    void cloudLaden(const std::string& url) {
        webkit_web_view_load_uri(app->rured(), url.c_str());
        ASSERT_TRUE(warteBis(
            [&] { return ruredUri() == url && !webkit_web_view_is_loading(app->rured()); }));
    }
    // The cloud view's top edge in the window's content.
    int ruredOben() {
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(GTK_WIDGET(app->rured()),
                                         gtk_widget_get_parent(GTK_WIDGET(app->rured())), 0, 0, &x,
                                         &y);
        return y;
    }
    bool bandSichtbar() { return js("!document.getElementById('frage').hidden") == Json(true); }
    // Lets launches that were started arrive before a test says "none".
    void nachlaufen() {
        warteBis([] { return false; }, 500ms);
    }
};

// The cloud, its embedded page of another site ("localhost", the same
// server) and what each wants opened.
std::string cloudSeite(const std::string& pfad, int port) {
    const std::string fremd = "http://localhost:" + std::to_string(port);
    if (pfad == "/ohne-klick")
        return "<!doctype html><title>Cloud</title><script>"
               "window.open('https://example.org/erste');"
               "window.open('mailto:zweite@example.org');</script>";
    if (pfad == "/rahmen")
        return R"HTML(<!doctype html><style>html, body, button { margin: 0; width: 100%;
            height: 100%; }</style>
            <button onclick="window.open('https://example.org/aus-dem-rahmen')">Rahmen</button>)HTML";
    return R"HTML(<!doctype html><title>Cloud</title><style>button, iframe { display: block;
        margin: 16px; } iframe { width: 320px; height: 120px; border: 0; }</style>
        <button id="fenster" onclick="window.open('https://example.org/geklickt')">Fenster</button>
        <button id="weg" onclick="location.href = ')HTML" +
           fremd + R"HTML(/weg'">Weg</button>
        <iframe onload="window.rahmenDa = true" src=")HTML" +
           fremd + R"HTML(/rahmen"></iframe>)HTML";
}

TEST_F(OberflaecheFrage, OhneKlickFragtDasBandUndNurJaOeffnet) {
    ts::Optionen o;
    o.sofortGewaehren = true;
    ts::Teststand teststand(o);
    Webserver web([&](const std::string& pfad) { return cloudSeite(pfad, web.port); });
    cloudMit(teststand, web);
    ASSERT_EQ(ruredOben(), 38);
    // The user is at work in the cloud: the question must not take the keys.
    gtk_widget_grab_focus(GTK_WIDGET(app->rured()));

    ASSERT_NO_FATAL_FAILURE(cloudLaden(web.url("/ohne-klick")));
    ASSERT_TRUE(warteAuf("!document.getElementById('frage').hidden"));
    // The newest shows; the other waits behind it.
    EXPECT_EQ(textVon("#frage-adresse"), "mailto:zweite@example.org");
    EXPECT_EQ(textVon("#frage-titel"), "Eine Seite möchte außerhalb von KIV Rured öffnen:");
    EXPECT_EQ(textVon("#frage-mehr"), "+1 weitere");
    EXPECT_EQ(textVon("#frage-oeffnen"), "Öffnen");
    EXPECT_EQ(textVon("#frage-ignorieren"), "Ignorieren");
    EXPECT_THAT(textVon("#frage-ansage"), HasSubstr("mailto:zweite@example.org"));
    EXPECT_TRUE(warteBis([&] { return ruredOben() == 38 + 44; })) << "the cloud covers the band";
    EXPECT_TRUE(gtk_widget_has_focus(GTK_WIDGET(app->rured()))) << "the question took the focus";
    nachlaufen();
    EXPECT_EQ(aufrufe(), std::vector<std::string>{}) << "launched without the user's yes";
    EXPECT_THAT(barrierefreiheit(), IsEmpty());
    foto("frage-de");

    ASSERT_TRUE(klicken("#frage-oeffnen"));
    EXPECT_TRUE(warteBis([&] { return aufgerufen("mailto:zweite@example.org"); }));
    ASSERT_TRUE(warteAuf("document.getElementById('frage-adresse').textContent === "
                         "'https://example.org/erste'"));
    EXPECT_EQ(js("document.getElementById('frage-mehr').hidden"), Json(true));
    ASSERT_TRUE(klicken("#frage-ignorieren"));
    ASSERT_TRUE(warteAuf("document.getElementById('frage').hidden"));
    EXPECT_TRUE(warteBis([&] { return ruredOben() == 38; }));
    nachlaufen();
    EXPECT_EQ(aufrufe(), std::vector<std::string>{"mailto:zweite@example.org"});
    EXPECT_EQ(ruredUri(), web.url("/ohne-klick")) << "the cloud page was left";

    // By keyboard: the band follows the top bar in the order, Escape
    // ignores, and the focus stays in the bar once the band has gone.
    ASSERT_NO_FATAL_FAILURE(cloudLaden(web.url("/leer")));
    ASSERT_NO_FATAL_FAILURE(cloudLaden(web.url("/ohne-klick")));
    ASSERT_TRUE(warteAuf("!document.getElementById('frage').hidden"));
    ASSERT_TRUE(js("document.getElementById('knopf-zu').focus(), true"));
    gtk_widget_grab_focus(GTK_WIDGET(ansicht()));
    ASSERT_TRUE(warteAuf("document.hasFocus()"));
    ASSERT_TRUE(taste("Tab"));
    EXPECT_EQ(fokus().id, "frage-oeffnen");
    ASSERT_TRUE(taste("Escape"));
    ASSERT_TRUE(warteAuf("document.getElementById('frage-adresse').textContent === "
                         "'https://example.org/erste'"));
    EXPECT_EQ(fokus().id, "frage-oeffnen");
    ASSERT_TRUE(taste("Tab"));
    EXPECT_EQ(fokus().id, "frage-ignorieren");
    ASSERT_TRUE(taste("Return"));
    ASSERT_TRUE(warteAuf("document.getElementById('frage').hidden"));
    EXPECT_EQ(fokus().id, "cloud-knopf");
    nachlaufen();
    EXPECT_EQ(aufrufe(), std::vector<std::string>{"mailto:zweite@example.org"});
}

TEST_F(OberflaecheFrage, KlickInDerCloudOeffnetSofort) {
    ts::Optionen o;
    o.sofortGewaehren = true;
    ts::Teststand teststand(o);
    Webserver web([&](const std::string& pfad) { return cloudSeite(pfad, web.port); });
    cloudMit(teststand, web);
    ASSERT_NO_FATAL_FAILURE(cloudLaden(web.url("/")));
    ASSERT_TRUE(warteBis([&] { return skript(app->rured(), "window.rahmenDa") == Json(true); }));
    const std::string fremd = "http://localhost:" + std::to_string(web.port);

    struct Fall {
        const char* name;
        const char* selektor;
        std::string adresse;
    };
    const std::vector<Fall> faelle = {
        {"window.open of the top frame", "#fenster", "https://example.org/geklickt"},
        {"window.open of the frame of another site", "iframe",
         "https://example.org/aus-dem-rahmen"},
        // Known to be the main frame only when the response arrives, long
        // after the click.
        {"the top frame sent to another site", "#weg", fremd + "/weg"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(klickenInCloud(f.selektor));
        EXPECT_TRUE(warteBis([&] { return aufgerufen(f.adresse); })) << aufrufe().size();
        EXPECT_FALSE(bandSichtbar());
        EXPECT_FALSE(app->schale().frageOffen());
    }
    nachlaufen();
    EXPECT_EQ(aufrufe().size(), faelle.size());
    EXPECT_EQ(ruredUri(), web.url("/"));
    EXPECT_EQ(ruredOben(), 38);
}

// The band in full-window mode, where the top bar is otherwise away: both
// come into sight, and the cloud moves down below them. On the other pages,
// at the smallest window and in English, it stays above the page.
TEST_F(OberflaecheFrage, ImVollbildUndAufJederSeiteSichtbar) {
    ts::Optionen o;
    o.sofortGewaehren = true;
    ts::Teststand teststand(o);
    Webserver web([&](const std::string& pfad) { return cloudSeite(pfad, web.port); });
    cloudMit(teststand, web);
    app->schale().vollbildSetzen(true);
    ASSERT_TRUE(warteAuf("document.body.classList.contains('kopfweg')"));
    EXPECT_TRUE(warteBis([&] { return ruredOben() == 0; }));

    ASSERT_NO_FATAL_FAILURE(cloudLaden(web.url("/ohne-klick")));
    ASSERT_TRUE(warteAuf("!document.getElementById('frage').hidden && "
                         "document.body.classList.contains('leiste')"));
    EXPECT_TRUE(warteBis([&] { return ruredOben() == 38 + 44; }));
    ASSERT_TRUE(warteAuf("document.getElementById('kopf').getAnimations().length === 0 && "
                         "document.getElementById('frage').getBoundingClientRect().top === 38"));
    foto("frage-vollbild-de");

    ASSERT_TRUE(klicken("#frage-ignorieren"));
    ASSERT_TRUE(warteAuf("document.getElementById('frage-adresse').textContent === "
                         "'https://example.org/erste'"));

    ASSERT_TRUE(fenstergroesse(980, 640));
    ASSERT_TRUE(englischWaehlen());
    EXPECT_EQ(textVon("#frage-titel"), "A page wants to open outside KIV Rured:");
    EXPECT_EQ(textVon("#frage-oeffnen"), "Open");
    EXPECT_EQ(textVon("#frage-ignorieren"), "Ignore");
    EXPECT_EQ(js("document.getElementById('inhalt').getBoundingClientRect().top"), Json(38 + 44))
        << "the band covers the page";
    EXPECT_THAT(barrierefreiheit(), IsEmpty());
    foto("frage-en-980x640");

    // Answered, the cloud takes its whole place again.
    ASSERT_TRUE(klicken("#frage-ignorieren"));
    ASSERT_TRUE(warteAuf("document.getElementById('frage').hidden"));
    EXPECT_EQ(js("document.getElementById('inhalt').getBoundingClientRect().top"), Json(38));
    ASSERT_TRUE(klicken(".reiter[data-seite='rured']"));
    ASSERT_TRUE(warteAuf("document.body.classList.contains('ansicht')"));
    EXPECT_TRUE(warteBis([&] { return ruredOben() == 38; }));
    app->schale().vollbildSetzen(true);
    EXPECT_TRUE(warteBis([&] { return ruredOben() == 0; }));
    nachlaufen();
    EXPECT_EQ(aufrufe(), std::vector<std::string>{});
}

// Each page, in each language, at the smallest window and on a large
// screen, as pictures for people to look at; and axe-core on each.
class OberflaecheFotos : public Oberflaeche {
protected:
    void spracheWaehlen(const std::string& sprache) {
        ASSERT_TRUE(klicken(".reiter[data-seite='einstellungen']"));
        ASSERT_TRUE(seiteSichtbar("einstellungen"));
        ASSERT_TRUE(js("(() => { const s = document.getElementById('wahl-sprache'); s.value = '" +
                       sprache + "'; s.dispatchEvent(new Event('change')); return true; })()"));
        ASSERT_TRUE(warteAuf("document.documentElement.lang === '" + sprache + "'"));
    }
    static std::string masse(int b, int h) { return std::to_string(b) + "x" + std::to_string(h); }
    static constexpr std::pair<int, int> groessen[] = {{980, 640}, {1920, 1080}};
};

TEST_F(OberflaecheFotos, ErsterStartUndZertifikat) {
    ts::Optionen o;
    o.https = true;
    ts::Teststand cloud(o);
    for (const std::string sprache : {"de", "en"}) {
        spracheWaehlen(sprache);
        ASSERT_TRUE(klicken(".reiter[data-seite='rured']"));
        ASSERT_TRUE(seiteSichtbar("rured"));
        for (const auto& [b, h] : groessen) {
            SCOPED_TRACE(sprache + " " + masse(b, h));
            ASSERT_TRUE(fenstergroesse(b, h));
            foto("erster-start-" + sprache + "-" + masse(b, h));
            pruefen(cloud.basis());
            ASSERT_TRUE(klicken("#seite-rured .pruef-ergebnis .knopf.vorschlag"));
            ASSERT_TRUE(warteAuf("document.querySelector('dialog[open]')"));
            if (b == 980) {
                EXPECT_THAT(barrierefreiheit(), IsEmpty());
            }
            foto("zertifikat-" + sprache + "-" + masse(b, h));
            ASSERT_TRUE(taste("Escape"));
            ASSERT_TRUE(warteAuf("!document.querySelector('dialog')"));
            if (b == 980) {
                EXPECT_THAT(barrierefreiheit(), IsEmpty());
            }
            foto("pruefung-" + sprache + "-" + masse(b, h));
        }
    }
}

TEST_F(OberflaecheFotos, JedeSeite) {
    ts::Optionen o;
    o.sofortGewaehren = true;
    ts::Teststand cloud(o);
    verbinden(cloud);
    ereignis("backups",
             {{"art", "laeuft"}, {"text", "2/5"}, {"zeit", "2024-05-01T09:30:00Z"}, {"anzahl", 3}});

    for (const std::string sprache : {"de", "en"}) {
        spracheWaehlen(sprache);
        for (const auto& [b, h] : groessen) {
            ASSERT_TRUE(fenstergroesse(b, h));
            for (const std::string seite :
                 {"hinzufuegen", "clouds", "einstellungen", "hilfe", "info"}) {
                SCOPED_TRACE(sprache + " " + seite + " " + masse(b, h));
                if (seite == "hinzufuegen" || seite == "clouds") {
                    ASSERT_TRUE(klicken("#cloud-knopf"));
                    ASSERT_TRUE(klicken(seite == "clouds"
                                            ? "#cloud-menue [role='menuitem']"
                                            : "#cloud-menue [role='menuitem']:last-child"));
                } else {
                    ASSERT_TRUE(klicken(".reiter[data-seite='" + seite + "']"));
                }
                ASSERT_TRUE(seiteSichtbar(seite));
                if (b == 980) {
                    EXPECT_THAT(barrierefreiheit(), IsEmpty());
                }
                foto(seite + "-" + sprache + "-" + masse(b, h));
            }
            ASSERT_TRUE(klicken(".reiter[data-seite='rured']"));
            ASSERT_TRUE(warteAuf("document.body.classList.contains('ansicht')"));
            foto("cloud-" + sprache + "-" + masse(b, h));
            ASSERT_TRUE(klicken("#cloud-knopf"));
            ASSERT_TRUE(warteAuf("!document.getElementById('cloud-menue').hidden"));
            foto("cloud-menue-" + sprache + "-" + masse(b, h));
            ASSERT_TRUE(taste("Escape"));
        }
    }
}

} // namespace
} // namespace kiv::test

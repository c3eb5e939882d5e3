// Netz against the stand-in cloud: real HTTP and TLS on 127.0.0.1.
#include "hilfen.h"
#include "net/netz.h"
#include "net/netzfehler.h"
#include "net/serverapp.h"
#include "net/vertrauen.h"
#include "store/speicher.h"
#include "teststand/teststand.h"

#include <fstream>
#include <sstream>

namespace kiv::test {
namespace {

namespace ts = kiv::teststand;

// Parses the PEM with GLib's TLS and checks the error before the certificate is used. An absent
// fingerprint becomes an empty string, so comparing it with a value that Netz records fails the
// assertion instead of throwing.
std::string fingerabdruckVon(const std::string& pem) {
    GFehler fehler;
    auto zert = adoptieren(g_tls_certificate_new_from_pem(pem.c_str(), -1, fehler.aus()));
    fehler.werfen();
    return Netz::fingerabdruck(zert).value_or("");
}

// The failure of a request that is expected to fail.
template <class T>
std::optional<NetzFehler> fehlerVon(Aufgabe<T> aufgabe) {
    // Only a NetzFehler is caught and returned. Any other exception leaves the helper, and a
    // request that succeeds gives nullopt, which the tests' ASSERT_TRUE reports.
    try {
        ausfuehren(std::move(aufgabe));
    } catch (const NetzFehler& f) {
        return f;
    }
    return std::nullopt;
}

// Each test gets its own temporary folder. Members are built in declaration order, so the folder
// exists before the settings store is opened at its path.
class NetzTest : public FrischerKontext {
protected:
    TempOrdner ordner;
    Speicher einstellungen{ordner / "einstellungen.json"};
};

TEST_F(NetzTest, KopfzeilenUndKoerperWieVerlangt) {
    ts::Teststand cloud;
    Netz netz(einstellungen);
    const std::string url = cloud.basis() + "/irgendwo";

    // No body, JSON or form is given here, so this shows the defaults of a plain GET.
    auto a = ausfuehren(netz.anfrage(url));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 404) << "an HTTP error status is a result, not a failure";
    // at(0) throws when the server saw no request, so a request that never arrived fails loudly.
    auto erste = cloud.anfragenAn("/irgendwo").at(0);
    EXPECT_EQ(erste.kopfWert("User-Agent"), "KIV Rured macOS/" KIV_VERSION);
    EXPECT_EQ(erste.kopfWert("Accept"), "application/json");
    EXPECT_FALSE(erste.kopfWert("Accept-Language").value_or("").empty());
    // A request without a body sends no Content-Type at all.
    EXPECT_FALSE(erste.kopfWert("Content-Type"));

    // One POST per case: the JSON body and form fields passed in, extra headers, and then the
    // expected body, Content-Type and Accept.
    struct Fall {
        std::optional<Json> json;
        std::optional<Kopfzeilen> formular;
        Kopfzeilen kopf;
        std::string koerper, typ, accept;
    };
    // The first case passes both JSON and form fields, and JSON wins. The second expects space,
    // plus, the non-ASCII letter and the ampersand percent-encoded, with the space as %20. An
    // empty form still sends the form type with an empty body. Caller headers replace the default
    // Accept, and without a body there is no Content-Type.
    const std::vector<Fall> faelle = {
        {Json{{"a", 1}},
         Kopfzeilen{{"x", "y"}},
         {},
         R"({"a":1})",
         "application/json",
         "application/json"},
        {std::nullopt,
         Kopfzeilen{{"token", "a b+ü&"}},
         {},
         "token=a%20b%2B%C3%BC%26",
         "application/x-www-form-urlencoded",
         "application/json"},
        {std::nullopt,
         Kopfzeilen{},
         {},
         "",
         "application/x-www-form-urlencoded",
         "application/json"},
        {std::nullopt,
         std::nullopt,
         {{"Accept", "text/plain"}, {"Authorization", "Basic eA=="}},
         "",
         "",
         "text/plain"},
    };
    for (const auto& f : faelle) {
        // Clearing first makes at(0) the request of this iteration.
        cloud.anfragenLeeren();
        ASSERT_TRUE(ausfuehren(netz.anfrage(url, "POST", f.json, f.formular, f.kopf)));
        auto r = cloud.anfragenAn("/irgendwo").at(0);
        EXPECT_EQ(r.methode, "POST");
        EXPECT_EQ(r.koerper, f.koerper);
        EXPECT_EQ(r.kopfWert("Content-Type").value_or(""), f.typ);
        EXPECT_EQ(r.kopfWert("Accept"), f.accept);
    }

    // The server is made to answer 500 on this path, which must come back as a result like the 404
    // above.
    cloud.stoerungen().status["/api/status"] = 500;
    auto fuenfhundert = ausfuehren(netz.anfrage(cloud.basis() + "/api/status"));
    ASSERT_TRUE(fuenfhundert);
    EXPECT_EQ(fuenfhundert->status, 500);
}

TEST_F(NetzTest, TransportfehlerTragenIhrenCode) {
    Netz netz(einstellungen);
    // A port that nothing listens on: take one from a server that is gone.
    int frei;
    {
        ts::Teststand weg;
        // The server is destroyed at the end of the block, so its port is closed before the
        // request.
        frei = weg.port();
    }
    auto verweigert = fehlerVon(netz.anfrage("http://127.0.0.1:" + std::to_string(frei) + "/"));
    ASSERT_TRUE(verweigert);
    EXPECT_EQ(verweigert->code(), urlFehler::keineVerbindung) << verweigert->what();

    // The .invalid top-level domain is reserved and never resolves. Several codes can mean a
    // failed lookup, so name() is checked rather than one code.
    auto name = fehlerVon(netz.anfrage("http://nicht-vorhanden.invalid/"));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->name()) << name->code() << " " << name->what();

    // A scheme other than HTTP(S) is rejected as an invalid address, not as a connection failure.
    auto adresse = fehlerVon(netz.anfrage("ftp://127.0.0.1/"));
    ASSERT_TRUE(adresse);
    EXPECT_EQ(adresse->code(), urlFehler::ungueltigeAdresse);
}

TEST_F(NetzTest, LeerlaufUndGesamtzeitBegrenzen) {
    ts::Optionen o;
    // 8u << 20 is 8 MiB. At the 128 pieces named below, that is 64 KiB a piece.
    o.backups = ts::beispielBackups(1, 8u << 20);
    ts::Teststand cloud(o);
    auto zugang = cloud.zugangAusstellen();
    const std::string url = cloud.basis() + "/api/backups/1/laden";
    const Kopfzeilen kopf = {{"Authorization", basicAnmeldung(zugang.login, zugang.passwort)}};
    const auto datei = (ordner / "backup.part").string();

    // Each case makes one limit short and leaves the others long, so that
    // only the limit under test can end the request.
    struct Fall {
        const char* name;
        bool laden;  // Netz::laden on the download session, else anfrage
        bool stockt; // the body stops and the connection stays open; else
                     // data keeps arriving, too slowly to finish in time
    };
    const std::vector<Fall> faelle = {
        {"anfrage, idle limit of the session", false, true},
        {"laden, idle limit of the request", true, true},
        {"anfrage, whole transfer", false, false},
        {"laden, whole transfer", true, false},
    };
    for (const auto& f : faelle) {
        Netz::Optionen grenzen;
        if (f.stockt) {
            // The stalling cases stop the body after 100000 bytes and send nothing more, so only
            // an idle limit can end them.
            grenzen.apiLeerlauf = 0.5;
            grenzen.ladeLeerlauf = 30; // the request's 0.5 s must win
            grenzen.apiGesamt = grenzen.ladeGesamt = 60;
            cloud.stoerungen().langsam = 0ms;
            cloud.stoerungen().stockenNach = 100000;
        } else {
            // 1.5 s against the 12.8 s the slow body needs, so only the total limit can end it.
            grenzen.apiGesamt = grenzen.ladeGesamt = 1.5;
            // The stall from an earlier case is removed, so data keeps flowing until the total
            // limit ends it.
            cloud.stoerungen().stockenNach.reset();
            cloud.stoerungen().langsam = 100ms; // 128 pieces: 12.8 s in all
        }
        // A new Netz per case, because the limits are given at construction.
        Netz netz(einstellungen, grenzen);
        auto beginn = std::chrono::steady_clock::now();
        // A limit that is not applied lets the request finish, or overrun
        // the 20 s that fehlerVon gives it.
        auto fehler = f.laden
                          ? fehlerVon(netz.laden(url, kopf, datei, {}, f.stockt ? 0.5 : 60))
                          : fehlerVon(netz.anfrage(url, "GET", std::nullopt, std::nullopt, kopf));
        ASSERT_TRUE(fehler) << f.name;
        // For laden, the fifth argument is the request's own idle limit: 0.5 s must beat the
        // session's 30 s when stalling, and 60 s leaves ladeGesamt's 1.5 s to act otherwise.
        EXPECT_EQ(fehler->code(), urlFehler::zeitUeberschritten)
            << f.name << ": " << fehler->what();
        if (f.stockt) {
            // Ending under 8 s rules out the 30 s and 60 s limits, so the 0.5 s one was applied.
            EXPECT_LT(std::chrono::steady_clock::now() - beginn, 8s)
                << f.name << ": ended by a longer limit";
        }
    }
}

TEST_F(NetzTest, AntwortUeberDerGrenzeScheitert) {
    ts::Optionen o;
    o.backups = ts::beispielBackups(1, 3u << 20);
    ts::Teststand cloud(o);
    auto zugang = cloud.zugangAusstellen();
    Netz::Optionen klein;
    // A cap of 1 MiB against a 3 MiB backup, so reading the body must overrun it.
    klein.hoechstens = 1u << 20;
    Netz netz(einstellungen, klein);
    // ServerApp only supplies the backup URL and its authorization headers here.
    ServerApp app(netz, cloud.basis() + "/api", zugang.login, zugang.passwort);
    auto f = fehlerVon(
        netz.anfrage(app.backupAdresse("1"), "GET", std::nullopt, std::nullopt, app.kopf()));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->code(), urlFehler::zuGross);
}

TEST_F(NetzTest, LadenStreamtInDieDatei) {
    ts::Optionen o;
    o.backups = ts::beispielBackups(1, 5u << 20, true);
    ts::Teststand cloud(o);
    auto zugang = cloud.zugangAusstellen();
    Netz netz(einstellungen);
    ServerApp app(netz, cloud.basis() + "/api", zugang.login, zugang.passwort);
    auto ziel = (ordner / "backup.part").string();

    std::uint64_t gesehen = 0;
    GEigen<GChecksum> summe(g_checksum_new(G_CHECKSUM_SHA256));
    auto d = ausfuehren(netz.laden(app.backupAdresse("1"), app.kopf(), ziel,
                                   [&](std::span<const std::uint8_t> teil) {
                                       gesehen += teil.size();
                                       g_checksum_update(summe.get(), teil.data(), teil.size());
                                   }),
                        30s);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->status, 200);
    EXPECT_EQ(d->bytes, 5u << 20);
    EXPECT_EQ(gesehen, 5u << 20);
    // The response's disposition text must name a file.
    EXPECT_NE(d->inhaltsangabe.find("filename"), std::string::npos);
    EXPECT_EQ(g_checksum_get_string(summe.get()), cloud.pruefsumme("1"));
    EXPECT_EQ(std::filesystem::file_size(ziel), 5u << 20);

    // Without credentials: 401, and the file is left as it was.
    schreiben(ziel, "alt");
    // Without credentials the server answers 401, and the earlier content "alt" must survive, so a
    // failed download leaves the target as it was.
    auto ohne = ausfuehren(netz.laden(app.backupAdresse("1"), {}, ziel));
    ASSERT_TRUE(ohne);
    EXPECT_EQ(ohne->status, 401);
    EXPECT_EQ(dateiLesen(ziel), "alt");
}

class NetzVertrauen : public NetzTest {};

TEST_F(NetzVertrauen, SystemVertrautesZertifikatOhneNadelUndTrotzdemGesehen) {
    auto zert = ts::zertifikateMitCA(ordner.pfad());
    ts::Optionen o;
    o.https = true;
    o.zertifikat = zert;
    ts::Teststand cloud(o);
    Netz::Optionen mitCA;
    GFehler fehler;
    // A database holding only the test CA takes the place of the system's trust, so the CA-signed
    // certificate passes without a pin.
    mitCA.tlsDatenbank = adoptieren(g_tls_file_database_new(zert.caDatei.c_str(), fehler.aus()));
    fehler.werfen();
    Netz netz(einstellungen, mitCA);

    const std::string url = "https://localhost:" + std::to_string(cloud.port()) + "/status.php";
    auto a = ausfuehren(netz.anfrage(url));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
    auto schluessel = endpunktSchluessel("localhost", cloud.port());
    // The fingerprint is recorded as seen even though nothing had to be pinned, and no pin is
    // written to the settings.
    EXPECT_EQ(netz.gesehen(schluessel), fingerabdruckVon(cloud.zertifikatPem()));
    EXPECT_FALSE(netz.vertraut(schluessel));
    EXPECT_FALSE(einstellungen.wert("zertifikate"));
}

TEST_F(NetzVertrauen, SelbstsigniertErstNachDemMerkenUndNurFuerSeinenEndpunkt) {
    auto zert = ts::zertifikatSelbstsigniert(ordner.pfad());
    ts::Optionen o;
    o.https = true;
    o.zertifikat = zert;
    // Two servers with the same certificate, so only the port tells their endpoints apart.
    ts::Teststand cloud(o), zweiter(o);
    Netz netz(einstellungen);
    const std::string port = std::to_string(cloud.port());
    const std::string url = "https://127.0.0.1:" + port + "/status.php";
    const auto schluessel = endpunktSchluessel("127.0.0.1", cloud.port());
    const auto fp = fingerabdruckVon(cloud.zertifikatPem());

    auto abgelehnt = fehlerVon(netz.anfrage(url));
    ASSERT_TRUE(abgelehnt);
    EXPECT_TRUE(abgelehnt->zertifikat()) << abgelehnt->code() << " " << abgelehnt->what();
    // The fingerprint of a rejected certificate is still recorded, so it can be pinned afterwards.
    EXPECT_EQ(netz.gesehen(schluessel), fp);

    // A pin in lower case never matches a computed fingerprint.
    std::string klein = fp;
    for (char& c : klein)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Pins are compared exactly, so this altered case must still be rejected.
    netz.merken(schluessel, klein);
    EXPECT_TRUE(fehlerVon(netz.anfrage(url)));

    netz.merken(schluessel, fp);
    auto a = ausfuehren(netz.anfrage(url));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 200);
    // The pin must be in the store and also in the file on disk right away.
    EXPECT_EQ(einstellungen.wert("zertifikate"), (Json{{schluessel, fp}}));
    EXPECT_EQ(jsonObjekt(dateiLesen(ordner / "einstellungen.json").value_or(""))->at("zertifikate"),
              (Json{{schluessel, fp}}))
        << "the pin is saved at once";

    // The same certificate on another port is another endpoint.
    auto andererPort = fehlerVon(
        netz.anfrage("https://127.0.0.1:" + std::to_string(zweiter.port()) + "/status.php"));
    ASSERT_TRUE(andererPort);
    EXPECT_TRUE(andererPort->zertifikat());

    // The host name in upper case shares the pin of its lower-case form.
    netz.merken(endpunktSchluessel("LOCALHOST", cloud.port()), fp);
    EXPECT_TRUE(ausfuehren(netz.anfrage("https://LOCALHOST:" + port + "/status.php")));

    // A new certificate on the pinned endpoint is rejected until trusted.
    cloud.neuStarten();
    // neuStarten gives the server a new certificate. The old pin rejects it, and the new
    // fingerprint replaces the old one as seen.
    auto neu = fehlerVon(netz.anfrage(url));
    ASSERT_TRUE(neu);
    EXPECT_TRUE(neu->zertifikat());
    EXPECT_NE(netz.gesehen(schluessel), fp);
    EXPECT_EQ(netz.gesehen(schluessel), fingerabdruckVon(cloud.zertifikatPem()));
}

TEST_F(NetzVertrauen, NadelnAusDenEinstellungenGeltenNachDemStart) {
    auto zert = ts::zertifikatSelbstsigniert(ordner.pfad());
    ts::Optionen o;
    o.https = true;
    o.zertifikat = zert;
    ts::Teststand cloud(o);
    // The pin is written before Netz is built, so Netz must read its pins from the settings at
    // construction.
    einstellungen.setzen("zertifikate", Json{{endpunktSchluessel("127.0.0.1", cloud.port()),
                                              fingerabdruckVon(cloud.zertifikatPem())}});
    Netz netz(einstellungen);
    EXPECT_TRUE(ausfuehren(netz.anfrage(cloud.basis() + "/status.php")));
}

} // namespace
} // namespace kiv::test

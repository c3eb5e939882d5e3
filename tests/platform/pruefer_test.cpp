// The address check end to end against the stand-in cloud.
#include "hilfen.h"
#include "net/netz.h"
#include "net/pruefer.h"
#include "net/vertrauen.h"
#include "store/speicher.h"
#include "teststand/teststand.h"

namespace kiv::test {
namespace {

namespace ts = kiv::teststand;

// Each test gets a fresh temporary folder, and the Netz reads and writes its trusted fingerprints
// through a settings file in that folder, so a fingerprint trusted with netz.merken lasts only for
// that test. Members are initialised in declaration order, and each of these four is built from
// the one before it, so they must stay in this order.
class Pruefen : public FrischerKontext {
protected:
    Json pruefen(const std::string& adresse) {
        // Waits up to 30 seconds for the asynchronous check; a check that yields nothing in that
        // time becomes a null Json, which then fails every expectation below instead of throwing.
        return ausfuehren(pruefer.pruefen(adresse), 30s).value_or(Json());
    }

    TempOrdner ordner;
    Speicher einstellungen{ordner / "einstellungen.json"};
    Netz netz{einstellungen};
    Pruefer pruefer{netz};
};

TEST_F(Pruefen, ServerAppGefunden) {
    ts::Teststand cloud;
    const std::string b = cloud.basis();
    EXPECT_EQ(pruefen(" " + b + "/index.php/login/v2?x=1#f \n"), Json::parse(R"({
        "ok": true, "stufe": 4, "basis": ")" + b + R"(", "host": "127.0.0.1",
        "name": "Teststand", "version": "1.0.0", "instanz": "teststand-1", "eingerichtet": true,
        "login": ")" + b + R"(/login", "loginFlow": ")" + b + R"(/login/v2",
        "apiBasis": ")" + b + R"(/api", "start": ")" + b + R"(/", "unverschluesselt": true})"))
        << "the server app's own addresses are not given, so the defaults apply";
}

TEST_F(Pruefen, ErgebnisseJeServer) {
    struct Fall {
        const char* name;
        std::function<void(ts::Stoerungen&)> stoerung;
        Json erwartet; // members that must be there with these values
    };
    const std::vector<Fall> faelle = {
        {"index.php", [](ts::Stoerungen& s) { s.nurIndexPhp = true; },
         Json::parse(R"({"ok":true,"stufe":4})")},
        {"api 0",
         [](ts::Stoerungen& s) {
             // The status path answers with HTTP 200, but api is 0, so the check fails with fehler
             // nextcloud rather than treating any 200 as success.
             s.antworten["/api/status"] = {{"api", 0}};
         },
         Json::parse(R"({"ok":false,"stufe":4,"fehler":"nextcloud","http":200})")},
        {"api als Text",
         [](ts::Stoerungen& s) {
             // A text "1" fails just as 0 does: the value must be the number, not its spelling as
             // text.
             s.antworten["/api/status"] = {{"api", "1"}};
         },
         Json::parse(R"({"ok":false,"stufe":4,"fehler":"nextcloud","http":200})")},
        {"nur Nextcloud", [](ts::Stoerungen& s) { s.ohneServerApp = true; },
         Json::parse(R"({"ok":false,"stufe":4,"fehler":"nextcloud","http":404})")},
        {"nichts als 404", [](ts::Stoerungen& s) { s.nurNotFound = true; },
         Json::parse(R"({"ok":false,"stufe":4,"fehler":"keineRured","http":404})")},
        {"500", [](ts::Stoerungen& s) { s.status["/api/status"] = 500; },
         Json::parse(R"({"ok":false,"stufe":4,"fehler":"nextcloud","http":500})")},
    };
    // A new Teststand for each case keeps one case's fault from carrying over into the next.
    for (const auto& f : faelle) {
        ts::Teststand cloud;
        f.stoerung(cloud.stoerungen());
        Json e = pruefen(cloud.basis());
        for (const auto& [k, v] : f.erwartet.items())
            EXPECT_EQ(e[k], v) << f.name << ": " << k;
        // When the server is only reachable through index.php, the derived addresses carry that
        // prefix, e.g. basis + "/index.php/login" rather than basis + "/login".
        if (std::string(f.name) == "index.php") {
            EXPECT_EQ(e["login"], cloud.basis() + "/index.php/login");
            EXPECT_EQ(e["start"], cloud.basis() + "/index.php/");
        }
    }
}

TEST_F(Pruefen, NameUnbekannt) {
    // A name under .invalid never resolves, so the check stops at stufe 2 with fehler dns. Exact
    // equality also proves that only basis and host are reported besides the failure.
    EXPECT_EQ(pruefen("https://nicht-vorhanden.invalid/"),
              Json::parse(R"({"ok":false,"stufe":2,"fehler":"dns",
                  "basis":"https://nicht-vorhanden.invalid","host":"nicht-vorhanden.invalid"})"));
}

TEST_F(Pruefen, SelbstsigniertErstNachDemVertrauen) {
    ts::Optionen o;
    o.https = true;
    ts::Teststand cloud(o);
    // On the first check the self-signed certificate is not yet trusted, so the result reports
    // stufe 3 with the host, port and fingerprint that the trust step needs.
    Json e = pruefen(cloud.basis());
    EXPECT_EQ(e["fehler"], "zertifikat");
    EXPECT_EQ(e["stufe"], 3);
    EXPECT_EQ(e["zertHost"], "127.0.0.1");
    EXPECT_EQ(e["zertPort"], cloud.port());
    ASSERT_TRUE(e["fingerabdruck"].is_string());
    EXPECT_EQ(e["fingerabdruck"].get<std::string>().size(), 95u);
    EXPECT_NE(e["text"].get<std::string>().find("(-120"), std::string::npos) << e["text"];

    // Trusts the certificate under the key built from the host and port that the check itself
    // reported, which is the same key the next check looks up.
    netz.merken(endpunktSchluessel(e["zertHost"].get<std::string>(), e["zertPort"].get<int>()),
                e["fingerabdruck"].get<std::string>());
    Json danach = pruefen(cloud.basis());
    EXPECT_EQ(danach["ok"], true);
    // Over https the successful result drops the unverschluesselt flag that plain http sets.
    EXPECT_FALSE(danach.contains("unverschluesselt"));
}

// The demo cloud tells a newcomer which fingerprint to trust: it must be
// the one the address check shows for the address it prints.
TEST_F(Pruefen, DemoCloudNenntDenFingerabdruckDenDiePruefungZeigt) {
    DemoCloud demo;
    ASSERT_TRUE(demo.adresse.starts_with("https://127.0.0.1:")) << demo.adresse;
    ASSERT_FALSE(demo.fingerabdruck.empty()) << "the demo printed no fingerprint";
    // The fingerprint the demo printed and the one the check reports for the printed address must
    // be the same string, or a newcomer could not match them.
    Json e = pruefen(demo.adresse);
    EXPECT_EQ(e["fehler"], "zertifikat") << e;
    EXPECT_EQ(e["fingerabdruck"], demo.fingerabdruck);
    // beenden reports whether the demo process ended after SIGTERM.
    EXPECT_TRUE(demo.beenden()) << "the demo cloud did not end on SIGTERM";
}

// The certificate is asked for, pinned and checked for the endpoint that
// showed it: after a redirect the target's, each with its own certificate.
TEST_F(Pruefen, NachUmleitungZaehltDerEndpunktDesZiels) {
    ts::Optionen o;
    o.https = true;
    // B is started first, because A's redirect rule needs B's address.
    ts::Teststand b(o);
    // The "*" rule redirects every path on A to B; o is copied into A only after this line, so B
    // itself has no redirect.
    o.stoerungen.umleitungen["*"] = b.basis();
    ts::Teststand a(o);

    // A's own certificate comes first.
    Json e = pruefen(a.basis());
    ASSERT_EQ(e["fehler"], "zertifikat") << e;
    EXPECT_EQ(e["zertPort"], a.port());
    // Only A's endpoint is pinned here, so the next check gets past A and reaches B.
    netz.merken(endpunktSchluessel("127.0.0.1", a.port()), e["fingerabdruck"]);

    // Then B's, asked for under B's port, not under A's pin.
    e = pruefen(a.basis());
    ASSERT_EQ(e["fehler"], "zertifikat") << e;
    EXPECT_EQ(e["zertHost"], "127.0.0.1");
    EXPECT_EQ(e["zertPort"], b.port());
    // The reported fingerprint is the one Netz recorded for B's own host and port, and it differs
    // from A's pin, so A's pin was not applied to B.
    EXPECT_EQ(e["fingerabdruck"], netz.gesehen(endpunktSchluessel("127.0.0.1", b.port())));
    EXPECT_NE(e["fingerabdruck"], netz.vertraut(endpunktSchluessel("127.0.0.1", a.port())));
    // The certificate was rejected before any request went out, so B's request log is still empty.
    EXPECT_TRUE(b.anfragen().empty()) << "nothing was sent to B over the rejected connection";

    // With both endpoints pinned, the check passes the redirect, completes, and is now the first
    // to send requests to B.
    netz.merken(endpunktSchluessel("127.0.0.1", b.port()), e["fingerabdruck"]);
    e = pruefen(a.basis());
    EXPECT_EQ(e["ok"], true) << e;
    EXPECT_FALSE(b.anfragen().empty()) << "the check went on at B";
}

// A pinned endpoint that shows another certificate says so, with both
// fingerprints, instead of a generic TLS failure.
TEST_F(Pruefen, GewechseltesZertifikatNenntBeideFingerabdruecke) {
    ts::Optionen o;
    o.https = true;
    ts::Teststand cloud(o);
    Json e = pruefen(cloud.basis());
    const std::string schluessel = endpunktSchluessel("127.0.0.1", cloud.port());
    // The first check fails on the untrusted certificate, but it already carries the fingerprint
    // that gets pinned here.
    const std::string alt = e["fingerabdruck"];
    netz.merken(schluessel, alt);
    ASSERT_EQ(pruefen(cloud.basis())["ok"], true);

    cloud.neuStarten(true);
    e = pruefen(cloud.basis());
    ASSERT_EQ(e["fehler"], "zertifikat") << e;
    const std::string neu = e["fingerabdruck"];
    ASSERT_NE(neu, alt);
    const std::string text = e["text"];
    // The text names the change ("geändert") and quotes both the new and the old fingerprint, so a
    // user can compare them.
    EXPECT_NE(text.find("geändert"), std::string::npos) << text;
    EXPECT_NE(text.find(neu), std::string::npos) << text;
    EXPECT_NE(text.find(alt), std::string::npos) << text;
    // Seeing a changed certificate does not replace the stored pin; only a new netz.merken would.
    EXPECT_EQ(netz.vertraut(schluessel), alt) << "the pin stays until the user trusts anew";
}

// http on the standard port and nothing on 443: a bare name is retried over
// http, an explicit https address is not.
TEST_F(Pruefen, NurEinNackterNameWirdUeberHttpWiederholt) {
    ts::Optionen o;
    o.port = 80;
    std::unique_ptr<ts::Teststand> cloud;
    try {
        // The Teststand constructor throws when it cannot listen on port 80, and the test then
        // fails with the reason rather than crashing.
        cloud = std::make_unique<ts::Teststand>(o);
    } catch (const std::exception& e) {
        FAIL() << "this test needs 127.0.0.1:80 (tests run as root in their own environment): "
               << e.what();
    }
    // A bare, mixed-case name with nothing listening on 443: the result is lowercased to
    // localhost, and the check falls back to plain http on the standard port.
    Json nackt = pruefen("LocalHost");
    EXPECT_EQ(nackt["ok"], true);
    EXPECT_EQ(nackt["basis"], "http://localhost");
    EXPECT_EQ(nackt["host"], "localhost");
    EXPECT_EQ(nackt["unverschluesselt"], true);

    // Clears the requests made by the bare-name check, so that the empty-log check below covers
    // only the explicit https attempt.
    cloud->anfragenLeeren();
    Json ausdruecklich = pruefen("https://localhost");
    // An explicit https address fails at the connection step, stufe 3, and is not tried again over
    // http, as the empty request log proves.
    EXPECT_EQ(ausdruecklich["fehler"], "verbindung");
    EXPECT_EQ(ausdruecklich["stufe"], 3);
    EXPECT_TRUE(cloud->anfragen().empty()) << "explicit https was retried over http";
}

} // namespace
} // namespace kiv::test

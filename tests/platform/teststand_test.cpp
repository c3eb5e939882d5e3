// The stand-in cloud itself, driven by a plain libsoup client on the same
// main context, as the code under test will drive it.
#include "hilfen.h"
#include "teststand/teststand.h"

#include <fstream>
#include <libsoup/soup.h>
#include <sstream>

namespace kiv::test {
namespace {

using teststand::Backup;
using teststand::Optionen;
using teststand::Teststand;
using teststand::Zugang;

struct Antwort {
    int status = 0;
    std::string koerper; // the first MiB only; `laenge` and `sha256` cover all of it
    std::uint64_t laenge = 0;
    std::string sha256;
    std::optional<GLibAusnahme> fehler; // the request, or reading its body, failed
    GRef<SoupMessage> nachricht;

    // Parsing runs with its exception flag off, so a body that is not JSON gives a discarded value
    // instead of throwing in the middle of a test; lookups on that value then find nothing.
    Json json() const { return Json::parse(koerper, nullptr, false); }
    // Returns the empty string for a missing header, so a test can expect "" to mean absent. It
    // reads from `nachricht`, which `senden` always sets.
    std::string kopf(const char* name) const {
        const char* wert =
            soup_message_headers_get_one(soup_message_get_response_headers(nachricht), name);
        return wert ? wert : "";
    }
};

// Sends the request and reads its whole body, hashing it on the way. A
// failure while reading ends the read; what came before it is kept.
Aufgabe<Antwort> senden(SoupSession* sitzung, GRef<SoupMessage> m) {
    // The message is kept before sending so that tests can still read its headers and TLS peer
    // certificate when the send itself fails.
    Antwort a;
    a.nachricht = m;
    GFehler fehler;
    // `aufAsync` hands the lambda a cancellable, a callback and user data, then resumes this
    // coroutine with the result once the callback fires on the main context.
    auto r = co_await aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        soup_session_send_async(sitzung, m, G_PRIORITY_DEFAULT, c, cb, d);
    });
    // A null stream means no response arrived at all, for example a refused connection or a
    // rejected certificate. `status` then stays 0 and only `fehler` is set.
    GRef<GInputStream> strom = adoptieren(soup_session_send_finish(sitzung, r, fehler.aus()));
    if (!strom) {
        a.fehler = GLibAusnahme(*fehler.get());
        co_return a;
    }
    // The status is read only after `send_finish`, once the response headers have arrived.
    a.status = static_cast<int>(soup_message_get_status(m));
    GEigen<GChecksum> summe(g_checksum_new(G_CHECKSUM_SHA256));
    std::vector<char> puffer(256 * 1024);
    for (;;) {
        auto gelesen = co_await aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            g_input_stream_read_async(strom, puffer.data(), puffer.size(), G_PRIORITY_DEFAULT, c,
                                      cb, d);
        });
        // On a read error, the bytes already hashed and counted are kept. This is how a cut
        // download shows both a partial `laenge` and a set `fehler`.
        gssize n = g_input_stream_read_finish(strom, gelesen, fehler.aus());
        if (n < 0) {
            a.fehler = GLibAusnahme(*fehler.get());
            break;
        }
        // A read of zero bytes marks the end of the stream.
        if (n == 0) break;
        g_checksum_update(summe.get(), reinterpret_cast<const guchar*>(puffer.data()), n);
        // The cap is checked before each append, so the kept body can pass 1 MiB by up to one
        // buffer. At 1 MiB minus one byte, a full 256 KiB read still goes in whole.
        if (a.koerper.size() < (1u << 20)) a.koerper.append(puffer.data(), static_cast<size_t>(n));
        a.laenge += static_cast<std::uint64_t>(n);
    }
    // This is the hex digest of every byte read, even when reading ended on an error.
    a.sha256 = g_checksum_get_string(summe.get());
    co_return a;
}

// `soup_message_new` returns null for a URL it cannot parse. The test is marked failed but keeps
// running with a null message.
GRef<SoupMessage> nachricht(const char* methode, const std::string& url) {
    auto m = adoptieren(soup_message_new(methode, url.c_str()));
    if (!m) ADD_FAILURE() << "keine Adresse: " << url;
    return m;
}

// Builds HTTP Basic authentication as base64 of "login:passwort". Replacing rather than appending
// the header leaves exactly one Authorization header, even if this is called twice.
void berechtigen(SoupMessage* m, const Zugang& z) {
    auto text = z.login + ":" + z.passwort;
    auto kodiert =
        gText(g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size()));
    soup_message_headers_replace(soup_message_get_request_headers(m), "Authorization",
                                 (std::string("Basic ") + kodiert.get()).c_str());
}

void koerperSetzen(SoupMessage* m, const char* art, const std::string& text) {
    // `g_bytes_new` copies the text, and the message holds its own reference to the bytes, so
    // neither the string nor this local wrapper has to outlive the call.
    GEigen<GBytes> bytes(g_bytes_new(text.data(), text.size()));
    soup_message_set_request_body_from_bytes(m, art, bytes.get());
}

// Accepts whatever certificate the server shows, as a pinned one would be.
void jedemZertifikatTrauen(SoupMessage* m) {
    // Returning TRUE from "accept-certificate" accepts the certificate despite the TLS database's
    // verdict. The unary plus turns the captureless lambda into the plain function pointer that
    // G_CALLBACK needs.
    g_signal_connect(
        m, "accept-certificate",
        G_CALLBACK(+[](SoupMessage*, GTlsCertificate*, GTlsCertificateFlags) { return TRUE; }),
        nullptr);
}

// A missing peer certificate, or a PEM that does not parse, counts as not the same.
bool gleichesZertifikat(GTlsCertificate* gesehen, const std::string& pem) {
    if (!gesehen) return false;
    auto erwartet = adoptieren(g_tls_certificate_new_from_pem(pem.c_str(), -1, nullptr));
    return erwartet && g_tls_certificate_is_same(gesehen, erwartet);
}

// Each test gets a fresh main context from the base fixture. The session and server are created on
// that context, and they must be gone before it is torn down.
class TeststandTest : public FrischerKontext {
protected:
    void SetUp() override {
        FrischerKontext::SetUp();
        // A session belongs to the context that is thread-default when it is made.
        sitzung = adoptieren(soup_session_new());
    }
    // The server and session are released before the base class tears down the context they were
    // attached to.
    void TearDown() override {
        stand.reset();
        sitzung.reset();
        FrischerKontext::TearDown();
    }

    // Replaces any running server. The old one is destroyed only after the new one has been built,
    // when the pointer is reassigned.
    Teststand& starten(Optionen o = {}) {
        stand = std::make_unique<Teststand>(std::move(o));
        return *stand;
    }
    // `ausfuehren` drives the coroutine on the loop. If it yields no value, a default Antwort
    // comes back with status 0 and no error, which the status checks then report.
    Antwort schicken(GRef<SoupMessage> m, SoupSession* s = nullptr) {
        auto a = ausfuehren(senden(s ? s : sitzung.get(), std::move(m)));
        return a.value_or(Antwort{});
    }
    // The path is relative to `basis()`, which already carries the scheme, port and any sub-path.
    Antwort holen(const std::string& pfad, std::optional<Zugang> zugang = {}) {
        auto m = nachricht("GET", stand->basis() + pfad);
        if (zugang) berechtigen(m, *zugang);
        return schicken(m);
    }
    Antwort posten(const std::string& pfad, const char* art, const std::string& text,
                   std::optional<Zugang> zugang = {}) {
        auto m = nachricht("POST", stand->basis() + pfad);
        if (zugang) berechtigen(m, *zugang);
        koerperSetzen(m, art, text);
        return schicken(m);
    }

    GRef<SoupSession> sitzung;
    std::unique_ptr<Teststand> stand;
    const Zugang anna{"anna", "geheim"};
};

// Every member listed here must appear in the answer with exactly this value.
const Json nextcloudStatus = {
    {"installed", true}, {"productname", "Nextcloud"}, {"versionstring", "29.0.0"}};
const Json appStatus = {{"produkt", "kiv-cloud"}, {"api", 1},
                        {"name", "Teststand"},    {"version", "1.0.0"},
                        {"eingerichtet", true},   {"instanz", "teststand-1"}};

// Each case builds its own Optionen, starts a fresh server and asks for a path counted from the
// host root. This makes the index.php and sub-path routing explicit, instead of being hidden in
// `basis()`.
TEST_F(TeststandTest, StatusAntwortenUndIhreSchalter) {
    struct Fall {
        const char* name;
        std::function<void(Optionen&)> einrichten;
        std::string pfad; // from the host's root
        int status;
        Json erwartet; // members the answer must hold; a null one must be absent
    };
    auto nichts = [](Optionen&) {};
    auto nurIndex = [](Optionen& o) { o.stoerungen.nurIndexPhp = true; };
    auto ohneApp = [](Optionen& o) { o.stoerungen.ohneServerApp = true; };
    auto unterPfad = [](Optionen& o) { o.pfad = "/wolke"; };
    const std::vector<Fall> faelle = {
        {"nextcloud", nichts, "/status.php", 200, nextcloudStatus},
        {"server app", nichts, "/api/status", 200, appStatus},
        {"server app below index.php", nichts, "/index.php/api/status", 200, appStatus},
        {"own instance",
         [](Optionen& o) { o.instanz = "wolke-7"; },
         "/api/status",
         200,
         {{"instanz", "wolke-7"}}},
        {"only index.php: plain path", nurIndex, "/api/status", 404, nullptr},
        {"only index.php: index path", nurIndex, "/index.php/api/status", 200, appStatus},
        {"only index.php: nextcloud", nurIndex, "/status.php", 200, nextcloudStatus},
        {"no server app", ohneApp, "/api/status", 404, nullptr},
        {"no server app below index.php", ohneApp, "/index.php/api/status", 404, nullptr},
        {"no server app: nextcloud", ohneApp, "/status.php", 200, nextcloudStatus},
        {"nothing but 404", [](Optionen& o) { o.stoerungen.nurNotFound = true; }, "/status.php",
         404, nullptr},
        {"bad api values",
         [](Optionen& o) {
             // `antworten` lays members over the normal answer: `name` still comes from the
             // default answer, while `api` changes to a string and `login_flow` is added.
             o.stoerungen.antworten["/api/status"] = {{"api", "1"}, {"login_flow", "https://x/f"}};
         },
         "/api/status",
         200,
         {{"api", "1"}, {"login_flow", "https://x/f"}, {"name", "Teststand"}}},
        {"api left out",
         [](Optionen& o) {
             // A null member in an override removes that member. The expected answer keeps
             // `produkt` but has no `api`.
             o.stoerungen.antworten["/api/status"] = {{"api", nullptr}};
         },
         "/api/status",
         200,
         {{"produkt", "kiv-cloud"}, {"api", nullptr}}},
        {"sub-path", unterPfad, "/wolke/index.php/api/status", 200, appStatus},
        {"sub-path: root", unterPfad, "/api/status", 404, nullptr},
        {"sub-path: longer name", unterPfad, "/wolkenkratzer/api/status", 404, nullptr},
        {"500 on a prefix", [](Optionen& o) { o.stoerungen.status["/api/*"] = 500; }, "/api/status",
         500, nullptr},
        {"500 on a prefix: others", [](Optionen& o) { o.stoerungen.status["/api/*"] = 500; },
         "/status.php", 200, nextcloudStatus},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        Optionen o;
        f.einrichten(o);
        starten(std::move(o));
        // The URL is built from the port rather than `basis()`, so the sub-path cases can request
        // paths both inside and outside "/wolke".
        auto a = schicken(
            nachricht("GET", "http://127.0.0.1:" + std::to_string(stand->port()) + f.pfad));
        EXPECT_EQ(a.status, f.status);
        // A null expected value means the member must be absent. Any other value must match
        // exactly.
        for (const auto& [k, v] : f.erwartet.items()) {
            if (v.is_null())
                EXPECT_FALSE(a.json().contains(k)) << k;
            else
                EXPECT_EQ(a.json()[k], v) << k;
        }
    }
}

// Covers the whole login flow: start with a User-Agent, poll before the grant, show the page,
// grant, receive the credentials once, then use them on the API.
TEST_F(TeststandTest, LoginFlowGibtDenZugangGenauEinmal) {
    starten();
    auto start = nachricht("POST", stand->basis() + "/index.php/login/v2");
    soup_message_headers_replace(soup_message_get_request_headers(start), "User-Agent",
                                 "KIV Rured macOS (Testrechner)");
    auto a = schicken(start);
    ASSERT_EQ(a.status, 200);
    Json flow = a.json();
    ASSERT_TRUE(flow["poll"]["token"].is_string());
    std::string token = flow["poll"]["token"];
    EXPECT_EQ(flow["poll"]["endpoint"], stand->basis() + "/index.php/login/v2/poll");
    std::string login = flow["login"];
    // The login URL must start with this flow prefix. Its remaining tail is the token that the
    // grant form posts, which is separate from the poll token.
    std::string anfang = stand->basis() + "/index.php/login/v2/flow/";
    ASSERT_EQ(login.substr(0, anfang.size()), anfang);

    auto abfragen = [&] {
        auto m = nachricht("POST", flow["poll"]["endpoint"].get<std::string>());
        koerperSetzen(m, "application/x-www-form-urlencoded", "token=" + token);
        return schicken(m);
    };
    EXPECT_EQ(abfragen().status, 404) << "before the grant";

    // `holen` expects a path relative to `basis()`, so the base is cut off the front of the full
    // login URL.
    auto seite = holen(login.substr(stand->basis().size()));
    EXPECT_EQ(seite.status, 200);
    EXPECT_NE(seite.koerper.find("KIV Rured macOS (Testrechner)"), std::string::npos);
    EXPECT_NE(seite.koerper.find("id=\"erlauben\""), std::string::npos);
    // What the grant button posts.
    auto erlaubt = posten("/index.php/login/v2/grant", "application/x-www-form-urlencoded",
                          "token=" + login.substr(anfang.size()));
    EXPECT_EQ(erlaubt.status, 200);
    EXPECT_NE(erlaubt.koerper.find("verbunden"), std::string::npos);

    auto zugang = abfragen();
    ASSERT_EQ(zugang.status, 200);
    Json z = zugang.json();
    EXPECT_EQ(z["server"], stand->basis());
    EXPECT_EQ(z["loginName"], "tester");
    ASSERT_TRUE(z["appPassword"].is_string());
    // Once the credentials have been handed out, the same token polls as unknown again.
    EXPECT_EQ(abfragen().status, 404) << "the credentials went out twice";

    auto polls = stand->anfragenAn("/login/v2/poll");
    // There are three polls: the early one, the one that returned the credentials, and the repeat.
    ASSERT_EQ(polls.size(), 3u);
    EXPECT_EQ(polls[0].koerper, "token=" + token);
    EXPECT_EQ(polls[0].kopfWert("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(stand->anfragenAn("/login/v2")[0].kopfWert("User-Agent"),
              "KIV Rured macOS (Testrechner)");

    // The issued app password works as Basic authentication for "tester". A wrong password, empty
    // credentials and no credentials each get 401.
    Zugang ausgestellt{"tester", z["appPassword"]};
    EXPECT_EQ(holen("/api/backups", ausgestellt).status, 200);
    EXPECT_EQ(holen("/api/backups", Zugang{"tester", "falsch"}).status, 401);
    EXPECT_EQ(holen("/api/backups", Zugang{"", ""}).status, 401);
    EXPECT_EQ(holen("/api/backups").status, 401);
}

TEST_F(TeststandTest, LoginFlowOhneIndexPhpUndAbgelaufen) {
    Optionen o;
    // The flow expires 100 ms after it starts.
    o.flowGueltig = 100ms;
    starten(std::move(o));
    auto a = schicken(nachricht("POST", stand->basis() + "/login/v2"));
    ASSERT_EQ(a.status, 200);
    // When the flow starts without index.php, the poll endpoint it announces also leaves index.php
    // out.
    EXPECT_EQ(a.json()["poll"]["endpoint"], stand->basis() + "/login/v2/poll");
    // `gewaehren` grants directly, bypassing the page. An unknown token reports false.
    EXPECT_FALSE(stand->gewaehren("kein-token"));
    EXPECT_TRUE(stand->gewaehren(a.json()["poll"]["token"].get<std::string>()));
    // The predicate never holds, so this only turns the loop for 150 ms, past the 100 ms lifetime.
    warteBis([] { return false; }, 150ms);
    EXPECT_EQ(posten("/login/v2/poll", "application/x-www-form-urlencoded",
                     "token=" + a.json()["poll"]["token"].get<std::string>())
                  .status,
              404)
        << "an expired flow handed out credentials";
    // The login page of an expired flow is gone as well.
    EXPECT_EQ(holen(a.json()["login"].get<std::string>().substr(stand->basis().size())).status,
              404);
}

TEST_F(TeststandTest, EinmalAnmeldungGiltNurEinmal) {
    Optionen o;
    o.zugaenge = {anna};
    starten(std::move(o));
    // Asking for a single-use link needs credentials.
    EXPECT_EQ(posten("/api/sitzung/einmal", "text/plain", "").status, 401);
    auto a = posten("/api/sitzung/einmal", "text/plain", "", anna);
    ASSERT_EQ(a.status, 200);
    std::string url = a.json()["url"];
    // The 8 extra characters are the length of "/einmal/", so this checks the link's prefix.
    EXPECT_EQ(url.substr(0, stand->basis().size() + 8), stand->basis() + "/einmal/");

    auto einloesen = [&] {
        auto m = nachricht("GET", url);
        // Without NO_REDIRECT, libsoup would follow the 302 itself, and the test could not see the
        // status or the Set-Cookie of the first redemption.
        soup_message_add_flags(m, SOUP_MESSAGE_NO_REDIRECT);
        return schicken(m);
    };
    auto erst = einloesen();
    EXPECT_EQ(erst.status, 302);
    EXPECT_EQ(erst.kopf("Location"), stand->basis() + "/");
    std::string keks = erst.kopf("Set-Cookie");
    // Keeps only the name=value pair before the first ';' to send back as a Cookie header. If
    // there is no ';', `find` gives npos and the whole value is kept.
    keks = keks.substr(0, keks.find(';'));
    // The 12 characters are "kiv_sitzung=".
    EXPECT_EQ(keks.substr(0, 12), "kiv_sitzung=");
    EXPECT_EQ(einloesen().status, 403) << "a single-use link worked twice";

    auto start = nachricht("GET", stand->basis() + "/");
    soup_message_headers_replace(soup_message_get_request_headers(start), "Cookie", keks.c_str());
    EXPECT_NE(schicken(start).koerper.find("data-angemeldet=\"anna\""), std::string::npos);
    // Without the cookie, the page still carries the attribute, but with an empty name.
    EXPECT_NE(holen("/").koerper.find("data-angemeldet=\"\""), std::string::npos);
}

TEST_F(TeststandTest, BackupsWerdenGestreamtUndPassenZurListe) {
    const std::uint64_t gross = 5 * 1024 * 1024 + 3; // not a whole number of chunks
    Backup eins;
    eins.id = "1";
    eins.groesse = gross;
    // The quotes test the escaping of the plain filename. The starred name holds a non-ASCII
    // letter, which must come back percent-encoded as UTF-8.
    eins.dateiname = "a \"b\".kivbackup";
    eins.dateinameStern = "Sicherung ä.kivbackup";
    Backup zahl;
    // A numeric id is listed as a number, while the download path uses its decimal text.
    zahl.id = 42;
    zahl.inhalt = "hallo";
    Backup leer;
    leer.id = "mit leer";
    leer.groesse = 10;
    // `zusatz` overlays list members: null drops `pruefsumme` from this entry, and 5 replaces the
    // default `art` "voll".
    leer.zusatz = {{"pruefsumme", nullptr}, {"art", 5}};
    Optionen o;
    o.zugaenge = {anna};
    o.backups = {eins, zahl, leer};
    starten(std::move(o));

    Json liste = holen("/api/backups", anna).json()["liste"];
    ASSERT_EQ(liste.size(), 3u);
    // With only id and size set, the entry carries the default time and kind, and the checksum of
    // its generated content.
    EXPECT_EQ(liste[0], Json({{"id", "1"},
                              {"pruefsumme", "sha256:" + stand->pruefsumme("1")},
                              {"zeit", 1714555800},
                              {"art", "voll"},
                              {"groesse", gross}}));
    // When `inhalt` is given, the listed checksum is the SHA-256 of exactly those bytes.
    auto hallo = gText(g_compute_checksum_for_string(G_CHECKSUM_SHA256, "hallo", -1));
    EXPECT_EQ(liste[1]["id"], 42);
    EXPECT_EQ(liste[1]["pruefsumme"], std::string("sha256:") + hallo.get());
    EXPECT_EQ(liste[2],
              Json({{"id", "mit leer"}, {"zeit", 1714555800}, {"art", 5}, {"groesse", 10}}));

    auto a = holen("/api/backups/1/laden", anna);
    EXPECT_EQ(a.status, 200);
    EXPECT_FALSE(a.fehler);
    EXPECT_EQ(a.laenge, gross);
    // The hash of the streamed body must equal the one the list announces.
    EXPECT_EQ("sha256:" + a.sha256, liste[0]["pruefsumme"]);
    EXPECT_EQ(a.kopf("Content-Disposition"), "attachment; filename=\"a \\\"b\\\".kivbackup\"; "
                                             "filename*=UTF-8''Sicherung%20%C3%A4.kivbackup");

    auto b = holen("/api/backups/42/laden", anna);
    EXPECT_EQ(b.koerper, "hallo");
    // A backup with no file name gets no Content-Disposition header at all.
    EXPECT_EQ(b.kopf("Content-Disposition"), "");
    EXPECT_EQ(holen("/api/backups/mit%20leer/laden", anna).laenge, 10u);
    // Requests are recorded and looked up by their still-encoded path.
    EXPECT_EQ(stand->anfragenAn("/api/backups/mit%20leer/laden").size(), 1u)
        << "the recorded path lost its encoding";
    // An encoded slash is not the id "mit leer", so this download gets 404.
    EXPECT_EQ(holen("/api/backups/mit%2Fleer/laden", anna).status, 404);
    EXPECT_EQ(holen("/api/backups/7/laden", anna).status, 404);
    EXPECT_EQ(holen("/api/backups/1/laden").status, 401);

    // Interference settings take effect on the running server, without a restart.
    stand->stoerungen().falschePruefsumme = true;
    auto falsch = holen("/api/backups", anna).json()["liste"][0]["pruefsumme"].get<std::string>();
    // 71 characters are the 7 of "sha256:" plus 64 hex digits, so only the value is wrong, not its
    // form.
    EXPECT_EQ(falsch.size(), 71u);
    EXPECT_NE(falsch, "sha256:" + a.sha256);

    // The content is a function of the id alone.
    Backup zwei = eins;
    zwei.id = "2";
    Optionen mitZwei;
    mitZwei.backups = {eins, zwei};
    // A second server built directly, without `starten`, runs alongside the first. `pruefsumme`
    // needs no request.
    Teststand zweiter(std::move(mitZwei));
    EXPECT_EQ(zweiter.pruefsumme("1"), a.sha256);
    EXPECT_NE(zweiter.pruefsumme("2"), a.sha256);

    Json bericht = {{"geraet", "Rechner"}, {"pfad", "/home/x/Backup 1.kivbackup"}};
    EXPECT_EQ(posten("/api/backups/1/abgeholt", "application/json", bericht.dump(), anna).status,
              200);
    EXPECT_EQ(posten("/api/backups/9/abgeholt", "application/json", bericht.dump(), anna).status,
              404);
    // The stored report is the posted body with the id added. The report for the unknown id 9 was
    // refused and not stored.
    bericht["id"] = "1";
    EXPECT_EQ(stand->abgeholt(), std::vector<Json>{bericht});
}

TEST_F(TeststandTest, BenachrichtigungenSeitDerLetzten) {
    Optionen o;
    o.zugaenge = {anna};
    // The three sample entries carry the ids 101 to 103, as the expectations below show. A fourth
    // entry gets a text id.
    o.benachrichtigungen = teststand::beispielBenachrichtigungen(3);
    o.benachrichtigungen.push_back({{"id", "text"}, {"titel", "ohne Nummer"}});
    starten(std::move(o));
    struct Fall {
        std::string abfrage;
        Json ids;
    };
    // `seit` keeps the numeric ids above it. The text id is always listed, and a missing or
    // non-numeric `seit` lists everything. `letzte` stays the highest numeric id.
    for (const auto& f : std::vector<Fall>{{"?seit=0", {101, 102, 103, "text"}},
                                           {"?seit=102", {103, "text"}},
                                           {"?seit=103", {"text"}},
                                           {"?seit=quatsch", {101, 102, 103, "text"}},
                                           {"", {101, 102, 103, "text"}}}) {
        SCOPED_TRACE(f.abfrage);
        Json a = holen("/api/benachrichtigungen" + f.abfrage, anna).json();
        Json ids = Json::array();
        for (const auto& e : a["liste"])
            ids.push_back(e["id"]);
        EXPECT_EQ(ids, f.ids);
        EXPECT_EQ(a["letzte"], 103);
    }
    EXPECT_EQ(holen("/api/benachrichtigungen?seit=0", anna).json()["liste"][0],
              Json({{"id", 101},
                    {"titel", "Meldung 101"},
                    {"text", "Eine Nachricht des Teststands."},
                    {"link", "/apps/meldungen/101"}}));
    // A null override removes `letzte` from the answer.
    stand->stoerungen().antworten["/api/benachrichtigungen"] = {{"letzte", nullptr}};
    EXPECT_FALSE(holen("/api/benachrichtigungen", anna).json().contains("letzte"));
}

TEST_F(TeststandTest, GestoerteDownloadsSiehtDerClient) {
    Optionen o;
    o.zugaenge = {anna};
    o.backups = teststand::beispielBackups(1, 1024 * 1024);
    starten(std::move(o));
    auto& st = stand->stoerungen();

    // The cut comes after the headers, so the status is still 200, exactly 300000 bytes arrive,
    // and the short body must show up as a read error.
    st.abbrechenNach = 300000;
    auto abgebrochen = holen("/api/backups/1/laden", anna);
    EXPECT_EQ(abgebrochen.status, 200);
    EXPECT_EQ(abgebrochen.laenge, 300000u);
    EXPECT_TRUE(abgebrochen.fehler) << "a body cut short read as complete";
    st.abbrechenNach.reset();
    EXPECT_EQ(holen("/api/backups/1/laden", anna).sha256, stand->pruefsumme("1"))
        << "the server did not survive the dropped connection";

    // The server stops sending after 200000 bytes without closing the connection, so only the
    // client's idle timeout can end the read.
    st.stockenNach = 200000;
    // The idle limit of a fresh session: a kept connection keeps its old one.
    auto ungeduldig = adoptieren(soup_session_new_with_options("timeout", 1u, nullptr));
    auto m = nachricht("GET", stand->basis() + "/api/backups/1/laden");
    berechtigen(m, anna);
    auto vorher = std::chrono::steady_clock::now();
    auto gestockt = schicken(m, ungeduldig);
    EXPECT_EQ(gestockt.laenge, 200000u);
    ASSERT_TRUE(gestockt.fehler);
    EXPECT_TRUE(gestockt.fehler->ist(G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) << gestockt.fehler->what();
    // With a one-second timeout, 900 ms leaves room for timer slack while still showing that the
    // read waited instead of failing at once.
    EXPECT_GE(std::chrono::steady_clock::now() - vorher, 900ms);
    st.stockenNach.reset();

    // Five chunks, so four pauses; the loop keeps turning meanwhile.
    Backup klein;
    klein.id = "klein";
    // 4 × 64 KiB + 1 = 262145 bytes. Taking the chunk size the comment above implies, that makes
    // five chunks and four 60 ms pauses, so at least 240 ms in all.
    klein.groesse = 4 * 64 * 1024 + 1;
    stand->backupHinzufuegen(klein);
    st.langsam = 60ms;
    int takte = 0;
    // A 10 ms timer counts ticks on the thread-default context. Over 240 ms or more, at least 10
    // ticks show that the pauses did not block the loop.
    GSource* uhr = g_timeout_source_new(10);
    g_source_set_callback(
        uhr, [](gpointer d) -> gboolean { return ++*static_cast<int*>(d), G_SOURCE_CONTINUE; },
        &takte, nullptr);
    g_source_attach(uhr, g_main_context_get_thread_default());
    vorher = std::chrono::steady_clock::now();
    auto langsam = holen("/api/backups/klein/laden", anna);
    auto dauer = std::chrono::steady_clock::now() - vorher;
    // Destroying the source detaches it from the context. Unref then drops the reference that
    // `g_timeout_source_new` returned.
    g_source_destroy(uhr);
    g_source_unref(uhr);
    EXPECT_EQ(langsam.sha256, stand->pruefsumme("klein"));
    EXPECT_GE(dauer, 240ms);
    EXPECT_GE(takte, 10) << "the main loop was blocked";
    st.langsam = 0ms;

    // The pattern covers paths below "/api/backups/" but not the list path "/api/backups" itself.
    st.status["/api/backups/*"] = 500;
    EXPECT_EQ(holen("/api/backups/1/laden", anna).status, 500);
    EXPECT_EQ(holen("/api/backups", anna).status, 200);
}

TEST_F(TeststandTest, HttpsMitCAMitSelbstsigniertUndNachNeustart) {
    TempOrdner ordner;
    auto ca = teststand::zertifikateMitCA(ordner.pfad());
    // Builds a session that trusts only the certificates in the given file. `werfen` throws when
    // the file cannot be loaded.
    auto mitDatenbank = [](const std::string& datei) {
        auto s = adoptieren(soup_session_new());
        GFehler fehler;
        auto db = adoptieren(g_tls_file_database_new(datei.c_str(), fehler.aus()));
        fehler.werfen();
        soup_session_set_tls_database(s, db);
        return s;
    };

    Optionen o;
    o.https = true;
    o.zertifikat = ca;
    o.zugaenge = {anna};
    o.backups = teststand::beispielBackups(1, 1024 * 1024 + 5);
    starten(std::move(o));
    ASSERT_EQ(stand->basis().substr(0, 8), "https://");
    auto vertraut = mitDatenbank(ca.caDatei);
    auto m = nachricht("GET", stand->basis() + "/api/backups/1/laden");
    berechtigen(m, anna);
    auto a = schicken(m, vertraut);
    EXPECT_FALSE(a.fehler) << a.fehler->what();
    EXPECT_EQ(a.sha256, stand->pruefsumme("1"));
    // The certificate the server presented must be the one it reports as its own.
    EXPECT_TRUE(
        gleichesZertifikat(soup_message_get_tls_peer_certificate(m), stand->zertifikatPem()));
    // The fixture's default session does not trust the test CA, so the handshake fails with a
    // bad-certificate error.
    auto fremd = holen("/status.php");
    ASSERT_TRUE(fremd.fehler);
    EXPECT_TRUE(fremd.fehler->ist(G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE))
        << fremd.fehler->what();

    // Made at start: rejected by default, valid for 127.0.0.1 once trusted.
    Optionen selbst;
    selbst.https = true;
    starten(std::move(selbst));
    std::string erstesPem = stand->zertifikatPem();
    ASSERT_FALSE(erstesPem.empty());
    auto abgelehnt = holen("/status.php");
    ASSERT_TRUE(abgelehnt.fehler);
    EXPECT_TRUE(abgelehnt.fehler->ist(G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE));
    // Trusting the self-signed certificate itself as the whole database is enough for 127.0.0.1.
    schreiben(ordner / "erstes.pem", erstesPem);
    auto erstesVertraut = mitDatenbank((ordner / "erstes.pem").string());
    EXPECT_EQ(schicken(nachricht("GET", stand->basis() + "/status.php"), erstesVertraut).status,
              200);

    // Accepts any certificate, and returns the peer certificate with an extra reference so that it
    // outlives the message.
    auto gepinnt = [&] {
        auto n = nachricht("GET", stand->basis() + "/status.php");
        jedemZertifikatTrauen(n);
        auto antwort = schicken(n);
        EXPECT_EQ(antwort.status, 200);
        return referenzieren(soup_message_get_tls_peer_certificate(n));
    };
    EXPECT_TRUE(gleichesZertifikat(gepinnt(), erstesPem));
    int port = stand->port();
    // A restart keeps the port but presents a new self-signed certificate.
    stand->neuStarten();
    EXPECT_EQ(stand->port(), port);
    EXPECT_NE(stand->zertifikatPem(), erstesPem);
    // Same session: the connection it kept open is gone with the restart.
    EXPECT_TRUE(gleichesZertifikat(gepinnt(), stand->zertifikatPem()));
    // This session trusts only the certificate from before the restart, so the new one is
    // rejected.
    auto nachNeustart = schicken(nachricht("GET", stand->basis() + "/status.php"), erstesVertraut);
    ASSERT_TRUE(nachNeustart.fehler);
    EXPECT_TRUE(nachNeustart.fehler->ist(G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE));
}

} // namespace
} // namespace kiv::test

/*
 * Checks how an address text is turned into a usable server base and how a probe of that server is
 * judged. basis splits and normalises the text into scheme, host, port and path; eingabeFehler,
 * istIP and the two status functions classify inputs and responses. pruefErgebnis then turns each
 * outcome into the JSON answer with its "stufe" number. The tables pin down exact accepted and
 * rejected forms, and the normalisation test also feeds every result back through basis to demand
 * a stable text.
 */
#include "net/pruefung.h"

#include <gtest/gtest.h>
#include <vector>

namespace kiv {
namespace {

using namespace std::string_literals;

TEST(Basis, NormalisierteAdresse) {
    struct Fall {
        std::string eingabe;
        const char* url; // nullptr: no usable address
        // True only when the input carried no scheme and https was filled in.
        bool angenommen;
    };
    const std::vector<Fall> faelle = {
        // Scheme: assumed, lower-cased, only http and https.
        {"cloud.example.com", "https://cloud.example.com", true},
        {" \t cloud.example.com/\r\n", "https://cloud.example.com", true},
        {"HTTP://HOST", "http://host", false},
        {"http://host:80", "http://host:80", false},
        {"ftp://x", nullptr, false},
        {"javascript://x", nullptr, false},
        {"ordner/x://y", nullptr, false},
        // The whole example: case, port, endings, query and fragment.
        {"HTTPS://Cloud.Example.COM:8443/Ordner/index.php/login/v2?x=1#f",
         "https://cloud.example.com:8443/Ordner", false},
        {"cloud.example.com:8443/nextcloud/", "https://cloud.example.com:8443/nextcloud", true},
        // Host.
        {"https://", nullptr, false},
        {"https:///pfad", nullptr, false},
        {"https://:443", nullptr, false},
        {"https://anna@", nullptr, false},
        {"https://ho st", nullptr, false},
        {"https://ho\tst", nullptr, false},
        {"https://ho\x01st", nullptr, false},
        {"https://ho\0st"s, nullptr, false},
        {"https://host\\evil.example/", nullptr, false},
        {"https://anna\\@host/", nullptr, false},
        {"https://ho%2fst", nullptr, false},
        {"https://ho<st", nullptr, false},
        {"https://ho]st", nullptr, false},
        {"https://ho\xffst", nullptr, false},
        {"https://bücher.example", "https://bücher.example", false},
        // Nothing but white space.
        {"", nullptr, false},
        {"   ", nullptr, false},
        {"\n\n", nullptr, false},
        // IPv6.
        {"[::1]:8443", "https://[::1]:8443", true},
        {"https://[2001:db8::1]/", "https://[2001:db8::1]", false},
        {"https://[2001:DB8::1]:443/x", "https://[2001:db8::1]:443/x", false},
        {"https://[::1", nullptr, false},
        {"https://[::1]x", nullptr, false},
        {"https://[nicht-ip]", nullptr, false},
        {"https://[]", nullptr, false},
        {"https://[::1\0]"s, nullptr, false},
        // User and password are dropped; the last "@" ends them.
        {"https://anna:pw@host/", "https://host", false},
        {"https://anna@x:pw@Host:444/a", "https://host:444/a", false},
        {"https://host/a@b", "https://host/a@b", false},
        // Path endings, in passes, compared without case.
        {"https://h/a/STATUS.PHP/", "https://h/a", false},
        {"https://h/Ordner/index.php/login/", "https://h/Ordner", false},
        {"https://h/x/status.php/api/status/", "https://h/x", false},
        {"https://h/api/status", "https://h", false},
        {"https://h/Login/V2", "https://h", false},
        {"https://h//", "https://h", false},
        {"https://h/loginx", "https://h/loginx", false},
        {"https://h/mylogin", "https://h/mylogin", false},
        {"https://h/api", "https://h/api", false},
        // Query and fragment without a path.
        {"https://h?x=1", "https://h", false},
        {"https://h#frag", "https://h", false},
        {"https://h:8443?x=/login", "https://h:8443", false},
        {"https://h/a?u=http://b/", "https://h/a", false},
        // Port.
        {"https://h:0", "https://h:0", false},
        {"https://h:65535", "https://h:65535", false},
        {"https://h:08443", "https://h:8443", false},
        {"https://h:", "https://h", false},
        {"https://h:65536", nullptr, false},
        {"https://h:-1", nullptr, false},
        {"https://h:+1", nullptr, false},
        {"https://h:8a", nullptr, false},
        {"https://h:1:2", nullptr, false},
        {"https://h:99999999999999999999", nullptr, false},
        // Only what would break the address is escaped.
        {"https://h/mein ordner", "https://h/mein%20ordner", false},
        {"https://h/a%20b", "https://h/a%20b", false},
        {"https://h/100%", "https://h/100%25", false},
        {"https://h/Grüße", "https://h/Gr%C3%BC%C3%9Fe", false},
        {"https://h/a\"b<c>", "https://h/a%22b%3Cc%3E", false},
    };
    for (const auto& f : faelle) {
        auto b = basis(f.eingabe);
        if (!f.url) {
            // gtest evaluates the streamed message only when the check fails, and here that means
            // b holds a value, so b->url() is not reached for an empty result.
            EXPECT_FALSE(b) << f.eingabe << " gave " << b->url();
            continue;
        }
        ASSERT_TRUE(b) << f.eingabe;
        EXPECT_EQ(b->url(), f.url) << f.eingabe;
        EXPECT_EQ(b->httpsAngenommen, f.angenommen) << f.eingabe;
        // The second pass starts from a url that already has a scheme, so its https flag would
        // differ and is left uncompared.
        auto wieder = basis(b->url());
        ASSERT_TRUE(wieder) << f.eingabe;
        EXPECT_EQ(wieder->url(), b->url()) << "normalising twice changes " << f.eingabe;
    }
}

TEST(Basis, Bestandteile) {
    auto b = basis("HTTPS://Cloud.Example.COM:8443/Ordner/index.php/login/v2?x=1#f");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->schema, "https");
    EXPECT_EQ(b->host, "cloud.example.com");
    EXPECT_EQ(b->port, 8443);
    // The path keeps its case but loses the stripped endings and the trailing slash.
    EXPECT_EQ(b->pfad, "/Ordner");

    auto v6 = basis("[::1]:8443");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->host, "::1") << "the host is kept without brackets";
    EXPECT_EQ(v6->port, 8443);
    // A bare host gives an empty path, not "/".
    EXPECT_EQ(v6->pfad, "");
    EXPECT_TRUE(v6->httpsAngenommen);

    auto ohnePort = basis("http://host/");
    ASSERT_TRUE(ohnePort);
    // Without a port in the text the port stays empty; 80 is not filled in for http.
    EXPECT_FALSE(ohnePort->port);
    EXPECT_EQ(ohnePort->pfad, "");
}

TEST(Basis, UrlEntferntJedenSchraegstrichAmEnde) {
    // Brace order is schema, host, port, pfad, httpsAngenommen.
    Basis b{"https", "h", std::nullopt, "/a//", false};
    EXPECT_EQ(b.url(), "https://h/a");
    Basis v6{"http", "fe80::1", 80, "", false};
    // url() puts the brackets back around an IPv6 host and prints an explicit port even when it
    // equals the scheme default.
    EXPECT_EQ(v6.url(), "http://[fe80::1]:80");
}

TEST(PruefEingabe, LeerNurBeiLeerzeichenUndTabs) {
    struct Fall {
        const char* eingabe;
        const char* fehler;
    };
    const std::vector<Fall> faelle = {
        {"", "leer"},
        {"   ", "leer"},
        {" \t ", "leer"},
        {"\n\n", "unlesbar"},
        {" \r", "unlesbar"},
        {"ftp://x", "unlesbar"},
        {"https://", "unlesbar"},
    };
    for (const auto& f : faelle) {
        // Every failure here is reported at stufe 1. Only spaces and tabs count as "leer"; "\n\n"
        // or " \r" is "unlesbar", although basis strips such endings around real text, and so is
        // any text that basis rejects.
        EXPECT_EQ(eingabeFehler(f.eingabe),
                  Json({{"ok", false}, {"stufe", 1}, {"fehler", f.fehler}}))
            << f.eingabe;
    }
}

TEST(IstIP, V4UndV6MitOderOhneKlammern) {
    struct Fall {
        std::string host;
        bool ip;
    };
    const std::vector<Fall> faelle = {
        {"127.0.0.1", true},
        {"::1", true},
        {"[::1]", true},
        {"[2001:db8::1]", true},
        {"::ffff:192.0.2.1", true},
        {"cloud.example.com", false},
        {"1.2.3", false},
        {"256.1.1.1", false},
        {"01.2.3.4", false},
        {"[127.0.0.1]", false},
        {"[[::1]]", false},
        {"[]", false},
        {"", false},
        {"1.2.3.4\0x"s, false},
        {"::1\0x"s, false},
    };
    // Brackets are allowed only around an IPv6 literal; a dotted IPv4 needs four parts, each at
    // most 255 and without a leading zero, and an embedded NUL makes the whole text fail instead
    // of ending it early.
    for (const auto& f : faelle)
        EXPECT_EQ(istIP(f.host), f.ip) << f.host;
}

TEST(ServerStatus, RuredUndNextcloudErkennen) {
    struct Fall {
        int status;
        std::string koerper;
        bool rured;
        bool nextcloud;
    };
    // ruredStatus needs status 200 exactly and a JSON object whose "produkt" is the string
    // "kiv-cloud", case included, and whose "api" is a number above zero, whole or not: 1e-9
    // passes, 0.0 and -1 fail, as do "1" and true. Other fields may have any type, but a body with
    // an invalid UTF-8 byte is refused as a whole.
    const std::vector<Fall> faelle = {
        {200, R"({"produkt":"kiv-cloud","api":1})", true, false},
        {200, R"({"produkt":"kiv-cloud","api":1.5,"name":5})", true, false},
        {200, R"({"produkt":"kiv-cloud","api":1e-9})", true, false},
        {200, R"({"produkt":"kiv-cloud","api":0})", false, false},
        {200, R"({"produkt":"kiv-cloud","api":0.0})", false, false},
        {200, R"({"produkt":"kiv-cloud","api":-1})", false, false},
        {200, R"({"produkt":"kiv-cloud","api":"1"})", false, false},
        {200, R"({"produkt":"kiv-cloud","api":true})", false, false},
        {200, R"({"produkt":"kiv-cloud"})", false, false},
        {200, R"({"produkt":"KIV-Cloud","api":1})", false, false},
        {200, R"({"produkt":["kiv-cloud"],"api":1})", false, false},
        {200, R"({"api":1})", false, false},
        {404, R"({"produkt":"kiv-cloud","api":1})", false, false},
        {201, R"({"produkt":"kiv-cloud","api":1})", false, false},
        {200, R"([{"produkt":"kiv-cloud","api":1}])", false, false},
        {200, "\"kiv-cloud\"", false, false},
        {200, "", false, false},
        {200, R"({"produkt":"kiv-cloud","api":1)", false, false},
        {200, "{\"produkt\":\"kiv-cloud\",\"api\":1,\"name\":\"\xff\"}", false, false},
        {200, R"({"productname":"Nextcloud"})", false, true},
        {200, R"({"productname":null})", false, true},
        {200, R"({"installed":true,"versionstring":"28.0.1"})", false, true},
        {200, R"({"installed":true})", false, false},
        {200, R"({"versionstring":"28.0.1"})", false, false},
        {500, R"({"productname":"Nextcloud"})", false, false},
        {200, R"(["productname"])", false, false},
        {200, "<html>Nextcloud</html>", false, false},
    };
    for (const auto& f : faelle) {
        auto status = ruredStatus(f.status, f.koerper);
        EXPECT_EQ(status.has_value(), f.rured) << f.status << " " << f.koerper;
        if (status) {
            // On success the result is the parsed body itself, unchanged.
            EXPECT_EQ(*status, Json::parse(f.koerper));
        }
        // nextcloudStatus needs status 200 and an object with a "productname" key, even null, or
        // with both "installed" and "versionstring"; either of those two alone fails, and plain
        // text naming the product does not count.
        EXPECT_EQ(nextcloudStatus(f.status, f.koerper), f.nextcloud)
            << f.status << " " << f.koerper;
    }
}

TEST(ServerStatus, UeberstehtTiefeVerschachtelung) {
    std::string tief(100000, '[');
    // 100000 unclosed brackets must come back as a plain failure from both functions, not end the
    // process.
    EXPECT_FALSE(ruredStatus(200, tief));
    EXPECT_FALSE(nextcloudStatus(200, "{\"a\":" + tief));
}

TEST(PruefMeldung, BeschreibungUndCode) {
    EXPECT_EQ(meldung("Zeitüberschreitung", -1001), "Zeitüberschreitung (-1001)");
    EXPECT_EQ(meldung("", 0), " (0)");
    EXPECT_EQ(meldung("x", 42), "x (42)");
}

TEST(PruefErgebnis, RuredMitVorgaben) {
    ergebnis::Rured rured{Json::parse(R"({"produkt":"kiv-cloud","api":1})"), "https://h"};
    // With only produkt and api, name defaults to "KIV Rured", version and instanz to "",
    // eingerichtet to true, and login, loginFlow, apiBasis and start are the Rured's second field
    // plus "/login", "/login/v2", "/api" and "/".
    EXPECT_EQ(pruefErgebnis("https://h", "h", rured), Json::parse(R"({
        "ok": true, "stufe": 4, "basis": "https://h", "host": "h",
        "name": "KIV Rured", "version": "", "instanz": "", "eingerichtet": true,
        "login": "https://h/login", "loginFlow": "https://h/login/v2",
        "apiBasis": "https://h/api", "start": "https://h/"})"));
}

TEST(PruefErgebnis, RuredMitAngabenDesServers) {
    ergebnis::Rured rured{Json::parse(R"({"produkt":"kiv-cloud","api":2,
        "name":"Büro","version":"1.4","instanz":"i-7","eingerichtet":false,
        "login":"https://anmeldung.example/login","login_flow":"https://h/lf",
        "api_basis":"HTTPS://api.example/v1"})"),
                          "https://h/index.php"};
    EXPECT_EQ(pruefErgebnis("https://h", "h", rured), Json::parse(R"({
        "ok": true, "stufe": 4, "basis": "https://h", "host": "h",
        "name": "Büro", "version": "1.4", "instanz": "i-7", "eingerichtet": false,
        "login": "https://anmeldung.example/login", "loginFlow": "https://h/lf",
        "apiBasis": "HTTPS://api.example/v1", "start": "https://h/index.php/"})"));
}

TEST(PruefErgebnis, FalscheTypenGeltenAlsFehlend) {
    ergebnis::Rured rured{Json::parse(R"({"produkt":"kiv-cloud","api":1,
        "name":5,"version":1.4,"instanz":null,"eingerichtet":"ja",
        "login":{"url":"https://x/"},"login_flow":["https://x/"],"api_basis":false})"),
                          "https://h/index.php"};
    // A value of the wrong JSON type falls back to the same default as a missing one.
    EXPECT_EQ(pruefErgebnis("https://h", "h", rured), Json::parse(R"({
        "ok": true, "stufe": 4, "basis": "https://h", "host": "h",
        "name": "KIV Rured", "version": "", "instanz": "", "eingerichtet": true,
        "login": "https://h/index.php/login", "loginFlow": "https://h/index.php/login/v2",
        "apiBasis": "https://h/index.php/api", "start": "https://h/index.php/"})"));
}

TEST(PruefErgebnis, UnbrauchbareServerAdressenGeltenAlsFehlend) {
    struct Fall {
        const char* apiBasis;
        const char* login;
        bool uebernommen;
    };
    // A server URL is taken only if it is absolute with http or https and a host, with no blank,
    // line break, backslash or leading space. http is accepted only when the second field is
    // itself http, while an https URL is accepted under either; relative, scheme-less and other
    // schemes are refused.
    const std::vector<Fall> faelle = {
        {"https://h", "https://h/anmelden", true},
        {"https://h", "https://andere.example:8443/a?b=c", true},
        {"http://h", "http://h/anmelden", true},
        {"http://h", "https://h/anmelden", true},
        {"https://h", "http://h/anmelden", false},
        {"https://h", "/anmelden", false},
        {"https://h", "h/anmelden", false},
        {"https://h", "javascript:alert(1)", false},
        {"https://h", "file:///etc/passwd", false},
        {"https://h", "https://", false},
        {"https://h", "https://h/a b", false},
        {"https://h", "https://h/a\nb", false},
        {"https://h", " https://h/a", false},
        {"https://h", "https://h\\@evil.example/", false},
        {"https://h", "", false},
    };
    for (const auto& f : faelle) {
        // The same candidate text fills all three server fields, so one case checks all three at
        // once.
        Json status = {{"produkt", "kiv-cloud"},
                       {"api", 1},
                       {"login", f.login},
                       {"login_flow", f.login},
                       {"api_basis", f.login}};
        auto antwort = pruefErgebnis("https://h", "h", ergebnis::Rured{status, f.apiBasis});
        std::string a = f.apiBasis;
        EXPECT_EQ(antwort["login"], f.uebernommen ? f.login : a + "/login") << f.login;
        EXPECT_EQ(antwort["loginFlow"], f.uebernommen ? f.login : a + "/login/v2") << f.login;
        EXPECT_EQ(antwort["apiBasis"], f.uebernommen ? f.login : a + "/api") << f.login;
    }
}

TEST(PruefErgebnis, UnverschluesseltNurBeiHttp) {
    ergebnis::Rured rured{Json::parse(R"({"produkt":"kiv-cloud","api":1})"), "http://h:8080"};
    auto http = pruefErgebnis("http://h:8080", "h", rured);
    // The http basis gets the "unverschluesselt" flag, and basis and start keep its port.
    EXPECT_EQ(http["unverschluesselt"], true);
    EXPECT_EQ(http["basis"], "http://h:8080");
    EXPECT_EQ(http["start"], "http://h:8080/");

    rured.apiBasis = "https://h";
    for (auto basisText : {"https://h", "httpx://h", "HTTP//h"})
        EXPECT_FALSE(pruefErgebnis(basisText, "h", rured).contains("unverschluesselt"))
            << basisText;
}

TEST(PruefErgebnis, Fehlschlaege) {
    struct Fall {
        Ergebnis ergebnis;
        const char* erwartet;
    };
    // Each failure kind sets its stufe: KeineRured at 4, with "nextcloud" or "keineRured" chosen
    // by its flag and the HTTP status echoed; Verbindung and Zertifikat at 3 with their text; Dns
    // at 2. A missing fingerprint becomes "" rather than being left out.
    const std::vector<Fall> faelle = {
        {ergebnis::KeineRured{200, true},
         R"j({"ok":false,"stufe":4,"fehler":"nextcloud","http":200})j"},
        {ergebnis::KeineRured{404, false},
         R"j({"ok":false,"stufe":4,"fehler":"keineRured","http":404})j"},
        {ergebnis::Verbindung{"Zeitüberschreitung (-1001)"},
         R"j({"ok":false,"stufe":3,"fehler":"verbindung","text":"Zeitüberschreitung (-1001)"})j"},
        {ergebnis::Zertifikat{"h", 8443, "ab:cd", "Zertifikat abgelehnt (-1202)"},
         R"j({"ok":false,"stufe":3,"fehler":"zertifikat","text":"Zertifikat abgelehnt (-1202)",
             "zertHost":"h","zertPort":8443,"fingerabdruck":"ab:cd"})j"},
        {ergebnis::Zertifikat{"h", 443, std::nullopt, "x (-1200)"},
         R"j({"ok":false,"stufe":3,"fehler":"zertifikat","text":"x (-1200)",
             "zertHost":"h","zertPort":443,"fingerabdruck":""})j"},
        {ergebnis::Dns{}, R"j({"ok":false,"stufe":2,"fehler":"dns"})j"},
    };
    for (const auto& f : faelle) {
        Json erwartet = Json::parse(f.erwartet);
        // basis and host are added to every failure answer, copied from the arguments.
        erwartet["basis"] = "https://h:8443/a";
        erwartet["host"] = "h";
        EXPECT_EQ(pruefErgebnis("https://h:8443/a", "h", f.ergebnis), erwartet) << f.erwartet;
    }
}

} // namespace
} // namespace kiv

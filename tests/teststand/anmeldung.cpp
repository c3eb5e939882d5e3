// Nextcloud's part: its status page, login flow v2 with the login page and
// its grant button, the ordinary login form, and the pages a web view sees;
// also the server app's single-use sign-in links, which lead to those pages.
#include "intern.h"

namespace kiv::teststand {

using namespace intern;
using Uhr = std::chrono::steady_clock;

namespace {

constexpr const char* keksName = "kiv_sitzung";

// Compares through substr, which clips to the text's length, so a text shorter than the prefix
// compares unequal instead of throwing: beginntMit("/log", "/login/") is false.
bool beginntMit(std::string_view text, std::string_view anfang) {
    return text.substr(0, anfang.size()) == anfang;
}

// Answers 405 with a plain-text body naming the one method the route accepts, for example "Nur
// GET".
void nurMit(const Ziel& z, const char* methode) {
    antworten(z.m, 405, "text/plain", std::string("Nur ") + methode + "\n");
}

// Wraps inhalt in a form that posts to ziel; only ziel is HTML-escaped here, so any user text
// inside inhalt must already be escaped by the caller.
std::string formularSeite(const std::string& ziel, const std::string& inhalt) {
    return "<form method=\"post\" action=\"" + htmlText(ziel) + "\">\n" + inhalt + "\n</form>";
}

} // namespace

// Routes by z.rest, with exact paths tested before the prefix forms. A known path with the wrong
// method still counts as handled (405) and returns true; only an unknown path returns false, so
// the caller can try its next route. For "/login/v2/flow/abc" the token passed on is "abc".
bool Teststand::Zustand::nextcloud(const Ziel& z) {
    const std::string& r = z.rest;
    bool get = z.methode == "GET", post = z.methode == "POST";
    if (r == "/status.php") {
        get ? nextcloudStatus(z) : nurMit(z, "GET");
    } else if (r == "/login/v2") {
        post ? flowStarten(z) : nurMit(z, "POST");
    } else if (beginntMit(r, "/login/v2/flow/")) {
        get ? flowSeite(z, r.substr(std::string_view("/login/v2/flow/").size())) : nurMit(z, "GET");
    } else if (r == "/login/v2/grant") {
        post ? flowGewaehren(z) : nurMit(z, "POST");
    } else if (r == "/login/v2/poll") {
        post ? flowAbfragen(z) : nurMit(z, "POST");
    } else if (r == "/login") {
        // GET shows the empty form and POST checks the submitted fields; both reach loginFormular.
        get || post ? loginFormular(z) : nurMit(z, "GET");
    } else if (beginntMit(r, "/einmal/")) {
        get ? einmalEinloesen(z, r.substr(std::string_view("/einmal/").size())) : nurMit(z, "GET");
    } else {
        return false;
    }
    return true;
}

void Teststand::Zustand::nextcloudStatus(const Ziel& z) {
    // Members beyond the three that clients look at make it look like the
    // real thing to a curious human.
    json(z, 200,
         {{"installed", true},
          {"maintenance", false},
          {"needsDbUpgrade", false},
          {"version", "29.0.0.19"},
          {"versionstring", "29.0.0"},
          {"edition", ""},
          {"productname", "Nextcloud"},
          {"extendedSupport", false}});
}

// Searches every flow by login token, because ablaeufe is keyed by poll token; a flow whose ende
// has passed counts as absent but is left in the map here.
Teststand::Zustand::Ablauf* Teststand::Zustand::offenerAblauf(const std::string& loginToken) {
    for (auto& [poll, a] : ablaeufe)
        if (a.loginToken == loginToken && a.ende > Uhr::now()) return &a;
    return nullptr;
}

void Teststand::Zustand::flowSeite(const Ziel& z, const std::string& loginToken) {
    const Ablauf* ablauf = offenerAblauf(loginToken);
    // An unknown or expired token gets the same 404 page as an expired link.
    if (!ablauf) return abgelaufen(z);
    seite(z.m, 200, "Zugriff erlauben",
          "<h1>Konto verbinden</h1>\n<p>" + htmlText(ablauf->name) + " möchte auf das Konto <b>" +
              htmlText(optionen.loginName) + "</b> zugreifen.</p>\n" +
              formularSeite(z.wurzel + "/login/v2/grant",
                            "<input type=\"hidden\" name=\"token\" value=\"" +
                                htmlText(loginToken) +
                                "\">\n<button id=\"erlauben\" type=\"submit\">Zugriff "
                                "erlauben</button>"));
}

void Teststand::Zustand::flowGewaehren(const Ziel& z) {
    // The token is the hidden field that flowSeite put into its form, so a grant only works while
    // that flow is still open.
    Ablauf* ablauf = offenerAblauf(formular(z.m)["token"]);
    if (!ablauf) return abgelaufen(z);
    // This only marks the flow; the credentials are handed out later, when the client polls with
    // the poll token.
    ablauf->gewaehrt = true;
    seite(z.m, 200, "Verbunden", "<p id=\"verbunden\">Konto verbunden.</p>");
}

void Teststand::Zustand::abgelaufen(const Ziel& z) {
    seite(z.m, 404, "Abgelaufen", "<p id=\"abgelaufen\">Dieser Link ist abgelaufen.</p>");
}

// A GET shows the empty form. A POST compares user and password with every entry in ausgestellt;
// on a match it starts a session and redirects, otherwise it shows the form again with the error.
void Teststand::Zustand::loginFormular(const Ziel& z) {
    std::optional<std::string> fehler;
    if (z.methode == "POST") {
        auto felder = formular(z.m);
        for (const auto& zugang : ausgestellt) {
            if (zugang.login != felder["user"] || zugang.passwort != felder["password"]) continue;
            anmelden(z.m, zugang.login);
            // 303 makes the browser follow with a GET to the base, so a reload does not post the
            // password again.
            soup_server_message_set_redirect(z.m, 303, (z.wurzel + "/").c_str());
            return;
        }
        fehler = "Falscher Benutzername oder falsches Passwort.";
    }
    seite(z.m, 200, "Anmelden",
          "<h1>Anmelden</h1>\n" +
              (fehler ? "<p id=\"fehler\">" + htmlText(*fehler) + "</p>\n" : "") +
              formularSeite(z.wurzel + "/login",
                            "<input id=\"benutzer\" name=\"user\">\n"
                            "<input id=\"passwort\" name=\"password\" type=\"password\">\n"
                            "<button id=\"anmelden\" type=\"submit\">Anmelden</button>"));
}

// Expired flows are pruned first so the map does not grow. The new flow is stored under a fresh
// poll token, while its login token goes into the page URL. With sofortGewaehren the flow is
// granted at once, so the first poll succeeds without anyone opening the page.
void Teststand::Zustand::flowStarten(const Ziel& z) {
    auto jetzt = Uhr::now();
    std::erase_if(ablaeufe, [&](const auto& eintrag) { return eintrag.second.ende <= jetzt; });
    Ablauf a;
    a.loginToken = zufall(128);
    a.ende = jetzt + optionen.flowGueltig;
    a.gewaehrt = optionen.sofortGewaehren;
    const char* name =
        soup_message_headers_get_one(soup_server_message_get_request_headers(z.m), "User-Agent");
    // The header is optional; when it is missing the call gives null, and the fallback name is
    // used.
    a.name = name ? name : "unbekannt";
    std::string poll = zufall(128);
    json(z, 200,
         {{"poll", {{"token", poll}, {"endpoint", z.wurzel + "/login/v2/poll"}}},
          {"login", z.wurzel + "/login/v2/flow/" + a.loginToken}});
    ablaeufe.emplace(poll, std::move(a));
}

void Teststand::Zustand::flowAbfragen(const Ziel& z) {
    auto it = ablaeufe.find(formular(z.m)["token"]);
    // An expired flow is erased here and then treated exactly like an unknown token.
    if (it != ablaeufe.end() && it->second.ende <= Uhr::now()) {
        ablaeufe.erase(it);
        it = ablaeufe.end();
    }
    // Nextcloud answers 404 both before the grant and for unknown tokens.
    if (it == ablaeufe.end() || !it->second.gewaehrt) return json(z, 404, Json::array());
    // The credentials go out once: the flow is gone with this answer.
    ablaeufe.erase(it);
    // Each successful poll issues a new app password, which from then on is valid for Basic
    // credentials and for the login form.
    Zugang zugang = ausstellen();
    json(z, 200,
         {{"server", basis()}, {"loginName", zugang.login}, {"appPassword", zugang.passwort}});
}

// The login name is always optionen.loginName. The new pair is appended to ausgestellt, which
// berechtigt and loginFormular search, and a copy of it is returned.
Zugang Teststand::Zustand::ausstellen() {
    // Shaped like Nextcloud's app passwords: five groups of five.
    std::string passwort;
    for (int i = 0; i < 5; ++i)
        passwort += (i ? "-" : "") + zufall(5);
    ausgestellt.push_back({optionen.loginName, passwort});
    return ausgestellt.back();
}

// serverApp calls this only after the Basic credentials were accepted, so the link signs in as
// that same login. The URL uses z.wurzel, so it keeps the request's form, with or without
// "/index.php".
void Teststand::Zustand::einmalAusstellen(const Ziel& z, const std::string& login) {
    std::string token = zufall(48);
    einmalLinks[token] = login;
    json(z, 200, {{"url", z.wurzel + "/einmal/" + token}});
}

void Teststand::Zustand::einmalEinloesen(const Ziel& z, const std::string& token) {
    auto it = einmalLinks.find(token);
    // A token that was never issued, or that has already been used, gets 403.
    if (it == einmalLinks.end()) {
        seite(z.m, 403, "Ungültig", "<p id=\"ungueltig\">Dieser Anmeldelink gilt nicht mehr.</p>");
        return;
    }
    anmelden(z.m, it->second);
    // Single use: the link is spent with its first answer.
    einmalLinks.erase(it);
    // Redirects to basis() rather than to z.wurzel, so after sign-in the browser always lands on
    // the base address itself.
    soup_server_message_set_redirect(z.m, 302, (basis() + "/").c_str());
}

// Maps a random cookie value to the login in sitzungen. The cookie's Path is the cloud's pfad, or
// "/" when the cloud is served at the root, so every page below it sends the cookie back.
void Teststand::Zustand::anmelden(SoupServerMessage* m, const std::string& login) {
    std::string keks = zufall(32);
    sitzungen[keks] = login;
    std::string wert = std::string(keksName) + "=" + keks +
                       "; Path=" + (optionen.pfad.empty() ? "/" : optionen.pfad) +
                       "; HttpOnly; SameSite=Lax";
    soup_message_headers_append(soup_server_message_get_response_headers(m), "Set-Cookie",
                                wert.c_str());
}

// Reads all Cookie headers as one list, finds keksName in it, and gives a login only for a value
// that anmelden stored; the parsed list is freed on every path after parsing.
std::optional<std::string> Teststand::Zustand::sitzung(SoupServerMessage* m) const {
    const char* kekse =
        soup_message_headers_get_list(soup_server_message_get_request_headers(m), "Cookie");
    if (!kekse) return std::nullopt;
    GHashTable* liste = soup_header_parse_semi_param_list(kekse);
    const char* wert = static_cast<const char*>(g_hash_table_lookup(liste, keksName));
    std::optional<std::string> login;
    if (wert) {
        auto it = sitzungen.find(wert);
        if (it != sitzungen.end()) login = it->second;
    }
    soup_header_free_param_list(liste);
    return login;
}

bool Teststand::Zustand::seiten(const Ziel& z) {
    // Only "/", "/apps" and paths below "/apps/" belong to this route; everything else is left to
    // the other routes.
    if (z.rest != "/" && z.rest != "/apps" && !beginntMit(z.rest, "/apps/")) return false;
    if (z.methode != "GET") {
        nurMit(z, "GET");
        return true;
    }
    // data-angemeldet holds the login, or is empty when nobody is signed in, so a test can read
    // the state from a single attribute.
    auto login = sitzung(z.m);
    // This is the same server with the same port and pfad, but under plain http and the host name
    // "localhost", so a web view sees it as a different origin.
    std::string fremd = "http://localhost:" + std::to_string(port) + optionen.pfad + "/";
    std::string inhalt =
        "<h1>Teststand</h1>\n<p id=\"zustand\" data-angemeldet=\"" + htmlText(login.value_or("")) +
        "\">" + (login ? "Angemeldet als " + htmlText(*login) : std::string("Nicht angemeldet")) +
        "</p>\n<p id=\"pfad\">" + htmlText(z.rest) +
        "</p>\n<ul>\n"
        "<li><a id=\"dateien\" href=\"" +
        htmlText(z.wurzel) +
        "/apps/files/\">Dateien</a></li>\n"
        "<li><a id=\"anmelden\" href=\"" +
        htmlText(z.wurzel) +
        "/login\">Anmelden</a></li>\n"
        "<li><a id=\"fremd\" href=\"" +
        htmlText(fremd) +
        "\">Derselbe Server unter anderem Namen</a></li>\n"
        "<li><a id=\"extern\" href=\"https://example.org/\">example.org</a></li>\n"
        "<li><a id=\"neu\" href=\"https://example.org/\" target=\"_blank\">Neues Fenster</a></li>\n"
        "</ul>";
    seite(z.m, 200, "Teststand", inhalt);
    return true;
}

} // namespace kiv::teststand

/*
 * Runs the test server: the Zustand constructor creates a libsoup server with one handler for
 * every path, takes in the backups with their checksums, loads a certificate when HTTPS is on and
 * then binds to loopback. Each request goes through behandeln, which records it, strips the
 * sub-path and a leading "/index.php", applies the faults in a fixed order and then tries
 * nextcloud, serverApp and seiten in that order, stopping at the first that returns true. JSON
 * answers pass through json, which merges the per-path patches. Teststand's public methods act on
 * the Zustand held in z_.
 */
#include "intern.h"

#include <algorithm>
#include <stdexcept>

namespace kiv::teststand {

namespace fs = std::filesystem;
using namespace intern;

namespace {

// A text shorter than the prefix yields a shorter substring and so never matches; an empty prefix
// matches every text.
bool beginntMit(std::string_view text, std::string_view anfang) {
    return text.substr(0, anfang.size()) == anfang;
}

// A key of `Stoerungen::status` or `antworten`: the path itself, or a prefix
// followed by "*".
bool passt(const std::string& muster, const std::string& pfad) {
    if (!muster.empty() && muster.back() == '*')
        return beginntMit(pfad, std::string_view(muster).substr(0, muster.size() - 1));
    return muster == pfad;
}

// Because the server uses raw paths, the recorded path keeps the client's percent-encoding;
// headers are kept in the order libsoup iterates them, duplicates included.
Anfrage aufzeichnen(SoupServerMessage* m) {
    Anfrage a;
    a.methode = soup_server_message_get_method(m);
    GUri* uri = soup_server_message_get_uri(m);
    a.pfad = g_uri_get_path(uri);
    if (const char* abfrage = g_uri_get_query(uri)) a.abfrage = abfrage;
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, soup_server_message_get_request_headers(m));
    const char *name, *wert;
    while (soup_message_headers_iter_next(&it, &name, &wert))
        a.kopf.emplace_back(name, wert);
    a.koerper = koerper(m);
    return a;
}

} // namespace

namespace intern {

// SOUP_MEMORY_COPY lets callers pass temporaries as the body.
void antworten(SoupServerMessage* m, int status, const char* art, const std::string& koerper) {
    soup_server_message_set_status(m, static_cast<guint>(status), nullptr);
    soup_server_message_set_response(m, art, SOUP_MEMORY_COPY, koerper.data(), koerper.size());
}

// Plain but readable, for people who walk through the demo.
constexpr const char* seitenStil =
    "<meta name=\"viewport\" content=\"width=device-width\">\n<style>"
    "body{font:15px/1.5 system-ui,sans-serif;max-width:40rem;margin:3rem auto;padding:0 1rem;"
    "color:#1d2430;background:#f6f7f9}"
    "h1{font-size:1.5rem;font-weight:600}a{color:#2456b3}"
    "button{font:inherit;padding:.45rem 1.2rem;border:0;border-radius:6px;background:#2456b3;"
    "color:#fff;cursor:pointer}"
    "input{font:inherit;padding:.35rem .5rem;margin:0 .5rem .5rem 0}"
    "</style>\n";

// Only the title is escaped; `inhalt` goes in as markup, so any outside text in it must already
// have passed through htmlText.
void seite(SoupServerMessage* m, int status, const std::string& titel, const std::string& inhalt) {
    antworten(m, status, "text/html; charset=utf-8",
              "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>" + htmlText(titel) +
                  "</title>\n" + seitenStil + "</head>\n<body>\n" + inhalt + "\n</body></html>\n");
}

std::string htmlText(const std::string& text) {
    return gText(g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()))).get();
}

// For an empty body the data pointer may be null, so an empty string is returned instead of
// building one from it.
std::string koerper(SoupServerMessage* m) {
    GEigen<GBytes> bytes(soup_message_body_flatten(soup_server_message_get_request_body(m)));
    gsize n = 0;
    const auto* daten = static_cast<const char*>(g_bytes_get_data(bytes.get(), &n));
    return n > 0 ? std::string(daten, n) : std::string();
}

std::map<std::string, std::string> formular(SoupServerMessage* m) {
    std::map<std::string, std::string> felder;
    GEigen<GHashTable> tabelle(soup_form_decode(koerper(m).c_str()));
    GHashTableIter it;
    gpointer schluessel, wert;
    g_hash_table_iter_init(&it, tabelle.get());
    while (g_hash_table_iter_next(&it, &schluessel, &wert))
        felder.emplace(static_cast<const char*>(schluessel), static_cast<const char*>(wert));
    return felder;
}

// `sizeof zeichen - 1` leaves out the terminating NUL, so the exclusive upper bound 62 covers
// exactly the 62 letters and digits.
std::string zufall(std::size_t laenge) {
    static constexpr char zeichen[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string text(laenge, ' ');
    for (auto& c : text)
        c = zeichen[g_random_int_range(0, sizeof zeichen - 1)];
    return text;
}

// The number 7 and the string "7" both give "7", so they share a seed and are found by the same
// lookup.
std::string idText(const Json& id) {
    return id.is_string() ? id.get<std::string>() : id.dump();
}

} // namespace intern

// The first `name.size()` bytes are compared without regard to case and the lengths must then
// match, so "Host" finds "host" but not "Hosts".
std::optional<std::string> Anfrage::kopfWert(std::string_view name) const {
    for (const auto& [n, w] : kopf)
        if (g_ascii_strncasecmp(n.c_str(), name.data(), name.size()) == 0 &&
            n.size() == name.size())
            return w;
    return std::nullopt;
}

Teststand::Zustand::Zustand(Optionen o) : optionen(std::move(o)) {
    // Raw paths: tests look at the encoding the client chose ("%20"), and an
    // id may hold an encoded "/" that must not split the path.
    server = adoptieren(soup_server_new("server-header", "Teststand ", "raw-paths", TRUE, nullptr));
    soup_server_add_handler(
        server, nullptr,
        [](SoupServer*, SoupServerMessage* m, const char* pfad, GHashTable* abfrage, gpointer d) {
            static_cast<Zustand*>(d)->behandeln(m, pfad, abfrage);
        },
        this, nullptr);
    // Configured accounts join the issued ones, so both are accepted alike.
    for (const auto& z : optionen.zugaenge)
        ausgestellt.push_back(z);
    // Backups and the certificate are set up before lauschen, which needs the certificate to
    // listen over HTTPS.
    backupsAufnehmen(std::move(optionen.backups));
    benachrichtigungen = std::move(optionen.benachrichtigungen);
    if (optionen.https) zertifikatLaden();
    lauschen();
}

Teststand::Zustand::~Zustand() {
    // Also closes every open connection: stalled bodies end here.
    soup_server_disconnect(server);
    server.reset();
    // Only a self-signed certificate creates zertOrdner; given certificate files are left alone.
    if (!zertOrdner.empty()) {
        std::error_code ignoriert;
        fs::remove_all(zertOrdner, ignoriert);
    }
}

void Teststand::Zustand::zertifikatLaden() {
    TestZertifikate dateien;
    if (optionen.zertifikat) {
        dateien = *optionen.zertifikat;
    } else {
        // The temporary folder is made once and reused, so each restart with a new certificate
        // overwrites the files in the same folder.
        if (zertOrdner.empty()) {
            GFehler fehler;
            auto ordner = gText(g_dir_make_tmp("kiv-teststand-XXXXXX", fehler.aus()));
            fehler.werfen();
            zertOrdner = ordner.get();
        }
        dateien = zertifikatSelbstsigniert(zertOrdner);
    }
    GFehler fehler;
    zertifikat = adoptieren(g_tls_certificate_new_from_files(
        dateien.zertDatei.c_str(), dateien.schluesselDatei.c_str(), fehler.aus()));
    fehler.werfen();
    // Setting the property replaces the certificate presented on new connections.
    g_object_set(server, "tls-certificate", zertifikat.get(), nullptr);
}

void Teststand::Zustand::lauschen() {
    auto art = SOUP_SERVER_LISTEN_IPV4_ONLY;
    if (optionen.https) art = static_cast<SoupServerListenOptions>(art | SOUP_SERVER_LISTEN_HTTPS);
    GFehler fehler;
    // listen_local binds to 127.0.0.1 only: the stand is never reachable
    // from another machine.
    if (!soup_server_listen_local(server, static_cast<guint>(port ? port : optionen.port), art,
                                  fehler.aus()))
        throw std::runtime_error("Teststand: " + std::string(fehler->message));
    // With IPv4 only and one local listener, the first URI carries the actual port.
    GSList* uris = soup_server_get_uris(server);
    port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

std::string Teststand::Zustand::basis() const {
    return std::string(optionen.https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port) +
           optionen.pfad;
}

void Teststand::Zustand::behandeln(SoupServerMessage* m, const char* pfad, GHashTable* abfrage) {
    // Every request is recorded before any fault applies, so tests also see those that got 404 or
    // a redirect.
    anfragen.push_back(aufzeichnen(m));
    const Stoerungen& st = optionen.stoerungen;
    auto nichtDa = [m] { antworten(m, 404, "text/plain", "Nicht gefunden\n"); };

    std::string rest = pfad;
    const std::string& unter = optionen.pfad;
    // With pfad "/ordner", "/ordner" and "/ordner/x" pass as "" and "/x", while "/ordnerx" gets
    // 404.
    if (!unter.empty()) {
        if (!beginntMit(rest, unter) || (rest.size() > unter.size() && rest[unter.size()] != '/'))
            return nichtDa();
        rest = rest.substr(unter.size());
    }
    // "/index.php" and "/index.php/api/status" count, "/index.phpx" does not; stripping leaves ""
    // (then "/") or "/api/status".
    bool mitIndex = rest == "/index.php" || beginntMit(rest, "/index.php/");
    if (mitIndex) rest = rest.substr(std::string_view("/index.php").size());
    if (rest.empty()) rest = "/";
    // The base handed on keeps "/index.php" when the request used it.
    Ziel z{m, soup_server_message_get_method(m), rest, basis() + (mitIndex ? "/index.php" : ""),
           abfrage};

    if (st.nurNotFound) return nichtDa();
    for (const auto& [muster, ziel] : st.umleitungen)
        if (passt(muster, rest)) {
            const auto rumpf = muster.ends_with("*") ? muster.substr(0, muster.size() - 1) : muster;
            const auto weiter = ziel + (muster.ends_with("*") ? rest.substr(rumpf.size()) : "");
            soup_server_message_set_redirect(m, 302, weiter.c_str());
            return;
        }
    for (const auto& [muster, status] : st.status)
        if (passt(muster, rest))
            return antworten(m, status, "text/plain",
                             "Teststand: " + std::to_string(status) + "\n");
    // "/status.php" and the start page still answer, as the header describes for Nextcloud without
    // pretty URLs.
    if (st.nurIndexPhp && !mitIndex && rest != "/status.php" && rest != "/") return nichtDa();
    if (st.ohneServerApp && (rest == "/api" || beginntMit(rest, "/api/"))) return nichtDa();
    if (nextcloud(z) || serverApp(z) || seiten(z)) return;
    nichtDa();
}

void Teststand::Zustand::json(const Ziel& z, int status, Json wert) const {
    // Every matching pattern merges in map key order, so a later key's patch wins where two
    // overlap.
    for (const auto& [muster, patch] : optionen.stoerungen.antworten)
        if (passt(muster, z.rest)) wert.merge_patch(patch);
    // The replace handler turns invalid UTF-8 in strings into replacement characters instead of
    // throwing.
    antworten(z.m, status, "application/json",
              wert.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void Teststand::Zustand::backupsAufnehmen(std::vector<Backup> neu) {
    std::vector<intern::Inhalt> inhalte;
    for (const auto& b : neu) {
        intern::Inhalt inhalt;
        // Fixed bytes are shared, so streaming and hashing read one copy; generated content is
        // seeded from the id text, so the same id gives the same bytes.
        if (b.inhalt)
            inhalt.fest = std::make_shared<const std::string>(*b.inhalt);
        else
            inhalt = {samenVon(idText(b.id)), b.groesse, nullptr};
        inhalte.push_back(std::move(inhalt));
    }
    // One call for the whole batch lets pruefsummen hash the new contents side by side; index i of
    // each vector refers to the same backup.
    auto summen = pruefsummen(inhalte);
    for (std::size_t i = 0; i < neu.size(); ++i)
        backups.push_back({std::move(neu[i]), std::move(inhalte[i]), std::move(summen[i])});
}

const Teststand::Zustand::BackupEintrag*
Teststand::Zustand::backup(const std::string& gesucht) const {
    // Linear search; with duplicate ids the earliest entry wins.
    for (const auto& e : backups)
        if (idText(e.backup.id) == gesucht) return &e;
    return nullptr;
}

Teststand::Teststand(Optionen optionen) : z_(std::make_unique<Zustand>(std::move(optionen))) {}
Teststand::~Teststand() = default;

std::string Teststand::basis() const {
    return z_->basis();
}

int Teststand::port() const {
    return z_->port;
}

std::string Teststand::zertifikatPem() const {
    // Without a certificate (plain HTTP) the answer is empty.
    if (!z_->zertifikat) return {};
    char* pem = nullptr;
    g_object_get(z_->zertifikat.get(), "certificate-pem", &pem, nullptr);
    return gText(pem).get();
}

Stoerungen& Teststand::stoerungen() {
    return z_->optionen.stoerungen;
}

bool Teststand::gewaehren(const std::string& token) {
    auto it = z_->ablaeufe.find(token);
    // A flow counts as open only before its deadline; otherwise the token is handed to
    // offenerAblauf.
    bool offen = it != z_->ablaeufe.end() && it->second.ende > std::chrono::steady_clock::now();
    Zustand::Ablauf* ablauf = offen ? &it->second : z_->offenerAblauf(token);
    if (ablauf) ablauf->gewaehrt = true;
    return ablauf != nullptr;
}

void Teststand::gewaehren() {
    // No deadline is checked here: expired flows are granted as well.
    for (auto& [poll, ablauf] : z_->ablaeufe)
        ablauf.gewaehrt = true;
}

Zugang Teststand::zugangAusstellen() {
    return z_->ausstellen();
}

void Teststand::backupHinzufuegen(Backup backup) {
    std::vector<Backup> neu;
    neu.push_back(std::move(backup));
    z_->backupsAufnehmen(std::move(neu));
}

std::string Teststand::pruefsumme(const Json& id) const {
    const auto* e = z_->backup(idText(id));
    return e ? e->summe : std::string();
}

void Teststand::benachrichtigungHinzufuegen(Json eintrag) {
    z_->benachrichtigungen.push_back(std::move(eintrag));
}

const std::vector<Json>& Teststand::abgeholt() const {
    return z_->abgeholt;
}

const std::vector<Anfrage>& Teststand::anfragen() const {
    return z_->anfragen;
}

// Paths are reduced as in behandeln, except that a bare "/index.php" stays as it is; an empty
// sub-path strips nothing.
std::vector<Anfrage> Teststand::anfragenAn(std::string_view pfad) const {
    std::vector<Anfrage> treffer;
    for (const auto& a : z_->anfragen) {
        std::string_view p = a.pfad;
        if (beginntMit(p, z_->optionen.pfad)) p.remove_prefix(z_->optionen.pfad.size());
        if (beginntMit(p, "/index.php/")) p.remove_prefix(std::string_view("/index.php").size());
        if (p == pfad) treffer.push_back(a);
    }
    return treffer;
}

void Teststand::anfragenLeeren() {
    z_->anfragen.clear();
}

void Teststand::neuStarten(bool neuesZertifikat) {
    soup_server_disconnect(z_->server);
    // Dropping the given files makes zertifikatLaden create a self-signed one, and later restarts
    // keep using self-signed certificates.
    if (z_->optionen.https && neuesZertifikat) {
        z_->optionen.zertifikat.reset();
        z_->zertifikatLaden();
    }
    z_->lauschen();
}

std::vector<Backup> beispielBackups(int anzahl, std::uint64_t groesse, bool dateinamen) {
    std::vector<Backup> liste;
    for (int i = 1; i <= anzahl; ++i) {
        Backup b;
        b.id = std::to_string(i);
        b.groesse = groesse;
        // Backup i is (i - 1) hours after the first: i = 3 adds 7200 seconds.
        b.zeit = 1714555800 + 3600LL * (i - 1);
        if (dateinamen) b.dateiname = "backup-" + std::to_string(i) + ".kivbackup";
        liste.push_back(std::move(b));
    }
    return liste;
}

std::vector<Json> beispielBenachrichtigungen(int anzahl) {
    std::vector<Json> liste;
    // Ids start at 101, so anzahl = 2 gives 101 and 102.
    for (int i = 1; i <= anzahl; ++i)
        liste.push_back({{"id", 100 + i},
                         {"titel", "Meldung " + std::to_string(100 + i)},
                         {"text", "Eine Nachricht des Teststands."},
                         {"link", "/apps/meldungen/" + std::to_string(100 + i)}});
    return liste;
}

} // namespace kiv::teststand

// kiv-teststand: the stand-in cloud as a program, for benchmarks (started
// as a child, which reads the address from the first line of stdout) and as
// a demo cloud for newcomers.
#include "net/netz.h"
#include "teststand.h"

#include <csignal>
#include <cstdio>
#include <glib-unix.h>
#include <iostream>

using namespace kiv::teststand;

namespace {

// "512M", "64K", "1G" or plain bytes.
std::optional<std::uint64_t> groesseLesen(const char* text) {
    // Null and the empty string are not sizes.
    if (!text || !*text) return std::nullopt;
    char* ende = nullptr;
    // Reads the leading decimal digits; ende then points at the first character after them. For
    // "64K", wert is 64 and ende points at 'K'.
    std::uint64_t wert = g_ascii_strtoull(text, &ende, 10);
    // Text that does not begin with a digit is rejected.
    if (ende == text) return std::nullopt;
    // The character after the digits picks the unit, each a power of 1024: "64K" gives 64 << 10 =
    // 65536, and a bare "4096" returns 4096 unchanged.
    switch (g_ascii_toupper(*ende)) {
    case '\0':
        return wert;
    case 'K':
        wert <<= 10;
        break;
    case 'M':
        wert <<= 20;
        break;
    case 'G':
        wert <<= 30;
        break;
    default:
        return std::nullopt;
    }
    // After the unit, only the end of the text or a single 'i' in either case may follow: "4M" and
    // "4Mi" are accepted, while "4MB" and "4MiB" are rejected.
    return ende[1] == '\0' || (g_ascii_toupper(ende[1]) == 'I' && ende[2] == '\0')
               ? std::optional(wert)
               : std::nullopt;
}

// These are the targets that GOption writes into, so each member's type must match its entry's
// G_OPTION_ARG kind. A member keeps its default when its switch is absent.
struct Schalter {
    gboolean https = FALSE, nurIndexPhp = FALSE, ohneServerApp = FALSE, nurNotFound = FALSE;
    gboolean falschePruefsumme = FALSE, dateinamen = FALSE, sofortGewaehren = FALSE;
    gboolean demo = FALSE;
    gint port = 0, backups = 3, benachrichtigungen = 3, langsam = 0;
    gchar *pfad = nullptr, *zert = nullptr, *schluessel = nullptr, *instanz = nullptr,
          *name = nullptr;
    gchar *login = nullptr, *passwort = nullptr, *groesse = nullptr;
    gchar *stockenNach = nullptr, *abbrechenNach = nullptr;
    gchar** status = nullptr;

    // GOption allocates the strings it stores; g_free and g_strfreev also accept null for switches
    // that were never given.
    ~Schalter() {
        for (gchar* t : {pfad, zert, schluessel, instanz, name, login, passwort, groesse,
                         stockenNach, abbrechenNach})
            g_free(t);
        g_strfreev(status);
    }
};

// Exit status 2 after the message on stderr; std::exit does not unwind the stack, so local objects
// are not destroyed.
[[noreturn]] void abbrechen(const std::string& meldung) {
    std::cerr << "kiv-teststand: " << meldung << "\n";
    std::exit(2);
}

Optionen optionenAus(const Schalter& s) {
    Optionen o;
    // Both --zert and --demo imply HTTPS, even when --https itself is absent.
    o.https = s.https || s.zert || s.demo;
    o.port = s.port;
    if (s.pfad) o.pfad = s.pfad;
    // "/cloud" passes, "cloud" and "/cloud/" abort, and the empty default serves the cloud at the
    // root.
    if (!o.pfad.empty() && (o.pfad.front() != '/' || o.pfad.back() == '/'))
        abbrechen("--pfad must begin with / and not end with it");
    if (bool(s.zert) != bool(s.schluessel)) abbrechen("--zert and --schluessel go together");
    if (s.zert) o.zertifikat = TestZertifikate{s.zert, s.zert, s.schluessel};
    if (s.instanz) o.instanz = s.instanz;
    if (s.name)
        o.name = s.name;
    else if (s.demo)
        o.name = "Demo-Cloud";
    // With --login, that name is the one handed out by login flows, and the pair is added to
    // zugaenge; without --passwort its password is empty.
    if (s.login) {
        o.loginName = s.login;
        o.zugaenge.push_back({s.login, s.passwort ? s.passwort : ""});
    }
    o.sofortGewaehren = s.sofortGewaehren;
    // Without --groesse the default is 4 << 20 = 4194304 bytes for the demo and 1 << 20 = 1048576
    // bytes otherwise; a value groesseLesen cannot read ends the program.
    auto groesse = s.groesse ? groesseLesen(s.groesse)
                             : std::optional<std::uint64_t>(s.demo ? 4 << 20 : 1 << 20);
    if (!groesse) abbrechen("--groesse: not a size");
    o.backups = beispielBackups(s.backups, *groesse, s.dateinamen || s.demo);
    o.benachrichtigungen = beispielBenachrichtigungen(s.benachrichtigungen);

    Stoerungen& st = o.stoerungen;
    st.nurNotFound = s.nurNotFound;
    st.ohneServerApp = s.ohneServerApp;
    st.nurIndexPhp = s.nurIndexPhp;
    st.falschePruefsumme = s.falschePruefsumme;
    st.langsam = std::chrono::milliseconds(s.langsam);
    // Unlike --groesse, a value that cannot be read here leaves the fault unset instead of
    // aborting.
    if (s.stockenNach) st.stockenNach = groesseLesen(s.stockenNach);
    if (s.abbrechenNach) st.abbrechenNach = groesseLesen(s.abbrechenNach);
    // Each entry is split at its last '='. "/api/backups=500" maps "/api/backups" to 500. An entry
    // without '=', or with a code that is not a number, gives 0 and aborts, as does any code
    // outside 100 to 599.
    for (gchar** p = s.status; p && *p; ++p) {
        std::string eintrag = *p;
        auto gleich = eintrag.rfind('=');
        int code = gleich == std::string::npos ? 0 : std::atoi(eintrag.c_str() + gleich + 1);
        if (code < 100 || code > 599) abbrechen("--status wants PATH=CODE, e.g. /api/backups=500");
        st.status[eintrag.substr(0, gleich)] = code;
    }
    return o;
}

// The demo's notification number `nummer` (from 101 on): one arrives every
// minute, so that a newcomer sees the program turn one into a desktop
// notification soon after signing in.
kiv::Json demoMeldung(int nummer) {
    // The time is formatted as local HH:MM; both GLib objects are freed once their text has been
    // copied into the JSON.
    GDateTime* jetzt = g_date_time_new_now_local();
    gchar* uhrzeit = g_date_time_format(jetzt, "%H:%M");
    kiv::Json eintrag = {
        {"id", nummer},
        {"titel", "Demo-Cloud: Meldung " + std::to_string(nummer)},
        {"text", std::string("Eine neue Meldung der Demo-Cloud, um ") + uhrzeit + "."},
        {"link", "/apps/meldungen/" + std::to_string(nummer)}};
    g_free(uhrzeit);
    g_date_time_unref(jetzt);
    return eintrag;
}

// What a newcomer needs to walk through the demo, on stderr.
void demoErklaeren(const Teststand& stand) {
    // The fingerprint is taken from the stand's own PEM; if it cannot be parsed, "(unknown)" is
    // printed instead.
    std::optional<std::string> fingerabdruck;
    const std::string pem = stand.zertifikatPem();
    if (GTlsCertificate* zert = g_tls_certificate_new_from_pem(pem.c_str(), -1, nullptr)) {
        fingerabdruck = kiv::Netz::fingerabdruck(zert);
        g_object_unref(zert);
    }
    std::cerr << "\nThe demo cloud is running. In KIV Rured, type this address:\n\n    "
              << stand.basis()
              << "\n\nIts certificate is self-signed. Trust it only if the fingerprint that "
                 "KIV Rured\nshows is this one:\n\n    "
              << fingerabdruck.value_or("(unknown)")
              << "\n\nThen connect, press \"Zugriff erlauben\" on the login page, choose a "
                 "backup\nfolder and fetch the backups. A new notification arrives every "
                 "minute.\n\n";
}

} // namespace

// Parses the switches, builds the stand, writes the base address as the first line of stdout, then
// serves on the main loop until SIGTERM or SIGINT.
int main(int argc, char** argv) {
    Schalter s;
    GOptionEntry eintraege[] = {
        {"https", 0, 0, G_OPTION_ARG_NONE, &s.https, "HTTPS with a self-signed certificate",
         nullptr},
        {"demo", 0, 0, G_OPTION_ARG_NONE, &s.demo,
         "The demo cloud: HTTPS, backups of 4 MiB with file names, a new notification every "
         "minute; explains on stderr what to type and which fingerprint to trust",
         nullptr},
        {"port", 0, 0, G_OPTION_ARG_INT, &s.port, "Port (default: any free one)", "N"},
        {"pfad", 0, 0, G_OPTION_ARG_STRING, &s.pfad, "Serve the cloud below this path", "/ORDNER"},
        {"zert", 0, 0, G_OPTION_ARG_FILENAME, &s.zert, "Certificate (PEM), implies --https",
         "DATEI"},
        {"schluessel", 0, 0, G_OPTION_ARG_FILENAME, &s.schluessel, "Key of --zert (PEM)", "DATEI"},
        {"instanz", 0, 0, G_OPTION_ARG_STRING, &s.instanz, "Instance id in /api/status", "TEXT"},
        {"name", 0, 0, G_OPTION_ARG_STRING, &s.name, "Cloud name in /api/status (any text)",
         "TEXT"},
        {"login", 0, 0, G_OPTION_ARG_STRING, &s.login,
         "Login name handed out, and accepted with --passwort", "NAME"},
        {"passwort", 0, 0, G_OPTION_ARG_STRING, &s.passwort, "App password accepted for --login",
         "PW"},
        {"sofort-gewaehren", 0, 0, G_OPTION_ARG_NONE, &s.sofortGewaehren,
         "Grant every login flow as it starts", nullptr},
        {"backups", 0, 0, G_OPTION_ARG_INT, &s.backups, "Number of backups (default 3)", "N"},
        {"groesse", 0, 0, G_OPTION_ARG_STRING, &s.groesse,
         "Size of each backup: bytes or with K, M, G (default 1M)", "BYTES"},
        {"dateinamen", 0, 0, G_OPTION_ARG_NONE, &s.dateinamen,
         "Downloads carry a Content-Disposition file name", nullptr},
        {"benachrichtigungen", 0, 0, G_OPTION_ARG_INT, &s.benachrichtigungen,
         "Number of notifications, ids from 101 (default 3)", "N"},
        {"nur-404", 0, 0, G_OPTION_ARG_NONE, &s.nurNotFound, "Fault: every request answers 404",
         nullptr},
        {"status", 0, 0, G_OPTION_ARG_STRING_ARRAY, &s.status,
         "Fault: this status for a path (a trailing * matches a prefix); repeatable", "PFAD=CODE"},
        {"ohne-server-app", 0, 0, G_OPTION_ARG_NONE, &s.ohneServerApp,
         "Fault: Nextcloud only, /api/... answers 404", nullptr},
        {"nur-index-php", 0, 0, G_OPTION_ARG_NONE, &s.nurIndexPhp,
         "Only /index.php/... paths answer (no pretty URLs)", nullptr},
        {"falsche-pruefsumme", 0, 0, G_OPTION_ARG_NONE, &s.falschePruefsumme,
         "Fault: listed checksums do not match", nullptr},
        {"langsam", 0, 0, G_OPTION_ARG_INT, &s.langsam, "Fault: pause between 64 KiB chunks", "MS"},
        {"stocken-nach", 0, 0, G_OPTION_ARG_STRING, &s.stockenNach,
         "Fault: downloads stop after so many bytes, connection stays open", "BYTES"},
        {"abbrechen-nach", 0, 0, G_OPTION_ARG_STRING, &s.abbrechenNach,
         "Fault: downloads close the connection after so many bytes", "BYTES"},
        {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr}};
    GOptionContext* kontext = g_option_context_new("- the stand-in cloud of KIV Rured");
    g_option_context_set_summary(
        kontext, "Answers like Nextcloud (status.php, login flow v2) and like the KIV server app.\n"
                 "Prints its base address as the first line of stdout, then serves until "
                 "SIGTERM or SIGINT.");
    g_option_context_add_main_entries(kontext, eintraege, nullptr);
    GError* fehler = nullptr;
    // Parsing removes the recognised switches from argc and argv; an unknown switch or a malformed
    // value ends with status 2.
    if (!g_option_context_parse(kontext, &argc, &argv, &fehler)) abbrechen(fehler->message);
    g_option_context_free(kontext);

    // A client that hangs up mid-body must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // Any exception while building the stand, or while serving, ends the program through
        // abbrechen with status 2.
        Teststand stand(optionenAus(s));
        // std::endl flushes, so a parent that reads the first line gets the address at once and
        // nothing else comes before it.
        std::cout << stand.basis() << std::endl;
        std::cerr << "kiv-teststand: serving " << stand.basis() << "\n";
        if (s.login)
            std::cerr << "  login " << s.login << ", app password \""
                      << (s.passwort ? s.passwort : "") << "\"\n";
        std::cerr << "  sign in through the login flow: POST " << stand.basis() << "/login/v2\n";
        if (s.demo) {
            demoErklaeren(stand);
            // Timer state: the stand and the next notification id. It starts just past the seeded
            // ones: with the default of 3 (ids 101 to 103), the first timed notification is 104.
            struct Takt {
                Teststand& stand;
                int naechste;
            };
            // Fires every 60 seconds and keeps itself installed; the heap-allocated Takt is
            // deleted by the destroy callback when the source is removed.
            g_timeout_add_seconds_full(
                G_PRIORITY_DEFAULT, 60,
                +[](gpointer d) -> gboolean {
                    auto* t = static_cast<Takt*>(d);
                    t->stand.benachrichtigungHinzufuegen(demoMeldung(t->naechste++));
                    return G_SOURCE_CONTINUE;
                },
                new Takt{stand, 101 + s.benachrichtigungen},
                +[](gpointer d) { delete static_cast<Takt*>(d); });
        }

        // A loop on the default main context, where the signal sources below are attached too;
        // either signal quits it, and the stand is destroyed when the try block ends.
        GMainLoop* schleife = g_main_loop_new(nullptr, FALSE);
        auto beenden = +[](gpointer d) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(d));
            return G_SOURCE_CONTINUE;
        };
        g_unix_signal_add(SIGTERM, beenden, schleife);
        g_unix_signal_add(SIGINT, beenden, schleife);
        g_main_loop_run(schleife);
        g_main_loop_unref(schleife);
    } catch (const std::exception& e) {
        abbrechen(e.what());
    }
    return 0;
}

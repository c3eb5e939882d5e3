// The backup run against curl + sha256sum on the same files.
//
//   tests/umgebung build/bench-backups [rounds]
//
// The stand-in cloud (kiv-teststand, a child process, so that its memory and
// CPU never count as ours) serves 4 backups of 512 MiB over HTTPS on
// loopback. Each round first fetches them with curl and hashes each with
// sha256sum, one after the other as the fetcher does, then runs the
// fetcher once end to end (list, download, verify, place, record, report)
// in a fresh data folder. The ratio is baseline time / fetcher time: 1.0 or
// more means the fetcher keeps up. Peak RSS is this process's, reset right
// before each fetcher run, so it covers that run alone; a run over 64 MiB
// files comes first to show whether it grows with the file size.
//
// When the ratio is low the rest of the output says why: each fetcher run is
// split, as seen in the target folder, into the downloads and what follows
// each one; and at the end the fetcher's steps run one by one (Netz::laden
// into the target folder and into tmpfs, the body read by libsoup and
// dropped, the hashing).
//
// No display is opened: the fetcher must work without the window.
#include "app/app.h"
#include "background/hintergrund.h"
#include "background/sha256.h"
#include "base/gobj.h"
#include "base/text.h"
#include "net/serverapp.h"
#include "net/vertrauen.h"
#include "store/json.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef KIV_BINAERORDNER
#error "KIV_BINAERORDNER must name the build directory"
#endif

namespace {

namespace fs = std::filesystem;
using kiv::adoptieren;
using kiv::Aufgabe;
using kiv::GEigen;
using kiv::GFehler;
using kiv::GRef;
using kiv::Json;

constexpr const char* login = "b";
constexpr const char* passwort = "p";
constexpr int anzahl = 4;

double jetzt() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

[[noreturn]] void scheitern(const std::string& meldung) {
    throw std::runtime_error(meldung);
}

// Kilobytes of a line of /proc/self/status ("VmHWM", "VmRSS"); -1 if absent.
long statusKb(const std::string& feld) {
    std::ifstream status("/proc/self/status");
    std::string zeile;
    while (std::getline(status, zeile))
        if (zeile.rfind(feld + ":", 0) == 0) return std::atol(zeile.c_str() + feld.size() + 1);
    return -1;
}

// VmHWM only ever grows; writing 5 to clear_refs sets it back to the
// current RSS, so each run's peak is its own and not the largest so far.
bool spitzeZuruecksetzen() {
    std::ofstream datei("/proc/self/clear_refs");
    datei << "5";
    datei.flush();
    return bool(datei);
}

// Runs the task to its end on the default main context. On overrun the task
// is destroyed, which cancels what it waits for.
template <class T>
T treiben(Aufgabe<T> aufgabe, double grenzeSekunden) {
    std::optional<T> ergebnis;
    std::exception_ptr fehler;
    bool fertig = false;
    auto treiber = [](Aufgabe<T> a, std::optional<T>& e, std::exception_ptr& f,
                      bool& ende) -> Aufgabe<void> {
        try {
            e.emplace(co_await a);
        } catch (...) {
            f = std::current_exception();
        }
        ende = true;
    }(std::move(aufgabe), ergebnis, fehler, fertig);
    auto h = treiber.loesen();
    h.promise().losgeloest = false;
    h.resume();
    // Wakes the loop now and then, so the limit is looked at even when
    // nothing else happens.
    const guint wecker = g_timeout_add_seconds(
        1, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    const double grenze = jetzt() + grenzeSekunden;
    while (!fertig && jetzt() < grenze)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(wecker);
    h.destroy();
    if (!fertig) scheitern("a task did not finish in time");
    if (fehler) std::rethrow_exception(fehler);
    return std::move(*ergebnis);
}

void treiben(Aufgabe<void> aufgabe, double grenzeSekunden) {
    auto mitWert = [](Aufgabe<void> a) -> Aufgabe<bool> {
        co_await a;
        co_return true;
    };
    treiben(mitWert(std::move(aufgabe)), grenzeSekunden);
}

// A program's exit status and stdout; stderr goes to ours.
struct Lauf {
    bool ok = false;
    std::string aus;
};

Lauf ausfuehren(const std::vector<std::string>& argumente) {
    std::vector<char*> argv;
    for (const auto& a : argumente)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    gchar* aus = nullptr;
    gint status = 0;
    GFehler fehler;
    Lauf lauf;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &aus,
                      nullptr, &status, fehler.aus()))
        scheitern(argumente[0] + ": " + fehler.get()->message);
    lauf.aus = aus ? aus : "";
    g_free(aus);
    lauf.ok = g_spawn_check_wait_status(status, nullptr);
    return lauf;
}

// The stand-in cloud as a child process, stopped with the object.
class Teststand {
public:
    Teststand(const std::string& groesse, const fs::path& ordner) {
        const std::string programm = std::string(KIV_BINAERORDNER) + "/kiv-teststand";
        protokoll_ = ordner / ("teststand-" + groesse + ".log");
        auto* starter = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_PIPE);
        g_subprocess_launcher_set_stderr_file_path(starter, protokoll_.c_str());
        GFehler fehler;
        const std::string anzahlText = std::to_string(anzahl);
        const char* const argv[] = {
            programm.c_str(), "--https",       "--login",   login,
            "--passwort",     passwort,        "--backups", anzahlText.c_str(),
            "--groesse",      groesse.c_str(), nullptr};
        prozess_ = adoptieren(g_subprocess_launcher_spawnv(starter, argv, fehler.aus()));
        g_object_unref(starter);
        if (!prozess_) scheitern(programm + ": " + fehler.get()->message);

        // Its first line is the base address; it comes after the checksums
        // of all backups are made.
        auto zeilen = adoptieren(g_data_input_stream_new(g_subprocess_get_stdout_pipe(prozess_)));
        gsize laenge = 0;
        GEigen<char> zeile(g_data_input_stream_read_line(zeilen, &laenge, nullptr, fehler.aus()));
        if (!zeile || laenge == 0) {
            std::ifstream log(protokoll_);
            std::string text((std::istreambuf_iterator<char>(log)), {});
            scheitern("kiv-teststand gave no address:\n" + text);
        }
        basis_ = zeile.get();
        GEigen<GUri> uri(g_uri_parse(basis_.c_str(), G_URI_FLAGS_NONE, nullptr));
        if (!uri || g_uri_get_port(uri.get()) <= 0) scheitern("odd address: " + basis_);
        port_ = g_uri_get_port(uri.get());
    }
    ~Teststand() {
        g_subprocess_send_signal(prozess_, SIGTERM);
        // It leaves on TERM at once; a kill only if it hangs.
        bool weg = false;
        g_subprocess_wait_async(
            prozess_, nullptr,
            [](GObject*, GAsyncResult*, gpointer d) { *static_cast<bool*>(d) = true; }, &weg);
        const guint wecker = g_timeout_add(
            100, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        const double grenze = jetzt() + 5;
        while (!weg && jetzt() < grenze)
            g_main_context_iteration(nullptr, TRUE);
        g_source_remove(wecker);
        if (!weg) {
            g_subprocess_force_exit(prozess_);
            g_subprocess_wait(prozess_, nullptr, nullptr);
            while (!weg)
                g_main_context_iteration(nullptr, TRUE);
        }
        std::error_code ec;
        fs::remove(protokoll_, ec);
    }
    Teststand(const Teststand&) = delete;

    const std::string& basis() const { return basis_; }
    int port() const { return port_; }

private:
    GRef<GSubprocess> prozess_;
    fs::path protokoll_;
    std::string basis_;
    int port_ = 0;
};

// id -> expected SHA-256 (lower-case hex), as the list announces it.
std::vector<std::pair<std::string, std::string>> liste(const Teststand& cloud) {
    auto lauf = ausfuehren({"curl", "-sSfk", "-u", std::string(login) + ":" + passwort,
                            cloud.basis() + "/api/backups"});
    auto objekt = kiv::jsonObjekt(lauf.aus);
    if (!lauf.ok || !objekt || !objekt->contains("liste")) scheitern("list: " + lauf.aus);
    std::vector<std::pair<std::string, std::string>> eintraege;
    for (const auto& e : (*objekt)["liste"]) {
        std::string summe = e.value("pruefsumme", "");
        if (summe.rfind("sha256:", 0) == 0) summe.erase(0, 7);
        eintraege.emplace_back(e["id"].is_string() ? e["id"].get<std::string>() : e["id"].dump(),
                               summe);
    }
    if (eintraege.size() != anzahl) scheitern("list has " + std::to_string(eintraege.size()));
    return eintraege;
}

struct Basiswert {
    double sekunden = 0, laden = 0, hashen = 0;
};

// curl and sha256sum per file, in turn, the files gone before the fetcher's
// turn so that their dirty pages are not written back during it.
Basiswert basislauf(const Teststand& cloud,
                    const std::vector<std::pair<std::string, std::string>>& eintraege,
                    const fs::path& ordner) {
    fs::create_directories(ordner);
    Basiswert b;
    const double beginn = jetzt();
    for (const auto& [id, erwartet] : eintraege) {
        const std::string datei = (ordner / id).string();
        const double t0 = jetzt();
        auto laden = ausfuehren({"curl", "-sSfk", "-u", std::string(login) + ":" + passwort,
                                 cloud.basis() + "/api/backups/" + id + "/laden", "-o", datei});
        const double t1 = jetzt();
        auto summe = ausfuehren({"sha256sum", datei});
        b.laden += t1 - t0;
        b.hashen += jetzt() - t1;
        if (!laden.ok) scheitern("curl failed for backup " + id);
        if (!summe.ok || summe.aus.substr(0, 64) != erwartet)
            scheitern("sha256sum of backup " + id + " does not match the list");
    }
    b.sekunden = jetzt() - beginn;
    fs::remove_all(ordner);
    return b;
}

struct Holwert {
    double sekunden = 0;
    long spitzeKb = -1, vorherKb = -1;
    bool nurDieserLauf = false; // the peak was reset before the run
    // Seen from outside through the target folder: time until each file
    // had all its bytes, and from then until it was placed under its name.
    double laden = 0, danach = 0;
};

// Watches the target folder on a 50 ms timer while the run goes on. All
// bytes of backup k are there once the folder holds k x size; it is placed
// once k files without a leading dot exist.
class Beobachter {
public:
    Beobachter(fs::path ordner, std::uint64_t groesse, double beginn)
        : ordner_(std::move(ordner)), groesse_(groesse), letzte_(beginn) {
        quelle_ = g_timeout_add(
            50,
            [](gpointer d) -> gboolean {
                static_cast<Beobachter*>(d)->schauen();
                return G_SOURCE_CONTINUE;
            },
            this);
    }
    ~Beobachter() { g_source_remove(quelle_); }
    Beobachter(const Beobachter&) = delete;

    void schauen() {
        std::uint64_t bytes = 0, platziert = 0;
        std::error_code ec;
        for (const auto& d : fs::directory_iterator(ordner_, ec)) {
            bytes += d.file_size(ec);
            if (d.path().filename().string()[0] != '.') ++platziert;
        }
        const double t = jetzt();
        if (!voll_ && bytes >= (platziert_ + 1) * groesse_) {
            laden += t - letzte_;
            letzte_ = t;
            voll_ = true;
        }
        if (voll_ && platziert > platziert_) {
            danach += t - letzte_;
            letzte_ = t;
            voll_ = false;
            platziert_ = platziert;
        }
    }
    double laden = 0, danach = 0;

private:
    fs::path ordner_;
    std::uint64_t groesse_;
    double letzte_;
    std::uint64_t platziert_ = 0;
    bool voll_ = false;
    guint quelle_ = 0;
};

Aufgabe<void> anfragen(kiv::Netz& netz, std::string url) {
    try {
        co_await netz.anfrage(url);
    } catch (const std::exception&) {
        // Expected: the certificate is not trusted yet; the attempt only
        // makes Netz see it.
    }
}

// An application signed in at the cloud, with its self-signed certificate
// pinned as a user would accept it: the fingerprint Netz saw.
std::unique_ptr<kiv::App> anwendung(const Teststand& cloud, const fs::path& daten,
                                    const fs::path& ziel) {
    kiv::App::Optionen optionen;
    optionen.datenOrdner = daten;
    optionen.geheimDienst = "de.kiv.Bench.Backups";
    auto app = std::make_unique<kiv::App>(nullptr, std::move(optionen));
    auto& e = app->einstellungen();
    e.setzen("adresse", cloud.basis());
    e.setzen("instanz", "i1");
    e.setzen("backupZiel", ziel.string());
    // In memory only: nothing of this lands in the keyring.
    app->zugang().ersetzen(Json{{"benutzer", login}, {"appPasswort", passwort}, {"instanz", "i1"}});

    const std::string schluessel = kiv::endpunktSchluessel("127.0.0.1", cloud.port());
    treiben(anfragen(app->netz(), cloud.basis() + "/api/status"), 30);
    auto fp = app->netz().gesehen(schluessel);
    if (!fp) scheitern("no certificate seen at " + schluessel);
    app->netz().merken(schluessel, *fp);
    return app;
}

Holwert fetcherlauf(const Teststand& cloud, const fs::path& ordner, std::uint64_t erwarteteBytes) {
    const fs::path ziel = ordner / "ziel";
    fs::create_directories(ziel);
    Holwert h;
    {
        auto appHalter = anwendung(cloud, ordner / "daten", ziel);
        kiv::App& app = *appHalter;

        h.nurDieserLauf = spitzeZuruecksetzen();
        h.vorherKb = statusKb("VmRSS");
        const double beginn = jetzt();
        {
            Beobachter beobachter(ziel, erwarteteBytes / anzahl, beginn);
            treiben(app.hintergrund().backupsHolen(true), 3600);
            h.sekunden = jetzt() - beginn;
            beobachter.schauen();
            h.laden = beobachter.laden;
            h.danach = beobachter.danach;
        }
        h.spitzeKb = statusKb("VmHWM");

        const Json& status = app.hintergrund().backupStatus();
        const std::string art = status.value("art", ""), text = status.value("text", "");
        if (art != "ok" || text != std::to_string(anzahl))
            scheitern("fetcher ended with " + status.dump());
        std::uint64_t bytes = 0;
        int dateien = 0;
        for (const auto& d : fs::directory_iterator(ziel)) {
            bytes += d.file_size();
            ++dateien;
        }
        if (dateien != anzahl || bytes != erwarteteBytes)
            scheitern("target folder holds " + std::to_string(dateien) + " files, " +
                      std::to_string(bytes) + " bytes");
    }
    fs::remove_all(ordner);
    return h;
}

// SHA-256 of a file with the fetcher's hashing (4 MiB reads here; the
// fetcher feeds it the pieces as they arrive).
std::string dateiSumme(const std::string& pfad) {
    int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) scheitern(pfad + ": " + std::strerror(errno));
    kiv::Sha256 summe;
    std::vector<std::uint8_t> puffer(4u << 20);
    ssize_t n;
    while ((n = ::read(fd, puffer.data(), puffer.size())) > 0)
        summe.hinzufuegen({puffer.data(), static_cast<std::size_t>(n)});
    ::close(fd);
    return summe.hex();
}

struct Teile {
    double laden = 0, hashen = 0, ladenFluechtig = 0, nurLesen = 0;
    std::uint64_t stuecke = 0, bytes = 0; // pieces handed over by Netz::laden
};

Aufgabe<kiv::Download> herunterladen(kiv::Netz& netz, std::string url, std::string datei,
                                     std::function<void(std::span<const std::uint8_t>)> stueck) {
    kiv::Kopfzeilen kopf;
    kopf.emplace_back("Authorization", kiv::basicAnmeldung(login, passwort));
    co_return co_await netz.laden(url, std::move(kopf), datei, std::move(stueck));
}

// The body read the way Netz::laden reads it (same session kind, same
// 256 KiB reads on the main loop) and dropped: the network side alone,
// without the per-piece write.
Aufgabe<std::uint64_t> nurLesen(SoupSession* sitzung, std::string url) {
    auto nachricht = adoptieren(soup_message_new("GET", url.c_str()));
    soup_message_headers_replace(soup_message_get_request_headers(nachricht), "Authorization",
                                 kiv::basicAnmeldung(login, passwort).c_str());
    g_signal_connect(nachricht.get(), "accept-certificate",
                     G_CALLBACK(+[](SoupMessage*, GTlsCertificate*,
                                    GTlsCertificateFlags) -> gboolean { return TRUE; }),
                     nullptr);
    auto r = co_await kiv::aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        soup_session_send_async(sitzung, nachricht, G_PRIORITY_DEFAULT, c, cb, d);
    });
    GFehler fehler;
    auto strom = adoptieren(soup_session_send_finish(sitzung, r, fehler.aus()));
    if (!strom) scheitern(url + ": " + fehler.get()->message);
    std::uint64_t bytes = 0;
    for (;;) {
        auto r2 = co_await kiv::aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            g_input_stream_read_bytes_async(strom, 256 * 1024, G_PRIORITY_DEFAULT, c, cb, d);
        });
        GEigen<GBytes> stueck(g_input_stream_read_bytes_finish(strom, r2, fehler.aus()));
        if (!stueck) scheitern(url + ": " + fehler.get()->message);
        if (g_bytes_get_size(stueck.get()) == 0) break;
        bytes += g_bytes_get_size(stueck.get());
    }
    g_input_stream_close(strom, nullptr, nullptr);
    co_return bytes;
}

// Where the fetcher's time goes: its download step (Netz::laden into a file)
// and its hashing step (4 MiB reads into the same SHA-256, in this thread), each
// on its own; and the download once more into tmpfs, where no disk and no
// fsync are involved, to tell the network side from the file system's.
Teile teile(const Teststand& cloud,
            const std::vector<std::pair<std::string, std::string>>& eintraege,
            const fs::path& ordner) {
    const fs::path ziel = ordner / "ziel";
    fs::create_directories(ziel);
    Teile t;
    // Removed however this ends: the caller only cleans its own folder.
    struct Fluechtig {
        fs::path pfad;
        ~Fluechtig() {
            std::error_code ec;
            if (!pfad.empty()) fs::remove_all(pfad, ec);
        }
    } halter;
    struct statvfs sv {};
    if (statvfs("/dev/shm", &sv) == 0 && std::uint64_t(sv.f_bavail) * sv.f_frsize > (1u << 30)) {
        std::string muster = "/dev/shm/kiv-bench-backups-XXXXXX";
        if (g_mkdtemp(muster.data())) halter.pfad = muster;
    }
    const fs::path& fluechtig = halter.pfad;
    if (fluechtig.empty()) t.ladenFluechtig = -1;
    {
        auto app = anwendung(cloud, ordner / "daten", ziel);
        for (const auto& [id, erwartet] : eintraege) {
            const std::string url = cloud.basis() + "/api/backups/" + id + "/laden";
            const std::string datei = (ziel / id).string();
            double t0 = jetzt();
            auto d = treiben(herunterladen(app->netz(), url, datei,
                                           [&](std::span<const std::uint8_t> s) {
                                               ++t.stuecke;
                                               t.bytes += s.size();
                                           }),
                             3600);
            double t1 = jetzt();
            if (d.status != 200)
                scheitern("download of " + id + ": HTTP " + std::to_string(d.status));
            const std::string summe = dateiSumme(datei);
            double t2 = jetzt();
            if (summe != erwartet) scheitern("checksum of " + id + " does not match");
            fs::remove(datei);
            if (!fluechtig.empty()) {
                const std::string dort = (fluechtig / id).string();
                double t3 = jetzt();
                treiben(herunterladen(app->netz(), url, dort, {}), 3600);
                t.ladenFluechtig += jetzt() - t3;
                fs::remove(dort);
            }
            {
                auto sitzung = adoptieren(soup_session_new());
                double t4 = jetzt();
                if (treiben(nurLesen(sitzung, url), 3600) != std::uint64_t(1) << 29)
                    scheitern("short body for " + id);
                t.nurLesen += jetzt() - t4;
            }
            t.laden += t1 - t0;
            t.hashen += t2 - t1;
        }
    }
    fs::remove_all(ordner);
    return t;
}

// /tmp when it has room for one set of files plus slack, else the build
// directory.
fs::path arbeitsOrdner() {
    constexpr std::uint64_t noetig = (std::uint64_t(anzahl) * 512 + 1024) << 20;
    for (fs::path wurzel : {fs::path(g_get_tmp_dir()), fs::path(KIV_BINAERORDNER)}) {
        struct statvfs sv {};
        if (statvfs(wurzel.c_str(), &sv) != 0) continue;
        if (std::uint64_t(sv.f_bavail) * sv.f_frsize < noetig) continue;
        std::string muster = (wurzel / "kiv-bench-backups-XXXXXX").string();
        if (g_mkdtemp(muster.data())) return muster;
    }
    scheitern("no folder with 3 GiB free (tried /tmp and the build directory)");
}

double median(std::vector<double> werte) {
    std::sort(werte.begin(), werte.end());
    return werte[werte.size() / 2];
}

double mib(long kb) {
    return double(kb) / 1024.0;
}

int messen(int runden, const fs::path& ordner) {
    std::printf("bench-backups: %d backups over HTTPS on loopback, %u cores, %d round(s)\n", anzahl,
                std::thread::hardware_concurrency(), runden);

    // Small files first: a reset of the peak that fails leaves the later,
    // larger peak readable all the same.
    Holwert klein;
    {
        Teststand cloud("64M", ordner);
        klein = fetcherlauf(cloud, ordner / "klein", std::uint64_t(anzahl) << 26);
    }
    std::printf("4 x 64 MiB:  fetcher %.2f s, peak RSS %.1f MiB (RSS at start %.1f MiB)\n",
                klein.sekunden, mib(klein.spitzeKb), mib(klein.vorherKb));

    Teststand cloud("512M", ordner);
    const auto eintraege = liste(cloud);
    std::vector<double> basis, holer, verhaeltnis, laden, hashen;
    long spitze = -1, vorher = -1;
    bool zurueckgesetzt = klein.nurDieserLauf;
    for (int r = 1; r <= runden; ++r) {
        auto b = basislauf(cloud, eintraege, ordner / "curl");
        auto h = fetcherlauf(cloud, ordner / ("holer-" + std::to_string(r)),
                             std::uint64_t(anzahl) << 29);
        basis.push_back(b.sekunden);
        laden.push_back(b.laden);
        hashen.push_back(b.hashen);
        holer.push_back(h.sekunden);
        verhaeltnis.push_back(b.sekunden / h.sekunden);
        spitze = std::max(spitze, h.spitzeKb);
        vorher = std::max(vorher, h.vorherKb);
        zurueckgesetzt = zurueckgesetzt && h.nurDieserLauf;
        std::printf("4 x 512 MiB, round %d: curl+sha256sum %.2f s (curl %.2f, sha256sum %.2f), "
                    "fetcher %.2f s (downloads %.2f, then to placed %.2f), ratio %.2f, "
                    "peak RSS %.1f MiB\n",
                    r, b.sekunden, b.laden, b.hashen, h.sekunden, h.laden, h.danach,
                    b.sekunden / h.sekunden, mib(h.spitzeKb));
        std::fflush(stdout);
    }
    std::printf("median: curl+sha256sum %.2f s (curl %.2f, sha256sum %.2f), fetcher %.2f s, "
                "ratio %.2f (>= 1.0: the fetcher is at least as fast)\n",
                median(basis), median(laden), median(hashen), median(holer), median(verhaeltnis));
    std::printf("fetcher peak RSS: %.1f MiB with 512 MiB files, %.1f MiB with 64 MiB files "
                "(RSS at start %.1f MiB)\n",
                mib(spitze), mib(klein.spitzeKb), mib(vorher));
    if (!zurueckgesetzt)
        std::printf("note: peak RSS could not be reset; VmHWM covers the whole process\n");

    auto t = teile(cloud, eintraege, ordner / "teile");
    std::printf("fetcher's parts, 4 x 512 MiB: Netz::laden into the target folder %.2f s, "
                "SHA-256 as the fetcher makes it %.2f s",
                t.laden, t.hashen);
    if (t.ladenFluechtig >= 0) std::printf(", Netz::laden into /dev/shm %.2f s", t.ladenFluechtig);
    std::printf(", body read by libsoup and dropped %.2f s", t.nurLesen);
    std::printf("; %llu pieces of %.1f KiB on average\n",
                static_cast<unsigned long long>(t.stuecke),
                t.stuecke ? double(t.bytes) / double(t.stuecke) / 1024.0 : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int runden = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    fs::path ordner;
    int status = 1;
    try {
        ordner = arbeitsOrdner();
        status = messen(runden, ordner);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench-backups: %s\n", e.what());
    }
    if (!ordner.empty()) {
        std::error_code ec;
        fs::remove_all(ordner, ec);
    }
    return status;
}

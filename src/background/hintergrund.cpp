#include "background/hintergrund.h"

#include "app/app.h"
#include "app/einstellungen.h"
#include "app/rechner.h"
#include "background/backups_kern.h"
#include "background/meldungen_kern.h"
#include "background/sha256.h"
#include "base/text.h"
#include "bridge/bruecke.h"
#include "net/netzfehler.h"
#include "net/serverapp.h"
#include "shell/mitteilungen.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kiv {

namespace fs = std::filesystem;

std::string Hintergrund::api() {
    auto api = app_.einstellungen().text(schluessel::apiBasis);
    return api.empty() ? app_.einstellungen().text(schluessel::adresse) + "/api" : api;
}

std::optional<std::string> Hintergrund::kennung() {
    auto& zugang = app_.zugang();
    auto benutzer = zugang.text("benutzer");
    auto passwort = zugang.text("appPasswort");
    if (benutzer.empty() || passwort.empty()) return std::nullopt;
    if (zugang.text("instanz") != app_.einstellungen().text(schluessel::instanz))
        return std::nullopt;
    return basicAnmeldung(benutzer, passwort);
}

std::optional<fs::path> Hintergrund::zielOrdner() {
    auto ziel = app_.einstellungen().text(schluessel::backupZiel);
    if (ziel.empty()) return std::nullopt;
    return fs::path(ziel);
}

Speicher& Hintergrund::index() {
    if (!index_) index_ = std::make_unique<Speicher>(app_.datenOrdner() / "backups-geholt.json");
    return *index_;
}

void Hintergrund::status(const BackupStatus& status) {
    backupStatus_ = statusEintrag(status, std::time(nullptr), index().werte());
    app_.bruecke().ereignis("backups", backupStatus_);
}

void Hintergrund::backupsHolenStarten(bool vonHand) {
    laeufe_.starten(backupsHolen(vonHand));
}

namespace {

// A temporary file in the target folder, so that placing the backup is a
// rename on the same file system. It is removed unless it was placed: a
// partial or rejected download must not stay in the user's folder.
class Zwischendatei {
public:
    explicit Zwischendatei(const fs::path& ordner) {
        std::string muster = (ordner / (std::string(zwischendateiPraefix) + "XXXXXX")).string();
        int fd = ::mkostemp(muster.data(), O_CLOEXEC);
        if (fd < 0) throw std::runtime_error(std::strerror(errno));
        ::close(fd);
        pfad_ = muster;
    }
    ~Zwischendatei() {
        if (!pfad_.empty()) ::unlink(pfad_.c_str());
    }
    Zwischendatei(const Zwischendatei&) = delete;
    const std::string& pfad() const { return pfad_; }
    void platziert() { pfad_.clear(); }

private:
    std::string pfad_;
};

// Removes what a run of an earlier process left behind when it died during
// a download: only names of our temporary-file pattern, only regular files
// (never what a link points to), only in the folder itself. Called while
// this process runs no download, so none of them is in use.
void zwischendateienAufraeumen(const fs::path& ordner) {
    std::error_code fehler;
    for (const auto& eintrag : fs::directory_iterator(ordner, fehler)) {
        std::error_code f;
        if (istZwischendatei(eintrag.path().filename().string()) &&
            eintrag.symlink_status(f).type() == fs::file_type::regular)
            fs::remove(eintrag.path(), f);
    }
}

// Moves without ever replacing what is at the destination: a second file
// of the same name must fail, not overwrite the user's file.
void verschieben(const std::string& von, const std::string& nach) {
    if (::renameat2(AT_FDCWD, von.c_str(), AT_FDCWD, nach.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno == EINVAL || errno == ENOSYS) {
        // File systems without RENAME_NOREPLACE: a hard link fails on an
        // existing name just the same.
        if (::link(von.c_str(), nach.c_str()) == 0) {
            ::unlink(von.c_str());
            return;
        }
    }
    throw std::runtime_error(std::strerror(errno));
}

bool gueltig(const std::string& adresse) {
    return g_uri_is_valid(adresse.c_str(), G_URI_FLAGS_NONE, nullptr);
}

bool existiert(const std::string& pfad) {
    struct stat st {};
    return ::lstat(pfad.c_str(), &st) == 0;
}

} // namespace

Aufgabe<void> Hintergrund::backupsHolen(bool vonHand) {
    // The gate: nothing here waits, so no second run can slip in.
    if (holtGerade_) co_return;
    if (!vonHand && !app_.einstellungen().schalter(schluessel::backupsHolen, vorgabe::backupsHolen))
        co_return;
    const auto kennung = this->kennung();
    if (!kennung) co_return status(backupstatus::anmeldung());
    const auto ziel = zielOrdner();
    if (!ziel) co_return status(backupstatus::ziel());
    std::error_code fehlerCode;
    if (!fs::is_directory(*ziel, fehlerCode))
        co_return status(backupstatus::zielFehlt(ziel->string()));
    // The address and the credentials are taken together, once: should
    // another cloud become the active one during the run, its server must
    // not receive this cloud's credentials.
    ServerApp server(app_.netz(), api(), *kennung);
    if (!gueltig(server.backupsAdresse())) co_return;

    holtGerade_ = true;
    zwischendateienAufraeumen(*ziel);
    status(backupstatus::laeuft());
    // Every way out of the run from here clears the flag.
    struct Ende {
        bool& flag;
        ~Ende() { flag = false; }
    } ende{holtGerade_};

    std::optional<Antwort> listenAntwort;
    try {
        listenAntwort = co_await server.backups();
    } catch (const std::exception&) {
    }
    if (!listenAntwort) co_return status(backupstatus::nichtErreichbar(app_.englisch()));
    auto liste = backupListeLesen(listenAntwort->status, listenAntwort->koerper);
    if (!liste) co_return status(backupstatus::http(listenAntwort->status));

    Json geholt = geholtLesen(index().werte());
    const auto neue = neueBackups(*liste, geholt);
    std::size_t neu = 0;
    for (const auto& backup : neue) {
        status(backupstatus::fortschritt(neu, neue.size()));
        if (!gueltig(server.backupAdresse(backup.id))) continue;

        std::unique_ptr<Zwischendatei> datei;
        // Hashed while the body streams in, so the file is read once; it is
        // still verified before it is placed.
        std::optional<Sha256> summe;
        try {
            datei = std::make_unique<Zwischendatei>(*ziel);
            summe.emplace();
        } catch (const std::exception& e) {
            co_return status(backupstatus::fehler(e.what()));
        }
        std::optional<Download> download;
        std::string fehler;
        auto hashen = [s = &*summe](std::span<const std::uint8_t> teil) { s->hinzufuegen(teil); };
        try {
            download = co_await server.laden(backup.id, datei->pfad(), hashen);
        } catch (const std::exception& e) {
            fehler = e.what();
        }
        if (!download) co_return status(backupstatus::fehler(fehler));
        if (download->status != 200) {
            status(backupstatus::http(download->status));
            continue;
        }

        if (auto erwartet = erwartetePruefsumme(backup.eintrag)) {
            if (!pruefsummeStimmt(*erwartet, summe->hex())) {
                status(backupstatus::pruefsummeFalsch(backup.id, app_.englisch()));
                continue;
            }
        }

        const std::time_t jetzt = std::time(nullptr);
        std::optional<std::string> angabe;
        if (!download->inhaltsangabe.empty()) angabe = download->inhaltsangabe;
        const std::string name = backupDateiName(angabe, backup.eintrag, backup.id, jetzt);
        const std::string zielPfad = backupZiel(ziel->string(), name, backup.id, existiert);
        try {
            verschieben(datei->pfad(), zielPfad);
        } catch (const std::exception& e) {
            co_return status(backupstatus::fehler(e.what()));
        }
        datei->platziert();

        // Recorded before the server hears of it: a backup in the index is
        // never fetched again, whatever happens to the report.
        geholt = geholtSetzen(std::move(geholt), backup.id,
                              indexEintrag(zielPfad, jetzt, backup.eintrag));
        index().setzen("geholt", geholt);
        index().speichern();

        if (gueltig(server.abgeholtAdresse(backup.id))) {
            std::string geraet = co_await rechnerName();
            try {
                co_await server.abgeholt(backup.id, geraet, zielPfad);
            } catch (const std::exception&) {
            }
        }
        ++neu;
    }
    status(backupstatus::ok(neu));
    if (neu == 0 || !app_.einstellungen().schalter(schluessel::mitteilungen, vorgabe::mitteilungen))
        co_return;
    auto& mitteilungen = app_.mitteilungen();
    if (!co_await mitteilungen.erlauben()) co_return;
    const double jetzt = static_cast<double>(g_get_real_time()) / 1e6;
    try {
        co_await mitteilungen.zeigen(backupMitteilung(neu, app_.englisch(), jetzt));
    } catch (const std::exception&) {
    }
}

Aufgabe<void> Hintergrund::benachrichtigungenHolen() {
    auto& einstellungen = app_.einstellungen();
    if (!einstellungen.schalter(schluessel::mitteilungen, vorgabe::mitteilungen)) co_return;
    const auto kennung = this->kennung();
    if (!kennung) co_return;
    const auto marke = meldungsMarke(einstellungen.werte());
    ServerApp server(app_.netz(), api(), *kennung);
    if (!gueltig(server.benachrichtigungenAdresse(marke.seit))) co_return;

    std::optional<Antwort> antwort;
    try {
        antwort = co_await server.benachrichtigungen(marke.seit);
    } catch (const std::exception&) {
    }
    if (!antwort) co_return;
    auto gelesen = meldungenLesen(antwort->status, antwort->koerper);
    if (!gelesen) co_return;
    einstellungen.setzen(schluessel::letzteMeldung, neueMarke(*gelesen, marke.seit));
    einstellungen.speichern();

    auto zeigen = anzuzeigendeMeldungen(*gelesen, marke.vorhanden);
    if (zeigen.empty()) co_return;
    auto& mitteilungen = app_.mitteilungen();
    if (!co_await mitteilungen.erlauben()) co_return;
    for (const auto& eintrag : zeigen) {
        try {
            co_await mitteilungen.zeigen(
                meldungAusEintrag(eintrag, g_random_int_range(1, 1000000)));
        } catch (const std::exception&) {
        }
    }
}

Hintergrund::~Hintergrund() {
    uhrenAnhalten();
}

void Hintergrund::uhrenAnhalten() {
    for (Uhr* uhr : {&meldungsTakt_, &backupTakt_, &ersterLauf_})
        uhr->anhalten();
}

Aufgabe<void> Hintergrund::ersterLauf() {
    co_await benachrichtigungenHolen();
    co_await backupsHolen(false);
}

void Hintergrund::starten(Takt takt) {
    // Setting a clock replaces it, so a second call never doubles a timer,
    // and takes back a first run that has not begun yet. Each tick starts a
    // task of its own; a tick never waits for the last.
    meldungsTakt_.stellen(takt.meldungen, [this] {
        laeufe_.starten(benachrichtigungenHolen());
        return true;
    });
    backupTakt_.stellen(takt.backups, [this] {
        laeufe_.starten(backupsHolen(false));
        return true;
    });
    ersterLauf_.stellen(takt.erstes, [this] {
        laeufe_.starten(ersterLauf());
        return false;
    });
}

} // namespace kiv

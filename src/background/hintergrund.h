// The background work for the active cloud: the backup run that fetches
// what the server app offers into the target folder, with its status
// record. Main thread only; only the checksum is computed elsewhere.
#pragma once

#include "background/backupstatus_kern.h"
#include "base/aufgabe.h"
#include "base/uhr.h"
#include "store/json.h"
#include "store/speicher.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace kiv {

class App;

class Hintergrund {
public:
    // Refers back to the application without owning it.
    explicit Hintergrund(App& app) : app_(app) {}
    ~Hintergrund();
    Hintergrund(const Hintergrund&) = delete;
    Hintergrund& operator=(const Hintergrund&) = delete;

    // "apiBasis", else "adresse" + "/api".
    std::string api();
    // "Basic ..." for the active credentials; nothing while they are
    // incomplete or belong to another installation than the active one.
    std::optional<std::string> kennung();
    // The chosen target folder ("backupZiel"); not tested for existence.
    std::optional<std::filesystem::path> zielOrdner();

    // Stores the record and sends it as the event "backups".
    void status(const BackupStatus& status);
    const Json& backupStatus() const noexcept { return backupStatus_; }
    // The backup index ("backups-geholt.json"), opened on first use.
    Speicher& index();

    // One backup run; `vonHand` when the user asked for it. Every outcome
    // is reported through `status`.
    Aufgabe<void> backupsHolen(bool vonHand);
    // Starts a run that belongs to this object and returns at once.
    void backupsHolenStarten(bool vonHand);
    bool holtGerade() const noexcept { return holtGerade_; }

    // One poll of the server app's notifications, shown as desktop
    // notifications. Every failure is silent; the next tick tries again.
    Aufgabe<void> benachrichtigungenHolen();

    // The timers: a poll every `takt.meldungen`, a backup run every
    // `takt.backups`, and both once `takt.erstes` after the start. A second
    // call replaces the timers and a first run still pending, it never
    // doubles them. They run on the thread-default main context, like the
    // tasks they start.
    struct Takt {
        std::chrono::milliseconds meldungen{45000}, backups{900000}, erstes{8000};
    };
    void starten(Takt takt);
    void starten() { starten(Takt{}); }

private:
    Aufgabe<void> ersterLauf();
    void uhrenAnhalten();

    App& app_;
    bool holtGerade_ = false;
    Json backupStatus_ = Json::object();
    std::unique_ptr<Speicher> index_;
    Uhr meldungsTakt_, backupTakt_;
    Uhr ersterLauf_;        // one shot
    Aufgabengruppe laeufe_; // declared last: its tasks go before the rest
};

} // namespace kiv

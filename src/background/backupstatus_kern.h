// The backup status records that a backup run reports, and their texts in
// both languages. The run picks one of these; Hintergrund::status adds the
// moment and the count and sends the record.
#pragma once

#include "store/json.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace kiv {

// Kind and detail text of a status.
struct BackupStatus {
    std::string art;
    std::string text;

    bool operator==(const BackupStatus&) const = default;
};

namespace backupstatus {
// A run has begun ("laeuft", empty text).
BackupStatus laeuft();
// Fetching entry `neu + 1` of `anzahl`: "laeuft", "<neu + 1>/<anzahl>".
BackupStatus fortschritt(std::size_t neu, std::size_t anzahl);
// The run ended normally with `neu` backups saved.
BackupStatus ok(std::size_t neu);
// No valid credentials.
BackupStatus anmeldung();
// No target folder chosen.
BackupStatus ziel();
// The target folder is missing or not a folder.
BackupStatus zielFehlt(std::string_view pfad);
// The list request got no answer.
BackupStatus nichtErreichbar(bool englisch);
// An answer with another status than 200 (or a list that is no JSON
// object: 200).
BackupStatus http(int code);
// The downloaded file does not match its checksum.
BackupStatus pruefsummeFalsch(std::string_view id, bool englisch);
// Any other failure, with the platform's description.
BackupStatus fehler(std::string_view beschreibung);
} // namespace backupstatus

// The record {"art", "text", "zeit", "anzahl"}: "zeit" ISO 8601 in UTC,
// "anzahl" the members of the index's "geholt" (0 when it is no object).
Json statusEintrag(const BackupStatus& status, std::time_t jetzt, const Json& index);

} // namespace kiv

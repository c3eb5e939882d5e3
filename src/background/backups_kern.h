// The backup run's decisions as plain functions: reading the server's list,
// the backup ids, which entries are new, the checksum to expect, the file
// name and where the file goes, and the index record. The run itself
// (requests, files, hashing) is built on these in Hintergrund.
#pragma once

#include "store/json.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

// The list answer when it counts: status 200 and a JSON object. Its member
// "liste" when that is an array whose every element is an object, else an
// empty array. Nothing for any other answer (the run reports "HTTP <code>").
std::optional<Json> backupListeLesen(int status, std::string_view koerper);

// The backup id: "id" as text (even empty), or a number's decimal text (17,
// 17.5, the shortest text that reads back as the same double). Nothing for
// any other type.
std::optional<std::string> backupId(const Json& eintrag);

// The index object "geholt" of the index document; an empty object when it
// is absent or not an object.
Json geholtLesen(const Json& index);

struct NeuesBackup {
    std::string id;
    Json eintrag;
};

// The entries that have an id that is not a key of `geholt`, in list order.
// An id listed twice is selected twice.
std::vector<NeuesBackup> neueBackups(const Json& liste, const Json& geholt);

// The download or report address: api, "/backups/", the id as one
// percent-encoded path segment, "/", `was` ("laden", "abgeholt").
std::string backupAdresse(std::string_view api, std::string_view id, std::string_view was);

// The checksum to verify against: "pruefsumme" lower-cased, every "sha256:"
// removed, when that leaves exactly 64 characters. Nothing means the file is
// taken unverified.
std::optional<std::string> erwartetePruefsumme(const Json& eintrag);

// Whether a computed digest matches the expected one, letter case aside.
bool pruefsummeStimmt(std::string_view erwartet, std::string_view berechnet);

// The file name that a Content-Disposition value proposes (RFC 6266):
// "filename*" (UTF-8 or ISO-8859-1, percent-encoded) before "filename"
// (token or quoted string). Nothing when the value names none.
std::optional<std::string> vorgeschlagenerName(std::string_view inhaltsangabe);

// The composed name KIV-Rured-Backup_<yyyy-MM-dd_HH-mm>_<art>_<id>.kivbackup,
// the time in the process's local time zone (TZ): the entry's "zeit" when it
// is a number of seconds in the years 1 to 9999, else `jetzt`. Every
// character that could leave the folder is already replaced.
std::string zusammengesetzterName(const Json& eintrag, std::string_view id, std::time_t jetzt);

// The final file name of a downloaded backup. `inhaltsangabe` is the
// response's Content-Disposition value, if any. A name proposed by the
// server that could leave the target folder or hide the file falls back to
// the composed name; the result is always one plain, visible file name.
std::string backupDateiName(const std::optional<std::string>& inhaltsangabe, const Json& eintrag,
                            std::string_view id, std::time_t jetzt);

// True for a name that stays one visible entry of the folder it is put in:
// not empty, not starting with ".", no "/", "\" or NUL, valid UTF-8, at
// most 255 bytes.
bool sichererName(std::string_view name);

// A download lands first in a hidden temporary file of the target folder,
// named this prefix and six letters or digits (mkstemp's pattern).
inline constexpr std::string_view zwischendateiPraefix = ".kiv-rured-laden-";

// True for a name of that pattern and nothing else: what a crashed run may
// have left behind, and all that tidying up may remove.
bool istZwischendatei(std::string_view name);

// Where the file goes: ordner/name, or ordner/<id>_<name> when `existiert`
// says something is at the first path. The id part is made safe the same
// way as in a composed name.
std::string backupZiel(std::string_view ordner, std::string_view name, std::string_view id,
                       const std::function<bool(const std::string&)>& existiert);

// The index record {"datei", "zeit", "groesse"}: "groesse" copied from the
// entry, null when it has none.
Json indexEintrag(std::string_view datei, std::time_t jetzt, const Json& eintrag);

// `geholt` with the record set under the id; anything but an object is
// replaced by a fresh object first.
Json geholtSetzen(Json geholt, const std::string& id, Json eintrag);

} // namespace kiv

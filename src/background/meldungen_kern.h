// The system notifications as plain values, the notification poll's
// decisions, and the check of a clicked notification's link. Posting,
// permission and the poll's request live in the platform code.
#pragma once

#include "store/json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

// One system notification, as it is handed to the notification service.
struct Mitteilung {
    std::string kennung; // always begins with "kiv-"
    std::string titel;
    std::string text;
    bool ton = false; // the desktop's default sound
    // The user info member "link"; absent for notifications that carry none.
    std::optional<std::string> link;

    bool operator==(const Mitteilung&) const = default;
};

// The notification of the command "mitteilungen.test".
Mitteilung testMitteilung(bool englisch);

// The summary of a backup run that saved `neu` backups; `jetzt` is the
// current time in seconds since 1970 with its fraction.
Mitteilung backupMitteilung(std::size_t neu, bool englisch, double jetzt);

// The settings' mark "letzteMeldung": whether the key is there at all (with
// any value), and the value to send as "seit" (0 unless it is a number that
// fits an integer once its fraction is cut).
struct Meldungsmarke {
    bool vorhanden = false;
    std::int64_t seit = 0;
};
Meldungsmarke meldungsMarke(const Json& einstellungen);

// The poll answer when it counts: status 200 and a JSON object. "liste"
// when it is an array of objects (else empty), "letzte" when it is a
// number that fits an integer once its fraction is cut.
struct Meldungsantwort {
    Json liste = Json::array();
    std::optional<std::int64_t> letzte;
};
std::optional<Meldungsantwort> meldungenLesen(int status, std::string_view koerper);

// The mark to store: "letzte", else the largest numeric "id" of the list,
// else `seit`.
std::int64_t neueMarke(const Meldungsantwort& antwort, std::int64_t seit);

// The entries to show, in list order: none on the first poll ever
// (`hatteMarke` false), else the last five.
std::vector<Json> anzuzeigendeMeldungen(const Meldungsantwort& antwort, bool hatteMarke);

// The notification made from a poll entry. `zufall` (1 to 999999) names it
// when the entry has no usable numeric "id".
Mitteilung meldungAusEintrag(const Json& eintrag, int zufall);

// Whether `url` belongs to the cloud at `adresse`: both hosts compared in
// lower case and both ports, an absent port counting as 0. The scheme is
// not compared. False when either is not a URL or `url` has no host.
bool gleicheRuredAdresse(std::string_view url, std::string_view adresse);

// What a click on a notification loads into the cloud view: the link
// resolved against adresse + "/", when it is an http(s) URL of the cloud
// itself. Nothing for an empty link, one that is no URL, or a foreign one.
std::optional<std::string> meldungsLinkZiel(std::string_view link, std::string_view adresse);

} // namespace kiv

// The keys of the settings document that the native side knows, with the
// defaults their readers assume. A reader never writes a default back.
#pragma once

#include <array>
#include <string_view>

namespace kiv::schluessel {

// Preferences the local interface sets.
inline constexpr std::string_view sprache = "sprache";                         // text, none
inline constexpr std::string_view hgFarbe = "hgFarbe";                         // text
inline constexpr std::string_view menueleiste = "menueleiste";                 // bool
inline constexpr std::string_view fensterBeimAnmelden = "fensterBeimAnmelden"; // bool
inline constexpr std::string_view backupsHolen = "backupsHolen";               // bool
inline constexpr std::string_view mitteilungen = "mitteilungen";               // bool
inline constexpr std::string_view backupZiel = "backupZiel";                   // text, none

// State kept by the native side.
inline constexpr std::string_view hinweisMenueleiste = "hinweisMenueleiste"; // bool
inline constexpr std::string_view letzteMeldung = "letzteMeldung";           // integer
inline constexpr std::string_view zertifikate = "zertifikate";               // object
inline constexpr std::string_view clouds = "clouds";                         // array
inline constexpr std::string_view aktiveRured = "aktiveRured";               // text

// The active cloud's working values: its address, the server app's
// addresses from the check, its instance id and its display name.
inline constexpr std::string_view adresse = "adresse";     // text
inline constexpr std::string_view login = "login";         // text
inline constexpr std::string_view loginFlow = "loginFlow"; // text
inline constexpr std::string_view apiBasis = "apiBasis";   // text
inline constexpr std::string_view start = "start";         // text
inline constexpr std::string_view instanz = "instanz";     // text
inline constexpr std::string_view ruredName = "ruredName"; // text
inline constexpr std::array<std::string_view, 7> ruredFelder = {
    adresse, login, loginFlow, apiBasis, start, instanz, ruredName};

// Keys the local interface may never write: they change only through the
// native operations that keep the cloud list, the credentials and the trust
// store consistent.
inline constexpr std::array<std::string_view, 10> geschuetzt = {
    adresse,   instanz,  zertifikate, start,       login,
    loginFlow, apiBasis, clouds,      aktiveRured, ruredName};

inline constexpr bool istGeschuetzt(std::string_view s) {
    for (auto g : geschuetzt)
        if (g == s) return true;
    return false;
}

} // namespace kiv::schluessel

namespace kiv::vorgabe {

inline constexpr std::string_view hgFarbe = "#070d16";
inline constexpr bool menueleiste = true;
inline constexpr bool fensterBeimAnmelden = false;
inline constexpr bool backupsHolen = false;
inline constexpr bool mitteilungen = true;
inline constexpr bool hinweisMenueleiste = false;

} // namespace kiv::vorgabe

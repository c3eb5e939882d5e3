/*
 * Answers the informational command-line options and derives an application id for each profile
 * folder. auskunftGefragt scans the arguments for a help or version flag, auskunftText turns the
 * answer into the version line or a usage text in English or German, and profilId folds a profile
 * folder's path into a suffix of the application id.
 */
#include "app/kommandozeile.h"

#include "app/konstanten.h"

#include <cstdint>
#include <cstdio>

namespace kiv {

// Arguments must match exactly, so "--help=x" is not a flag, and the first matching flag wins.
// Scanning stops at "--", so {"--", "--help"} yields nullopt.
std::optional<Auskunft> auskunftGefragt(const std::vector<std::string_view>& argumente) {
    for (auto a : argumente) {
        if (a == "--") break;
        if (a == "--help" || a == "-h" || a == "-?") return Auskunft::Hilfe;
        if (a == "--version") return Auskunft::Version;
    }
    return std::nullopt;
}

std::string auskunftText(Auskunft auskunft, bool englisch, std::string_view programm) {
    const std::string name(programmName);
    // The version answer is one line in both languages and ignores the program name.
    if (auskunft == Auskunft::Version) return name + " " + std::string(programmVersion) + "\n";
    // An empty program name falls back to "kiv-rured" in the usage line.
    const std::string aufruf(programm.empty() ? std::string_view("kiv-rured") : programm);
    if (englisch)
        return "Usage: " + aufruf + " [OPTION…]\n\n" + name +
               " shows your cloud in a window of its own, fetches its backups and turns its\n"
               "notifications into desktop notifications. A second start brings the running\n"
               "window forward.\n\n"
               "Options:\n"
               "  --autostart         started at login: stay in the system tray if there is one\n"
               "  --profile=FOLDER    keep settings, clouds and sign-ins in FOLDER, apart from\n"
               "                      the usual ones (this profile cannot start at login)\n"
               "  -h, --help          show this help and exit\n"
               "  --version           show the version and exit\n\n"
               "GTK's options (such as --display) are understood as well.\n";
    return "Aufruf: " + aufruf + " [OPTION …]\n\n" + name +
           " zeigt Ihre Cloud in einem eigenen Fenster, holt ihre Backups und macht aus\n"
           "ihren Benachrichtigungen Desktop-Mitteilungen. Ein zweiter Start holt das\n"
           "laufende Fenster nach vorn.\n\n"
           "Optionen:\n"
           "  --autostart         beim Anmelden gestartet: im Infobereich bleiben, wenn es\n"
           "                      einen gibt\n"
           "  --profile=ORDNER    Einstellungen, Clouds und Anmeldungen in ORDNER halten,\n"
           "                      getrennt von den üblichen (startet nicht beim Anmelden)\n"
           "  -h, --help          diese Hilfe zeigen und beenden\n"
           "  --version           die Version zeigen und beenden\n\n"
           "Die Optionen von GTK (etwa --display) gelten ebenfalls.\n";
}

std::string profilId(std::string_view eigeneId, const std::filesystem::path& ordner) {
    // FNV-1a over the path: it only has to keep folders apart, not to keep
    // anything secret. A bus name element allows letters, digits and "_"
    // and must not begin with a digit, hence the prefix.
    std::uint64_t h = 0xcbf29ce484222325u;
    // Every byte of the path string enters the hash as written, so "/a/b" and "/a/b/" give
    // different ids.
    for (unsigned char z : ordner.native()) {
        h ^= z;
        h *= 0x100000001b3u;
    }
    char hex[17];
    // Sixteen zero-padded lowercase hex digits plus the terminator fill hex exactly; a hash of
    // 0xab prints as "00000000000000ab".
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string(eigeneId) + ".Profil_" + hex;
}

} // namespace kiv

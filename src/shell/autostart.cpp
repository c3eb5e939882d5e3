/*
 * Carries out start at login on Linux: the entry lives under the user's XDG configuration folder,
 * its content is read to report the state, and it is written or deleted on request. The entry's
 * text and the test whether it is on come from the autostart_kern functions; this file adds file
 * access and translated error texts. eigenesProgramm supplies the path that autostartSetzen writes
 * into the entry.
 */
#include "shell/autostart.h"

#include "app/konstanten.h"
#include "app/sprache.h"
#include "base/fehler.h"
#include "base/gobj.h"
#include "shell/autostart_kern.h"
#include "store/speicher.h"

#include <gio/gio.h>
#include <stdexcept>

namespace kiv {

namespace fs = std::filesystem;

fs::path autostartPfad() {
    return fs::path(g_get_user_config_dir()) / "autostart" / (std::string(eigeneId) + ".desktop");
}

Json autostartZustand() {
    bool an = false;
    GEigen<char> inhalt;
    gsize laenge = 0;
    char* roh = nullptr;
    // A missing or unreadable file simply reports off; `inhalt` takes ownership of the buffer so
    // it is freed.
    if (g_file_get_contents(autostartPfad().c_str(), &roh, &laenge, nullptr)) {
        inhalt.reset(roh);
        an = autostartEintragAn(std::string_view(roh, laenge));
    }
    return Json{{"moeglich", true}, {"an", an}, {"freigabe", false}};
}

void autostartSetzen(bool an, const fs::path& programm, bool englisch) {
    const auto pfad = autostartPfad();
    if (!an) {
        std::error_code fehler;
        // With an error code, removing a file that is not there is no error, so switching off an
        // absent entry succeeds.
        fs::remove(pfad, fehler);
        if (fehler)
            throw Fehler(std::string(uebersetzt(englisch,
                                                "Der Autostart-Eintrag ließ sich nicht entfernen: ",
                                                "The autostart entry could not be removed: ")) +
                         fehler.message());
        return;
    }
    std::string eintrag;
    try {
        // autostartEintrag throws invalid_argument for line breaks or other control characters in
        // the path.
        eintrag = autostartEintrag(programm.string(), programmName);
    } catch (const std::invalid_argument&) {
        throw Fehler(
            uebersetzt(englisch,
                       "Der Pfad des Programms lässt sich nicht in einen Autostart-Eintrag "
                       "schreiben.",
                       "The program's path cannot be written into an autostart entry."));
    }
    GFehler fehler;
    // The folder is created owner-only; its result is not checked, so a failure surfaces as the
    // write error below.
    g_mkdir_with_parents(pfad.parent_path().c_str(), 0700);
    if (!g_file_set_contents(pfad.c_str(), eintrag.data(), static_cast<gssize>(eintrag.size()),
                             fehler.aus()))
        throw Fehler(
            std::string(uebersetzt(englisch, "Der Autostart-Eintrag ließ sich nicht schreiben: ",
                                   "The autostart entry could not be written: ")) +
            fehler->message);
}

fs::path eigenesProgramm() {
    std::error_code fehler;
    auto pfad = fs::read_symlink("/proc/self/exe", fehler);
    // If the link cannot be read, the result is an empty path.
    return fehler ? fs::path() : fs::path(programmAusExeLink(pfad.string()));
}

} // namespace kiv

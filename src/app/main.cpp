// Entry point: one instance per user, then the application object and the
// event loop.
#include "app/app.h"
#include "app/einstellungen.h"
#include "app/kommandozeile.h"
#include "app/konstanten.h"
#include "app/sprache.h"
#include "app/systemsprache.h"
#include "store/json.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Lauf {
    bool anmeldung = false;       // --autostart: the desktop started us at login
    std::filesystem::path profil; // --profile: a separate profile's folder
    bool gestartet = false;
    std::unique_ptr<kiv::App> app;
};

// The language the program speaks: the one chosen in its settings, else
// the system's. Read straight from the file: the answer must not wait for,
// or start, anything else.
bool englischImTerminal() {
    std::optional<std::string> sprache;
    std::ifstream ein(std::filesystem::path(g_get_user_data_dir()) /
                      std::string(kiv::programmName) / "einstellungen.json");
    std::stringstream text;
    text << ein.rdbuf();
    if (auto werte = kiv::jsonObjekt(text.str()))
        sprache = kiv::alsText(*werte, kiv::schluessel::sprache);
    return kiv::englischFuer(sprache, kiv::systemSprache());
}

} // namespace

int main(int argc, char** argv) {
    // A write to a closed connection must fail, not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Help and version are answered in the terminal, also without a display.
    const std::vector<std::string_view> argumente(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (auto auskunft = kiv::auskunftGefragt(argumente)) {
        std::fputs(
            kiv::auskunftText(*auskunft, englischImTerminal(), argc > 0 ? argv[0] : "").c_str(),
            stdout);
        return 0;
    }

    // The window's class (X11) and app id (Wayland) name the desktop entry,
    // so the desktop shows the entry's name and icon for the window.
    g_set_prgname(std::string(kiv::eigeneId).c_str());
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr,
                     "kiv-rured: no graphical display to open the window on (neither DISPLAY "
                     "nor WAYLAND_DISPLAY leads to one). Start it from a desktop session.\n");
        return 1;
    }

    Lauf lauf;
    // GtkApplication keeps one instance per user: a second launch only
    // activates the first over D-Bus and returns 0 before "startup" would
    // run, so it never creates the application object or touches a file.
    GtkApplication* anwendung =
        gtk_application_new(std::string(kiv::eigeneId).c_str(), G_APPLICATION_DEFAULT_FLAGS);
    g_application_add_main_option(G_APPLICATION(anwendung), "autostart", 0, G_OPTION_FLAG_NONE,
                                  G_OPTION_ARG_NONE, "Started at login", nullptr);
    g_application_add_main_option(G_APPLICATION(anwendung), "profile", 0, G_OPTION_FLAG_NONE,
                                  G_OPTION_ARG_FILENAME, "A separate profile's folder", "FOLDER");
    g_signal_connect(anwendung, "handle-local-options",
                     G_CALLBACK(+[](GApplication* a, GVariantDict* optionen, Lauf* l) -> gint {
                         l->anmeldung = g_variant_dict_contains(optionen, "autostart");
                         const char* profil = nullptr;
                         if (g_variant_dict_lookup(optionen, "profile", "^&ay", &profil)) {
                             if (!*profil) {
                                 std::fprintf(stderr, "kiv-rured: --profile needs a folder\n");
                                 return 2;
                             }
                             // Absolute and without "." or "..", so that one folder
                             // always gives the same instance, however it is written.
                             gchar* pfad = g_canonicalize_filename(profil, nullptr);
                             l->profil = pfad;
                             g_free(pfad);
                             // Still unregistered here: the profile becomes its own
                             // single instance.
                             g_application_set_application_id(
                                 a, kiv::profilId(kiv::eigeneId, l->profil).c_str());
                         }
                         return -1; // go on with the default handling
                     }),
                     &lauf);
    g_signal_connect(anwendung, "startup", G_CALLBACK(+[](GtkApplication* a, Lauf* l) {
                         kiv::App::Optionen optionen;
                         optionen.alsAnmeldeobjekt = l->anmeldung;
                         if (!l->profil.empty()) {
                             optionen.datenOrdner = l->profil;
                             // Named by its folder, so that a person
                             // looking into the keyring, or a script
                             // that cleans up after a profile, can tell
                             // whose entries they are.
                             optionen.geheimDienst =
                                 std::string(kiv::eigeneId) + ":" + l->profil.string();
                             optionen.eigenesProfil = true;
                         }
                         l->app = std::make_unique<kiv::App>(a, std::move(optionen));
                     }),
                     &lauf);
    g_signal_connect(anwendung, "activate", G_CALLBACK(+[](GtkApplication*, Lauf* l) {
                         // The first activation is the launch itself; every
                         // later one is a second launch or a reopen.
                         if (!l->gestartet) {
                             l->gestartet = true;
                             l->app->startBeendet();
                         } else {
                             l->app->fensterZeigen();
                         }
                     }),
                     &lauf);
    g_signal_connect(anwendung, "shutdown",
                     G_CALLBACK(+[](GtkApplication*, Lauf* l) { l->app.reset(); }), &lauf);

    int status = g_application_run(G_APPLICATION(anwendung), argc, argv);
    g_object_unref(anwendung);
    return status;
}

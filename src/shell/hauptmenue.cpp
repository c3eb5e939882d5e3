/*
 * Builds the application's menu bar from the item list that hauptMenue returns. It registers one
 * GSimpleAction per distinct action name on the application and binds its accelerators. Activating
 * an action hands its name to the callback given at construction. bauen can run again to switch
 * language: it replaces the model and the accelerators, but actions that already exist are reused
 * rather than added twice. The destructor removes the actions this object added and clears the
 * menu bar.
 */
#include "shell/hauptmenue.h"

#include "base/gobj.h"
#include "shell/menue_kern.h"

#include <vector>

namespace kiv {

namespace {
// The item's key, and for zooming the keys that reach "+" and "-" without
// Shift on common layouts and the keypad, as browsers accept them.
std::vector<const char*> tastenFuer(const Menuepunkt& punkt) {
    // The returned pointers point into punkt.taste, so punkt must stay alive until GTK has read
    // the array.
    std::vector<const char*> tasten;
    if (!punkt.taste.empty()) tasten.push_back(punkt.taste.c_str());
    if (punkt.aktion == "groesser") {
        tasten.push_back("<Primary>equal");
        tasten.push_back("<Primary>KP_Add");
    } else if (punkt.aktion == "kleiner") {
        tasten.push_back("<Primary>KP_Subtract");
    } else if (punkt.aktion == "normalGroesse") {
        tasten.push_back("<Primary>KP_0");
    }
    // gtk_application_set_accels_for_action expects a null-terminated array.
    tasten.push_back(nullptr);
    return tasten;
}
} // namespace

Hauptmenue::Hauptmenue(GtkApplication* anwendung,
                       std::function<void(const std::string&)> ausfuehren)
    : anwendung_(anwendung), ausfuehren_(std::move(ausfuehren)) {}

Hauptmenue::~Hauptmenue() {
    // Without an application nothing was registered, so there is nothing to undo.
    if (!anwendung_) return;
    for (const auto& name : aktionen_)
        g_action_map_remove_action(G_ACTION_MAP(anwendung_), name.c_str());
    gtk_application_set_menubar(anwendung_, nullptr);
}

void Hauptmenue::bauen(bool englisch) {
    if (!anwendung_) return;
    auto leiste = adoptieren(g_menu_new());
    for (const auto& untermenue : hauptMenue(englisch)) {
        auto menue = adoptieren(g_menu_new());
        // Separators become sections, as GMenu draws them.
        auto abschnitt = adoptieren(g_menu_new());
        // Appends the section only when it holds items, so a leading or doubled separator adds no
        // empty section; then it starts a fresh section.
        auto abschliessen = [&] {
            if (g_menu_model_get_n_items(G_MENU_MODEL(abschnitt.get())) > 0)
                g_menu_append_section(menue.get(), nullptr, G_MENU_MODEL(abschnitt.get()));
            abschnitt = adoptieren(g_menu_new());
        };
        for (const auto& punkt : untermenue.punkte) {
            if (punkt.art == Menuepunkt::Art::trenner) {
                abschliessen();
                continue;
            }
            // Actions in the application's action map are reached from a menu through the "app."
            // prefix.
            const std::string voll = "app." + punkt.aktion;
            g_menu_append(abschnitt.get(), punkt.titel.c_str(), voll.c_str());
            gtk_application_set_accels_for_action(anwendung_, voll.c_str(),
                                                  tastenFuer(punkt).data());
            // On a rebuild, or when two items share an action, the action exists already, so its
            // handler is not connected twice and aktionen_ keeps each name once.
            if (g_action_map_lookup_action(G_ACTION_MAP(anwendung_), punkt.aktion.c_str()))
                continue;
            auto aktion = adoptieren(g_simple_action_new(punkt.aktion.c_str(), nullptr));
            g_signal_connect(aktion.get(), "activate",
                             G_CALLBACK(+[](GSimpleAction* a, GVariant*, Hauptmenue* selbst) {
                                 if (selbst->ausfuehren_)
                                     selbst->ausfuehren_(g_action_get_name(G_ACTION(a)));
                             }),
                             this);
            g_action_map_add_action(G_ACTION_MAP(anwendung_), G_ACTION(aktion.get()));
            // Recorded so the destructor can remove exactly the actions this object added.
            aktionen_.push_back(punkt.aktion);
        }
        // Closes the last section, which no separator ends.
        abschliessen();
        g_menu_append_submenu(leiste.get(), untermenue.titel.c_str(), G_MENU_MODEL(menue.get()));
    }
    // Replaces any menu bar set by an earlier call.
    gtk_application_set_menubar(anwendung_, G_MENU_MODEL(leiste.get()));
}

} // namespace kiv

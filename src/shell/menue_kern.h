// The menus as plain values: the main menu's items and accelerators, and the
// tray item's menu, both in German or English. The GTK code turns them into
// a GMenu with application actions and into a GtkMenu.
#pragma once

#include "store/json.h"

#include <string>
#include <vector>

namespace kiv {

// One menu entry. `aktion` names an application action ("app." prefix not
// included); `taste` is a GTK accelerator ("<Primary>comma"), "" for none.
struct Menuepunkt {
    enum class Art { eintrag, trenner, zeile /* shown, not selectable */ };
    Art art = Art::eintrag;
    std::string titel;
    std::string aktion;
    std::string taste;
    std::string id;     // the cloud an entry of the tray's cloud list switches to
    bool haken = false; // shown with a check mark
    bool operator==(const Menuepunkt&) const = default;
};

struct Untermenue {
    std::string titel;
    std::vector<Menuepunkt> punkte;
};

// The main menu: application, Edit, View, Window and Help, in that order.
// Actions: "info", "einstellungen", "ausblenden", "beenden", "widerrufen",
// "wiederholen", "ausschneiden", "kopieren", "einsetzen", "allesAuswaehlen",
// "neuLaden", "zurueck", "vor", "groesser", "kleiner", "normalGroesse",
// "minimieren", "vollbild", "hilfe".
std::vector<Untermenue> hauptMenue(bool englisch);

// What the tray menu shows, read when it is about to open.
struct Statuslage {
    bool englisch = false;
    std::string adresse;         // settings "adresse" of the active cloud
    std::string host;            // its host
    std::string letzterFehler;   // last load failure of the cloud view
    Json clouds = Json::array(); // public cloud entries, in list order
    std::string aktiveId;
};
// Actions: "oeffnen", "neuLaden", "rured" (with `id`), "einstellungen",
// "hilfe", "beenden". The cloud list appears only with two or more clouds.
std::vector<Menuepunkt> statusMenue(const Statuslage& lage);

} // namespace kiv

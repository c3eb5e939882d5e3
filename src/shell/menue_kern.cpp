/*
 * Describes menus as plain data, without GTK. hauptMenue returns the menu bar's submenus with
 * German or English titles, action names and accelerator strings in GTK's syntax. statusMenue
 * turns a Statuslage into the status menu's items: open and reload, a status line, one entry per
 * cloud when there are several, then settings, help and quit. Titles are chosen while building, so
 * a change of language needs a new build.
 */
#include "shell/menue_kern.h"

#include "app/konstanten.h"

#include <string_view>
#include <utility>

namespace kiv {

namespace {

// Picks the title by language and keeps the action name and accelerator as given.
Menuepunkt eintrag(bool englisch, std::string_view deutsch, std::string_view english,
                   std::string aktion, std::string taste = "") {
    Menuepunkt p;
    p.titel = std::string(englisch ? english : deutsch);
    p.aktion = std::move(aktion);
    p.taste = std::move(taste);
    return p;
}

// A separator carries no title, action or key, and no check mark.
Menuepunkt trenner() {
    return {Menuepunkt::Art::trenner, "", "", "", "", false};
}

// A plain text row whose title is shown as is, with no action.
Menuepunkt zeile(std::string titel) {
    return {Menuepunkt::Art::zeile, std::move(titel), "", "", "", false};
}

std::string ohne(std::string text, std::string_view teil) {
    for (auto pos = text.find(teil); pos != std::string::npos; pos = text.find(teil, pos))
        text.erase(pos, teil.size());
    return text;
}

// Every cloud entry uses the action "rured", and only its id tells them apart. The title is the
// name, or programmName when the name is missing or empty, followed by the address without its
// scheme.
Menuepunkt cloudPunkt(const Json& cloud, const std::string& aktiveId) {
    std::string name = alsText(cloud, "name").value_or("");
    if (name.empty()) name = std::string(programmName);
    Menuepunkt p;
    p.titel = name + " · " + ohne(alsText(cloud, "adresse").value_or(""), "https://");
    p.aktion = "rured";
    p.id = alsText(cloud, "id").value_or("");
    // An entry without an id is never the active cloud, even when no cloud
    // is active.
    p.haken = !p.id.empty() && p.id == aktiveId;
    return p;
}

} // namespace

// The first submenu is titled programmName in both languages.
std::vector<Untermenue> hauptMenue(bool englisch) {
    // Binds the language, so each entry below needs only its two titles, its action and its key.
    auto e = [englisch](std::string_view de, std::string_view en, std::string aktion,
                        std::string taste = "") {
        return eintrag(englisch, de, en, std::move(aktion), std::move(taste));
    };
    // Ctrl takes the Command key's place. "Hide Others" has no counterpart on
    // Linux desktops, and F11 is their key for full screen.
    return {
        {std::string(programmName),
         {e("Über KIV Rured", "About KIV Rured", "info"), trenner(),
          e("Einstellungen …", "Settings…", "einstellungen", "<Primary>comma"), trenner(),
          e("KIV Rured ausblenden", "Hide KIV Rured", "ausblenden", "<Primary>h"), trenner(),
          e("KIV Rured beenden", "Quit KIV Rured", "beenden", "<Primary>q")}},
        {englisch ? "Edit" : "Bearbeiten",
         {e("Widerrufen", "Undo", "widerrufen", "<Primary>z"),
          e("Wiederholen", "Redo", "wiederholen", "<Primary><Shift>z"), trenner(),
          e("Ausschneiden", "Cut", "ausschneiden", "<Primary>x"),
          e("Kopieren", "Copy", "kopieren", "<Primary>c"),
          e("Einsetzen", "Paste", "einsetzen", "<Primary>v"),
          e("Alles auswählen", "Select All", "allesAuswaehlen", "<Primary>a")}},
        {englisch ? "View" : "Darstellung",
         {e("Neu laden", "Reload", "neuLaden", "<Primary>r"),
          e("Zurück", "Back", "zurueck", "<Primary>bracketleft"),
          e("Vorwärts", "Forward", "vor", "<Primary>bracketright"), trenner(),
          e("Vergrößern", "Zoom In", "groesser", "<Primary>plus"),
          e("Verkleinern", "Zoom Out", "kleiner", "<Primary>minus"),
          e("Originalgröße", "Actual Size", "normalGroesse", "<Primary>0")}},
        {englisch ? "Window" : "Fenster",
         {e("Im Dock ablegen", "Minimize", "minimieren", "<Primary>m"),
          e("Vollbild", "Full Screen", "vollbild", "F11")}},
        {englisch ? "Help" : "Hilfe",
         {e("Hilfe zu KIV Rured", "KIV Rured Help", "hilfe", "<Primary>question")}},
    };
}

// Builds the status menu fresh from the state passed in, so it reflects that state only.
std::vector<Menuepunkt> statusMenue(const Statuslage& lage) {
    bool en = lage.englisch;
    std::vector<Menuepunkt> punkte = {
        eintrag(en, "KIV Rured öffnen", "Open KIV Rured", "oeffnen"),
        eintrag(en, "Neu laden", "Reload", "neuLaden"),
        trenner(),
    };
    // An empty address means no cloud is set up. Otherwise an empty letzterFehler counts as
    // connected and any error as not reachable; both lines name lage.host.
    if (lage.adresse.empty())
        punkte.push_back(zeile(en ? "No cloud set up yet" : "Noch keine Rured eingerichtet"));
    else if (lage.letzterFehler.empty())
        punkte.push_back(zeile((en ? "Connected: " : "Verbunden: ") + lage.host));
    else
        punkte.push_back(zeile((en ? "Not reachable: " : "Nicht erreichbar: ") + lage.host));
    // Cloud entries appear only when clouds is a JSON array with at least two elements; a single
    // cloud or a non-array value adds no entries.
    if (lage.clouds.is_array() && lage.clouds.size() > 1) {
        punkte.push_back(trenner());
        for (const Json& cloud : lage.clouds)
            punkte.push_back(cloudPunkt(cloud, lage.aktiveId));
    }
    // The fixed tail, with settings and help grouped apart from quit.
    punkte.push_back(trenner());
    punkte.push_back(eintrag(en, "Einstellungen …", "Settings…", "einstellungen"));
    punkte.push_back(eintrag(en, "Hilfe", "Help", "hilfe"));
    punkte.push_back(trenner());
    punkte.push_back(eintrag(en, "KIV Rured beenden", "Quit KIV Rured", "beenden"));
    return punkte;
}

} // namespace kiv

// The main menu: a GMenu of application actions with Ctrl accelerators,
// rebuilt in the other language when the language changes. Desktops that
// show an application's menu take the model; everywhere the accelerators
// work in the window.
#pragma once

#include <functional>
#include <gtk/gtk.h>
#include <string>

namespace kiv {

class Hauptmenue {
public:
    // `ausfuehren` receives the action's name ("neuLaden", "vollbild" ...).
    Hauptmenue(GtkApplication* anwendung, std::function<void(const std::string&)> ausfuehren);
    ~Hauptmenue();
    Hauptmenue(const Hauptmenue&) = delete;
    Hauptmenue& operator=(const Hauptmenue&) = delete;

    void bauen(bool englisch);

private:
    GtkApplication* anwendung_;
    std::function<void(const std::string&)> ausfuehren_;
    std::vector<std::string> aktionen_;
};

} // namespace kiv

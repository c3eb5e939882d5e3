#include "background/hintergrund.h"

#include "app/app.h"
#include "net/serverapp.h"

namespace kiv {

std::string Hintergrund::api() {
    auto api = app_.einstellungen().text("apiBasis");
    return api.empty() ? app_.einstellungen().text("adresse") + "/api" : api;
}

std::optional<std::string> Hintergrund::kennung() {
    auto& zugang = app_.zugang();
    auto benutzer = zugang.text("benutzer");
    auto passwort = zugang.text("appPasswort");
    if (benutzer.empty() || passwort.empty()) return std::nullopt;
    if (zugang.text("instanz") != app_.einstellungen().text("instanz")) return std::nullopt;
    return basicAnmeldung(benutzer, passwort);
}

} // namespace kiv

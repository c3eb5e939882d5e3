#include "net/serverapp.h"

#include "base/gobj.h"

namespace kiv {

std::string basicAnmeldung(const std::string& login, const std::string& passwort) {
    std::string paar = login + ":" + passwort;
    auto text = gText(g_base64_encode(reinterpret_cast<const guchar*>(paar.data()), paar.size()));
    return "Basic " + std::string(text.get());
}

ServerApp::ServerApp(Netz& netz, std::string api, const std::string& login,
                     const std::string& passwort)
    : netz_(netz), api_(std::move(api)), kopf_{{"Authorization", basicAnmeldung(login, passwort)}} {
}

Aufgabe<Antwort> ServerApp::einmalAnmelden() {
    return netz_.anfrage(api_ + "/sitzung/einmal", "POST", std::nullopt, std::nullopt, kopf_, 10.0);
}

Aufgabe<Antwort> ServerApp::backups() {
    return netz_.anfrage(api_ + "/backups", "GET", std::nullopt, std::nullopt, kopf_, 30.0);
}

// The id comes from the server's list; escaped, it stays one path segment
// whatever it contains ("..", "/", "?").
std::string ServerApp::backupAdresse(const std::string& id) const {
    return api_ + "/backups/" + prozentKodieren(id) + "/laden";
}

Aufgabe<Antwort> ServerApp::abgeholt(const std::string& id, const std::string& geraet,
                                     const std::string& pfad) {
    return netz_.anfrage(api_ + "/backups/" + prozentKodieren(id) + "/abgeholt", "POST",
                         Json{{"geraet", geraet}, {"pfad", pfad}}, std::nullopt, kopf_, 10.0);
}

Aufgabe<Antwort> ServerApp::benachrichtigungen(std::int64_t seit) {
    return netz_.anfrage(api_ + "/benachrichtigungen?seit=" + std::to_string(seit), "GET",
                         std::nullopt, std::nullopt, kopf_, 10.0);
}

} // namespace kiv

/*
 * Builds every request to the cloud's server app from one API base and one Authorization header,
 * both fixed at construction, and hands it to Netz, returning Netz's pending task unanswered. Each
 * endpoint has an address method that only derives the URL and a request method that sends to it,
 * so the address can be computed without a request. The login-and-password constructor turns the
 * pair into a Basic header and delegates to the other. Every request passes `kopf_` unchanged;
 * bodies exist only for "abgeholt".
 */
#include "net/serverapp.h"

#include "background/backups_kern.h"
#include "base/gobj.h"
#include "net/formular.h"

namespace kiv {

std::string basicAnmeldung(const std::string& login, const std::string& passwort) {
    std::string paar = login + ":" + passwort;
    // g_base64_encode returns newly allocated text, wrapped before it is copied into the result.
    // Example: "a" and "b" give "a:b", then "YTpi", so the result is "Basic YTpi".
    auto text = gText(g_base64_encode(reinterpret_cast<const guchar*>(paar.data()), paar.size()));
    return "Basic " + std::string(text.get());
}

ServerApp::ServerApp(Netz& netz, std::string api, std::string kennung)
    : netz_(netz), api_(std::move(api)), kopf_{{"Authorization", std::move(kennung)}} {}

ServerApp::ServerApp(Netz& netz, std::string api, const std::string& login,
                     const std::string& passwort)
    : ServerApp(netz, std::move(api), basicAnmeldung(login, passwort)) {}

Aufgabe<Antwort> ServerApp::einmalAnmelden() {
    return netz_.anfrage(apiAdresse(api_, "/sitzung/einmal"), "POST", std::nullopt, std::nullopt,
                         kopf_, 10.0);
}

std::string ServerApp::backupsAdresse() const {
    return apiAdresse(api_, "/backups");
}

Aufgabe<Antwort> ServerApp::backups() {
    return netz_.anfrage(backupsAdresse(), "GET", std::nullopt, std::nullopt, kopf_, 30.0);
}

// The id comes from the server's list; escaped, it stays one path segment
// whatever it contains ("..", "/", "?").
std::string ServerApp::backupAdresse(const std::string& id) const {
    return kiv::backupAdresse(api_, id, "laden");
}

Aufgabe<Download> ServerApp::laden(const std::string& id, std::string ziel,
                                   std::function<void(std::span<const std::uint8_t>)> stueck) {
    // The download goes through Netz::laden rather than anfrage, writing into `ziel` and passing
    // each received chunk to `stueck`, which may be empty.
    return netz_.laden(backupAdresse(id), kopf_, std::move(ziel), std::move(stueck), 60.0);
}

std::string ServerApp::abgeholtAdresse(const std::string& id) const {
    return kiv::backupAdresse(api_, id, "abgeholt");
}

Aufgabe<Antwort> ServerApp::abgeholt(const std::string& id, const std::string& geraet,
                                     const std::string& pfad) {
    // The device and path travel as a JSON body; the fourth argument stays empty as in the other
    // calls.
    return netz_.anfrage(abgeholtAdresse(id), "POST", Json{{"geraet", geraet}, {"pfad", pfad}},
                         std::nullopt, kopf_, 10.0);
}

std::string ServerApp::benachrichtigungenAdresse(std::int64_t seit) const {
    // The cursor becomes query text: seit 42 gives "seit=42".
    return apiAdresse(api_, "/benachrichtigungen", "seit=" + std::to_string(seit));
}

Aufgabe<Antwort> ServerApp::benachrichtigungen(std::int64_t seit) {
    return netz_.anfrage(benachrichtigungenAdresse(seit), "GET", std::nullopt, std::nullopt, kopf_,
                         10.0);
}

} // namespace kiv

// The sign-in's server answers: the login flow's start and poll answers and
// the single-use sign-in link. The addresses in them are loaded by the cloud
// view or polled with the flow's token, so whatever a server sends, only an
// http(s) address that a web view reads as we do may come out, and a member
// of the wrong type must count as absent rather than as some text.
#include "clouds/liste.h"
#include "versprechen.h"

#include <string>
#include <string_view>

namespace {

using kiv::Json;

const Json* mitglied(const Json& objekt, const char* schluessel) {
    if (!objekt.is_object()) return nullptr;
    auto wert = objekt.find(schluessel);
    return wert == objekt.end() ? nullptr : &*wert;
}

bool istText(const Json* wert) {
    return wert && wert->is_string();
}

void flowPruefen(std::string_view koerper) {
    VERSPROCHEN(!kiv::flowLesen(401, koerper));
    const auto flow = kiv::flowLesen(200, koerper);
    const auto objekt = kiv::jsonObjekt(koerper);
    const Json* poll = objekt ? mitglied(*objekt, "poll") : nullptr;
    const Json* token = poll ? mitglied(*poll, "token") : nullptr;
    const Json* endpunkt = poll ? mitglied(*poll, "endpoint") : nullptr;
    const Json* login = objekt ? mitglied(*objekt, "login") : nullptr;
    if (!istText(token) || !istText(endpunkt) || !istText(login)) {
        VERSPROCHEN(!flow);
        return;
    }
    if (!flow) return;
    VERSPROCHEN(flow->token == token->get<std::string>());
    VERSPROCHEN(flow->endpunkt == endpunkt->get<std::string>());
    VERSPROCHEN(flow->login == login->get<std::string>());
    VERSPROCHEN(kivfuzz::ladbareAdresse(flow->endpunkt));
    VERSPROCHEN(kivfuzz::ladbareAdresse(flow->login));
}

void pollPruefen(std::string_view koerper) {
    VERSPROCHEN(!kiv::pollLesen(404, koerper));
    const auto zugang = kiv::pollLesen(200, koerper);
    const auto objekt = kiv::jsonObjekt(koerper);
    const Json* benutzer = objekt ? mitglied(*objekt, "loginName") : nullptr;
    const Json* passwort = objekt ? mitglied(*objekt, "appPassword") : nullptr;
    VERSPROCHEN(zugang.has_value() == (istText(benutzer) && istText(passwort)));
    if (!zugang) return;
    VERSPROCHEN(zugang->benutzer == benutzer->get<std::string>());
    VERSPROCHEN(zugang->passwort == passwort->get<std::string>());
    const Json* server = mitglied(*objekt, "server");
    VERSPROCHEN(zugang->server.has_value() == istText(server));
    if (zugang->server) VERSPROCHEN(*zugang->server == server->get<std::string>());
}

void einmalPruefen(std::string_view koerper) {
    VERSPROCHEN(!kiv::einmalUrlLesen(500, koerper));
    const auto url = kiv::einmalUrlLesen(200, koerper);
    const auto objekt = kiv::jsonObjekt(koerper);
    const Json* wert = objekt ? mitglied(*objekt, "url") : nullptr;
    if (!istText(wert)) {
        VERSPROCHEN(!url);
        return;
    }
    if (!url) return;
    VERSPROCHEN(*url == wert->get<std::string>());
    VERSPROCHEN(kivfuzz::ladbareAdresse(*url));
}

void allePruefen(std::string_view koerper) {
    flowPruefen(koerper);
    pollPruefen(koerper);
    einmalPruefen(koerper);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using kivfuzz::eingesetzt;
    const auto bytes = kivfuzz::alsText(daten, groesse);
    allePruefen(bytes);
    if (kiv::istWebAdresse(bytes)) VERSPROCHEN(kivfuzz::ladbareAdresse(bytes));

    // The bytes as every address and text the answers carry.
    const auto text = kivfuzz::textWert(bytes);
    flowPruefen(R"({"poll":{"token":)" + text + R"(,"endpoint":)" + text + R"(},"login":)" + text +
                "}");
    pollPruefen(R"({"server":)" + text + R"(,"loginName":)" + text + R"(,"appPassword":)" + text +
                "}");
    einmalPruefen(R"({"url":)" + text + "}");

    // The bytes as one member's value, of whatever type they spell.
    flowPruefen(eingesetzt(R"({"poll":{"token":)", bytes,
                           R"(,"endpoint":"https://cloud.example/login/v2/poll"},)"
                           R"("login":"https://cloud.example/login/v2/flow/x"})"));
    pollPruefen(eingesetzt(R"({"server":"https://cloud.example","loginName":)", bytes,
                           R"(,"appPassword":"geheim"})"));
    einmalPruefen(eingesetzt(R"({"url":)", bytes, "}"));
    return 0;
}

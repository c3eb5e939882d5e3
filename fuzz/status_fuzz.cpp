// The address check's status answers: the server app's status object and
// Nextcloud's status.php. Whatever a server answers, the check must judge it
// the way its header says, hand the interface texts and three addresses it
// can load, and never let a server on https move the sign-in or the app
// password to http.
#include "net/pruefung.h"
#include "versprechen.h"

#include <array>
#include <string>
#include <string_view>

namespace {

using kiv::Json;
using kivfuzz::beginntOhneFall;

bool istRuredStatus(const Json& objekt) {
    auto produkt = objekt.find("produkt");
    if (produkt == objekt.end() || !produkt->is_string() || *produkt != "kiv-cloud") return false;
    auto api = objekt.find("api");
    return api != objekt.end() && api->is_number() && api->get<double>() > 0;
}

bool istNextcloudStatus(const Json& objekt) {
    return objekt.contains("productname") ||
           (objekt.contains("installed") && objekt.contains("versionstring"));
}

// A member of another type counts as absent, so the interface gets the
// fallback and never the number or object the server sent.
Json textOder(const Json& status, const char* schluessel, const std::string& sonst) {
    auto wert = status.find(schluessel);
    return wert != status.end() && wert->is_string() ? *wert : Json(sonst);
}

void ergebnisPruefen(const Json& status, const std::string& basisText, const std::string& api) {
    auto antwort =
        kiv::pruefErgebnis(basisText, "cloud.example", kiv::ergebnis::Rured{status, api});
    VERSPROCHEN(antwort["ok"] == true);
    VERSPROCHEN(antwort["name"] == textOder(status, "name", "KIV Rured"));
    VERSPROCHEN(antwort["version"] == textOder(status, "version", ""));
    VERSPROCHEN(antwort["instanz"] == textOder(status, "instanz", ""));
    auto eingerichtet = status.find("eingerichtet");
    bool erwartet =
        eingerichtet == status.end() || !eingerichtet->is_boolean() || eingerichtet->get<bool>();
    VERSPROCHEN(antwort["eingerichtet"] == erwartet);
    VERSPROCHEN(antwort.contains("unverschluesselt") == basisText.starts_with("http://"));

    struct Adresse {
        const char* antwort;
        const char* status;
        const char* vorgabe;
    };
    for (auto [feld, schluessel, ende] :
         std::array<Adresse, 3>{{{"login", "login", "/login"},
                                 {"loginFlow", "login_flow", "/login/v2"},
                                 {"apiBasis", "api_basis", "/api"}}}) {
        VERSPROCHEN(antwort[feld].is_string());
        const auto adresse = antwort[feld].get<std::string>();
        VERSPROCHEN(kivfuzz::ladbareAdresse(adresse));
        if (beginntOhneFall(api, "https://")) VERSPROCHEN(beginntOhneFall(adresse, "https://"));
        auto wert = status.find(schluessel);
        if (wert == status.end() || !wert->is_string())
            VERSPROCHEN(adresse == api + ende);
        else
            VERSPROCHEN(adresse == wert->get<std::string>() || adresse == api + ende);
    }
    // The interface receives the object as script source; "null" would be
    // an answer it cannot show.
    VERSPROCHEN(kiv::jsonText(antwort) != "null");
}

void statusLesen(std::string_view koerper) {
    const auto objekt = kiv::jsonObjekt(koerper);
    const auto status = kiv::ruredStatus(200, koerper);
    VERSPROCHEN(status.has_value() == (objekt && istRuredStatus(*objekt)));
    VERSPROCHEN(!kiv::ruredStatus(404, koerper));
    VERSPROCHEN(kiv::nextcloudStatus(200, koerper) == (objekt && istNextcloudStatus(*objekt)));
    VERSPROCHEN(!kiv::nextcloudStatus(503, koerper));
    if (!status) return;
    VERSPROCHEN(*status == *objekt);
    ergebnisPruefen(*status, "https://cloud.example", "https://cloud.example");
    ergebnisPruefen(*status, "https://cloud.example/rured",
                    "https://cloud.example/rured/index.php");
    ergebnisPruefen(*status, "http://cloud.example:8080", "http://cloud.example:8080");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const auto bytes = kivfuzz::alsText(daten, groesse);
    statusLesen(bytes);

    // Any object the bytes hold, made the server app's status: the fuzzer
    // then spends its time on the members the check hands on.
    if (auto objekt = kiv::jsonObjekt(bytes)) {
        (*objekt)["produkt"] = "kiv-cloud";
        if (!objekt->contains("api")) (*objekt)["api"] = 1;
        statusLesen(objekt->dump());
    }

    // The bytes as the addresses the server names.
    const auto text = kivfuzz::textWert(bytes);
    statusLesen(R"({"produkt":"kiv-cloud","api":1,"name":"Rured","login":)" + text +
                R"(,"login_flow":)" + text + R"(,"api_basis":)" + text + "}");
    return 0;
}

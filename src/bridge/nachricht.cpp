/*
 * Turns a message body into an Anfrage and builds the replies and script calls that go back,
 * placing values in scripts only through jsonText; window messages from the cloud page are read
 * and their sender host checked here.
 */
#include "bridge/nachricht.h"

namespace kiv {

std::optional<Anfrage> anfrageLesen(std::string_view text) {
    auto objekt = jsonObjekt(text);
    if (!objekt) return std::nullopt;
    auto id = alsGanzzahl(*objekt, "id");
    auto befehl = alsText(*objekt, "m");
    if (!id || !befehl) return std::nullopt;
    const Json* daten = alsObjekt(*objekt, "p");
    // Any other key of the request is ignored.
    return Anfrage{*id, std::move(*befehl), daten ? *daten : Json::object()};
}

Json erfolgsAntwort(std::int64_t id, const std::optional<Json>& ergebnis) {
    // A null result is sent as JSON null.
    return {{"id", id}, {"ok", true}, {"d", ergebnis.value_or(Json())}};
}

Json fehlerAntwort(std::int64_t id, const std::string& fehler) {
    return {{"id", id}, {"ok", false}, {"fehler", fehler}};
}

std::string antwortSkript(const Json& antwort) {
    return "window.kivAntwort && window.kivAntwort(" + jsonText(antwort) + ")";
}

std::string ereignisSkript(std::string_view name, const std::optional<Json>& daten) {
    return "window.kivEreignis && window.kivEreignis(" + jsonText(Json(std::string(name))) + "," +
           jsonText(daten) + ")";
}

std::string fensterZustandSkript(const Json& zustand) {
    return "window.kivFenster && window.kivFenster(" + jsonText(zustand) + ")";
}

std::optional<std::string> fensterAktion(const Json& nachricht) {
    // An absent or non-text "kiv" never equals "fenster".
    if (alsText(nachricht, "kiv") != "fenster") return std::nullopt;
    // A text "m" wins; otherwise "befehl" decides, and its absence means no action.
    if (auto m = alsText(nachricht, "m")) return m;
    return alsText(nachricht, "befehl");
}

bool fensterAbsenderZulaessig(std::string_view absenderHost, std::string_view ruredHost) {
    // An IPv6 host comes from the page with brackets ("[::1]").
    if (absenderHost.size() > 2 && absenderHost.front() == '[' && absenderHost.back() == ']')
        absenderHost = absenderHost.substr(1, absenderHost.size() - 2);
    return !ruredHost.empty() && absenderHost == ruredHost;
}

} // namespace kiv

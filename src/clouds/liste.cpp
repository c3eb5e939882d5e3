#include "clouds/liste.h"

#include "app/einstellungen.h"
#include "base/text.h"
#include "net/pruefung.h"

#include <array>

namespace kiv {

namespace {

constexpr std::string_view leerraum = " \t\n\r\v\f";

bool istFolgebyte(char c) {
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

bool hatLeerOderSteuerzeichen(std::string_view text) {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) return true;
    }
    return false;
}

std::optional<std::string> webAdresse(const Json& objekt, std::string_view schluessel) {
    auto wert = alsText(objekt, schluessel);
    if (!wert || !istWebAdresse(*wert)) return std::nullopt;
    return wert;
}

} // namespace

Json ruredListeLesen(const std::optional<Json>& wert) {
    if (!wert || !wert->is_array()) return Json::array();
    for (const Json& eintrag : *wert)
        if (!eintrag.is_object()) return Json::array();
    return *wert;
}

std::string ruredIdAusUuid(std::string_view uuid) {
    std::string id;
    for (char c : uuid) {
        if (c == '-') continue;
        if (id.size() == 12) break;
        id += klein(c);
    }
    return id;
}

Json ruredEintrag(const std::string& id, const Json& einstellungen) {
    Json eintrag = {{"id", id}};
    for (auto feld : schluessel::ruredFelder)
        eintrag[std::string(feld)] = alsText(einstellungen, feld).value_or("");
    return eintrag;
}

Json ruredEintragSetzen(Json liste, const Json& eintrag) {
    if (!liste.is_array()) liste = Json::array();
    auto id = alsText(eintrag, "id");
    if (auto stelle = id ? ruredFinden(liste, *id) : std::nullopt)
        liste[*stelle] = eintrag;
    else
        liste.push_back(eintrag);
    return liste;
}

Json cloudsOeffentlich(const Json& liste, const Json& zugaenge) {
    Json oeffentlich = Json::array();
    if (!liste.is_array()) return oeffentlich;
    static const Json keinZugang = Json::object();
    for (const Json& eintrag : liste) {
        auto id = alsText(eintrag, "id");
        const Json* zugang = id ? alsObjekt(zugaenge, *id) : nullptr;
        if (!zugang) zugang = &keinZugang;
        // Built member by member from a fixed set, so that nothing of the
        // credential record but the user name reaches the interface: the
        // app password stays on the native side.
        oeffentlich.push_back({
            {"id", id.value_or("")},
            {"name", alsText(eintrag, "ruredName").value_or("KIV Rured")},
            {"adresse", alsText(eintrag, "adresse").value_or("")},
            {"benutzer", alsText(*zugang, "benutzer").value_or("")},
            {"gekoppelt", !alsText(*zugang, "appPasswort").value_or("").empty()},
        });
    }
    return oeffentlich;
}

std::optional<std::size_t> ruredFinden(const Json& liste, std::string_view id) {
    if (!liste.is_array()) return std::nullopt;
    for (std::size_t i = 0; i < liste.size(); ++i)
        if (alsText(liste[i], "id") == id) return i;
    return std::nullopt;
}

std::optional<Flow> flowLesen(int status, std::string_view koerper) {
    if (status != 200) return std::nullopt;
    auto objekt = jsonObjekt(koerper);
    if (!objekt) return std::nullopt;
    const Json* poll = alsObjekt(*objekt, "poll");
    if (!poll) return std::nullopt;
    auto token = alsText(*poll, "token");
    auto endpunkt = webAdresse(*poll, "endpoint");
    auto login = webAdresse(*objekt, "login");
    if (!token || !endpunkt || !login) return std::nullopt;
    return Flow{*token, *endpunkt, *login};
}

std::optional<FlowZugang> pollLesen(int status, std::string_view koerper) {
    if (status != 200) return std::nullopt;
    auto objekt = jsonObjekt(koerper);
    if (!objekt) return std::nullopt;
    auto benutzer = alsText(*objekt, "loginName");
    auto passwort = alsText(*objekt, "appPassword");
    if (!benutzer || !passwort) return std::nullopt;
    return FlowZugang{*benutzer, *passwort, alsText(*objekt, "server")};
}

std::optional<std::string> einmalUrlLesen(int status, std::string_view koerper) {
    if (status != 200) return std::nullopt;
    auto objekt = jsonObjekt(koerper);
    if (!objekt) return std::nullopt;
    return webAdresse(*objekt, "url");
}

// The server's answers name pages that the cloud view loads. A
// "javascript:" address would run in the page then shown, a "file:" or
// custom-scheme address would reach local files or the interface's own
// scheme; only absolute http(s) addresses with a host may pass. White
// space is refused here because `basis` would trim it and so accept text
// that the web view reads differently.
bool istWebAdresse(std::string_view text) {
    if (text.find("://") == std::string_view::npos || hatLeerOderSteuerzeichen(text)) return false;
    auto gelesen = basis(text);
    return gelesen && !gelesen->httpsAngenommen;
}

std::string nameKuerzen(std::string_view text, std::size_t hoechstens) {
    auto anfang = text.find_first_not_of(leerraum);
    if (anfang == std::string_view::npos || hoechstens == 0) return {};
    text = text.substr(anfang, text.find_last_not_of(leerraum) - anfang + 1);
    // Counted by lead bytes, so the cut falls before the first byte of the
    // character that no longer fits and never inside one.
    std::size_t zeichen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (istFolgebyte(text[i])) continue;
        if (zeichen == hoechstens) return std::string(text.substr(0, i));
        ++zeichen;
    }
    return std::string(text);
}

bool websiteDatenGehoeren(std::string_view host, std::string_view name) {
    // Host names are case-insensitive; the data store's names need not be
    // spelled like the settings' host.
    auto h = kleinText(host);
    auto n = kleinText(name);
    return h.ends_with(n) || n.ends_with(h);
}

} // namespace kiv

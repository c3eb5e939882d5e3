// The backup list from the server and the index of fetched backups on disk.
// Whatever the list holds, the run must pick exactly the entries it has not
// fetched yet, send each id back as one path segment of the server app's
// address (never another path, where the request would carry the
// credentials), and expect only a checksum that can be compared. The file
// names are fuzz-inhaltsangabe's part.
#include "background/backups_kern.h"
#include "background/backupstatus_kern.h"
#include "background/text_kern.h"
#include "versprechen.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace {

using kiv::Json;

constexpr std::time_t jetzt = 1714555800;

bool istArrayVonObjekten(const Json& wert) {
    if (!wert.is_array()) return false;
    for (const Json& eintrag : wert)
        if (!eintrag.is_object()) return false;
    return true;
}

int hexWert(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The id must come back unchanged from the one segment between
// "/backups/" and "/laden", with nothing in it that ends a segment or the
// path, and never a segment that a client or server would resolve away.
void adressePruefen(const std::string& id) {
    const std::string api = "https://cloud.example/apps/kiv/api";
    const std::string vorn = api + "/backups/", hinten = "/laden";
    const auto adresse = kiv::backupAdresse(api, id, "laden");
    VERSPROCHEN(adresse.starts_with(vorn) && adresse.ends_with(hinten));
    const auto segment =
        std::string_view(adresse).substr(vorn.size(), adresse.size() - vorn.size() - hinten.size());
    VERSPROCHEN(segment != "." && segment != "..");
    constexpr std::string_view frei = "-._~!$&'()*+,;=:@";
    std::string zurueck;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        char c = segment[i];
        bool buchstabe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (buchstabe || frei.find(c) != std::string_view::npos) {
            zurueck += c;
            continue;
        }
        VERSPROCHEN(c == '%' && i + 2 < segment.size());
        int hoch = hexWert(segment[i + 1]), tief = hexWert(segment[i + 2]);
        VERSPROCHEN(hoch >= 0 && tief >= 0);
        zurueck += static_cast<char>(hoch * 16 + tief);
        i += 2;
    }
    VERSPROCHEN(zurueck == id);
}

void idPruefen(const Json& eintrag, const std::optional<std::string>& id) {
    auto wert = eintrag.find("id");
    if (wert == eintrag.end() || !(wert->is_string() || wert->is_number())) {
        VERSPROCHEN(!id);
        return;
    }
    VERSPROCHEN(id.has_value());
    if (wert->is_string()) {
        VERSPROCHEN(*id == wert->get<std::string>());
    } else if (wert->is_number_unsigned()) {
        VERSPROCHEN(*id == std::to_string(wert->get<std::uint64_t>()));
    } else if (wert->is_number_integer()) {
        VERSPROCHEN(*id == std::to_string(wert->get<std::int64_t>()));
    } else {
        // Read back, the text must be the same double, or two lists that
        // spell one number differently would fetch it twice.
        double zurueck = 0;
        auto [ende, fehler] = std::from_chars(id->data(), id->data() + id->size(), zurueck);
        VERSPROCHEN(fehler == std::errc{} && ende == id->data() + id->size());
        VERSPROCHEN(zurueck == wert->get<double>());
    }
}

void pruefsummePruefen(const Json& eintrag) {
    const auto summe = kiv::erwartetePruefsumme(eintrag);
    auto wert = eintrag.find("pruefsumme");
    if (wert == eintrag.end() || !wert->is_string()) VERSPROCHEN(!summe);
    if (!summe) return;
    VERSPROCHEN(kiv::zeichenZahl(*summe) == 64);
    std::string gross;
    for (char c : *summe) {
        VERSPROCHEN(!(c >= 'A' && c <= 'Z'));
        gross += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    VERSPROCHEN(kiv::pruefsummeStimmt(*summe, gross));
}

// One run over the list against the index, then the index as the run
// leaves it: what was fetched is never new again.
void laufPruefen(const Json& liste, const Json& index) {
    const Json geholt = kiv::geholtLesen(index);
    VERSPROCHEN(geholt.is_object());
    if (const Json* imIndex = index.is_object() ? &index : nullptr;
        imIndex && imIndex->contains("geholt") && (*imIndex)["geholt"].is_object())
        VERSPROCHEN(geholt == (*imIndex)["geholt"]);
    else
        VERSPROCHEN(geholt.empty());

    const auto neue = kiv::neueBackups(liste, geholt);
    std::size_t naechstes = 0;
    Json danach = geholt;
    for (const Json& eintrag : liste) {
        const auto id = kiv::backupId(eintrag);
        idPruefen(eintrag, id);
        pruefsummePruefen(eintrag);
        if (!id || geholt.contains(*id)) continue;
        VERSPROCHEN(naechstes < neue.size());
        VERSPROCHEN(neue[naechstes].id == *id && neue[naechstes].eintrag == eintrag);
        ++naechstes;
        adressePruefen(*id);
        auto eintragImIndex = kiv::indexEintrag("/ziel/datei.kivbackup", jetzt, eintrag);
        VERSPROCHEN(eintragImIndex["groesse"] ==
                    (eintrag.contains("groesse") ? eintrag["groesse"] : Json(nullptr)));
        danach = kiv::geholtSetzen(std::move(danach), *id, std::move(eintragImIndex));
    }
    VERSPROCHEN(naechstes == neue.size());
    VERSPROCHEN(kiv::neueBackups(liste, danach).empty());

    const auto status =
        kiv::statusEintrag(kiv::backupstatus::ok(neue.size()), jetzt, Json{{"geholt", danach}});
    VERSPROCHEN(status["anzahl"] == danach.size());
}

void listePruefen(std::string_view koerper, const Json& index) {
    VERSPROCHEN(!kiv::backupListeLesen(502, koerper));
    const auto liste = kiv::backupListeLesen(200, koerper);
    const auto objekt = kiv::jsonObjekt(koerper);
    VERSPROCHEN(liste.has_value() == objekt.has_value());
    if (!liste) return;
    VERSPROCHEN(istArrayVonObjekten(*liste));
    if (objekt->contains("liste") && istArrayVonObjekten((*objekt)["liste"]))
        VERSPROCHEN(*liste == (*objekt)["liste"]);
    else
        VERSPROCHEN(liste->empty());
    laufPruefen(*liste, index);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using kivfuzz::eingesetzt;
    const auto bytes = kivfuzz::alsText(daten, groesse);
    static const Json index = {
        {"geholt", {{"7", {{"datei", "/ziel/a.kivbackup"}}}, {"b1", nullptr}}}};
    listePruefen(bytes, index);

    // The bytes as the index document, with ids it may or may not name.
    static const Json liste = Json::parse(R"([{"id":7},{"id":"7"},{"id":7.0},{"id":"b1"},{"id":""},
        {"id":"..","pruefsumme":"SHA256:"},{"id":1e300},{"id":0.1}])");
    const auto indexDokument = kiv::jsonObjekt(bytes);
    laufPruefen(liste, indexDokument.value_or(Json::object()));
    VERSPROCHEN(kiv::statusEintrag(kiv::backupstatus::laeuft(), jetzt,
                                   indexDokument.value_or(Json::object()))["anzahl"] ==
                kiv::geholtLesen(indexDokument.value_or(Json::object())).size());

    // The bytes as the list's entries, as one entry's id of any type, and
    // as the texts of an entry.
    listePruefen(eingesetzt(R"({"liste":[)", bytes, "]}"), index);
    listePruefen(eingesetzt(R"({"liste":[{"art":"voll","zeit":1714555800,"id":)", bytes,
                            R"(,"groesse":1048576}]})"),
                 index);
    const auto text = kivfuzz::textWert(bytes);
    listePruefen(R"({"liste":[{"id":)" + text + R"(,"pruefsumme":)" + text + "}]}", index);
    return 0;
}

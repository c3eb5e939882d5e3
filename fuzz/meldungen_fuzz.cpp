// The notification poll's answer and what becomes of its entries. Whatever
// the server sends, the mark that is stored decides which notifications the
// next poll returns, the shown entries are the newest few, and a clicked
// link opens in the cloud view only when a web view reads it as a page of
// the cloud itself.
#include "background/meldungen_kern.h"
#include "background/text_kern.h"
#include "versprechen.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace {

using kiv::Json;

bool istArrayVonObjekten(const Json& wert) {
    if (!wert.is_array()) return false;
    for (const Json& eintrag : wert)
        if (!eintrag.is_object()) return false;
    return true;
}

// A number with its fraction cut when the result fits an integer; nothing
// for any other value.
std::optional<std::int64_t> ganzeZahl(const Json& objekt, const char* schluessel) {
    auto wert = objekt.find(schluessel);
    if (wert == objekt.end() || !wert->is_number()) return std::nullopt;
    // Unsigned first: nlohmann counts an unsigned number as an integer too.
    if (wert->is_number_unsigned()) {
        auto zahl = wert->get<std::uint64_t>();
        if (zahl > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(zahl);
    }
    if (wert->is_number_integer()) return wert->get<std::int64_t>();
    double zahl = std::trunc(wert->get<double>());
    if (!(zahl >= -9.2233720368547758e18 && zahl < 9.2233720368547758e18)) return std::nullopt;
    return static_cast<std::int64_t>(zahl);
}

std::string unmaskiert(std::string_view text) {
    constexpr std::array<std::pair<std::string_view, char>, 5> entitaeten = {
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
    std::string aus;
    for (std::size_t i = 0; i < text.size();) {
        bool gefunden = false;
        for (auto [entitaet, zeichen] : entitaeten) {
            if (text.substr(i).starts_with(entitaet)) {
                aus += zeichen;
                i += entitaet.size();
                gefunden = true;
                break;
            }
        }
        VERSPROCHEN(gefunden || text[i] != '&');
        if (!gefunden) aus += text[i++];
    }
    return aus;
}

// The cloud view loads the link only when a browser, too, reads it as an
// http(s) page on the cloud's host and port (an absent port counting as
// 0, the way the header compares them).
void linkPruefen(const std::string& link) {
    for (std::string_view adresse :
         {"https://cloud.example", "https://cloud.example:8443/rured", "http://[::1]:8080"}) {
        const auto ziel = kiv::meldungsLinkZiel(link, adresse);
        if (link.empty()) VERSPROCHEN(!ziel);
        if (!ziel) continue;
        VERSPROCHEN(kivfuzz::ladbareAdresse(*ziel));
        VERSPROCHEN(kiv::gleicheRuredAdresse(*ziel, adresse));
        const auto wolke = kiv::basis(adresse);
        const auto gelesen = kiv::basis(*ziel);
        VERSPROCHEN(gelesen->host == wolke->host);
        VERSPROCHEN(gelesen->port.value_or(0) == wolke->port.value_or(0));
    }
}

void eintragPruefen(const Json& eintrag) {
    const auto mitteilung = kiv::meldungAusEintrag(eintrag, 4711);
    const auto id = ganzeZahl(eintrag, "id");
    VERSPROCHEN(mitteilung.kennung == "kiv-" + std::to_string(id.value_or(4711)));
    auto text = [&](const char* schluessel, std::string_view sonst) {
        auto wert = eintrag.find(schluessel);
        return wert != eintrag.end() && wert->is_string() ? wert->get<std::string>()
                                                          : std::string(sonst);
    };
    VERSPROCHEN(mitteilung.titel == text("titel", "KIV Rured"));
    VERSPROCHEN(mitteilung.text == text("text", ""));
    VERSPROCHEN(mitteilung.link == text("link", ""));
    // A server that renders markup must show the text as it is: no tag,
    // no entity of its own.
    const auto maskiert = kiv::markupMaskiert(mitteilung.text);
    VERSPROCHEN(maskiert.find_first_of("<>\"'") == std::string::npos);
    VERSPROCHEN(unmaskiert(maskiert) == mitteilung.text);
    linkPruefen(*mitteilung.link);
}

void antwortPruefen(std::string_view koerper, bool hatteMarke) {
    VERSPROCHEN(!kiv::meldungenLesen(500, koerper));
    const auto antwort = kiv::meldungenLesen(200, koerper);
    const auto objekt = kiv::jsonObjekt(koerper);
    VERSPROCHEN(antwort.has_value() == objekt.has_value());
    if (!antwort) return;
    VERSPROCHEN(istArrayVonObjekten(antwort->liste));
    if (objekt->contains("liste") && istArrayVonObjekten((*objekt)["liste"]))
        VERSPROCHEN(antwort->liste == (*objekt)["liste"]);
    else
        VERSPROCHEN(antwort->liste.empty());
    VERSPROCHEN(antwort->letzte == ganzeZahl(*objekt, "letzte"));

    // The stored mark: "letzte", else the largest id, else the old mark.
    constexpr std::int64_t seit = 41;
    const auto marke = kiv::neueMarke(*antwort, seit);
    std::optional<std::int64_t> groesste;
    for (const Json& eintrag : antwort->liste)
        if (auto id = ganzeZahl(eintrag, "id"); id && (!groesste || *id > *groesste)) groesste = id;
    VERSPROCHEN(marke == antwort->letzte.value_or(groesste.value_or(seit)));

    const auto gezeigt = kiv::anzuzeigendeMeldungen(*antwort, hatteMarke);
    if (!hatteMarke) {
        VERSPROCHEN(gezeigt.empty());
        return;
    }
    const std::size_t anzahl = antwort->liste.size();
    VERSPROCHEN(gezeigt.size() == std::min<std::size_t>(anzahl, 5));
    for (std::size_t i = 0; i < gezeigt.size(); ++i) {
        VERSPROCHEN(gezeigt[i] == antwort->liste[anzahl - gezeigt.size() + i]);
        eintragPruefen(gezeigt[i]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using kivfuzz::eingesetzt;
    const auto bytes = kivfuzz::alsText(daten, groesse);
    antwortPruefen(bytes, true);
    antwortPruefen(bytes, false);

    // The bytes as the list's entries, as the mark of any type, and as the
    // texts and the link of one entry.
    antwortPruefen(eingesetzt(R"({"liste":[)", bytes, "]}"), true);
    antwortPruefen(eingesetzt(R"({"liste":[{"id":3}],"letzte":)", bytes, "}"), true);
    const auto text = kivfuzz::textWert(bytes);
    antwortPruefen(R"({"liste":[{"id":9,"titel":)" + text + R"(,"text":)" + text + R"(,"link":)" +
                       text + "}]}",
                   true);
    // A link is also taken as it arrives, bytes that are not UTF-8 included.
    linkPruefen(std::string(bytes));
    return 0;
}

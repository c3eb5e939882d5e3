// Documents of any bytes, from a settings file or from the keyring. Storage
// never fails towards its caller: a document is the object its bytes hold or
// starts empty, what is saved reads back as the same object and saves to the
// same text again, credentials an earlier version left in a plain file move
// to the keyring without being lost on the way, and every reader of the
// settings takes a member of the wrong type for an absent one.
#include "background/backups_kern.h"
#include "background/meldungen_kern.h"
#include "bridge/startdaten.h"
#include "clouds/liste.h"
#include "net/vertrauen.h"
#include "shell/fenster_kern.h"
#include "store/speicher.h"
#include "versprechen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

using kiv::Json;

// The keyring, in memory. It can be told to refuse writes, or to answer
// every read as a locked or unreachable keyring does.
class Fach : public kiv::Geheimfach {
public:
    kiv::Fachinhalt inhalt(const std::string& konto) override {
        if (stand != kiv::Fachinhalt::Stand::gelesen) return {stand, {}};
        auto text = texte.find(konto);
        if (text == texte.end()) return {kiv::Fachinhalt::Stand::fehlt, {}};
        return {kiv::Fachinhalt::Stand::gelesen, text->second};
    }
    bool schreiben(const std::string& konto, const std::string& text) override {
        if (verweigert) return false;
        texte[konto] = text;
        return true;
    }
    bool loeschen(const std::string& konto) override {
        if (verweigert) return false;
        texte.erase(konto);
        return true;
    }

    std::map<std::string, std::string> texte;
    bool verweigert = false;
    kiv::Fachinhalt::Stand stand = kiv::Fachinhalt::Stand::gelesen;
};

// Plain files go to a folder of their own, removed when the run ends.
struct Ordner {
    fs::path pfad;

    Ordner() {
        std::string muster = (fs::temp_directory_path() / "kiv-dokument-fuzz-XXXXXX").string();
        if (!::mkdtemp(muster.data())) std::abort();
        pfad = muster;
    }
    ~Ordner() {
        std::error_code fehler;
        fs::remove_all(pfad, fehler);
    }
};

const fs::path& ordner() {
    static const Ordner o;
    return o.pfad;
}

const Json* mitglied(const Json& objekt, const char* schluessel) {
    auto wert = objekt.find(schluessel);
    return wert == objekt.end() ? nullptr : &*wert;
}

std::optional<bool> wahrheit(const Json& objekt, const char* schluessel) {
    const Json* wert = mitglied(objekt, schluessel);
    if (!wert || !wert->is_boolean()) return std::nullopt;
    return wert->get<bool>();
}

bool istArrayVonObjekten(const Json* wert) {
    if (!wert || !wert->is_array()) return false;
    for (const Json& eintrag : *wert)
        if (!eintrag.is_object()) return false;
    return true;
}

// The settings as their readers see them. `zugaenge` is the credential
// document, one record per cloud id.
void einstellungenPruefen(const kiv::Speicher& einstellungen, const Json& zugaenge) {
    const Json& werte = einstellungen.werte();
    for (const auto& [schluessel, wert] : werte.items()) {
        VERSPROCHEN(Json(einstellungen.text(schluessel)) == (wert.is_string() ? wert : Json("")));
        VERSPROCHEN(einstellungen.schalter(schluessel, true) ==
                    (wert.is_boolean() ? wert.get<bool>() : true));
        VERSPROCHEN(einstellungen.schalter(schluessel, false) ==
                    (wert.is_boolean() ? wert.get<bool>() : false));
    }

    // A trust store with one member that is no text is no trust store: a
    // pin must never come from a number or an object.
    const auto vertrauen = kiv::vertrauenslisteLesen(einstellungen.wert("zertifikate"));
    if (const Json* pins = mitglied(werte, "zertifikate"); pins && pins->is_object()) {
        bool alleText = true;
        for (const Json& pin : *pins)
            alleText = alleText && pin.is_string();
        VERSPROCHEN(vertrauen.size() == (alleText ? pins->size() : 0));
        for (const auto& [endpunkt, pin] : vertrauen)
            VERSPROCHEN((*pins)[endpunkt] == Json(pin));
    } else {
        VERSPROCHEN(vertrauen.empty());
    }

    const Json* clouds = mitglied(werte, "clouds");
    const Json liste = kiv::ruredListeLesen(einstellungen.wert("clouds"));
    VERSPROCHEN(liste == (istArrayVonObjekten(clouds) ? *clouds : Json::array()));

    // What the interface sees: never the trust store or the raw list, and
    // of the credentials nothing but the user name and whether there is a
    // password.
    const Json oberflaeche = kiv::einstellungenFuerOberflaeche(werte);
    VERSPROCHEN(!oberflaeche.contains("zertifikate") && !oberflaeche.contains("clouds"));
    VERSPROCHEN(oberflaeche.size() + (clouds != nullptr) + werte.contains("zertifikate") ==
                werte.size());
    const Json oeffentlich = kiv::cloudsOeffentlich(liste, zugaenge);
    VERSPROCHEN(oeffentlich.size() == liste.size());
    for (std::size_t i = 0; i < oeffentlich.size(); ++i) {
        const Json& cloud = oeffentlich[i];
        VERSPROCHEN(cloud.size() == 5);
        for (const char* feld : {"id", "name", "adresse", "benutzer"})
            VERSPROCHEN(cloud.contains(feld) && cloud[feld].is_string());
        VERSPROCHEN(cloud.contains("gekoppelt") && cloud["gekoppelt"].is_boolean());
        const Json* id = mitglied(liste[i], "id");
        const Json* zugang = id && id->is_string() && zugaenge.is_object()
                                 ? mitglied(zugaenge, id->get<std::string>().c_str())
                                 : nullptr;
        const Json* passwort =
            zugang && zugang->is_object() ? mitglied(*zugang, "appPasswort") : nullptr;
        VERSPROCHEN(cloud["gekoppelt"] ==
                    (passwort && passwort->is_string() && !passwort->get<std::string>().empty()));
    }

    const auto marke = kiv::meldungsMarke(werte);
    VERSPROCHEN(marke.vorhanden == werte.contains("letzteMeldung"));
    const Json* letzte = mitglied(werte, "letzteMeldung");
    if (!letzte || !letzte->is_number()) VERSPROCHEN(marke.seit == 0);

    const auto leiste = wahrheit(werte, "menueleiste");
    VERSPROCHEN(kiv::menueleisteAn(werte) == leiste.value_or(true));
    VERSPROCHEN(kiv::fensterBeimStartZeigen(false, werte));
    VERSPROCHEN(kiv::fensterBeimStartZeigen(true, werte) ==
                (wahrheit(werte, "fensterBeimAnmelden").value_or(false) || !leiste.value_or(true)));
    if (auto farbe = kiv::farbe(einstellungen.text("hgFarbe"))) {
        for (double kanal : {farbe->rot, farbe->gruen, farbe->blau})
            VERSPROCHEN(kanal >= 0 && kanal <= 1);
    }

    // The same bytes as the index of fetched backups.
    const Json geholt = kiv::geholtLesen(werte);
    const Json* imIndex = mitglied(werte, "geholt");
    VERSPROCHEN(geholt == (imIndex && imIndex->is_object() ? *imIndex : Json::object()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    using Stand = kiv::Fachinhalt::Stand;
    const auto bytes = kivfuzz::alsText(daten, groesse);
    const auto objekt = kiv::jsonObjekt(bytes);
    const Json erwartet = objekt.value_or(Json::object());
    const fs::path datei = ordner() / "zugaenge.json";
    const std::string konto = datei.filename().string();

    // From the keyring.
    Fach fach;
    fach.texte[konto] = std::string(bytes);
    std::string gespeichert;
    {
        kiv::Speicher dokument(datei, &fach);
        VERSPROCHEN(dokument.werte().is_object());
        VERSPROCHEN(dokument.werte() == erwartet);
        VERSPROCHEN(!dokument.ausKlartext());
        einstellungenPruefen(dokument, dokument.werte());
        VERSPROCHEN(dokument.speichern());
        gespeichert = fach.texte[konto];
    }
    // Saved, read again and saved once more: the same object and the same
    // text, so nothing is lost or reordered from one start to the next.
    {
        kiv::Speicher wieder(datei, &fach);
        VERSPROCHEN(wieder.werte() == erwartet);
        VERSPROCHEN(wieder.speichern());
        VERSPROCHEN(fach.texte[konto] == gespeichert);
    }

    // From a plain file: as a settings document, and as the credentials an
    // earlier version left there. While the keyring is locked or cannot be
    // reached, or refuses the write, the file must stay, or the credentials
    // would be gone; the first save that succeeds moves them and removes it.
    std::ofstream(datei, std::ios::binary | std::ios::trunc) << bytes;
    VERSPROCHEN(kiv::Speicher(datei).werte() == erwartet);
    for (auto stand : {Stand::gesperrt, Stand::unerreichbar}) {
        Fach zu;
        zu.stand = stand;
        kiv::Speicher dokument(datei, &zu);
        VERSPROCHEN(!dokument.lesbar());
        VERSPROCHEN(!dokument.speichern() && !dokument.loeschen());
        VERSPROCHEN(fs::exists(datei));
    }
    {
        Fach leer;
        leer.verweigert = true;
        kiv::Speicher alt(datei, &leer);
        VERSPROCHEN(alt.ausKlartext());
        VERSPROCHEN(alt.werte() == erwartet);
        VERSPROCHEN(!alt.speichern());
        VERSPROCHEN(fs::exists(datei));
        leer.verweigert = false;
        VERSPROCHEN(alt.speichern());
        VERSPROCHEN(!fs::exists(datei));
        VERSPROCHEN(leer.texte[konto] == gespeichert);
    }

    // The bytes as one cloud's credential record.
    Fach zweites;
    zweites.texte["einstellungen.json"] = kivfuzz::eingesetzt(
        R"({"clouds":[{"id":"a1b2c3d4e5f6","adresse":"https://cloud.example"}],"a1b2c3d4e5f6":)",
        bytes, "}");
    kiv::Speicher einstellungen(ordner() / "einstellungen.json", &zweites);
    einstellungenPruefen(einstellungen, einstellungen.werte());
    return 0;
}

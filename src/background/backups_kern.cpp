#include "background/backups_kern.h"

#include "background/text_kern.h"
#include "base/text.h"
#include "clouds/liste.h"
#include "net/formular.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace kiv {

namespace {

constexpr std::string_view leerraum = " \t";

// Every occurrence of the characters in `zeichen` replaced by "_".
std::string ersetzt(std::string text, std::string_view zeichen) {
    for (char& c : text)
        if (zeichen.find(c) != std::string_view::npos) c = '_';
    return text;
}

// A server-given part of a file name with everything that could make it a
// path replaced: "/" and "\" separate paths (the second for any tool that
// reads Windows paths), NUL ends the name for the kernel, ":" is replaced as
// for every other name.
std::string namensTeil(std::string_view teil) {
    using namespace std::string_view_literals;
    return ersetzt(std::string(teil), "/\\:\0"sv);
}

std::string pfadVerbinden(std::string_view ordner, std::string_view name) {
    std::string pfad(ordner);
    if (pfad.empty() || pfad.back() != '/') pfad += '/';
    return pfad + std::string(name);
}

bool istTokenZeichen(char c) {
    static constexpr std::string_view trenner = "()<>@,;:\\\"/[]?={} \t";
    auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f && trenner.find(c) == std::string_view::npos;
}

// Reads the parameters of a Content-Disposition value, one at a time. It is
// lenient where browsers are (an unquoted value runs to the next ";", a
// value without a disposition type is read as a parameter) and stops at a
// quoted string that never ends.
class Parameterleser {
public:
    explicit Parameterleser(std::string_view text) : text_(text) {
        // The disposition type, unless the value starts with a parameter.
        auto ende = text_.find_first_of(";=");
        if (ende == std::string_view::npos)
            pos_ = text_.size();
        else if (text_[ende] == ';')
            pos_ = ende;
    }

    // Name (lower case) and value of the next parameter, or nothing at the
    // end.
    std::optional<std::pair<std::string, std::string>> naechster() {
        while (pos_ < text_.size()) {
            while (pos_ < text_.size() && (text_[pos_] == ';' || istLeer(text_[pos_])))
                ++pos_;
            std::size_t anfang = pos_;
            while (pos_ < text_.size() && istTokenZeichen(text_[pos_]))
                ++pos_;
            std::string name = kleinText(text_.substr(anfang, pos_ - anfang));
            leerUeberspringen();
            if (name.empty() || pos_ >= text_.size() || text_[pos_] != '=') {
                bisSemikolon();
                continue;
            }
            ++pos_;
            leerUeberspringen();
            auto wert = wertLesen();
            if (!wert) return std::nullopt;
            bisSemikolon();
            return std::pair{std::move(name), std::move(*wert)};
        }
        return std::nullopt;
    }

private:
    static bool istLeer(char c) { return leerraum.find(c) != std::string_view::npos; }
    void leerUeberspringen() {
        while (pos_ < text_.size() && istLeer(text_[pos_]))
            ++pos_;
    }
    void bisSemikolon() {
        auto ende = text_.find(';', pos_);
        pos_ = ende == std::string_view::npos ? text_.size() : ende;
    }

    std::optional<std::string> wertLesen() {
        if (pos_ < text_.size() && text_[pos_] == '"') return gequotetLesen();
        auto ende = text_.find(';', pos_);
        if (ende == std::string_view::npos) ende = text_.size();
        auto wert = text_.substr(pos_, ende - pos_);
        auto letztes = wert.find_last_not_of(leerraum);
        pos_ = ende;
        return std::string(letztes == std::string_view::npos ? "" : wert.substr(0, letztes + 1));
    }

    std::optional<std::string> gequotetLesen() {
        std::string wert;
        for (++pos_; pos_ < text_.size(); ++pos_) {
            char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return wert;
            }
            if (c == '\\' && pos_ + 1 < text_.size()) c = text_[++pos_];
            wert += c;
        }
        pos_ = text_.size();
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// The RFC 8187 form charset'language'percent-encoded, as UTF-8. Nothing for
// another character set, a broken escape or bytes that are not UTF-8.
std::optional<std::string> erweiterterWert(std::string_view wert) {
    auto erstes = wert.find('\'');
    if (erstes == std::string_view::npos) return std::nullopt;
    auto zweites = wert.find('\'', erstes + 1);
    if (zweites == std::string_view::npos) return std::nullopt;
    std::string zeichensatz = kleinText(wert.substr(0, erstes));
    bool latin1 = zeichensatz == "iso-8859-1";
    if (zeichensatz != "utf-8" && !latin1) return std::nullopt;

    auto dekodiert = prozentEntschluesseln(wert.substr(zweites + 1));
    if (!dekodiert.gueltig) return std::nullopt;
    const std::string& bytes = dekodiert.text;
    if (!latin1) return istUtf8(bytes) ? std::optional(bytes) : std::nullopt;
    std::string utf8;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else {
            utf8 += static_cast<char>(0xc0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return utf8;
}

std::string zeitTeil(const Json& eintrag, std::time_t jetzt) {
    std::time_t zeit = jetzt;
    const Json* wert = eintrag.is_object() && eintrag.contains("zeit") ? &eintrag["zeit"] : nullptr;
    if (wert && wert->is_number()) {
        double sekunden = wert->get<double>();
        // Years 1 to 9999 only: the conversion must stay defined, and the
        // name keeps its four-digit year.
        if (sekunden >= -62135596800.0 && sekunden < 253402300800.0)
            zeit = static_cast<std::time_t>(std::floor(sekunden));
    }
    std::tm teile{};
    if (!localtime_r(&zeit, &teile) && !localtime_r(&jetzt, &teile)) return "0000-00-00_00-00";
    std::array<char, 64> puffer{};
    std::snprintf(puffer.data(), puffer.size(), "%04d-%02d-%02d_%02d-%02d", teile.tm_year + 1900,
                  teile.tm_mon + 1, teile.tm_mday, teile.tm_hour, teile.tm_min);
    return puffer.data();
}

} // namespace

std::optional<Json> backupListeLesen(int status, std::string_view koerper) {
    if (status != 200) return std::nullopt;
    auto objekt = jsonObjekt(koerper);
    if (!objekt) return std::nullopt;
    auto liste = objekt->find("liste");
    if (liste == objekt->end() || !liste->is_array()) return Json::array();
    for (const Json& eintrag : *liste)
        if (!eintrag.is_object()) return Json::array();
    return *liste;
}

std::optional<std::string> backupId(const Json& eintrag) {
    if (!eintrag.is_object()) return std::nullopt;
    auto id = eintrag.find("id");
    if (id == eintrag.end()) return std::nullopt;
    if (id->is_string()) return id->get<std::string>();
    if (id->is_number()) return zahlText(*id);
    return std::nullopt;
}

Json geholtLesen(const Json& index) {
    const Json* geholt = alsObjekt(index, "geholt");
    return geholt ? *geholt : Json::object();
}

std::vector<NeuesBackup> neueBackups(const Json& liste, const Json& geholt) {
    std::vector<NeuesBackup> neue;
    if (!liste.is_array()) return neue;
    for (const Json& eintrag : liste) {
        auto id = backupId(eintrag);
        if (!id || (geholt.is_object() && geholt.contains(*id))) continue;
        neue.push_back({std::move(*id), eintrag});
    }
    return neue;
}

std::string backupAdresse(std::string_view api, std::string_view id, std::string_view was) {
    static constexpr char ziffern[] = "0123456789ABCDEF";
    // The characters a path segment may hold, without "/": the id is one
    // segment, and a "/" in it would let the server's list point the request
    // (and its credentials) at another path of the server app.
    static constexpr std::string_view frei = "-._~!$&'()*+,;=:@";
    // A segment of nothing but dots would be removed as "." or "..", so
    // its dots are encoded as well.
    bool nurPunkte = id == "." || id == "..";
    std::string adresse = "/backups/";
    for (unsigned char c : id) {
        bool buchstabe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if ((buchstabe || frei.find(static_cast<char>(c)) != std::string_view::npos) &&
            !(nurPunkte && c == '.')) {
            adresse += static_cast<char>(c);
        } else {
            adresse += '%';
            adresse += ziffern[c >> 4];
            adresse += ziffern[c & 0x0f];
        }
    }
    return apiAdresse(api, adresse + "/" + std::string(was));
}

std::optional<std::string> erwartetePruefsumme(const Json& eintrag) {
    auto text = alsText(eintrag, "pruefsumme");
    if (!text) return std::nullopt;
    std::string klein = kleinText(*text);
    std::string ohne;
    constexpr std::string_view praefix = "sha256:";
    for (std::size_t i = 0; i < klein.size();) {
        if (std::string_view(klein).substr(i, praefix.size()) == praefix) {
            i += praefix.size();
        } else {
            ohne += klein[i++];
        }
    }
    if (zeichenZahl(ohne) != 64) return std::nullopt;
    return ohne;
}

bool pruefsummeStimmt(std::string_view erwartet, std::string_view berechnet) {
    return kleinText(erwartet) == kleinText(berechnet);
}

std::optional<std::string> vorgeschlagenerName(std::string_view inhaltsangabe) {
    Parameterleser leser(inhaltsangabe);
    std::optional<std::string> einfach, erweitert;
    bool erweitertGesehen = false;
    while (auto parameter = leser.naechster()) {
        auto& [name, wert] = *parameter;
        // The first of each name counts; a repeated one must not override
        // what an earlier part of the header said.
        if (name == "filename" && !einfach) {
            einfach = wert;
        } else if (name == "filename*" && !erweitertGesehen) {
            erweitertGesehen = true;
            erweitert = erweiterterWert(wert);
        }
    }
    return erweitert ? erweitert : einfach;
}

std::string zusammengesetzterName(const Json& eintrag, std::string_view id, std::time_t jetzt) {
    std::string art = alsText(eintrag, "art").value_or("voll");
    return namensTeil("KIV-Rured-Backup_" + zeitTeil(eintrag, jetzt) + "_" + art + "_" +
                      std::string(id) + ".kivbackup");
}

bool sichererName(std::string_view name) {
    using namespace std::string_view_literals;
    // A name starting with "." covers "." and "..", and also a hidden file:
    // a server must not be able to drop ".bashrc" or ".profile" unseen into
    // a target folder that is the home folder.
    return !name.empty() && name.front() != '.' && name.size() <= 255 &&
           name.find_first_of("/\\\0"sv) == std::string_view::npos && istUtf8(name);
}

std::string backupDateiName(const std::optional<std::string>& inhaltsangabe, const Json& eintrag,
                            std::string_view id, std::time_t jetzt) {
    // Without a name in the header, the proposal is the download address's
    // last segment, which is always "laden".
    std::string name =
        inhaltsangabe ? vorgeschlagenerName(*inhaltsangabe).value_or("laden") : "laden";
    if (name.empty() || name == "laden") return zusammengesetzterName(eintrag, id, jetzt);
    name = ersetzt(std::move(name), "/:");
    // The header is the server's word: whatever it names must stay one
    // visible file inside the target folder, and must be UTF-8 so that the
    // index and the report to the server can carry the path.
    if (!sichererName(name)) return zusammengesetzterName(eintrag, id, jetzt);
    return name;
}

std::string backupZiel(std::string_view ordner, std::string_view name, std::string_view id,
                       const std::function<bool(const std::string&)>& existiert) {
    std::string pfad = pfadVerbinden(ordner, name);
    if (!existiert(pfad)) return pfad;
    // The id comes from the server too: as a prefix it must neither leave
    // the folder nor hide the file.
    std::string zweiter = namensTeil(id) + "_" + std::string(name);
    if (zweiter.front() == '.') zweiter.front() = '_';
    return pfadVerbinden(ordner, zweiter);
}

Json indexEintrag(std::string_view datei, std::time_t jetzt, const Json& eintrag) {
    Json groesse = nullptr;
    if (eintrag.is_object() && eintrag.contains("groesse")) groesse = eintrag["groesse"];
    return {{"datei", std::string(datei)}, {"zeit", isoZeit(jetzt)}, {"groesse", groesse}};
}

Json geholtSetzen(Json geholt, const std::string& id, Json eintrag) {
    if (!geholt.is_object()) geholt = Json::object();
    geholt[id] = std::move(eintrag);
    return geholt;
}

bool istZwischendatei(std::string_view name) {
    if (!name.starts_with(zwischendateiPraefix)) return false;
    const auto rest = name.substr(zwischendateiPraefix.size());
    return rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](char z) {
               return (z >= 'a' && z <= 'z') || (z >= 'A' && z <= 'Z') || (z >= '0' && z <= '9');
           });
}

} // namespace kiv

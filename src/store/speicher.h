// One JSON document: read once when created, kept in memory, written back
// only when its owner asks. A file that cannot be parsed starts empty; a
// failed save leaves the memory content in force until the next successful
// save.
//
// A secret document (one with a Geheimfach) lives in the user's keyring, never
// in a plain file. A plain file of its name, left by an earlier version, is
// read while the keyring holds nothing for it and removed by the first save.
//
// A keyring that is locked or not reachable is not an empty one: the
// document is then marked unreadable and refuses every save and removal
// until a later read succeeds, because writing what is in memory then would
// replace every stored credential with nothing.
#pragma once

#include "store/json.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kiv {

// What a read of the secret store found for one account.
struct Fachinhalt {
    enum class Stand {
        gelesen,      // the item and its text
        fehlt,        // the store answered: there is no such item
        gesperrt,     // there is an item, but its collection is locked
        unerreichbar, // the store did not answer (not running, failed)
    };
    Stand stand = Stand::fehlt;
    std::string text;
};

// Where secret documents are kept, one text per account (the file name).
class Geheimfach {
public:
    virtual ~Geheimfach() = default;
    virtual Fachinhalt inhalt(const std::string& konto) = 0;
    // The stored text, or nothing when there is none or it cannot be read.
    std::optional<std::string> lesen(const std::string& konto) {
        auto i = inhalt(konto);
        if (i.stand != Fachinhalt::Stand::gelesen) return std::nullopt;
        return std::move(i.text);
    }
    // Creates or replaces the item; false when the store refused.
    virtual bool schreiben(const std::string& konto, const std::string& text) = 0;
    // True when no item is left (removed, or there was none).
    virtual bool loeschen(const std::string& konto) = 0;
};

class Speicher {
public:
    // Reads the document at once. `fach` makes it secret; it must outlive
    // the document.
    explicit Speicher(std::filesystem::path datei, Geheimfach* fach = nullptr);
    Speicher(const Speicher&) = delete;
    Speicher& operator=(const Speicher&) = delete;

    const std::filesystem::path& datei() const noexcept { return datei_; }
    bool geheim() const noexcept { return fach_ != nullptr; }
    // A secret document that was read from a plain file of an earlier
    // version, not from the keyring.
    bool ausKlartext() const noexcept { return ausKlartext_; }
    // False while the keyring could not be read: the content in memory is
    // then not the stored one, and saving it is refused.
    bool lesbar() const noexcept {
        return stand_ != Fachinhalt::Stand::gesperrt && stand_ != Fachinhalt::Stand::unerreichbar;
    }
    // How the last read of the keyring went (gelesen for plain documents).
    Fachinhalt::Stand stand() const noexcept { return stand_; }
    // Takes a fresh read of the keyring, done by the owner (asynchronously):
    // an answer replaces the content in memory, a failure leaves it.
    void einlesen(Fachinhalt inhalt);

    // The value under the key, or nothing.
    std::optional<Json> wert(std::string_view schluessel) const;
    // Nothing removes the key; a value (JSON null included) replaces or adds it.
    void setzen(std::string_view schluessel, std::optional<Json> wert);
    // The value when it is a text, else "".
    std::string text(std::string_view schluessel) const;
    // The value when it is a boolean, else the default.
    bool schalter(std::string_view schluessel, bool vorgabe) const;

    const Json& werte() const noexcept { return werte_; }
    // Replaces the whole content; anything but an object empties it.
    void ersetzen(Json werte);

    // False when nothing was written: the document is unreadable, or the
    // file system or the keyring refused.
    bool speichern();
    // Empties the document and removes what is stored; false (and nothing
    // changed) while the document is unreadable or the keyring refused.
    bool loeschen();

private:
    std::string konto() const { return datei_.filename().string(); }

    std::filesystem::path datei_;
    Geheimfach* fach_;
    Json werte_ = Json::object();
    bool ausKlartext_ = false;
    Fachinhalt::Stand stand_ = Fachinhalt::Stand::gelesen;
};

// Whole content of a regular file, or nothing (missing, a folder, no access).
std::optional<std::string> dateiLesen(const std::filesystem::path& datei);
// Writes through a temporary file in the same folder and a rename, so that a
// reader sees either the old or the new content, never a part. Owner-only.
bool dateiAtomarSchreiben(const std::filesystem::path& datei, const std::string& inhalt);

} // namespace kiv

// One JSON document: read once when created, kept in memory, written back
// only when its owner asks. Storage never reports a failure to its caller: an
// unreadable document starts empty, a failed save leaves the memory content
// in force until the next successful save.
//
// A secret document (one with a Geheimfach) lives in the user's keyring, never
// in a plain file. A plain file of its name, left by an earlier version, is
// read while the keyring holds nothing for it and removed by the first save.
#pragma once

#include "store/json.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kiv {

// Where secret documents are kept, one text per account (the file name).
class Geheimfach {
public:
    virtual ~Geheimfach() = default;
    // The stored text, or nothing when there is no item (or the store fails).
    virtual std::optional<std::string> lesen(const std::string& konto) = 0;
    // Creates or replaces the item; false when the store refused.
    virtual bool schreiben(const std::string& konto, const std::string& text) = 0;
    virtual void loeschen(const std::string& konto) = 0;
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

    // The value under the key, or nothing.
    std::optional<Json> wert(const std::string& schluessel) const;
    // Nothing removes the key; a value (JSON null included) replaces or adds it.
    void setzen(const std::string& schluessel, std::optional<Json> wert);
    // The value when it is a text, else "".
    std::string text(const std::string& schluessel) const;
    // The value when it is a boolean, else the default.
    bool schalter(const std::string& schluessel, bool vorgabe) const;

    const Json& werte() const noexcept { return werte_; }
    // Replaces the whole content; anything but an object empties it.
    void ersetzen(Json werte);

    void speichern();
    void loeschen();

private:
    std::string konto() const { return datei_.filename().string(); }

    std::filesystem::path datei_;
    Geheimfach* fach_;
    Json werte_ = Json::object();
    bool ausKlartext_ = false;
};

// Whole content of a regular file, or nothing (missing, a folder, no access).
std::optional<std::string> dateiLesen(const std::filesystem::path& datei);
// Writes through a temporary file in the same folder and a rename, so that a
// reader sees either the old or the new content, never a part. Owner-only.
bool dateiAtomarSchreiben(const std::filesystem::path& datei, const std::string& inhalt);

} // namespace kiv

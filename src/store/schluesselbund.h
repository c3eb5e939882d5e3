// Secret documents in the desktop's keyring over the Secret Service (GNOME
// Keyring, KWallet, KeePassXC). Each document is one item whose attributes
// are service = the application id and account = the document's file name,
// so `secret-tool lookup service <id> account zugang.json` finds it too.
#pragma once

#include "base/aufgabe.h"
#include "store/speicher.h"

#include <string>

namespace kiv {

class Schluesselbund : public Geheimfach {
public:
    explicit Schluesselbund(std::string dienst) : dienst_(std::move(dienst)) {}

    // One attempt, synchronous: documents are created on first use. Retries
    // go through `inhaltHolen`, which never blocks the main loop.
    Fachinhalt inhalt(const std::string& konto) override;
    bool schreiben(const std::string& konto, const std::string& text) override;
    bool loeschen(const std::string& konto) override;

    Aufgabe<Fachinhalt> inhaltHolen(std::string konto);
    // Asks the keyring to unlock its default collection; the keyring shows
    // its own prompt. Whether the user agreed shows in the next read.
    Aufgabe<void> entsperrenBitten();

    // The bus name of the Secret Service (libsecret's, so tests can move it).
    static std::string busName();

private:
    Fachinhalt einmalLesen(const std::string& konto);

    std::string dienst_;
};

} // namespace kiv

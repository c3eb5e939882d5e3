// Secret documents in the desktop's keyring over the Secret Service (GNOME
// Keyring, KWallet, KeePassXC). Each document is one item whose attributes
// are service = the application id and account = the document's file name,
// so `secret-tool lookup service <id> account zugang.json` finds it too.
#pragma once

#include "store/speicher.h"

#include <string>

namespace kiv {

class Schluesselbund : public Geheimfach {
public:
    explicit Schluesselbund(std::string dienst) : dienst_(std::move(dienst)) {}

    std::optional<std::string> lesen(const std::string& konto) override;
    bool schreiben(const std::string& konto, const std::string& text) override;
    void loeschen(const std::string& konto) override;

private:
    std::string dienst_;
};

} // namespace kiv

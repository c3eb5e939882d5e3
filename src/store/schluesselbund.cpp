#include "store/schluesselbund.h"

#include "base/gobj.h"

#include <chrono>
#include <libsecret/secret.h>
#include <thread>

namespace kiv {

namespace {

const SecretSchema* schema() {
    // Matched by attributes only, not by schema name, so items written by
    // other tools with the same service and account are found as well.
    static const SecretSchema s = {"de.kiv.Rured.Dokument",
                                   SECRET_SCHEMA_DONT_MATCH_NAME,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

// At login the keyring may not be on the bus yet when we start. A failed
// call (as opposed to "no such item") is retried briefly before we give up,
// so that a slow keyring does not look like "nobody signed in".
template <class Aufruf>
auto mitWiederholung(Aufruf aufruf) {
    for (int versuch = 0;; ++versuch) {
        GFehler fehler;
        auto ergebnis = aufruf(fehler.aus());
        if (!fehler || versuch == 2) return ergebnis;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
}

} // namespace

// The calls are synchronous: documents are read and saved synchronously by
// design, and the keyring answers on the session bus within milliseconds.
std::optional<std::string> Schluesselbund::lesen(const std::string& konto) {
    char* text = mitWiederholung([&](GError** fehler) {
        return secret_password_lookup_sync(schema(), nullptr, fehler, "service", dienst_.c_str(),
                                           "account", konto.c_str(), nullptr);
    });
    if (!text) return std::nullopt;
    std::string ergebnis(text);
    secret_password_free(text);
    return ergebnis;
}

bool Schluesselbund::schreiben(const std::string& konto, const std::string& text) {
    std::string bezeichnung = "KIV Rured: " + konto;
    return mitWiederholung([&](GError** fehler) {
        return secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, bezeichnung.c_str(),
                                          text.c_str(), nullptr, fehler, "service", dienst_.c_str(),
                                          "account", konto.c_str(), nullptr);
    });
}

void Schluesselbund::loeschen(const std::string& konto) {
    GFehler fehler;
    secret_password_clear_sync(schema(), nullptr, fehler.aus(), "service", dienst_.c_str(),
                               "account", konto.c_str(), nullptr);
}

} // namespace kiv

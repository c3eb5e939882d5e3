// Message intake: whatever the page posts, reading it must neither crash nor
// yield a request that breaks the rules, and every script built from it
// must stay one complete call.
#include "bridge/nachricht.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    std::string_view text(reinterpret_cast<const char*>(daten), groesse);
    auto anfrage = kiv::anfrageLesen(text);
    if (anfrage) {
        if (!anfrage->daten.is_object()) std::abort();
        auto skript = kiv::antwortSkript(kiv::fehlerAntwort(anfrage->id, anfrage->befehl));
        if (!skript.ends_with(")")) std::abort();
        kiv::antwortSkript(kiv::erfolgsAntwort(anfrage->id, anfrage->daten));
    }
    if (auto objekt = kiv::jsonObjekt(text)) {
        kiv::fensterAktion(*objekt);
        auto skript = kiv::ereignisSkript("x", *objekt);
        if (skript.find("kivEreignis(\"x\",") == std::string::npos) std::abort();
    }
    return 0;
}

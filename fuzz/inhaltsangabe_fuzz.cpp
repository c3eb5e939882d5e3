// File names from the server: whatever the Content-Disposition header or the
// backup entry says, the name that is placed in the target folder must stay
// one entry of that folder.
#include "background/backups_kern.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

namespace {

// Never empty, ".", ".." or hidden, and nothing that separates paths or
// ends the name early.
void pruefen(std::string_view name) {
    using namespace std::string_view_literals;
    if (name.empty() || name == "." || name == ".." || name.front() == '.' ||
        name.find_first_of("/\\\0"sv) != std::string_view::npos)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    std::string text(reinterpret_cast<const char*>(daten), groesse);
    const std::time_t jetzt = 1714555800;
    auto immerBelegt = [](const std::string&) { return true; };

    // The bytes as a header value, for an entry whose id is the same bytes.
    const kiv::Json eintrag = {{"id", 17}, {"zeit", 1714555800}};
    auto name = kiv::backupDateiName(text, eintrag, text, jetzt);
    pruefen(name);
    auto ziel = kiv::backupZiel("/ziel", name, text, immerBelegt);
    if (!ziel.starts_with("/ziel/")) std::abort();
    pruefen(std::string_view(ziel).substr(6));

    // The bytes as a backup entry from the server's list.
    if (auto objekt = kiv::jsonObjekt(text)) {
        kiv::Json liste = kiv::Json::array({*objekt});
        for (const auto& neu : kiv::neueBackups(liste, kiv::Json::object())) {
            auto eigener = kiv::backupDateiName(std::nullopt, neu.eintrag, neu.id, jetzt);
            pruefen(eigener);
            auto pfad = kiv::backupZiel("/ziel", eigener, neu.id, immerBelegt);
            if (!pfad.starts_with("/ziel/")) std::abort();
            pruefen(std::string_view(pfad).substr(6));
            kiv::erwartetePruefsumme(neu.eintrag);
            kiv::backupAdresse("https://c/api", neu.id, "laden");
        }
    }
    return 0;
}

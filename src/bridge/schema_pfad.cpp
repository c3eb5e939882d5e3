#include "bridge/schema_pfad.h"

#include "base/text.h"
#include "store/speicher.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace kiv {

namespace fs = std::filesystem;

namespace {

// The folder as a prefix that only paths inside it begin with: the trailing
// "/" keeps a sibling such as "ui2" from passing for "ui".
std::string ordnerPraefix(const fs::path& ordner) {
    std::string praefix = ordner.string();
    if (!praefix.ends_with('/')) praefix.push_back('/');
    return praefix;
}

struct Aufloesung {
    fs::path angefragt; // as the request names it, lexically normalised
    fs::path echt;      // the file it is, every link resolved
};

std::optional<Aufloesung> aufloesen(const fs::path& uiOrdner, std::string_view rohPfad) {
    std::string pfad = prozentEntschluesseln(rohPfad).text;
    if (auto zweimal = prozentEntschluesseln(pfad); zweimal.gueltig) pfad = std::move(zweimal.text);

    // The system cuts a file name at a NUL byte, so the name opened would not
    // be the name checked here.
    if (pfad.find('\0') != std::string::npos) return std::nullopt;

    pfad.erase(0, std::min(pfad.find_first_not_of('/'), pfad.size()));
    if (pfad.empty()) pfad = "index.html";

    // First the lexical check: ".." components, also those that came from
    // encoded slashes or dots, must not lead out of the folder.
    std::error_code fehler;
    fs::path ordner = fs::absolute(uiOrdner, fehler).lexically_normal();
    if (fehler) return std::nullopt;
    fs::path angefragt = (ordner / pfad).lexically_normal();
    if (!angefragt.string().starts_with(ordnerPraefix(ordner))) return std::nullopt;

    // Then the same check on the real file: a symbolic link inside the folder
    // may point anywhere, and what it points to must not be served unless it
    // lies inside the folder as well.
    fs::path echterOrdner = fs::canonical(ordner, fehler);
    if (fehler) return std::nullopt;
    fs::path echt = fs::canonical(angefragt, fehler);
    if (fehler) return std::nullopt;
    if (!echt.string().starts_with(ordnerPraefix(echterOrdner))) return std::nullopt;
    // Only regular files: opening a FIFO or a device would block or read
    // something that is no part of the interface.
    if (!fs::is_regular_file(echt, fehler)) return std::nullopt;
    return Aufloesung{std::move(angefragt), std::move(echt)};
}

} // namespace

std::string inhaltsTyp(const fs::path& datei) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> tabelle{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".json", "application/json"},
        {".woff2", "font/woff2"},
    }};
    std::string endung = datei.extension().string();
    for (char& c : endung)
        c = klein(c);
    for (const auto& [e, typ] : tabelle)
        if (e == endung) return std::string(typ);
    return "application/octet-stream";
}

std::optional<fs::path> schemaDatei(const fs::path& uiOrdner, std::string_view rohPfad) {
    auto aufloesung = aufloesen(uiOrdner, rohPfad);
    if (!aufloesung) return std::nullopt;
    return std::move(aufloesung->echt);
}

SchemaAntwort schemaBeantworten(const fs::path& uiOrdner, std::string_view rohPfad) {
    if (auto aufloesung = aufloesen(uiOrdner, rohPfad)) {
        // The resolved path is read, not the requested one, so that the
        // links are not followed a second time after the check.
        if (auto inhalt = dateiLesen(aufloesung->echt)) {
            std::string laenge = std::to_string(inhalt->size());
            return {200,
                    {{"Content-Type", inhaltsTyp(aufloesung->angefragt)},
                     {"Cache-Control", "no-store"},
                     {"Content-Length", std::move(laenge)}},
                    std::move(*inhalt)};
        }
    }
    return {404, {{"Content-Type", "text/plain"}}, {}};
}

} // namespace kiv

// Any request path, however it is encoded, may reach only regular files
// inside the ui folder. The folder has a secret beside it and a link that
// points out, so an escape has something to find.
#include "bridge/schema_pfad.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

struct Ordner {
    fs::path wurzel;
    fs::path ui;

    Ordner() {
        std::string muster = (fs::temp_directory_path() / "kiv-schema-fuzz-XXXXXX").string();
        if (!::mkdtemp(muster.data())) std::abort();
        wurzel = fs::canonical(muster);
        ui = wurzel / "ui";
        fs::create_directories(ui / "sub");
        fs::create_directories(wurzel / "ui2");
        std::ofstream(wurzel / "geheim.txt") << "geheim";
        std::ofstream(wurzel / "ui2" / "x.txt") << "nachbar";
        std::ofstream(ui / "index.html") << "<p>Start</p>";
        std::ofstream(ui / "dateiA.txt") << "A";
        std::ofstream(ui / "sub" / "innen.js") << "1;";
        fs::create_symlink("../geheim.txt", ui / "raus.css");
        fs::create_symlink("a.css", ui / "drin.css");
        std::ofstream(ui / "a.css") << "p{}";
    }
    ~Ordner() {
        std::error_code fehler;
        fs::remove_all(wurzel, fehler);
    }
};

const Ordner& ordner() {
    static const Ordner o;
    return o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse) {
    const Ordner& o = ordner();
    std::string_view roh(reinterpret_cast<const char*>(daten), groesse);
    auto datei = kiv::schemaDatei(o.ui, roh);
    if (!datei) return 0;
    const std::string praefix = o.ui.string() + "/";
    std::error_code fehler;
    if (!datei->string().starts_with(praefix) || !fs::is_regular_file(*datei, fehler) ||
        fs::canonical(*datei, fehler) != *datei) {
        std::fprintf(stderr, "served outside the ui folder: %s\n", datei->c_str());
        std::abort();
    }
    return 0;
}

// Time from exec to the local interface's "start" reaching the native side.
//
//   tests/umgebung build/bench-start [runs]
//
// Each run is a fresh process that builds the application exactly as the
// program does (window, both views, the interface loaded from the ui folder
// beside the binary) and stops the clock when the first message of the
// interface arrives. The one thing left out is the single-instance
// registration on the session bus, which a real launch adds on top.
#include "app/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtk/gtk.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::int64_t jetztMikro() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The child: build the application and report when "start" arrives.
int messen(std::int64_t beginn) {
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "bench-start: no display; run it through tests/umgebung\n");
        return 2;
    }
    char muster[] = "/tmp/kiv-bench-XXXXXX";
    if (!mkdtemp(muster)) return 2;
    kiv::App::Optionen optionen;
    optionen.datenOrdner = std::string(muster) + "/daten";
    optionen.geheimDienst = "de.kiv.Bench";
    auto app = std::make_unique<kiv::App>(nullptr, std::move(optionen));
    app->startBeendet();

    struct Stand {
        std::int64_t ende = 0;
    } stand;
    g_signal_connect(webkit_web_view_get_user_content_manager(app->oberflaeche()),
                     "script-message-received::kiv",
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult*, Stand* s) {
                         if (!s->ende) s->ende = jetztMikro();
                     }),
                     &stand);
    auto grenze = jetztMikro() + 60'000'000;
    while (!stand.ende && jetztMikro() < grenze)
        g_main_context_iteration(nullptr, TRUE);
    app.reset();
    std::string loeschen = std::string("rm -rf '") + muster + "'";
    if (std::system(loeschen.c_str()) != 0) return 2;
    if (!stand.ende) return 3;
    std::printf("%lld\n", static_cast<long long>(stand.ende - beginn));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--messen") return messen(std::atoll(argv[2]));

    int laeufe = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<double> ms;
    for (int i = 0; i < laeufe; ++i) {
        std::string befehl =
            std::string("'") + argv[0] + "' --messen " + std::to_string(jetztMikro());
        FILE* kind = popen(befehl.c_str(), "r");
        if (!kind) return 1;
        long long mikro = -1;
        if (std::fscanf(kind, "%lld", &mikro) != 1) mikro = -1;
        if (pclose(kind) != 0 || mikro < 0) {
            std::fprintf(stderr, "bench-start: run %d failed\n", i + 1);
            return 1;
        }
        ms.push_back(double(mikro) / 1000.0);
        std::printf("run %d: %.1f ms\n", i + 1, ms.back());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("exec to \"start\": median %.1f ms (min %.1f, max %.1f) over %d runs on %u cores\n",
                ms[ms.size() / 2], ms.front(), ms.back(), laeufe,
                std::thread::hardware_concurrency());
    return 0;
}

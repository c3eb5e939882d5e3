// The suppressions in tests/lsan.supp hide leaks of the system's libraries.
// This probe leaks on purpose, through the same GLib frames that sit under
// most of our real code, and the ctest lsan-eigenes-leck expects
// LeakSanitizer to report it. A suppression written too broadly (a whole
// GLib library, the main loop, the type system) fails that test
// instead of quietly hiding our leaks.
//
// Normal runs skip it: the leak would fail every suite it ran in.
#include "hilfen.h"

#include <string>

namespace kiv::test {

namespace {
// Written, then cleared, so that no optimiser drops the allocations and no
// copy of their addresses keeps them reachable until exit.
void* volatile abfluss = nullptr;

// One allocation and nothing it owns, so the report holds exactly one
// direct leak for it.
struct Fundsache {
    int nummer;
};
} // namespace

// Out of line and named, so that the report names them: the ctest looks for
// these frames.
[[gnu::noinline]] void leckAbsichtlichGObjekt() {
    abfluss = g_object_new(G_TYPE_OBJECT, nullptr);
    abfluss = nullptr;
}

[[gnu::noinline]] void leckAbsichtlichObjekt() {
    abfluss = new Fundsache{42};
    abfluss = nullptr;
}

namespace {

class Leckprobe : public FrischerKontext {};

TEST_F(Leckprobe, EigenesLeckAusDerHauptschleifeWirdGemeldet) {
    const char* schalter = g_getenv("KIV_LECKPROBE");
    if (!schalter || std::string(schalter) != "1")
        GTEST_SKIP() << "leaks on purpose; only the ctest lsan-eigenes-leck sets KIV_LECKPROBE=1";

    bool gelaufen = false;
    GSource* quelle = g_idle_source_new();
    g_source_set_callback(
        quelle,
        [](gpointer daten) -> gboolean {
            leckAbsichtlichGObjekt();
            leckAbsichtlichObjekt();
            *static_cast<bool*>(daten) = true;
            return G_SOURCE_REMOVE;
        },
        &gelaufen, nullptr);
    g_source_attach(quelle, g_main_context_get_thread_default());
    g_source_unref(quelle);
    ASSERT_TRUE(warteBis([&] { return gelaufen; }));
}

} // namespace
} // namespace kiv::test

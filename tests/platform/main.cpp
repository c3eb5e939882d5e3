// Platform tests run inside tests/umgebung: a private D-Bus session, Xvfb,
// an unlocked keyring and a temporary HOME.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Criticals mean a broken contract between us and a library: fail loudly.
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
    if (!gtk_init_check(&argc, &argv)) {
        fprintf(stderr, "kiv-plattform: no display; run it through tests/umgebung\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}

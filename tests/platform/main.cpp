// Platform tests run inside tests/umgebung: a private D-Bus session, Xvfb,
// an unlocked keyring and a temporary HOME.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing needs no display: the check of the suites' filters lists
    // without an environment.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (!gtk_init_check(&argc, &argv)) {
        fprintf(stderr, "kiv-plattform: no display; run it through tests/umgebung\n");
        return 1;
    }
    // Criticals mean a broken contract between us and a library: fail loudly.
    // Set after GTK's start: under Wayland GTK asks for the keyboard while it
    // opens the display, before the compositor has announced its seat, and
    // says so with a critical that nothing of ours causes.
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
    return RUN_ALL_TESTS();
}

/*
 * Test helpers for code that runs on the GLib main loop: waiting on and draining the
 * thread-default context, throwaway folders, a separately spawned demo cloud, a default URL
 * handler that only records, and a fixture that shows, loads and scripts WebKit views. warteBis is
 * the core; the web view helpers, the handler setup and WebAnsichtTest::TearDown all spin the
 * context through it, so their signal handlers and callbacks run only while it iterates. Each
 * helper uses whichever context is thread-default when it is called: the test's own under
 * FrischerKontext, the global default otherwise. The URL handler writes to a record file that
 * aufrufe reads back.
 */
#include "hilfen.h"

#include "base/gobj.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gdk/gdkx.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::test {

namespace fs = std::filesystem;

// True only with a default display that is an X11 one; with no display at all it is false.
bool unterX11() {
    GdkDisplay* anzeige = gdk_display_get_default();
    return anzeige && GDK_IS_X11_DISPLAY(anzeige);
}

// The condition is checked before the deadline on every pass, so a condition that already holds
// returns true even with a zero limit. It returns false only once a full pass finds it unmet after
// the deadline.
bool warteBis(const std::function<bool()>& bedingung, std::chrono::milliseconds grenze) {
    // When no context has been pushed this yields null, and GLib then takes the global default
    // context for both the attach and the iteration.
    auto* kontext = g_main_context_get_thread_default();
    auto ende = std::chrono::steady_clock::now() + grenze;
    while (!bedingung()) {
        if (std::chrono::steady_clock::now() > ende) return false;
        // Blocking with a short time-out keeps the loop from spinning while
        // still noticing the deadline.
        GSource* wecker = g_timeout_source_new(20);
        // The callback does nothing. Its only job is to end the blocking iteration within 20 ms
        // even when no other source is ready.
        g_source_set_callback(
            wecker, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
        g_source_attach(wecker, kontext);
        g_main_context_iteration(kontext, TRUE);
        // The timer may not have fired if another source woke the iteration first; destroying it
        // keeps a stale timer from piling up on the next pass.
        g_source_destroy(wecker);
        g_source_unref(wecker);
    }
    return true;
}

// A non-blocking iteration returns TRUE while it dispatched something, so the loop ends at the
// first pass with nothing ready. Sources that keep rescheduling themselves would keep it going.
void abarbeiten() {
    auto* kontext = g_main_context_get_thread_default();
    while (g_main_context_iteration(kontext, FALSE)) {
    }
}

void FrischerKontext::SetUp() {
    kontext_ = g_main_context_new();
    g_main_context_push_thread_default(kontext_);
}

void FrischerKontext::TearDown() {
    // Drains before the pop so that sources the test left behind are dispatched while their
    // context is still the thread default; the pop must get the same context the push got.
    abarbeiten();
    g_main_context_pop_thread_default(kontext_);
    g_main_context_unref(kontext_);
}

TempOrdner::TempOrdner() {
    // mkdtemp overwrites the trailing XXXXXX in place, so after the call the string holds the path
    // of the folder it created.
    std::string muster = (fs::temp_directory_path() / "kiv-test-XXXXXX").string();
    if (!::mkdtemp(muster.data())) throw std::runtime_error("mkdtemp");
    pfad_ = muster;
}

// The error_code overload keeps a failed removal from throwing out of a destructor.
TempOrdner::~TempOrdner() {
    std::error_code ignoriert;
    fs::remove_all(pfad_, ignoriert);
}

DemoCloud::DemoCloud() {
    GFehler fehler;
    prozess_ = g_subprocess_new(
        GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
        fehler.aus(), (std::string(KIV_BINAERORDNER) + "/kiv-teststand").c_str(), "--demo",
        nullptr);
    fehler.werfen();
    // Both reads block, so construction waits until the process has printed its address and either
    // the fingerprint or the end of stderr.
    auto* aus = g_data_input_stream_new(g_subprocess_get_stdout_pipe(prozess_));
    auto* err = g_data_input_stream_new(g_subprocess_get_stderr_pipe(prozess_));
    if (char* zeile = g_data_input_stream_read_line(aus, nullptr, nullptr, nullptr))
        adresse = gText(zeile).get();
    // The fingerprint stands alone on an indented line: 32 pairs and 31 ":".
    while (char* roh = g_data_input_stream_read_line(err, nullptr, nullptr, nullptr)) {
        const std::string zeile = gText(roh).get();
        const auto anfang = zeile.find_first_not_of(' ');
        // Example: "  AB:CD:…" with 95 characters after the indent and ':' at offset 2 is taken. A
        // line of any other length, or with no ':' in that place, is skipped.
        if (anfang != std::string::npos && zeile.size() - anfang == 95 &&
            zeile[anfang + 2] == ':') {
            fingerabdruck = zeile.substr(anfang);
            break;
        }
    }
    g_object_unref(err);
    g_object_unref(aus);
}

// Skipped after an explicit beenden, which leaves prozess_ null.
DemoCloud::~DemoCloud() {
    if (prozess_) beenden();
}

bool DemoCloud::beenden() {
    if (!prozess_) return false;
    g_subprocess_send_signal(prozess_, SIGTERM);
    g_subprocess_wait(prozess_, nullptr, nullptr);
    // True only for a normal exit, meaning the process handled SIGTERM itself; false when the
    // signal killed it. A second call finds prozess_ null and returns false.
    const bool selbst = g_subprocess_get_if_exited(prozess_);
    g_object_unref(prozess_);
    prozess_ = nullptr;
    return selbst;
}

// Creates any missing parent folders, then truncates and writes. Binary mode keeps the bytes
// exactly as given.
void schreiben(const fs::path& datei, const std::string& inhalt) {
    fs::create_directories(datei.parent_path());
    std::ofstream(datei, std::ios::binary) << inhalt;
}

namespace {
fs::path aufrufDatei() {
    return fs::path(g_get_user_data_dir()) / "kiv-test-aufrufe.txt";
}
} // namespace

// The desktop entry hands its %u argument to the script as $1, and the script appends it as one
// line to the record file, so every launch shows up in aufrufe in arrival order.
void oeffnerEinrichten() {
    const fs::path ordner = fs::path(g_get_user_data_dir()) / "applications";
    const fs::path skript = fs::path(g_get_user_data_dir()) / "kiv-test-oeffner";
    schreiben(skript, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + aufrufDatei().string() + "'\n");
    ::chmod(skript.c_str(), 0755);
    const fs::path eintrag = ordner / "kiv-test-oeffner.desktop";
    schreiben(eintrag, "[Desktop Entry]\nType=Application\nName=Oeffner\nNoDisplay=true\n"
                       "Exec=" +
                           skript.string() +
                           " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;"
                           "x-scheme-handler/mailto;x-scheme-handler/tel;\n");
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(eintrag.c_str());
    // ASSERT in a void helper returns only from this function; the test itself carries on with the
    // failure recorded.
    ASSERT_TRUE(info);
    for (const char* typ : {"x-scheme-handler/https", "x-scheme-handler/http",
                            "x-scheme-handler/mailto", "x-scheme-handler/tel"}) {
        GFehler fehler;
        EXPECT_TRUE(g_app_info_set_as_default_for_type(G_APP_INFO(info), typ, fehler.aus()))
            << typ << ": " << (fehler ? fehler->message : "");
    }
    g_object_unref(info);
    // GIO notices new desktop files through a monitor; wait until it has.
    for (const char* schema : {"https", "tel"})
        EXPECT_TRUE(warteBis([&] {
            // The ID is compared with the desktop file name, which is also how GIO names an entry
            // it finds in the applications folder.
            GAppInfo* standard = g_app_info_get_default_for_uri_scheme(schema);
            bool unserer =
                standard && std::string(g_app_info_get_id(standard)) == "kiv-test-oeffner.desktop";
            if (standard) g_object_unref(standard);
            return unserer;
        })) << schema;
}

void aufrufeLeeren() {
    std::error_code egal;
    fs::remove(aufrufDatei(), egal);
}

// A missing record file, as after aufrufeLeeren, opens as a failed stream and yields an empty
// list.
std::vector<std::string> aufrufe() {
    std::vector<std::string> zeilen;
    std::ifstream ein(aufrufDatei());
    for (std::string zeile; std::getline(ein, zeile);)
        zeilen.push_back(zeile);
    return zeilen;
}

// Matches whole lines exactly, so a URL has to be passed exactly as it was recorded.
bool aufgerufen(const std::string& url) {
    auto alle = aufrufe();
    return std::find(alle.begin(), alle.end(), url) != alle.end();
}

void WebAnsichtTest::TearDown() {
    // Destroying the window also destroys the view it holds.
    if (fenster_) gtk_widget_destroy(fenster_);
    fenster_ = nullptr;
    // Let the web views go away and WebKit finish what it queued.
    warteBis([] { return false; }, 100ms);
    abarbeiten();
}

void WebAnsichtTest::zeigen(WebKitWebView* ansicht) {
    if (!fenster_) {
        fenster_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(fenster_), 800, 600);
    }
    // The window holds a single child, so any earlier view is taken out before the new one goes
    // in.
    if (auto* alt = gtk_bin_get_child(GTK_BIN(fenster_)))
        gtk_container_remove(GTK_CONTAINER(fenster_), alt);
    gtk_container_add(GTK_CONTAINER(fenster_), GTK_WIDGET(ansicht));
    gtk_widget_show_all(fenster_);
}

bool WebAnsichtTest::ladenUndWarten(WebKitWebView* ansicht, const std::string& uri) {
    struct Stand {
        bool fertig = false;
        bool fehler = false;
    } stand;
    // The handlers write into a struct on this stack frame, so both are disconnected before the
    // function returns.
    auto h1 = g_signal_connect(ansicht, "load-changed",
                               G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, Stand* s) {
                                   if (e == WEBKIT_LOAD_FINISHED) s->fertig = true;
                               }),
                               &stand);
    auto h2 = g_signal_connect(
        ansicht, "load-failed",
        G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char*, GError*, Stand* s) -> gboolean {
            s->fehler = true;
            return FALSE;
        }),
        &stand);
    webkit_web_view_load_uri(ansicht, uri.c_str());
    bool rechtzeitig = warteBis([&] { return stand.fertig; }, 30s);
    g_signal_handler_disconnect(ansicht, h1);
    g_signal_handler_disconnect(ansicht, h2);
    return rechtzeitig && !stand.fehler;
}

std::optional<Json> WebAnsichtTest::skript(WebKitWebView* ansicht, const std::string& quelltext,
                                           const char* welt) {
    struct Stand {
        bool fertig = false;
        std::optional<Json> wert;
        std::string ausnahme;
    } stand;
    // The length -1 means a NUL-terminated source. A null welt runs the script in the page's
    // default world.
    webkit_web_view_evaluate_javascript(
        ansicht, quelltext.c_str(), -1, welt, nullptr, nullptr,
        [](GObject* quelle, GAsyncResult* r, gpointer d) {
            auto* s = static_cast<Stand*>(d);
            GError* fehler = nullptr;
            JSCValue* wert =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(quelle), r, &fehler);
            if (wert) {
                // jsc_value_to_json gives null for undefined, which is stored as a null Json here,
                // so even an undefined result still yields a value.
                char* text = jsc_value_to_json(wert, 0);
                if (text) {
                    s->wert = Json::parse(text, nullptr, false);
                    g_free(text);
                } else {
                    s->wert = Json(); // undefined
                }
                g_object_unref(wert);
            } else {
                s->ausnahme = fehler ? fehler->message : "no value";
                if (fehler) g_error_free(fehler);
            }
            s->fertig = true;
        },
        &stand);
    // A script that throws answers nothing; the test then fails on the
    // missing value, and this says why.
    if (!warteBis([&] { return stand.fertig; }, 30s))
        std::fprintf(stderr, "skript: no answer within 30 s to: %.200s\n", quelltext.c_str());
    else if (!stand.ausnahme.empty())
        std::fprintf(stderr, "skript: %s\n  in: %.200s\n", stand.ausnahme.c_str(),
                     quelltext.c_str());
    // Holds no value when the script threw or the time ran out.
    return stand.wert;
}

} // namespace kiv::test

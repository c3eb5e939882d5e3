// Test fixtures for code that runs on the GLib main loop and in web views.
#pragma once

#include "base/aufgabe.h"
#include "store/json.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <optional>
#include <string>
#include <vector>
#include <webkit2/webkit2.h>

namespace kiv::test {

using namespace std::chrono_literals;

// The usual wait for something that must happen: generous, since a
// sanitizer build on two busy cores runs several times slower than a
// desktop. A test that passes waits only as long as it takes.
inline constexpr std::chrono::milliseconds geduld = 60s;

// Iterates the thread-default main context until `bedingung` holds or the
// limit passes; true when it held.
bool warteBis(const std::function<bool()>& bedingung, std::chrono::milliseconds grenze = geduld);

// Whether the tests talk X11 (Xvfb). Under Wayland (tests/umgebung with
// KIV_UMGEBUNG_WAYLAND=1) a client can neither place its window, nor see
// other clients' windows, nor make input, so tests that need that skip.
bool unterX11();

// Lets the thread-default context dispatch everything that is ready now.
void abarbeiten();

// Runs a task to its end on the thread-default main context. A task that
// does not finish within the limit fails the test and is destroyed.
template <class T>
std::optional<T> ausfuehren(Aufgabe<T> aufgabe, std::chrono::milliseconds grenze = geduld) {
    std::optional<T> ergebnis;
    std::exception_ptr fehler;
    bool fertig = false;
    auto treiber = [](Aufgabe<T> a, std::optional<T>& e, std::exception_ptr& f,
                      bool& ende) -> Aufgabe<void> {
        try {
            e.emplace(co_await a);
        } catch (...) {
            f = std::current_exception();
        }
        ende = true;
    }(std::move(aufgabe), ergebnis, fehler, fertig);
    // Started by hand (not detached) so that a task that overruns can be
    // destroyed here, together with everything it awaits.
    auto h = treiber.loesen();
    h.promise().losgeloest = false;
    h.resume();
    if (!warteBis([&] { return fertig; }, grenze)) {
        ADD_FAILURE() << "Aufgabe nicht rechtzeitig fertig";
        h.destroy();
        return std::nullopt;
    }
    h.destroy();
    if (fehler) std::rethrow_exception(fehler);
    return ergebnis;
}

inline bool ausfuehren(Aufgabe<void> aufgabe, std::chrono::milliseconds grenze = geduld) {
    auto mitWert = [](Aufgabe<void> a) -> Aufgabe<bool> {
        co_await a;
        co_return true;
    };
    return ausfuehren(mitWert(std::move(aufgabe)), grenze).value_or(false);
}

// Every test gets its own main context as the thread-default one, so a
// source that one test leaves behind can never fire in the next.
class FrischerKontext : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    GMainContext* kontext_ = nullptr;
};

// A temporary folder that is removed with the fixture.
class TempOrdner {
public:
    TempOrdner();
    ~TempOrdner();
    const std::filesystem::path& pfad() const { return pfad_; }
    std::filesystem::path operator/(const std::string& name) const { return pfad_ / name; }

private:
    std::filesystem::path pfad_;
};

void schreiben(const std::filesystem::path& datei, const std::string& inhalt);

// The demo cloud as scripts/starten runs it (kiv-teststand --demo, a
// process of its own), with what it prints for a newcomer. Ended with
// SIGTERM, as the script ends it.
class DemoCloud {
public:
    DemoCloud();
    ~DemoCloud();
    DemoCloud(const DemoCloud&) = delete;
    DemoCloud& operator=(const DemoCloud&) = delete;

    std::string adresse;       // the first line of stdout
    std::string fingerabdruck; // the fingerprint it says to trust; "" if none
    // Sends SIGTERM and waits; whether it then ended by itself.
    bool beenden();

private:
    GSubprocess* prozess_ = nullptr;
};

// Launches of the system's default application, caught: a default
// application for http, https, mailto and tel in the run's own HOME that
// only writes down the URLs it is given. Set it up once per suite; empty
// the record before each test.
void oeffnerEinrichten();
void aufrufeLeeren();
// The URLs handed to it so far, in arrival order.
std::vector<std::string> aufrufe();
bool aufgerufen(const std::string& url);

// A real web view in a real (Xvfb) window. WebKit runs on the default main
// context, so these tests iterate that one and drain it at the end.
class WebAnsichtTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Puts the view into a shown toplevel window; the fixture owns both.
    void zeigen(WebKitWebView* ansicht);
    // Loads the URI and waits for the load to finish (true) or fail (false).
    bool ladenUndWarten(WebKitWebView* ansicht, const std::string& uri);
    // Evaluates the script in the view and returns its value as JSON;
    // nothing, with the exception written to stderr, when it throws.
    std::optional<Json> skript(WebKitWebView* ansicht, const std::string& quelltext,
                               const char* welt = nullptr);

    GtkWidget* fenster_ = nullptr;
};

} // namespace kiv::test

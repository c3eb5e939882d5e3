/*
 * Tests for the coroutine task type kiv::Aufgabe and its helpers. They check that values and
 * exceptions pass through co_await, that starten defers work, that schlafen wakes in order of
 * deadline, that a task resumes only on the context it waits on, that imFaden comes back to the
 * main thread, that aufAsync wraps GIO-style calls, that destroying a task cancels its call, that
 * Aufgabengruppe tears down what still runs, and that failures of detached tasks are logged. Each
 * test either runs a task to its end with ausfuehren, or starts it with starten and then polls
 * with warteBis.
 */
#include "hilfen.h"

#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kiv::test {
namespace {

// Each test runs on the fresh context this fixture provides, so timers and continuations of one
// test never reach another.
class Aufgabe : public FrischerKontext {};

kiv::Aufgabe<int> zahl(int n) {
    co_return n;
}

// Each level sleeps 1 ms and then awaits the next level, so a depth of 20 gives 20 additions on
// top of the base value 1, that is 21.
kiv::Aufgabe<int> summeUeberStufen(int tiefe) {
    if (tiefe == 0) co_return 1;
    co_await schlafen(1ms);
    co_return 1 + co_await summeUeberStufen(tiefe - 1);
}

// The throw comes after a suspension, so the exception leaves a coroutine that was resumed, not
// the first synchronous call.
kiv::Aufgabe<int> wirft() {
    co_await schlafen(1ms);
    throw std::runtime_error("kaputt");
}

TEST_F(Aufgabe, WerteUndFehlerGehenDurchCoAwait) {
    EXPECT_EQ(ausfuehren(zahl(42)), 42);
    EXPECT_EQ(ausfuehren(summeUeberStufen(20)), 21);

    // An exception from the awaited task is rethrown at the co_await in the caller, where an
    // ordinary try block catches it.
    auto faengt = []() -> kiv::Aufgabe<std::string> {
        try {
            co_await wirft();
        } catch (const std::runtime_error& e) {
            co_return std::string("gefangen: ") + e.what();
        }
        co_return "nicht geworfen";
    };
    EXPECT_EQ(ausfuehren(faengt()), "gefangen: kaputt");
    EXPECT_THROW(ausfuehren(wirft()), std::runtime_error);
}

TEST_F(Aufgabe, StartenKehrtSofortZurueckUndHaeltDieReihenfolge) {
    std::vector<int> reihe;
    auto schritt = [](std::vector<int>& r, int n) -> kiv::Aufgabe<void> {
        r.push_back(n);
        co_return;
    };
    // starten returns before the step runs, so reihe stays empty until the loop is dispatched; the
    // steps must then run in start order, 0 to 4.
    for (int i = 0; i < 5; ++i)
        starten(schritt(reihe, i));
    EXPECT_TRUE(reihe.empty()) << "a started task must not run inside the caller";
    ASSERT_TRUE(warteBis([&] { return reihe.size() == 5; }));
    EXPECT_EQ(reihe, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(Aufgabe, SchlafenWecktNachDerZeitInDerReihenfolgeDerFristen) {
    std::vector<int> reihe;
    auto nach = [](std::vector<int>& r, int ms) -> kiv::Aufgabe<void> {
        co_await schlafen(std::chrono::milliseconds(ms));
        r.push_back(ms);
    };
    // The tasks start in the order 60, 20, 40, but they must wake in the order of their deadlines:
    // 20, 40, 60.
    for (int ms : {60, 20, 40})
        starten(nach(reihe, ms));
    ASSERT_TRUE(warteBis([&] { return reihe.size() == 3; }));
    EXPECT_EQ(reihe, (std::vector<int>{20, 40, 60}));
}

TEST_F(Aufgabe, FortsetzungNurAufDemKontextDerWartet) {
    bool weiter = false;
    auto wartet = [](bool& w) -> kiv::Aufgabe<void> {
        co_await schlafen(1ms);
        w = true;
    };
    starten(wartet(weiter));
    // The 5 ms pause lets the 1 ms timer expire before the default context is drained, so only the
    // choice of context keeps the task from going on.
    g_usleep(5000);
    // Dispatching the global default context must not continue a task that
    // waits on this test's context.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_FALSE(weiter);
    EXPECT_TRUE(warteBis([&] { return weiter; }));
}

TEST_F(Aufgabe, ArbeitImFadenKommtAufDenHauptfadenZurueck) {
    auto haupt = std::this_thread::get_id();
    auto rechnet = [haupt]() -> kiv::Aufgabe<bool> {
        auto wer = [] { return std::this_thread::get_id(); };
        // The lambda must run on a thread other than haupt, and the code after the co_await must
        // run on haupt again; both checks go into the result.
        auto arbeiter = co_await imFaden(wer);
        bool zurueck = std::this_thread::get_id() == haupt;
        co_return arbeiter != haupt&& zurueck;
    };
    EXPECT_EQ(ausfuehren(rechnet()), true);

    auto scheitert = []() -> kiv::Aufgabe<void> {
        auto wirft = [] { throw std::invalid_argument("im Faden"); };
        co_await imFaden(wirft);
    };
    EXPECT_THROW(ausfuehren(scheitert()), std::invalid_argument);

    // Work that owns heap data: destroyed exactly once (AddressSanitizer
    // watches), and its result comes back whole.
    auto mitText = [](std::string text) -> kiv::Aufgabe<std::string> {
        auto arbeit = [text] { return text + text; };
        std::string doppelt = co_await imFaden(arbeit);
        co_return doppelt;
    };
    // A 100-character string is longer than the small-string buffer of common standard libraries,
    // so it is stored on the heap.
    const std::string lang(100, 'x');
    EXPECT_EQ(ausfuehren(mitText(lang)), lang + lang);
}

TEST_F(Aufgabe, KeineFortsetzungInnerhalbEinerSignalAussendung) {
    // "cancelled" is emitted synchronously by g_cancellable_cancel; the
    // handler fulfils the promise from inside that emission.
    GCancellable* c = g_cancellable_new();
    Zusage<int> zusage;
    bool inAussendung = false;
    std::optional<bool> fortgesetztInAussendung;
    // A captureless lambda turned into a plain function pointer by the unary plus cannot capture,
    // so it reaches the promise through this struct passed as user data.
    struct Daten {
        Zusage<int>* z;
    } daten{&zusage};
    g_signal_connect(c, "cancelled",
                     G_CALLBACK(+[](GCancellable*, Daten* d) { d->z->erfuellen(7); }), &daten);
    auto wartet = [](Zusage<int>& z, bool& in,
                     std::optional<bool>& ergebnis) -> kiv::Aufgabe<void> {
        int wert = co_await z;
        EXPECT_EQ(wert, 7);
        ergebnis = in;
    };
    starten(wartet(zusage, inAussendung, fortgesetztInAussendung));
    abarbeiten(); // the task now waits on the promise
    // inAussendung is true only while g_cancellable_cancel runs; the continuation records its
    // value, so a recorded false shows it resumed only after the emission ended.
    inAussendung = true;
    g_cancellable_cancel(c);
    inAussendung = false;
    EXPECT_FALSE(fortgesetztInAussendung.has_value());
    ASSERT_TRUE(warteBis([&] { return fortgesetztInAussendung.has_value(); }));
    EXPECT_FALSE(*fortgesetztInAussendung);
    g_object_unref(c);
}

TEST_F(Aufgabe, GioAufrufWirdErwartet) {
    TempOrdner ordner;
    schreiben(ordner / "a.txt", "Inhalt");
    GFile* datei = g_file_new_for_path((ordner / "a.txt").c_str());
    auto liest = [](GFile* f) -> kiv::Aufgabe<std::string> {
        // aufAsync hands the starter a cancellable, a callback and user data, and the co_await
        // yields the GAsyncResult that the finish call needs.
        auto r = co_await aufAsync([f](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
            g_file_load_contents_async(f, c, cb, d);
        });
        GFehler fehler;
        char* inhalt = nullptr;
        gsize laenge = 0;
        g_file_load_contents_finish(f, r, &inhalt, &laenge, nullptr, fehler.aus());
        fehler.werfen();
        std::string text(inhalt, laenge);
        g_free(inhalt);
        co_return text;
    };
    EXPECT_EQ(ausfuehren(liest(datei)), "Inhalt");

    // A missing file makes g_file_load_contents_finish fail; fehler.werfen turns that into a
    // GLibAusnahme that carries G_IO_ERROR_NOT_FOUND.
    GFile* fehlt = g_file_new_for_path((ordner / "fehlt").c_str());
    try {
        ausfuehren(liest(fehlt));
        ADD_FAILURE() << "no error";
    } catch (const GLibAusnahme& e) {
        EXPECT_TRUE(e.ist(G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) << e.what();
    }
    g_object_unref(fehlt);
    g_object_unref(datei);
}

TEST_F(Aufgabe, RueckrufSchonImStarterWirdSpaeterFortgesetzt) {
    // A native call that completes before it returns must not resume the
    // task from inside await_suspend (that would run it twice).
    auto sofort = []() -> kiv::Aufgabe<bool> {
        auto r = co_await aufAsync([](GCancellable*, GAsyncReadyCallback cb, gpointer d) {
            GTask* t = g_task_new(nullptr, nullptr, cb, d);
            g_task_return_boolean(t, TRUE);
            g_object_unref(t);
        });
        co_return g_task_propagate_boolean(G_TASK(r.get()), nullptr);
    };
    EXPECT_EQ(ausfuehren(sofort()), true);
}

TEST_F(Aufgabe, ZerstoerteAufgabeWirdNieFortgesetztUndBrichtIhrenAufrufAb) {
    bool fortgesetzt = false;
    bool abgebrochen = false;
    {
        auto schlaeft = [](bool& f) -> kiv::Aufgabe<void> {
            co_await schlafen(20ms);
            f = true;
        }(fortgesetzt);
        // The test takes the handle and drives the frame itself: one resume brings it to its first
        // wait, and destroy ends it while the 20 ms sleep is pending.
        auto h = schlaeft.loesen();
        h.promise().losgeloest = false;
        h.resume();
        h.destroy();
    }
    {
        // A GIO-style call that only ends when it is cancelled.
        auto ewig = [](bool& f, bool& ab) -> kiv::Aufgabe<void> {
            auto r = co_await aufAsync([&ab](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
                GTask* t = g_task_new(nullptr, c, cb, d);
                g_task_set_task_data(t, &ab, nullptr);
                // The GTask completes only when c is cancelled; the handler sets abgebrochen
                // through the task data, so abgebrochen shows that destroying the waiting frame
                // cancelled its call.
                g_cancellable_connect(c, G_CALLBACK(+[](GCancellable*, GTask* task) {
                                          *static_cast<bool*>(g_task_get_task_data(task)) = true;
                                          g_task_return_new_error(task, G_IO_ERROR,
                                                                  G_IO_ERROR_CANCELLED, "weg");
                                          g_object_unref(task);
                                      }),
                                      t, nullptr);
            });
            (void)r;
            f = true;
        }(fortgesetzt, abgebrochen);
        auto h = ewig.loesen();
        h.promise().losgeloest = false;
        h.resume();
        h.destroy();
    }
    // Waiting 60 ms, longer than the 20 ms sleep, gives a stale timer or callback the time to
    // resume a destroyed frame if one were left.
    warteBis([] { return false; }, 60ms);
    EXPECT_FALSE(fortgesetzt);
    EXPECT_TRUE(abgebrochen);
}

TEST_F(Aufgabe, HunderteVerschraenkteAufgaben) {
    constexpr int anzahl = 400;
    std::vector<int> schritte(anzahl, 0);
    int laufend = 0, hoechstens = 0, fertig = 0;
    // The fixed seed makes the pauses of 0 to 14 ms the same in every run.
    std::mt19937 zufall(7);
    auto arbeit = [](int& s, int& lauf, int& hoch, int& ende, int pause) -> kiv::Aufgabe<void> {
        ++lauf;
        hoch = std::max(hoch, lauf);
        for (int i = 0; i < 3; ++i) {
            // Each round sleeps and then hops to a worker thread, so the tasks suspend often and
            // overlap; hoechstens holds the peak number running at once.
            co_await schlafen(std::chrono::milliseconds(pause + i));
            auto nichts = [] { return 0; };
            co_await imFaden(nichts);
            ++s;
        }
        --lauf;
        ++ende;
    };
    for (int i = 0; i < anzahl; ++i)
        starten(arbeit(schritte[i], laufend, hoechstens, fertig, static_cast<int>(zufall() % 15)));
    ASSERT_TRUE(warteBis([&] { return fertig == anzahl; }, 30s));
    EXPECT_EQ(laufend, 0);
    EXPECT_GT(hoechstens, 1) << "the tasks never interleaved";
    for (int s : schritte)
        EXPECT_EQ(s, 3);
}

TEST_F(Aufgabe, GruppeZerstoertWasNochLaeuft) {
    int fertig = 0;
    auto schlaeft = [](int& f, int ms) -> kiv::Aufgabe<void> {
        co_await schlafen(std::chrono::milliseconds(ms));
        ++f;
    };
    {
        Aufgabengruppe gruppe;
        gruppe.starten(schlaeft(fertig, 1));
        gruppe.starten(schlaeft(fertig, 200));
        gruppe.starten(schlaeft(fertig, 0)); // destroyed before its first step
        EXPECT_EQ(gruppe.laufend(), 3u);
        // Only the 1 ms sleeper can finish here; the 200 ms sleeper is still waiting when the
        // group leaves its scope.
        ASSERT_TRUE(warteBis([&] { return fertig == 1; }));
        EXPECT_EQ(fertig, 1);
        // Started just before the group is destroyed, this task must also never run.
        gruppe.starten(schlaeft(fertig, 0));
    }
    // 300 ms is longer than the 200 ms sleep, so a task that survived its group would have raised
    // fertig by now.
    warteBis([] { return false; }, 300ms);
    EXPECT_EQ(fertig, 1) << "a task of a destroyed group went on";
}

TEST_F(Aufgabe, LosgeloesteAufgabeMitFehlerWirdGemeldet) {
    std::string gemeldet;
    // With a null domain the handler takes warnings of the default log domain; an uncaught
    // exception of a detached task must appear there with its what() text.
    auto handler = g_log_set_handler(
        nullptr, G_LOG_LEVEL_WARNING,
        [](const char*, GLogLevelFlags, const char* text, gpointer d) {
            *static_cast<std::string*>(d) = text;
        },
        &gemeldet);
    starten([]() -> kiv::Aufgabe<void> { co_await wirft(); }());
    warteBis([&] { return !gemeldet.empty(); });
    g_log_remove_handler(nullptr, handler);
    EXPECT_NE(gemeldet.find("kaputt"), std::string::npos);
}

} // namespace
} // namespace kiv::test

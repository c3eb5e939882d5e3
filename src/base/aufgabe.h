// Coroutines on the GLib main loop.
//
// Aufgabe<T> is a lazily started task. It runs when it is awaited by another
// task, or when it is handed to `starten`, which detaches it and lets it run
// from the main loop. Whatever a task waits for, it always continues on the
// thread-default main context that was current when it began to wait, and
// always from a fresh dispatch of that context: never from inside the callback
// or signal emission that ended the wait. So the code after a `co_await` may
// change any state without surprising the emitter, exactly as an idle
// callback could.
//
// Exceptions travel through `co_await`: a task that throws rethrows in the task
// that awaits it. A detached task that ends with an exception reports it with
// g_warning, since nobody is left to catch it.
//
// Destroying a task that is suspended destroys its frame and everything it
// awaits; pending callbacks then find their waiter gone and do nothing, and a
// GIO call that was waited on is cancelled.
#pragma once

#include "base/gobj.h"

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kiv {

// The point where a suspended coroutine waits to be woken. Shared between the
// awaiter (in the coroutine frame) and the callback that ends the wait, which
// may come after the frame is gone.
struct Weckpunkt {
    std::coroutine_handle<> h;
    GEigen<GMainContext> kontext{g_main_context_ref_thread_default()};
    bool verlassen = false; // the frame is gone, or it has been woken already

    // Queues the resumption to the waiter's main context. Safe to call from a
    // signal handler; the coroutine runs from the next dispatch.
    static void wecken(const std::shared_ptr<Weckpunkt>& w);
};

template <class T = void>
class Aufgabe;

namespace detail {

void unbehandelt(std::exception_ptr e) noexcept;

struct PromiseBasis {
    std::coroutine_handle<> fortsetzung;
    bool losgeloest = false;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct Schluss {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto& p = h.promise();
            if (p.losgeloest) {
                auto fehler = p.fehlerNehmen();
                h.destroy();
                if (fehler) unbehandelt(fehler);
                return std::noop_coroutine();
            }
            return p.fortsetzung ? p.fortsetzung : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    Schluss final_suspend() noexcept { return {}; }
};

template <class T>
struct Promise : PromiseBasis {
    std::variant<std::monostate, T, std::exception_ptr> ergebnis;

    Aufgabe<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& wert) {
        ergebnis.template emplace<1>(std::forward<U>(wert));
    }
    void unhandled_exception() noexcept { ergebnis.template emplace<2>(std::current_exception()); }
    std::exception_ptr fehlerNehmen() noexcept {
        auto* e = std::get_if<2>(&ergebnis);
        return e ? *e : nullptr;
    }
    T nehmen() {
        if (auto* e = std::get_if<2>(&ergebnis)) std::rethrow_exception(*e);
        return std::move(std::get<1>(ergebnis));
    }
};

template <>
struct Promise<void> : PromiseBasis {
    std::exception_ptr fehler;

    Aufgabe<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void unhandled_exception() noexcept { fehler = std::current_exception(); }
    std::exception_ptr fehlerNehmen() noexcept { return fehler; }
    void nehmen() {
        if (fehler) std::rethrow_exception(fehler);
    }
};

} // namespace detail

template <class T>
class [[nodiscard]] Aufgabe {
public:
    using promise_type = detail::Promise<T>;
    using Griff = std::coroutine_handle<promise_type>;

    Aufgabe() noexcept = default;
    explicit Aufgabe(Griff h) noexcept : h_(h) {}
    Aufgabe(Aufgabe&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Aufgabe& operator=(Aufgabe&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Aufgabe() {
        if (h_) h_.destroy();
    }

    bool fertig() const noexcept { return !h_ || h_.done(); }

    auto operator co_await() noexcept {
        struct Warten {
            Griff h;
            bool await_ready() noexcept { return !h || h.done(); }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> eltern) noexcept {
                h.promise().fortsetzung = eltern;
                return h;
            }
            T await_resume() { return h.promise().nehmen(); }
        };
        return Warten{h_};
    }

    // Detaches the task: it now owns itself and frees itself at its end.
    Griff loesen() noexcept {
        if (h_) h_.promise().losgeloest = true;
        return std::exchange(h_, {});
    }

private:
    Griff h_;
};

namespace detail {
template <class T>
Aufgabe<T> Promise<T>::get_return_object() noexcept {
    return Aufgabe<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Aufgabe<void> Promise<void>::get_return_object() noexcept {
    return Aufgabe<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace detail

// Starts a task on the main loop and returns at once: the task's first step
// runs from the next dispatch of the thread-default main context, and the
// task frees itself when it ends.
void starten(Aufgabe<void> aufgabe);

// Tasks that belong to an object: started like `starten`, but destroyed
// with the group when they have not ended by then, so that none of them
// resumes into an owner that is gone. Their waits end as a destroyed task's
// do (GIO calls cancelled, timers removed).
class Aufgabengruppe {
public:
    Aufgabengruppe() = default;
    Aufgabengruppe(const Aufgabengruppe&) = delete;
    Aufgabengruppe& operator=(const Aufgabengruppe&) = delete;
    ~Aufgabengruppe();

    void starten(Aufgabe<void> aufgabe);
    // Tasks started and not yet ended.
    std::size_t laufend();

private:
    struct Eintrag {
        Aufgabe<void> aufgabe;
        std::shared_ptr<Weckpunkt> beginn; // the queued first step
    };
    void aufraeumen();
    std::vector<Eintrag> aufgaben_;
};

// Waits for the given time on a GLib timeout.
class schlafen {
public:
    explicit schlafen(std::chrono::milliseconds dauer) noexcept : dauer_(dauer) {}
    schlafen(const schlafen&) = delete;
    ~schlafen();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() noexcept {}

private:
    std::chrono::milliseconds dauer_;
    GSource* quelle_ = nullptr;
    std::shared_ptr<Weckpunkt> w_;
};

// GCC 12 destroys the temporaries that are arguments inside a co_await
// expression twice (the awaiter itself is fine). So whatever an awaiter below
// is constructed from is either trivially destructible (a lambda that
// captures by reference only) or a named variable that it moves from.

namespace detail {

// The part of aufAsync that does not depend on the starter.
class AsyncKern {
public:
    explicit AsyncKern(GCancellable* abbruch) : abbruch_(abbruch) {}
    AsyncKern(const AsyncKern&) = delete;
    ~AsyncKern();

    struct Aufruf {
        GCancellable* abbruch;
        GAsyncReadyCallback rueckruf;
        gpointer daten;
    };
    Aufruf vorbereiten(std::coroutine_handle<> h);
    GRef<GAsyncResult> ergebnis() noexcept;

private:
    struct Zustand;
    GCancellable* abbruch_;
    std::shared_ptr<Zustand> z_;
};

} // namespace detail

// Awaits one GIO-style asynchronous call. The starter is called with a
// cancellable (cancelled when the waiting task is destroyed; the given one,
// or a fresh one), the callback and its user data, and starts the native
// call:
//
//   GRef<GAsyncResult> r = co_await aufAsync([&](GCancellable* c, GAsyncReadyCallback cb,
//                                                gpointer d) { g_file_read_async(f, 0, c, cb, d);
//                                                });
//   GRef<GFileInputStream> s = adoptieren(g_file_read_finish(f, r, fehler.aus()));
template <class Starter>
class aufAsync {
    static_assert(std::is_trivially_destructible_v<Starter>,
                  "capture by reference: the starter runs before the co_await returns");

public:
    explicit aufAsync(Starter starter, GCancellable* abbruch = nullptr)
        : starter_(starter), kern_(abbruch) {}
    aufAsync(const aufAsync&) = delete;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        auto a = kern_.vorbereiten(h);
        starter_(a.abbruch, a.rueckruf, a.daten);
    }
    GRef<GAsyncResult> await_resume() noexcept { return kern_.ergebnis(); }

private:
    Starter starter_;
    detail::AsyncKern kern_;
};

namespace detail {

// Runs `arbeit` on a GLib worker thread through GTask and wakes `w` after.
void imFadenStarten(std::function<void()> arbeit, std::shared_ptr<Weckpunkt> w);

template <class R>
struct FadenZustand {
    std::conditional_t<std::is_void_v<R>, std::monostate, std::optional<R>> wert;
    std::exception_ptr fehler;
};

} // namespace detail

// Runs a function on a worker thread and awaits its result on the main loop.
// The function must own everything it touches (capture by value): if the
// waiting task is destroyed, the function still runs to its end. It is
// taken from a named variable (see above):
//
//   auto arbeit = [host] { return nachschlagen(host); };
//   bool gefunden = co_await imFaden(arbeit);
template <class F>
class imFaden {
public:
    using R = std::invoke_result_t<F&>;

    explicit imFaden(F& f) : f_(std::move(f)) {}
    imFaden(const imFaden&) = delete;
    ~imFaden() {
        if (w_) w_->verlassen = true;
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        w_ = std::make_shared<Weckpunkt>();
        w_->h = h;
        z_ = std::make_shared<detail::FadenZustand<R>>();
        detail::imFadenStarten(
            [f = std::move(f_), z = z_]() mutable {
                try {
                    if constexpr (std::is_void_v<R>)
                        f();
                    else
                        z->wert.emplace(f());
                } catch (...) {
                    z->fehler = std::current_exception();
                }
            },
            w_);
    }
    R await_resume() {
        if (z_->fehler) std::rethrow_exception(z_->fehler);
        if constexpr (!std::is_void_v<R>) return std::move(*z_->wert);
    }

private:
    F f_;
    std::shared_ptr<Weckpunkt> w_;
    std::shared_ptr<detail::FadenZustand<R>> z_;
};

// A one-shot value that a callback or signal handler delivers and a task
// awaits. Fulfilling it from inside a signal emission is safe: the waiting
// task continues from the next main-loop dispatch. The value may arrive
// before anyone waits; it is kept until then.
template <class T = std::monostate>
class Zusage {
public:
    Zusage() : z_(std::make_shared<Zustand>()) {}

    void erfuellen(T wert) {
        if (z_->ergebnis.index() != 0) return;
        z_->ergebnis.template emplace<1>(std::move(wert));
        aufwecken();
    }
    void scheitern(std::exception_ptr e) {
        if (z_->ergebnis.index() != 0) return;
        z_->ergebnis.template emplace<2>(std::move(e));
        aufwecken();
    }
    bool erledigt() const noexcept { return z_->ergebnis.index() != 0; }

    auto operator co_await() {
        struct Warten {
            std::shared_ptr<Zustand> z;
            bool await_ready() const noexcept { return z->ergebnis.index() != 0; }
            void await_suspend(std::coroutine_handle<> h) {
                z->w = std::make_shared<Weckpunkt>();
                z->w->h = h;
            }
            T await_resume() {
                if (auto* e = std::get_if<2>(&z->ergebnis)) std::rethrow_exception(*e);
                return std::get<1>(z->ergebnis);
            }
            ~Warten() {
                if (z->w) z->w->verlassen = true;
                z->w.reset();
            }
        };
        return Warten{z_};
    }

private:
    struct Zustand {
        std::variant<std::monostate, T, std::exception_ptr> ergebnis;
        std::shared_ptr<Weckpunkt> w;
    };
    void aufwecken() {
        if (z_->w) Weckpunkt::wecken(z_->w);
    }
    std::shared_ptr<Zustand> z_;
};

} // namespace kiv

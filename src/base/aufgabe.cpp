#include "base/aufgabe.h"

namespace kiv {

namespace {

using WeckBox = std::shared_ptr<Weckpunkt>;

gboolean weckenAusfuehren(gpointer daten) {
    auto& w = *static_cast<WeckBox*>(daten);
    if (!w->verlassen) {
        // One wake-up per wait: mark it first, since the resumed coroutine
        // may destroy the awaiter that shares this point.
        w->verlassen = true;
        w->h.resume();
    }
    return G_SOURCE_REMOVE;
}

void quelleAnhaengen(GSource* quelle, GMainContext* kontext) {
    g_source_attach(quelle, kontext);
    g_source_unref(quelle);
}

} // namespace

void Weckpunkt::wecken(const std::shared_ptr<Weckpunkt>& w) {
    GSource* quelle = g_idle_source_new();
    // Default priority, not idle: a waiting task must not queue behind redraws.
    g_source_set_priority(quelle, G_PRIORITY_DEFAULT);
    g_source_set_callback(quelle, weckenAusfuehren, new WeckBox(w),
                          [](gpointer d) { delete static_cast<WeckBox*>(d); });
    quelleAnhaengen(quelle, w->kontext.get());
}

namespace detail {

void unbehandelt(std::exception_ptr e) noexcept {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        g_warning("Aufgabe endete mit einem Fehler: %s", x.what());
    } catch (...) {
        g_warning("Aufgabe endete mit einem unbekannten Fehler");
    }
}

void imFadenStarten(std::function<void()> arbeit, std::shared_ptr<Weckpunkt> w) {
    struct Auftrag {
        std::function<void()> arbeit;
        std::shared_ptr<Weckpunkt> w;
    };
    auto* auftrag = new Auftrag{std::move(arbeit), std::move(w)};
    // The GTask's callback is invoked on the thread-default context of this
    // (the main) thread once the worker has returned.
    GTask* task = g_task_new(
        nullptr, nullptr,
        [](GObject*, GAsyncResult* ergebnis, gpointer) {
            auto* a = static_cast<Auftrag*>(g_task_get_task_data(G_TASK(ergebnis)));
            Weckpunkt::wecken(a->w);
        },
        nullptr);
    g_task_set_task_data(task, auftrag, [](gpointer d) { delete static_cast<Auftrag*>(d); });
    g_task_run_in_thread(task, [](GTask* t, gpointer, gpointer daten, GCancellable*) {
        static_cast<Auftrag*>(daten)->arbeit();
        g_task_return_boolean(t, TRUE);
    });
    g_object_unref(task);
}

} // namespace detail

void starten(Aufgabe<void> aufgabe) {
    auto h = aufgabe.loesen();
    if (!h) return;
    auto w = std::make_shared<Weckpunkt>();
    w->h = h;
    Weckpunkt::wecken(w);
}

namespace {
Aufgabe<void> inGruppe(Aufgabe<void> aufgabe) {
    try {
        co_await aufgabe;
    } catch (...) {
        detail::unbehandelt(std::current_exception());
    }
}
} // namespace

Aufgabengruppe::~Aufgabengruppe() {
    // A first step still queued must not run into a destroyed frame.
    for (auto& e : aufgaben_)
        e.beginn->verlassen = true;
    aufgaben_.clear(); // destroys every frame still held
}

void Aufgabengruppe::aufraeumen() {
    std::erase_if(aufgaben_, [](const Eintrag& e) { return e.aufgabe.fertig(); });
}

void Aufgabengruppe::starten(Aufgabe<void> aufgabe) {
    aufraeumen();
    auto huelle = inGruppe(std::move(aufgabe));
    // The group keeps the frame; only the first step is queued.
    auto h = huelle.loesen();
    h.promise().losgeloest = false;
    auto w = std::make_shared<Weckpunkt>();
    w->h = h;
    aufgaben_.push_back({Aufgabe<void>(h), w});
    Weckpunkt::wecken(w);
}

std::size_t Aufgabengruppe::laufend() {
    aufraeumen();
    return aufgaben_.size();
}

schlafen::~schlafen() {
    if (w_) w_->verlassen = true;
    if (quelle_) {
        g_source_destroy(quelle_);
        g_source_unref(quelle_);
    }
}

void schlafen::await_suspend(std::coroutine_handle<> h) {
    w_ = std::make_shared<Weckpunkt>();
    w_->h = h;
    quelle_ = g_timeout_source_new(static_cast<guint>(dauer_.count()));
    g_source_set_callback(
        quelle_,
        [](gpointer d) -> gboolean {
            Weckpunkt::wecken(*static_cast<WeckBox*>(d));
            return G_SOURCE_REMOVE;
        },
        new WeckBox(w_), [](gpointer d) { delete static_cast<WeckBox*>(d); });
    g_source_attach(quelle_, w_->kontext.get());
}

namespace detail {

struct AsyncKern::Zustand {
    std::shared_ptr<Weckpunkt> w = std::make_shared<Weckpunkt>();
    GRef<GCancellable> abbruch;
    GRef<GAsyncResult> ergebnis;
};

AsyncKern::~AsyncKern() {
    if (z_ && !z_->w->verlassen) {
        // The waiting frame is going away before the call ended.
        z_->w->verlassen = true;
        g_cancellable_cancel(z_->abbruch);
    }
}

AsyncKern::Aufruf AsyncKern::vorbereiten(std::coroutine_handle<> h) {
    z_ = std::make_shared<Zustand>();
    z_->w->h = h;
    z_->abbruch = abbruch_ ? referenzieren(abbruch_) : adoptieren(g_cancellable_new());
    auto* box = new std::shared_ptr<Zustand>(z_);
    auto rueckruf = [](GObject*, GAsyncResult* ergebnis, gpointer d) {
        std::unique_ptr<std::shared_ptr<Zustand>> z(static_cast<std::shared_ptr<Zustand>*>(d));
        (*z)->ergebnis = referenzieren(ergebnis);
        Weckpunkt::wecken((*z)->w);
    };
    return {z_->abbruch.get(), rueckruf, box};
}

GRef<GAsyncResult> AsyncKern::ergebnis() noexcept {
    return std::move(z_->ergebnis);
}

} // namespace detail

} // namespace kiv

#include "base/uhr.h"

namespace kiv {

void Uhr::stellen(std::chrono::milliseconds takt, std::function<bool()> wecken) {
    anhalten();
    wecken_ = std::move(wecken);
    quelle_ = g_timeout_source_new(static_cast<guint>(takt.count()));
    g_source_set_callback(quelle_, abgelaufen, this, nullptr);
    g_source_attach(quelle_, g_main_context_get_thread_default());
}

void Uhr::anhalten() {
    if (!quelle_) return;
    g_source_destroy(quelle_);
    g_source_unref(quelle_);
    quelle_ = nullptr;
}

gboolean Uhr::abgelaufen(gpointer daten) {
    auto* uhr = static_cast<Uhr*>(daten);
    GSource* diese = uhr->quelle_;
    // A copy: the callback may set this clock anew, which replaces the
    // function that is running.
    auto wecken = uhr->wecken_;
    const bool weiter = wecken();
    if (uhr->quelle_ != diese) return G_SOURCE_REMOVE; // set anew or stopped meanwhile
    if (weiter) return G_SOURCE_CONTINUE;
    g_source_unref(uhr->quelle_);
    uhr->quelle_ = nullptr;
    return G_SOURCE_REMOVE;
}

} // namespace kiv

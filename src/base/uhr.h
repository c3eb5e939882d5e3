// A GLib timeout that belongs to an object: it runs on the thread-default
// main context (where the tasks it starts wait as well) and stops when it is
// set anew, stopped, or destroyed with its owner.
#pragma once

#include <chrono>
#include <functional>
#include <glib.h>

namespace kiv {

class Uhr {
public:
    Uhr() = default;
    ~Uhr() { anhalten(); }
    Uhr(const Uhr&) = delete;
    Uhr& operator=(const Uhr&) = delete;

    // Calls `wecken` after `takt`, and again every `takt` for as long as it
    // answers true. Replaces a timer that is still set.
    void stellen(std::chrono::milliseconds takt, std::function<bool()> wecken);
    void anhalten();
    bool laeuft() const noexcept { return quelle_ != nullptr; }

private:
    static gboolean abgelaufen(gpointer daten);

    GSource* quelle_ = nullptr;
    std::function<bool()> wecken_;
};

} // namespace kiv

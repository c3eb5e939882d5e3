// Ownership of GLib and GObject values.
//
// GRef<T> holds one strong reference to a GObject. Whether a raw pointer
// brings its own reference or has to be given one is said at the call site:
// `adoptieren` takes over a reference the caller already owns (what a
// `*_new` function returns), `referenzieren` adds one (what a getter
// returns). Both sink a floating reference, so a fresh GtkWidget or
// WebKitUserScript is owned exactly once either way.
//
// GEigen<T> is a std::unique_ptr with the free function that belongs to T,
// for everything that is not a GObject (strings, GError, GBytes, ...).
//
// GFehler is the out-parameter for `GError**`; it owns what it catches.
#pragma once

#include <gio/gio.h>
#include <glib-object.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace kiv {

template <class T>
class GRef {
public:
    GRef() noexcept = default;
    GRef(std::nullptr_t) noexcept {}
    GRef(const GRef& o) noexcept : p_(o.p_) {
        if (p_) g_object_ref(p_);
    }
    GRef(GRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~GRef() { reset(); }

    GRef& operator=(GRef o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    operator T*() const noexcept { return p_; }

    // Gives up ownership; the caller now owns the reference.
    [[nodiscard]] T* freigeben() noexcept { return std::exchange(p_, nullptr); }

    void reset() noexcept {
        if (auto* alt = std::exchange(p_, nullptr)) g_object_unref(alt);
    }

    template <class U>
    friend GRef<U> adoptieren(U* p) noexcept;

private:
    T* p_ = nullptr;
};

// Takes over a reference that the caller owns. A floating reference (fresh
// widgets, user scripts) becomes the owned one instead of leaking.
template <class T>
GRef<T> adoptieren(T* p) noexcept {
    GRef<T> r;
    if (p && g_object_is_floating(p)) g_object_ref_sink(p);
    r.p_ = p;
    return r;
}

// Adds a reference to an object that someone else owns.
template <class T>
GRef<T> referenzieren(T* p) noexcept {
    if (p) g_object_ref_sink(p);
    return adoptieren(p);
}

// Free functions of the non-GObject types we own. Add a line per type.
template <class T>
struct GFreigabe;

#define KIV_G_FREIGABE(Typ, funktion)                                                              \
    template <>                                                                                    \
    struct GFreigabe<Typ> {                                                                        \
        void operator()(Typ* p) const noexcept { funktion(p); }                                    \
    }

KIV_G_FREIGABE(char, g_free);
KIV_G_FREIGABE(char*, g_strfreev);
KIV_G_FREIGABE(GError, g_error_free);
KIV_G_FREIGABE(GBytes, g_bytes_unref);
KIV_G_FREIGABE(GVariant, g_variant_unref);
KIV_G_FREIGABE(GMainContext, g_main_context_unref);
KIV_G_FREIGABE(GMainLoop, g_main_loop_unref);
KIV_G_FREIGABE(GSource, g_source_unref);
KIV_G_FREIGABE(GChecksum, g_checksum_free);
KIV_G_FREIGABE(GHashTable, g_hash_table_unref);
KIV_G_FREIGABE(GKeyFile, g_key_file_unref);
KIV_G_FREIGABE(GUri, g_uri_unref);
KIV_G_FREIGABE(GDateTime, g_date_time_unref);

template <class T>
using GEigen = std::unique_ptr<T, GFreigabe<T>>;

// A GLib string we own, taken over from a function that returns `gchar*`.
inline GEigen<char> gText(char* s) noexcept {
    return GEigen<char>(s);
}

// A GError that reached us as an exception. Its text is the error message,
// which GLib and its libraries write for the user.
class GLibAusnahme : public std::runtime_error {
public:
    GLibAusnahme(GQuark domaene, int code, const std::string& text)
        : std::runtime_error(text), domaene_(domaene), code_(code) {}
    explicit GLibAusnahme(const GError& e) : GLibAusnahme(e.domain, e.code, e.message) {}

    GQuark domaene() const noexcept { return domaene_; }
    int code() const noexcept { return code_; }
    bool ist(GQuark domaene, int code) const noexcept {
        return domaene_ == domaene && code_ == code;
    }

private:
    GQuark domaene_;
    int code_;
};

// Out-parameter for `GError**`:  call(..., fehler.aus()); fehler.werfen();
class GFehler {
public:
    GFehler() = default;
    GFehler(const GFehler&) = delete;
    GFehler& operator=(const GFehler&) = delete;
    ~GFehler() { g_clear_error(&e_); }

    GError** aus() noexcept {
        g_clear_error(&e_);
        return &e_;
    }
    explicit operator bool() const noexcept { return e_ != nullptr; }
    GError* get() const noexcept { return e_; }
    GError* operator->() const noexcept { return e_; }
    bool ist(GQuark domaene, int code) const noexcept { return g_error_matches(e_, domaene, code); }
    // Throws the caught error, if any, as GLibAusnahme.
    void werfen() const {
        if (e_) throw GLibAusnahme(*e_);
    }

private:
    GError* e_ = nullptr;
};

} // namespace kiv

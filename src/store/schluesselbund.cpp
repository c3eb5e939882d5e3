#include "store/schluesselbund.h"

#include "base/gobj.h"

#include <libsecret/secret.h>
#include <string_view>

namespace kiv {

KIV_G_FREIGABE(SecretValue, secret_value_unref);

namespace {

const SecretSchema* schema() {
    // Matched by attributes only, not by schema name, so items written by
    // other tools with the same service and account are found as well.
    static const SecretSchema s = {"de.kiv.Rured.Dokument",
                                   SECRET_SCHEMA_DONT_MATCH_NAME,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

GEigen<GHashTable> attribute(const std::string& dienst, const std::string& konto) {
    return GEigen<GHashTable>(secret_attributes_build(schema(), "service", dienst.c_str(),
                                                      "account", konto.c_str(), nullptr));
}

void elementeFreigeben(GList* liste) {
    g_list_free_full(liste, g_object_unref);
}

// A search that neither unlocks nor prompts: a locked item is reported as
// such instead of being mistaken for no item at all.
Fachinhalt auswerten(GList* gefunden, const GError* fehler) {
    if (fehler) return {Fachinhalt::Stand::unerreichbar, {}};
    bool gesperrt = false;
    for (GList* l = gefunden; l; l = l->next) {
        auto* eintrag = static_cast<SecretItem*>(l->data);
        if (secret_item_get_locked(eintrag)) {
            gesperrt = true;
            continue;
        }
        GEigen<SecretValue> wert(secret_item_get_secret(eintrag));
        const char* text = wert ? secret_value_get_text(wert.get()) : nullptr;
        if (text) return {Fachinhalt::Stand::gelesen, text};
        // Loaded without its secret: the session failed under us.
        return {Fachinhalt::Stand::unerreichbar, {}};
    }
    return {gesperrt ? Fachinhalt::Stand::gesperrt : Fachinhalt::Stand::fehlt, {}};
}

constexpr auto suche =
    static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS);

} // namespace

std::string Schluesselbund::busName() {
    const char* name = g_getenv("SECRET_SERVICE_BUS_NAME");
    return name && *name ? name : "org.freedesktop.secrets";
}

// libsecret keeps one connection to the keyring for the process. After the
// keyring restarted, that one holds a session the new keyring never opened,
// and every call through it fails; the first failure drops it and the call
// is tried once more on a fresh one.
namespace {
template <class Aufruf>
auto nochmalFrisch(Aufruf aufruf) {
    auto ergebnis = aufruf();
    if (ergebnis.gelungen) return ergebnis;
    secret_service_disconnect();
    return aufruf();
}
} // namespace

Fachinhalt Schluesselbund::inhalt(const std::string& konto) {
    struct Ergebnis {
        Fachinhalt inhalt;
        bool gelungen;
    };
    return nochmalFrisch([&] {
               auto i = einmalLesen(konto);
               return Ergebnis{i, i.stand != Fachinhalt::Stand::unerreichbar};
           })
        .inhalt;
}

Fachinhalt Schluesselbund::einmalLesen(const std::string& konto) {
    GFehler fehler;
    auto dienst =
        adoptieren(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, fehler.aus()));
    if (!dienst) return {Fachinhalt::Stand::unerreichbar, {}};
    auto a = attribute(dienst_, konto);
    GList* gefunden =
        secret_service_search_sync(dienst.get(), schema(), a.get(), suche, nullptr, fehler.aus());
    auto ergebnis = auswerten(gefunden, fehler.get());
    elementeFreigeben(gefunden);
    return ergebnis;
}

Aufgabe<Fachinhalt> Schluesselbund::inhaltHolen(std::string konto) {
    // A keyring that went away and came back has a new owner on the bus and
    // none of the old sessions; the cached proxy would keep failing.
    secret_service_disconnect();
    auto r = co_await aufAsync([](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret_service_get(SECRET_SERVICE_OPEN_SESSION, c, cb, d);
    });
    GFehler fehler;
    auto dienst = adoptieren(secret_service_get_finish(r, fehler.aus()));
    if (!dienst) co_return Fachinhalt{Fachinhalt::Stand::unerreichbar, {}};
    auto a = attribute(dienst_, konto);
    auto s = co_await aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        secret_service_search(dienst.get(), schema(), a.get(), suche, c, cb, d);
    });
    GList* gefunden = secret_service_search_finish(dienst.get(), s, fehler.aus());
    auto ergebnis = auswerten(gefunden, fehler.get());
    elementeFreigeben(gefunden);
    co_return ergebnis;
}

namespace {

// One call to the Secret Service on the session bus; nothing on failure.
Aufgabe<GEigen<GVariant>> dienstAufruf(GDBusConnection* bus, const char* pfad,
                                       const char* schnittstelle, const char* methode,
                                       GVariant* argumente) {
    const auto name = Schluesselbund::busName();
    GVariant* eigene = g_variant_ref_sink(argumente);
    auto r = co_await aufAsync([&](GCancellable* c, GAsyncReadyCallback cb, gpointer d) {
        g_dbus_connection_call(bus, name.c_str(), pfad, schnittstelle, methode, eigene, nullptr,
                               G_DBUS_CALL_FLAGS_NONE, -1, c, cb, d);
    });
    g_variant_unref(eigene);
    co_return GEigen<GVariant>(g_dbus_connection_call_finish(bus, r, nullptr));
}

} // namespace

// Straight over D-Bus rather than through libsecret, whose unlock leaks
// when the keyring cannot show its prompt. The prompt's answer is not
// awaited: the watch re-reads on the keyring's signals anyway.
Aufgabe<void> Schluesselbund::entsperrenBitten() {
    auto bus = adoptieren(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus) co_return;
    constexpr const char* dienst = "/org/freedesktop/secrets";
    constexpr const char* schnittstelle = "org.freedesktop.Secret.Service";
    auto alias = co_await dienstAufruf(bus, dienst, schnittstelle, "ReadAlias",
                                       g_variant_new("(s)", "default"));
    if (!alias || !g_variant_is_of_type(alias.get(), G_VARIANT_TYPE("(o)"))) co_return;
    const char* sammlung = nullptr;
    g_variant_get(alias.get(), "(&o)", &sammlung);
    if (std::string_view(sammlung) == "/") co_return;
    const char* pfade[] = {sammlung, nullptr};
    auto antwort =
        co_await dienstAufruf(bus, dienst, schnittstelle, "Unlock", g_variant_new("(^ao)", pfade));
    if (!antwort || !g_variant_is_of_type(antwort.get(), G_VARIANT_TYPE("(aoo)"))) co_return;
    const char* aufforderung = nullptr;
    g_variant_get(antwort.get(), "(@ao&o)", nullptr, &aufforderung);
    if (std::string_view(aufforderung) == "/") co_return;
    auto gezeigt = co_await dienstAufruf(bus, aufforderung, "org.freedesktop.Secret.Prompt",
                                         "Prompt", g_variant_new("(s)", ""));
}

// Writes are synchronous and tried once: a keyring that is not there makes
// the caller's operation fail with a message, it is not waited for.
namespace {
struct Erfolg {
    bool gelungen;
};
} // namespace

bool Schluesselbund::schreiben(const std::string& konto, const std::string& text) {
    std::string bezeichnung = "KIV Rured: " + konto;
    return nochmalFrisch([&] {
               GFehler fehler;
               bool gut = secret_password_store_sync(
                   schema(), SECRET_COLLECTION_DEFAULT, bezeichnung.c_str(), text.c_str(), nullptr,
                   fehler.aus(), "service", dienst_.c_str(), "account", konto.c_str(), nullptr);
               return Erfolg{gut && !fehler};
           })
        .gelungen;
}

bool Schluesselbund::loeschen(const std::string& konto) {
    return nochmalFrisch([&] {
               GFehler fehler;
               secret_password_clear_sync(schema(), nullptr, fehler.aus(), "service",
                                          dienst_.c_str(), "account", konto.c_str(), nullptr);
               return Erfolg{!fehler};
           })
        .gelungen;
}

} // namespace kiv

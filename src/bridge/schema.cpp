#include "bridge/schema.h"

#include "base/gobj.h"
#include "bridge/schema_pfad.h"

#include <libsoup/soup.h>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace kiv {

namespace fs = std::filesystem;

namespace {

bool istOrdner(const fs::path& pfad) {
    std::error_code fehler;
    return fs::is_directory(pfad, fehler);
}

// The path of the address as it was written, percent escapes included, so
// that decoding happens exactly once, in schemaBeantworten. Escapes that are
// not valid stay as they are instead of failing the whole address.
std::optional<std::string> rohPfad(const char* adresse) {
    if (!adresse) return std::nullopt;
    GEigen<GUri> uri(
        g_uri_parse(adresse, GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED), nullptr));
    if (!uri) return std::nullopt;
    return std::string(g_uri_get_path(uri.get()));
}

// The body is handed over without a copy: the bytes own the string.
GRef<GInputStream> koerperStrom(std::string koerper) {
    auto* text = new std::string(std::move(koerper));
    GEigen<GBytes> bytes(g_bytes_new_with_free_func(
        text->data(), text->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, text));
    return adoptieren(g_memory_input_stream_new_from_bytes(bytes.get()));
}

void beantworten(WebKitURISchemeRequest* anfrage, gpointer daten) {
    const auto& uiOrdner = *static_cast<const fs::path*>(daten);
    auto pfad = rohPfad(webkit_uri_scheme_request_get_uri(anfrage));
    SchemaAntwort antwort = pfad ? schemaBeantworten(uiOrdner, *pfad)
                                 : SchemaAntwort{404, {{"Content-Type", "text/plain"}}, {}};

    auto laenge = static_cast<gint64>(antwort.koerper.size());
    auto strom = koerperStrom(std::move(antwort.koerper));
    auto response = adoptieren(webkit_uri_scheme_response_new(strom.get(), laenge));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(antwort.status),
                                          antwort.status == 200 ? "OK" : "Not Found");
    // The content type is given twice on purpose. The header list is what
    // the page sees (set_content_type alone never becomes a header); the
    // response's own type is what WebKit renders by, and without it an
    // address without a file extension (the root, "kiv://app/") would be
    // taken for a download instead of a page.
    SoupMessageHeaders* kopf = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, wert] : antwort.kopfzeilen) {
        soup_message_headers_append(kopf, name.c_str(), wert.c_str());
        if (name == "Content-Type")
            webkit_uri_scheme_response_set_content_type(response.get(), wert.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), kopf); // takes the headers
    webkit_uri_scheme_request_finish_with_response(anfrage, response.get());
}

} // namespace

fs::path uiOrdnerFinden() {
    std::error_code fehler;
    fs::path programm = fs::read_symlink("/proc/self/exe", fehler);
    if (!fehler) {
        fs::path ordner = programm.parent_path();
        if (istOrdner(ordner / "ui")) return ordner / "ui";
        fs::path installiert = (ordner / ".." / "share" / "kiv-rured" / "ui").lexically_normal();
        if (istOrdner(installiert)) return installiert;
    }
    return KIV_UI_INSTALLIERT;
}

void schemaRegistrieren(WebKitWebContext* kontext, fs::path uiOrdner) {
    webkit_web_context_register_uri_scheme(kontext, "kiv", beantworten,
                                           new fs::path(std::move(uiOrdner)),
                                           [](gpointer p) { delete static_cast<fs::path*>(p); });
    auto* sicherheit = webkit_web_context_get_security_manager(kontext);
    // Our own files, never fetched over a network: a secure context, so the
    // interface has the APIs that browsers keep from insecure pages.
    webkit_security_manager_register_uri_scheme_as_secure(sicherheit, "kiv");
    // Only "kiv" pages may show, frame, include or navigate to "kiv"
    // addresses. Without this, a remote page in a view of the same context
    // could frame the local interface or run its scripts (even a no-cors
    // fetch got through). Registering the scheme as local would block
    // those as well, but it also keeps kiv://app from fetching its own
    // files; CORS is not needed, every request of the interface is
    // same-origin.
    webkit_security_manager_register_uri_scheme_as_display_isolated(sicherheit, "kiv");
}

} // namespace kiv

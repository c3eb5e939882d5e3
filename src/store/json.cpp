#include "store/json.h"

#include <cmath>
#include <limits>

namespace kiv {

std::string jsonText(const Json& wert) {
    if (wert.is_null() || wert.is_discarded()) return "null";
    try {
        // Strict UTF-8: a text that is not valid UTF-8 must not reach the
        // script source, so serialisation fails and we answer "null".
        return wert.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::exception&) {
        return "null";
    }
}

std::string jsonText(const std::optional<Json>& wert) {
    return wert ? jsonText(*wert) : "null";
}

std::optional<Json> jsonObjekt(std::string_view bytes) {
    // The parser takes a NUL byte for the end of input; strict JSON has no
    // place for one, so "{}\0anything" is not an object.
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    Json wert = Json::parse(bytes.begin(), bytes.end(), nullptr, false, false);
    if (wert.is_discarded() || !wert.is_object()) return std::nullopt;
    return wert;
}

std::optional<std::string> jsonDokumentText(const Json& objekt) {
    try {
        return objekt.dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

namespace {
const Json* mitglied(const Json& objekt, std::string_view schluessel) {
    if (!objekt.is_object()) return nullptr;
    auto it = objekt.find(schluessel);
    return it == objekt.end() ? nullptr : &*it;
}
} // namespace

std::optional<std::string> alsText(const Json& objekt, std::string_view schluessel) {
    const Json* m = mitglied(objekt, schluessel);
    if (!m || !m->is_string()) return std::nullopt;
    return m->get<std::string>();
}

std::optional<bool> alsBool(const Json& objekt, std::string_view schluessel) {
    const Json* m = mitglied(objekt, schluessel);
    if (!m || !m->is_boolean()) return std::nullopt;
    return m->get<bool>();
}

std::optional<std::int64_t> ganzzahl(const Json& wert) {
    // Unsigned first: nlohmann counts an unsigned number as an integer too,
    // and read as int64 one above the range would wrap to a negative number.
    if (wert.is_number_unsigned()) {
        auto u = wert.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (wert.is_number_integer()) return wert.get<std::int64_t>();
    if (wert.is_number_float()) {
        double d = wert.get<double>();
        // The range check keeps the cast defined; 2^63 itself is excluded.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2233720368547758e18 ||
            d >= 9.2233720368547758e18)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<std::int64_t> alsGanzzahl(const Json& objekt, std::string_view schluessel) {
    const Json* m = mitglied(objekt, schluessel);
    return m ? ganzzahl(*m) : std::nullopt;
}

const Json* alsObjekt(const Json& objekt, std::string_view schluessel) {
    const Json* m = mitglied(objekt, schluessel);
    return m && m->is_object() ? m : nullptr;
}

} // namespace kiv

// JSON as every document, bridge message and server answer speaks it.
//
// Objects keep their keys sorted (std::map), which is what makes saved
// documents stable from one save to the next. Members are read through the
// `als*` helpers, which treat a member of the wrong type as absent; each
// caller names its own fallback.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kiv {

using Json = nlohmann::json;

// Compact JSON text of a value, safe to paste into script source: "null" for
// no value, for JSON null and whenever the value cannot be written (text that
// is not valid UTF-8).
std::string jsonText(const Json& wert);
std::string jsonText(const std::optional<Json>& wert);

// The object held by the bytes, or nothing (no bytes, not strict JSON, or a
// top level that is not an object).
std::optional<Json> jsonObjekt(std::string_view bytes);

// Pretty-printed, keys sorted at every level; the form documents are saved in.
std::optional<std::string> jsonDokumentText(const Json& objekt);

// Typed member access; a missing member or one of another type gives nothing.
std::optional<std::string> alsText(const Json& objekt, std::string_view schluessel);
std::optional<bool> alsBool(const Json& objekt, std::string_view schluessel);
// Whole numbers only; 7.0 counts, 7.5 does not.
std::optional<std::int64_t> alsGanzzahl(const Json& objekt, std::string_view schluessel);
const Json* alsObjekt(const Json& objekt, std::string_view schluessel);

std::optional<std::int64_t> ganzzahl(const Json& wert);

} // namespace kiv

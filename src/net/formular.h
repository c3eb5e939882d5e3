#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiv {

using Kopfzeilen = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes everything but the unreserved characters (A-Z a-z 0-9
// - . _ ~), as UTF-8 bytes. Stricter than a query component needs: a "+" or
// "&" inside a token must never change what the server reads.
std::string prozentKodieren(std::string_view text);

// name=value pairs joined by "&", both sides percent-encoded.
std::string formularKodieren(const Kopfzeilen& felder);

// An address below the server app's API base. The base may carry a query
// (a tenant, a token) or a fragment: `pfad` goes after the base's path, not
// after its query, `abfrage` joins the base's query with "&", and the
// fragment, which is never sent, is dropped.
std::string apiAdresse(std::string_view api, std::string_view pfad, std::string_view abfrage = {});

} // namespace kiv

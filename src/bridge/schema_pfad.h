// Which file of the local interface a "kiv" address names, and the answer
// built from it.
//
// The interface's web view reads its pages, scripts and images only through
// the "kiv" scheme, and the scheme serves only regular files inside the "ui"
// folder. Whatever a request contains (".." components, encoded or doubly
// encoded slashes, NUL bytes, symbolic links leading out of the folder), it
// never reaches a file outside that folder: the web view also shows content
// that came from elsewhere, so a path in a request is untrusted input.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiv {

// Content-Type for a file name by its extension, compared in lower case;
// "application/octet-stream" for every extension not in the table.
std::string inhaltsTyp(const std::filesystem::path& datei);

// The file that a request path names, or nothing when it names none that may
// be served. `rohPfad` is the path exactly as the address carries it, still
// percent-encoded. The result is the file's canonical path, always a regular
// file inside the canonical `uiOrdner`.
std::optional<std::filesystem::path> schemaDatei(const std::filesystem::path& uiOrdner,
                                                 std::string_view rohPfad);

struct SchemaAntwort {
    int status;
    std::vector<std::pair<std::string, std::string>> kopfzeilen;
    std::string koerper;
};

// The complete answer to a request path, read from disk afresh: 200 with
// Content-Type, "Cache-Control: no-store" and Content-Length, or 404 with only
// "Content-Type: text/plain" and an empty body.
SchemaAntwort schemaBeantworten(const std::filesystem::path& uiOrdner, std::string_view rohPfad);

} // namespace kiv

// The background work for the active cloud. For now it offers what the
// backup and notification runs will build on: the cloud's API base and its
// credentials as an HTTP header.
#pragma once

#include <optional>
#include <string>

namespace kiv {

class App;

class Hintergrund {
public:
    // Refers back to the application without owning it.
    explicit Hintergrund(App& app) : app_(app) {}

    // "apiBasis", else "adresse" + "/api".
    std::string api();
    // "Basic ..." for the active credentials; nothing while they are
    // incomplete or belong to another installation than the active one.
    std::optional<std::string> kennung();

private:
    App& app_;
};

} // namespace kiv

// The failure that a command raises with a message meant for the user. Its
// text is shown as it stands, so it is already in the user's language.
#pragma once

#include <stdexcept>
#include <string>

namespace kiv {

class Fehler : public std::runtime_error {
public:
    explicit Fehler(const std::string& text) : std::runtime_error(text) {}
    std::string text() const { return what(); }
};

} // namespace kiv

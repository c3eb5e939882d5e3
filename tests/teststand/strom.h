// Response bodies that are made while they are sent, so a backup of 512 MiB
// never sits in memory.
#pragma once

#include <chrono>
#include <cstdint>
#include <libsoup/soup.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kiv::teststand::intern {

// Fixed bytes, or `groesse` bytes that depend only on `samen` and their
// position; any range can be made without the bytes before it.
struct Inhalt {
    std::uint64_t samen = 0;
    std::uint64_t groesse = 0;
    std::shared_ptr<const std::string> fest;

    std::uint64_t laenge() const { return fest ? fest->size() : groesse; }
    void lesen(std::uint64_t ab, std::uint8_t* ziel, std::size_t anzahl) const;
};

// The seed of the generated content of a backup id (its text form).
std::uint64_t samenVon(const std::string& idText);

// SHA-256 of each content as lower-case hex, computed side by side on
// worker threads; generated contents are remembered for the process.
std::vector<std::string> pruefsummen(const std::vector<Inhalt>& inhalte);

struct Verhalten {
    std::chrono::milliseconds langsam{0};
    std::optional<std::uint64_t> stockenNach;
    std::optional<std::uint64_t> abbrechenNach;
};

// Sends `inhalt` as the body of the answer `m`, whose status and other
// headers the caller has set. The next chunk is added only once the previous
// one has been written, so the pace is the client's.
void streamen(SoupServerMessage* m, Inhalt inhalt, Verhalten verhalten, GMainContext* kontext);

} // namespace kiv::teststand::intern

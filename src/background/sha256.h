// SHA-256 over pieces that arrive one after the other, on OpenSSL's
// libcrypto: it uses the processor's SHA instructions where there are any,
// and a backup of hundreds of MiB is hashed on the main thread while it
// streams in.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// OpenSSL's EVP_MD_CTX, so that only our source sees OpenSSL's headers.
struct evp_md_ctx_st;

namespace kiv {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void hinzufuegen(std::span<const std::uint8_t> teil);
    // The digest as 64 lower-case hexadecimal digits; ends the hashing.
    std::string hex();

private:
    evp_md_ctx_st* ctx_;
};

} // namespace kiv

/*
 * Computes SHA-256 incrementally through an OpenSSL EVP digest context that the object owns and
 * frees in its destructor. The constructor initialises the context, hinzufuegen feeds chunks in
 * order, and hex finalises and renders the digest.
 */
#include "background/sha256.h"

#include "base/text.h"

#include <openssl/evp.h>
#include <stdexcept>

namespace kiv {

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) {
        // EVP_MD_CTX_free accepts null, so this line covers both a failed allocation and a failed
        // init.
        EVP_MD_CTX_free(ctx_);
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(ctx_);
}

void Sha256::hinzufuegen(std::span<const std::uint8_t> teil) {
    EVP_DigestUpdate(ctx_, teil.data(), teil.size());
}

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int laenge = 0;
    // Finalising ends the digest, so hex belongs after the last hinzufuegen; each byte becomes two
    // lowercase hex digits, high nibble first.
    EVP_DigestFinal_ex(ctx_, digest, &laenge);
    static constexpr char ziffern[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < laenge; ++i) {
        text += ziffern[digest[i] >> 4];
        text += ziffern[digest[i] & 0x0f];
    }
    return text;
}

} // namespace kiv

// Secrets and digests with OpenSSL's generator and SHA-256.
#include "server/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace {

std::string hex(const unsigned char* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out(2 * n, '0');
    for (std::size_t i = 0; i < n; ++i) {
        // The high four bits come first: the byte 0xA7 is written "a7".
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0F];
    }
    return out;
}

void randomBytes(unsigned char* out, int n) {
    // Without randomness there is no safe token or seed: the request fails rather than guess.
    if (RAND_bytes(out, n) != 1) throw std::runtime_error("no random bytes");
}

}  // namespace

std::string newToken() {
    unsigned char bytes[32];
    randomBytes(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}

std::uint64_t newSeed() {
    unsigned char bytes[8];
    randomBytes(bytes, sizeof bytes);
    std::uint64_t seed = 0;
    // The first byte ends up highest, so the seed does not depend on the machine's byte order.
    for (unsigned char b : bytes) seed = (seed << 8) | b;
    // Dropping the lowest bit leaves 63: eight bytes of 0xFF give 2^63 - 1.
    return seed >> 1;
}

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Sets length to 32 for SHA-256, and only that much of the larger buffer is written out.
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return hex(digest, length);
}

bool sameSecret(const std::string& a, const std::string& b) {
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both strings.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The server's secrets and digests: a player's token (shown once, kept only as its SHA-256), a
// run's seed, a replay's SHA-256, and comparing secrets in a time that does not tell how much of
// them matched.
#pragma once

#include <cstdint>
#include <string>

// 32 random bytes as 64 hexadecimal digits.
std::string newToken();
// A random seed below 2^63, so both stores keep it as a signed 64-bit number.
std::uint64_t newSeed();
// SHA-256 of the bytes as 64 lowercase hexadecimal digits.
std::string sha256Hex(const std::string& bytes);
// Whether the two are equal, in a time that depends on their lengths only.
bool sameSecret(const std::string& a, const std::string& b);

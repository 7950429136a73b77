#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace tessaro {

using Digest256 = std::array<std::uint8_t, 32>;

// SHA-256 of `data` as 64 lower-case hexadecimal digits.
std::string Sha256Hex(const std::string& data);
Digest256 Sha256(const std::uint8_t* data, std::size_t length);

// A digest as 64 lower-case hexadecimal digits.
std::string DigestHex(const Digest256& digest);

// HMAC-SHA256 of `data` under `key`.
Digest256 HmacSha256(const std::uint8_t* key, std::size_t keyLength, const std::uint8_t* data, std::size_t length);

// PBKDF2 with HMAC-SHA256 (RFC 8018): 32 bytes of key from `password`, `salt` and `iterations`.
Digest256 Pbkdf2HmacSha256(const std::uint8_t* password, std::size_t passwordLength, const std::uint8_t* salt,
                           std::size_t saltLength, std::uint32_t iterations);

// The 32 bytes that 64 hexadecimal digits (either case) spell; false for anything else.
bool DigestFromHex(const std::string& text, Digest256& digest);

// Compares in time that does not depend on where the two differ.
bool SameDigest(const Digest256& a, const Digest256& b);

} // namespace tessaro

/*
 * Wraps nettle's SHA-256, HMAC and PBKDF2 in functions that return fixed 32-byte arrays, and
 * converts such arrays to and from hexadecimal text. Each call keeps its context on the stack, so
 * calls share no state. nettle takes a length before its pointer, the reverse of the order used
 * here.
 */
#include "tessaro/core/Sha256.h"

#include <nettle/hmac.h>
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>
#include <nettle/sha2.h>

namespace tessaro {

std::string Sha256Hex(const std::string& data)
{
    return DigestHex(Sha256(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

Digest256 Sha256(const std::uint8_t* data, std::size_t length)
{
    sha256_ctx context;
    sha256_init(&context);
    sha256_update(&context, length, data);
    Digest256 digest{};
    sha256_digest(&context, digest.size(), digest.data());
    return digest;
}

std::string DigestHex(const Digest256& digest)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * digest.size());
    for (std::uint8_t byte : digest) {
        // High half first, so 0xa7 becomes "a7".
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0f]);
    }
    return text;
}

Digest256 HmacSha256(const std::uint8_t* key, std::size_t keyLength, const std::uint8_t* data, std::size_t length)
{
    hmac_sha256_ctx context;
    hmac_sha256_set_key(&context, keyLength, key);
    hmac_sha256_update(&context, length, data);
    Digest256 mac{};
    hmac_sha256_digest(&context, mac.size(), mac.data());
    return mac;
}

Digest256 Pbkdf2HmacSha256(const std::uint8_t* password, std::size_t passwordLength, const std::uint8_t* salt,
                           std::size_t saltLength, std::uint32_t iterations)
{
    Digest256 key{};
    pbkdf2_hmac_sha256(passwordLength, password, iterations, saltLength, salt, key.size(), key.data());
    return key;
}

bool DigestFromHex(const std::string& text, Digest256& digest)
{
    // Checked first, so that the reads at 2 * i + 1 below stay within the text.
    if (text.size() != 2 * digest.size())
        return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = nibble(text[2 * i]), low = nibble(text[2 * i + 1]);
        // On false, digest may already hold the bytes decoded before the bad digit.
        if (high < 0 || low < 0)
            return false;
        // The digits 'a' and '7' give 10 << 4 | 7 = 167, which is 0xa7.
        digest[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return true;
}

bool SameDigest(const Digest256& a, const Digest256& b)
{
    // memeql_sec gives nonzero for equal contents, the opposite sense to memcmp.
    return memeql_sec(a.data(), b.data(), a.size()) != 0;
}

} // namespace tessaro

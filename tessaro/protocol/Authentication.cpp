/*
 * Provides the calculations for a SCRAM-style login with SHA-256, for the side that proves a
 * password and the side that checks it. The password's digest, as hex text, is stretched with a
 * salt into keys, and a verifier keeps only the stored key and the server key. Both sides build
 * the same authentication message; the client proof and the server signature are then computed
 * over it.
 */
#include "tessaro/protocol/Authentication.h"

#include "tessaro/protocol/Wire.h"

#include <cerrno>
#include <stdexcept>
#include <sys/random.h>

namespace tessaro::protocol {

namespace {

Digest256 Hmac(const Digest256& key, const std::string& text)
{
    return HmacSha256(key.data(), key.size(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

Digest256 Hmac(const Digest256& key, const std::vector<std::uint8_t>& data)
{
    return HmacSha256(key.data(), key.size(), data.data(), data.size());
}

Digest256 Xor(const Digest256& a, const Digest256& b)
{
    Digest256 out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = a[i] ^ b[i];
    return out;
}

} // namespace

std::string ScramPassword(const Digest256& passwordDigest)
{
    // The hex text itself is what gets stretched, so both sides must spell it identically, letter
    // case included.
    return DigestHex(passwordDigest);
}

ScramClientKeys DeriveScramKeys(const std::string& password, const std::vector<std::uint8_t>& salt,
                                std::uint32_t iterations)
{
    // The iteration count makes this the costly step; it runs once and all three keys follow from
    // its result.
    const Digest256 salted = Pbkdf2HmacSha256(reinterpret_cast<const std::uint8_t*>(password.data()), password.size(),
                                              salt.data(), salt.size(), iterations);
    ScramClientKeys keys;
    keys.clientKey = Hmac(salted, "Client Key");
    keys.storedKey = Sha256(keys.clientKey.data(), keys.clientKey.size());
    keys.serverKey = Hmac(salted, "Server Key");
    return keys;
}

ScramVerifier MakeScramVerifier(const Digest256& passwordDigest, std::uint32_t iterations)
{
    ScramVerifier verifier;
    verifier.salt.resize(MinSaltSize);
    // A fresh salt per call means that the same password gives a different verifier each time.
    RandomBytes(verifier.salt.data(), verifier.salt.size());
    verifier.iterations = iterations;
    const ScramClientKeys keys = DeriveScramKeys(ScramPassword(passwordDigest), verifier.salt, iterations);
    verifier.storedKey = keys.storedKey;
    verifier.serverKey = keys.serverKey;
    return verifier;
}

std::vector<std::uint8_t> ScramAuthMessage(const std::string& user, const Digest256& clientNonce,
                                           const Digest256& serverNonce, const std::vector<std::uint8_t>& salt,
                                           std::uint32_t iterations, std::int32_t deviceType, std::uint32_t source)
{
    std::vector<std::uint8_t> message;
    WireWriter writer(message);
    // The order and encoding of these fields must be identical on both sides, or the proofs will
    // not match. Including the device type and source ties a proof to that one request.
    writer.Text(user, 0xffff);
    writer(clientNonce);
    writer(serverNonce);
    writer.Bytes(salt, MaxSaltSize);
    writer(iterations);
    writer(deviceType);
    writer(source);
    return message;
}

Digest256 ScramClientProof(const ScramClientKeys& keys, const std::vector<std::uint8_t>& authMessage)
{
    return Xor(keys.clientKey, Hmac(keys.storedKey, authMessage));
}

bool ScramProofMatches(const Digest256& storedKey, const std::vector<std::uint8_t>& authMessage, const Digest256& proof)
{
    // The proof is the client key XORed with this same HMAC, so a second XOR recovers the key. Its
    // hash must then equal the stored key.
    const Digest256 clientKey = Xor(proof, Hmac(storedKey, authMessage));
    return SameDigest(Sha256(clientKey.data(), clientKey.size()), storedKey);
}

Digest256 ScramServerSignature(const Digest256& serverKey, const std::vector<std::uint8_t>& authMessage)
{
    return Hmac(serverKey, authMessage);
}

void RandomBytes(std::uint8_t* out, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        // getrandom may fill only part of the buffer, so the loop asks for the rest. A failure
        // throws, so a partly filled nonce or salt is not returned as if complete.
        const ssize_t n = getrandom(out + filled, size - filled, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("No random bytes");
        filled += static_cast<std::size_t>(n);
    }
}

Digest256 RandomNonce()
{
    Digest256 nonce{};
    RandomBytes(nonce.data(), nonce.size());
    return nonce;
}

} // namespace tessaro::protocol

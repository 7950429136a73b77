#pragma once

#include "tessaro/core/Sha256.h"

#include <cstdint>
#include <string>
#include <vector>

// Sign-in after SCRAM-SHA-256 (RFC 5802, RFC 7677). The password input is the password's SHA-256
// digest as 64 lower-case hexadecimal digits: what the program keeps for a server. A server stores
// only a salted verifier (the stored key and the server key), from which no proof can be made; the
// client proves that it knows the client key and the server proves back that it knows the server
// key, each over the whole exchange, so that neither the password, its digest nor a reusable
// answer ever travels.
namespace tessaro::protocol {

inline constexpr std::size_t MinSaltSize = 16;
inline constexpr std::size_t MaxSaltSize = 64;
inline constexpr std::uint32_t MinIterations = 4096;
inline constexpr std::uint32_t MaxIterations = 1'000'000; // a client's work for a server's whim stays bounded
inline constexpr std::uint32_t DefaultIterations = 32768;

struct ScramVerifier
{
    std::vector<std::uint8_t> salt;
    std::uint32_t iterations = DefaultIterations;
    Digest256 storedKey{};
    Digest256 serverKey{};
};

// The client's keys for a password: what it proves and what it expects the server to prove.
struct ScramClientKeys
{
    Digest256 clientKey{};
    Digest256 storedKey{};
    Digest256 serverKey{};
};

// The password input of a password whose SHA-256 digest is `passwordDigest`.
std::string ScramPassword(const Digest256& passwordDigest);
ScramClientKeys DeriveScramKeys(const std::string& password, const std::vector<std::uint8_t>& salt,
                                std::uint32_t iterations);
// A verifier with a fresh random salt.
ScramVerifier MakeScramVerifier(const Digest256& passwordDigest, std::uint32_t iterations = DefaultIterations);

// What both sides sign: every value of the exchange, so that a proof fits this one sign-in only.
std::vector<std::uint8_t> ScramAuthMessage(const std::string& user, const Digest256& clientNonce,
                                           const Digest256& serverNonce, const std::vector<std::uint8_t>& salt,
                                           std::uint32_t iterations, std::int32_t deviceType, std::uint32_t source);

Digest256 ScramClientProof(const ScramClientKeys& keys, const std::vector<std::uint8_t>& authMessage);
// Whether `proof` shows the client key that `storedKey` was made from; the same work whatever the answer.
bool ScramProofMatches(const Digest256& storedKey, const std::vector<std::uint8_t>& authMessage,
                       const Digest256& proof);
Digest256 ScramServerSignature(const Digest256& serverKey, const std::vector<std::uint8_t>& authMessage);

// Fresh random bytes for a nonce or a salt.
Digest256 RandomNonce();
void RandomBytes(std::uint8_t* out, std::size_t size);

} // namespace tessaro::protocol

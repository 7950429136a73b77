/*
 * Checks the SCRAM-SHA-256 functions from both ends of one exchange: keys derived from a password
 * make the client's proof, and a stored verifier judges it. The first test compares the results
 * with published values; the second makes a fresh verifier and shows which changes to the keys or
 * the message turn a proof down.
 */
#include "tessaro/protocol/Authentication.h"

#include <gtest/gtest.h>

using namespace tessaro;
using namespace tessaro::protocol;

namespace {

// Takes two digits a step, so "5b6d" gives 0x5b, 0x6d; std::stoi throws on a pair that does not
// start with a hex digit.
std::vector<std::uint8_t> FromHex(const std::string& hex)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

Digest256 DigestOf(const std::string& hex)
{
    Digest256 digest{};
    DigestFromHex(hex, digest);
    return digest;
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

} // namespace

// The exchange of RFC 7677, section 3: the keys, the client's proof and the server's signature are
// SCRAM-SHA-256's.
TEST(Authentication, ProofAndSignatureAreThoseOfScramSha256)
{
    // The same 16 bytes that the message below carries in base64 as its s= value.
    const auto salt = FromHex("5b6d99689d12358eeca04b141236fa81");
    const ScramClientKeys keys = DeriveScramKeys("pencil", salt, 4096);
    // The client's first message, the server's answer and the client's last message without its
    // proof, joined by commas; one differing byte gives another proof.
    const auto authMessage = Bytes("n=user,r=rOprNGfwEbeRWgbNEkqO,"
                                   "r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0,s=W22ZaJ0SNY7soEsUEjb6gQ==,"
                                   "i=4096,c=biws,r=rOprNGfwEbeRWgbNEkqO%hvYDpWUa2RaTCAfuxFIlj)hNlF$k0");
    const Digest256 proof = ScramClientProof(keys, authMessage);
    EXPECT_EQ(DigestHex(proof), "747cdb65aa56224e2352137e52d7bdcad6a0f738df30782caa69a2cfb0277554");
    EXPECT_EQ(DigestHex(ScramServerSignature(keys.serverKey, authMessage)),
              "eabae24d1062db75a9451ff0b6ea7e98c8546549ff741e672d3251b2397de46e");
    // The checking side needs only the stored key: the proof yields the client key, whose hash
    // must be that stored key.
    EXPECT_TRUE(ScramProofMatches(keys.storedKey, authMessage, proof));
}

TEST(Authentication, AVerifierSignsNothingInAndEveryValueOfTheExchangeIsBound)
{
    const Digest256 digest = DigestOf(Sha256Hex("correct horse"));
    const ScramVerifier verifier = MakeScramVerifier(digest, MinIterations);
    EXPECT_EQ(verifier.salt.size(), MinSaltSize);
    EXPECT_NE(MakeScramVerifier(digest, MinIterations).salt, verifier.salt) << "a fresh salt each time";
    // The client derives its keys from the verifier's own salt and iteration count; with any other
    // salt the stored keys would not agree.
    const ScramClientKeys keys = DeriveScramKeys(ScramPassword(digest), verifier.salt, verifier.iterations);
    const Digest256 clientNonce = RandomNonce(), serverNonce = RandomNonce();
    const auto authMessage =
        ScramAuthMessage("alice", clientNonce, serverNonce, verifier.salt, verifier.iterations, 3, 0);
    ASSERT_TRUE(ScramProofMatches(verifier.storedKey, authMessage, ScramClientProof(keys, authMessage)));

    // What a stolen verifier offers as keys proves nothing: neither its stored key nor its server key
    // stands for the client key.
    for (const Digest256& stolen : {verifier.storedKey, verifier.serverKey, digest}) {
        // The stored key is left right, so the client key alone makes the proof fail.
        ScramClientKeys forged;
        forged.clientKey = stolen;
        forged.storedKey = verifier.storedKey;
        EXPECT_FALSE(ScramProofMatches(verifier.storedKey, authMessage, ScramClientProof(forged, authMessage)));
    }
    // A proof answers one exchange only.
    const Digest256 proof = ScramClientProof(keys, authMessage);
    // Each entry changes one argument of authMessage: the name, either nonce, the iterations or
    // one of the last two numbers.
    const std::vector<std::uint8_t> others[] = {
        ScramAuthMessage("alicf", clientNonce, serverNonce, verifier.salt, verifier.iterations, 3, 0),
        ScramAuthMessage("alice", serverNonce, serverNonce, verifier.salt, verifier.iterations, 3, 0),
        ScramAuthMessage("alice", clientNonce, RandomNonce(), verifier.salt, verifier.iterations, 3, 0),
        ScramAuthMessage("alice", clientNonce, serverNonce, verifier.salt, verifier.iterations + 1, 3, 0),
        ScramAuthMessage("alice", clientNonce, serverNonce, verifier.salt, verifier.iterations, 2, 0),
        ScramAuthMessage("alice", clientNonce, serverNonce, verifier.salt, verifier.iterations, 3, 1),
    };
    for (const auto& other : others)
        EXPECT_FALSE(ScramProofMatches(verifier.storedKey, other, proof));
    EXPECT_EQ(ScramServerSignature(verifier.serverKey, authMessage), ScramServerSignature(keys.serverKey, authMessage));
}

#pragma once

#include "tessaro/core/Sha256.h"

#include <cstdint>
#include <string>

namespace tessaro::protocol {

// The answer to a server's nonce: HMAC-SHA256 keyed by the password's SHA-256 digest over the
// nonce, the mode, the source and the user name, so that neither the password nor its digest ever
// travels and an answer fits one connection only.
Digest256 AuthenticationProof(const Digest256& passwordDigest, const Digest256& nonce, std::int32_t deviceType,
                              std::uint32_t source, const std::string& user);

// Fresh random bytes for a nonce.
Digest256 RandomNonce();

} // namespace tessaro::protocol

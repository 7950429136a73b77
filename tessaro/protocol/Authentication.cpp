#include "tessaro/protocol/Authentication.h"

#include "tessaro/protocol/Wire.h"

#include <stdexcept>
#include <sys/random.h>
#include <vector>

namespace tessaro::protocol {

Digest256 AuthenticationProof(const Digest256& passwordDigest, const Digest256& nonce, std::int32_t deviceType,
                              std::uint32_t source, const std::string& user)
{
    std::vector<std::uint8_t> message;
    WireWriter writer(message);
    writer(nonce);
    writer(deviceType);
    writer(source);
    writer.Text(user, 0xffff);
    return HmacSha256(passwordDigest.data(), passwordDigest.size(), message.data(), message.size());
}

Digest256 RandomNonce()
{
    Digest256 nonce{};
    std::size_t filled = 0;
    while (filled < nonce.size()) {
        const ssize_t n = getrandom(nonce.data() + filled, nonce.size() - filled, 0);
        if (n <= 0)
            throw std::runtime_error("No random bytes for a nonce");
        filled += static_cast<std::size_t>(n);
    }
    return nonce;
}

} // namespace tessaro::protocol

#pragma once

#include <cstdint>
#include <string>

namespace tessaro {

// Where a network receiver is and who signs in. The device-list id of one reads
// "host=<address>;port=<port>,source=<index>"; the program may append ";user=<name>;password=<64
// hexadecimal digits of the password's SHA-256 digest>", which never leaves the engine.
struct RemoteEndpoint
{
    std::string host;
    std::uint16_t port = 0;
    std::uint32_t source = 0;
    std::string user;
    std::string passwordDigest; // 64 hexadecimal digits, or empty
};

std::string RemoteId(const std::string& host, std::uint16_t port, std::uint32_t source);

// Reads an id; `plainId` gets it without the credentials. False for an id of another form.
bool ParseRemoteId(const std::string& id, RemoteEndpoint& endpoint, std::string& plainId);

} // namespace tessaro

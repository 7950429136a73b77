#pragma once

#include "tessaro/protocol/Socket.h"

#include <arpa/inet.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace loopback {

// A socket of `type` (SOCK_STREAM, SOCK_DGRAM) bound to a loopback port the system picks, that port
// in `port`.
inline tessaro::protocol::FileDescriptor Bound(int type, std::uint16_t& port)
{
    tessaro::protocol::FileDescriptor fd(socket(AF_INET, type | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), length), 0);
    getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// A loopback port of `type` that nothing uses just now.
inline std::uint16_t FreePort(int type)
{
    std::uint16_t port = 0;
    Bound(type, port);
    return port;
}

} // namespace loopback

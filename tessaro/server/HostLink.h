#pragma once

#include <cstdint>

namespace tessaro {

// The link a connected socket runs over on this machine: its speed in Mbit/s (0 when the interface
// does not say, as on loopback) and, for a wireless interface, its signal level in dBm (else 0).
struct HostLink
{
    std::uint32_t speedMbps = 0;
    std::int32_t wifiRssi = 0;
};

HostLink LinkOf(int socket);

} // namespace tessaro

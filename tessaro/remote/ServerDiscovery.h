#pragma once

#include "tessaro/protocol/Discovery.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessaro {

struct DiscoveredServer
{
    std::string address; // the IPv4 address the announcement came from
    std::uint16_t port = 0;
    std::string name;
    std::vector<protocol::AnnouncedSource> sources;
};

// Asks the local network (every broadcast address, and this machine) on `discoveryPort`, again every
// 50 ms, and collects the servers that announce themselves within `windowMs`, each once.
std::vector<DiscoveredServer> DiscoverServers(std::uint16_t discoveryPort, int windowMs);

} // namespace tessaro

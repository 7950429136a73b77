/*
 * Accepts a datagram only when its size, its parse and its magic, version and kind all hold, so a
 * query cannot pass for an announcement.
 */
#include "tessaro/protocol/Discovery.h"

namespace tessaro::protocol {

bool ReadQuery(const std::uint8_t* data, std::size_t size, DiscoveryQuery& query)
{
    return size <= MaxDatagram && ReadMessage(data, size, query) && query.magic == DiscoveryMagic &&
           query.version == 1 && query.kind == 1;
}

bool ReadAnnouncement(const std::uint8_t* data, std::size_t size, Announcement& announcement)
{
    // Port 0 is refused: no client could connect to it.
    return size <= MaxDatagram && ReadMessage(data, size, announcement) && announcement.magic == DiscoveryMagic &&
           announcement.version == 1 && announcement.kind == 2 && announcement.port != 0;
}

} // namespace tessaro::protocol

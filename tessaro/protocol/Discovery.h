#pragma once

#include "tessaro/protocol/Wire.h"

#include <cstdint>
#include <string>
#include <vector>

// The datagrams of discovery on the local network: a rescan sends a query, every server that hears
// it answers with an announcement of what it serves.
namespace tessaro::protocol {

inline constexpr std::uint32_t DiscoveryMagic = 0x44535354; // "TSSD"
inline constexpr std::uint16_t DefaultDiscoveryPort = 50001;
inline constexpr std::size_t MaxDatagram = 1400;
inline constexpr std::size_t MaxAnnouncedSources = 32;

struct DiscoveryQuery
{
    std::uint32_t magic = DiscoveryMagic;
    std::uint16_t version = 1;
    std::uint8_t kind = 1;
    std::uint32_t token = 0;

    template <typename Io> void Visit(Io& io)
    {
        io(magic);
        io(version);
        io(kind);
        io(token);
    }
};

struct AnnouncedSource
{
    std::string name;
    std::uint8_t modes = 0;
};

struct Announcement
{
    std::uint32_t magic = DiscoveryMagic;
    std::uint16_t version = 1;
    std::uint8_t kind = 2;
    std::uint32_t token = 0;
    std::uint64_t instance = 0; // the same for every answer of one server, however it was reached
    std::uint16_t port = 0;     // of the server's TCP service
    std::string name;
    std::vector<AnnouncedSource> sources;

    template <typename Io> void Visit(Io& io)
    {
        io(magic);
        io(version);
        io(kind);
        io(token);
        io(instance);
        io(port);
        io.Text(name, 64);
        io.Array(sources, MaxAnnouncedSources, [&](AnnouncedSource& source) {
            io.Text(source.name, 64);
            io.Range(source.modes, std::uint8_t{0}, std::uint8_t{7}, std::uint8_t{0});
        });
    }
};

// A datagram of the right magic, version and kind, and nothing else.
bool ReadQuery(const std::uint8_t* data, std::size_t size, DiscoveryQuery& query);
bool ReadAnnouncement(const std::uint8_t* data, std::size_t size, Announcement& announcement);

} // namespace tessaro::protocol

/*
 * Finds servers by sending a UDP query with a random token to broadcast addresses and loopback,
 * then gathering answers until the window closes. One loop on the calling thread both resends and
 * waits, so the call blocks for about the whole window. An answer counts only if it parses and
 * repeats the token, and its instance number keeps a server from being listed twice.
 */
#include "tessaro/remote/ServerDiscovery.h"

#include "tessaro/protocol/Authentication.h"
#include "tessaro/protocol/Socket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>

namespace tessaro {

using namespace protocol;

namespace {

constexpr std::chrono::milliseconds ProbeInterval(50);

} // namespace

std::vector<DiscoveredServer> DiscoverServers(std::uint16_t discoveryPort, int windowMs)
{
    std::vector<DiscoveredServer> servers;
    FileDescriptor fd(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const int yes = 1;
    // Without SO_BROADCAST the system refuses to send to a broadcast address. A failure here gives
    // an empty list, just as when nobody answers.
    if (!fd.Valid() || discoveryPort == 0 || setsockopt(fd.Get(), SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes) != 0)
        return servers;

    DiscoveryQuery query;
    const Digest256 random = RandomNonce();
    std::memcpy(&query.token, random.data(), sizeof query.token);
    std::vector<std::uint8_t> datagram;
    WriteMessage(datagram, query);

    // A set, because interfaces can share a broadcast address. The values are in network byte
    // order, as s_addr needs them.
    std::set<std::uint32_t> targets{htonl(INADDR_BROADCAST), htonl(INADDR_LOOPBACK)};
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) == 0) {
        for (ifaddrs* i = interfaces; i; i = i->ifa_next)
            if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_UP) &&
                (i->ifa_flags & IFF_BROADCAST) && i->ifa_broadaddr)
                targets.insert(reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr);
        freeifaddrs(interfaces);
    }
    const auto probe = [&] {
        for (std::uint32_t target : targets) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(discoveryPort);
            to.sin_addr.s_addr = target;
            // A network without a route for broadcasts refuses; the others still go.
            sendto(fd.Get(), datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        }
    };

    // The query goes out again every ProbeInterval, so that one lost datagram (either way) loses no
    // server; each server is listed once however often it answers.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::milliseconds(windowMs);
    auto nextProbe = start;
    // A server reached on several addresses (loopback and the network) answers each time.
    std::set<std::uint64_t> seen;
    // The spare byte lets an oversized datagram show a length above MaxDatagram instead of being
    // cut to exactly that.
    std::uint8_t buffer[MaxDatagram + 1];
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        if (now >= nextProbe) {
            probe();
            // Counted from the schedule, not from now, so delays do not add up: a 200 ms window is
            // due probes at 0, 50, 100 and 150 ms.
            nextProbe += ProbeInterval;
        }
        const auto until = std::min(deadline, nextProbe);
        // Rounded up, since 0.4 ms cut to 0 would make poll return at once and the loop spin.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        pollfd p{fd.Get(), POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = recvfrom(fd.Get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        Announcement announcement;
        if (n <= 0 || !ReadAnnouncement(buffer, static_cast<std::size_t>(n), announcement) ||
            announcement.token != query.token)
            continue;
        if (!seen.insert(announcement.instance).second)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        // The address is the sender's, but the port is the announced one, not the one the datagram
        // came from.
        servers.push_back({text, announcement.port, announcement.name, std::move(announcement.sources)});
    }
    return servers;
}

} // namespace tessaro

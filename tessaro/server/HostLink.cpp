/*
 * Finds the network interface that carries a connected socket and reads its speed and signal level
 * from what Linux publishes. The socket's local address is matched against the machine's
 * interfaces, and the name found leads to the entries under /sys and /proc; what cannot be found
 * stays 0.
 */
#include "tessaro/server/HostLink.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>

namespace tessaro {

namespace {

// The name of the interface that carries `address`.
std::string InterfaceOf(const sockaddr_storage& address)
{
    std::string name;
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return name;
    for (ifaddrs* i = interfaces; i && name.empty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != address.ss_family)
            continue;
        if (address.ss_family == AF_INET && reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr ==
                                                reinterpret_cast<const sockaddr_in*>(&address)->sin_addr.s_addr)
            name = i->ifa_name;
        if (address.ss_family == AF_INET6 &&
            std::memcmp(&reinterpret_cast<const sockaddr_in6*>(i->ifa_addr)->sin6_addr,
                        &reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr, sizeof(in6_addr)) == 0)
            name = i->ifa_name;
    }
    // `name` holds a copy by now, as ifa_name points into the list that is freed here.
    freeifaddrs(interfaces);
    return name;
}

} // namespace

HostLink LinkOf(int socket)
{
    HostLink link;
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return link;
    const std::string name = InterfaceOf(local);
    // The name becomes part of a path below, where a slash would lead to another directory.
    if (name.empty() || name.find('/') != std::string::npos)
        return link;
    long speed = 0;
    // The kernel may give -1 for an unknown speed; without the check it would turn into
    // 4294967295.
    if (std::ifstream("/sys/class/net/" + name + "/speed") >> speed && speed > 0)
        link.speedMbps = static_cast<std::uint32_t>(speed);
    // "<name>: <status> <link>. <level>. <noise>. ..." per wireless interface.
    std::ifstream wireless("/proc/net/wireless");
    std::string line;
    while (std::getline(wireless, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        // Names stand right-aligned in this table, so "  wlan0" has to become "wlan0" before it is
        // compared.
        std::string field = line.substr(0, colon);
        field.erase(0, field.find_first_not_of(' '));
        if (field != name)
            continue;
        std::string status, quality, level;
        std::istringstream fields(line.substr(colon + 1));
        // The level is read as text because a dot may follow it: strtol stops there, so "-56."
        // gives -56.
        if (fields >> status >> quality >> level)
            link.wifiRssi = static_cast<std::int32_t>(std::strtol(level.c_str(), nullptr, 10));
    }
    return link;
}

} // namespace tessaro

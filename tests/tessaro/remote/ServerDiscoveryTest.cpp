#include "tessaro/remote/ServerDiscovery.h"
#include "../protocol/LoopbackSocket.h"
#include "tessaro/protocol/Messages.h"
#include "tessaro/protocol/Socket.h"

#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

using namespace tessaro;

namespace {

// Listens for discovery queries on a loopback port of its own and lets the first `ignored` of them go
// unanswered, as a network that drops datagrams does; it answers the next one.
class LossyResponder
{
public:
    explicit LossyResponder(int ignored) : _ignored(ignored)
    {
        _socket = loopback::Bound(SOCK_DGRAM, _port);
        _thread = std::thread([this] { Run(); });
    }
    ~LossyResponder() { _thread.join(); }
    LossyResponder(const LossyResponder&) = delete;
    LossyResponder& operator=(const LossyResponder&) = delete;

    std::uint16_t Port() const { return _port; }
    int Heard() const { return _heard; }

private:
    void Run()
    {
        // Until one query is answered, or a second without any.
        for (;;) {
            pollfd p{_socket.Get(), POLLIN, 0};
            if (poll(&p, 1, 1000) <= 0)
                return;
            std::uint8_t buffer[protocol::MaxDatagram + 1];
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n =
                recvfrom(_socket.Get(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
            protocol::DiscoveryQuery query;
            if (n <= 0 || !protocol::ReadQuery(buffer, static_cast<std::size_t>(n), query))
                continue;
            if (++_heard <= _ignored)
                continue;
            protocol::Announcement announcement;
            announcement.token = query.token;
            announcement.instance = 7;
            announcement.port = 50000;
            announcement.name = "Shack";
            announcement.sources.push_back({"Test Signal Receiver", protocol::FullIqMode});
            std::vector<std::uint8_t> datagram;
            protocol::WriteMessage(datagram, announcement);
            sendto(_socket.Get(), datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&from),
                   length);
            return;
        }
    }

    protocol::FileDescriptor _socket;
    std::uint16_t _port = 0;
    int _ignored;
    std::atomic<int> _heard{0};
    std::thread _thread;
};

} // namespace

TEST(ServerDiscovery, AServerWhoseFirstQueriesWereLostIsStillFound)
{
    // The query reaches this machine's loopback address once a probe (broadcasts to other ports do
    // not arrive here); the first two are dropped.
    LossyResponder responder(2);
    const std::vector<DiscoveredServer> found = DiscoverServers(responder.Port(), 400);
    ASSERT_EQ(found.size(), 1u) << "queries heard: " << responder.Heard();
    EXPECT_EQ(found[0].address, "127.0.0.1");
    EXPECT_EQ(found[0].name, "Shack");
    EXPECT_EQ(found[0].port, 50000);
}

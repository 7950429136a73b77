#include "LoopbackSupport.h"

#include "tessaro/protocol/Messages.h"
#include "tessaro/protocol/Socket.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>

using namespace loopback;
using namespace tessaro;

TEST(ServerLimits, ModesSwitchedOffAndAClientOverTheLimitAreRefused)
{
    struct Case
    {
        std::uint8_t modes;
        DeviceType asked;
        OpenResult expected;
    };
    const Case cases[] = {
        {protocol::AudioMode | protocol::ChannelIqMode, DeviceType::NetworkIqDevice,
         OpenResult::FullIqStreamingDisabled},
        {protocol::FullIqMode | protocol::AudioMode, DeviceType::NetworkChannelIqDevice,
         OpenResult::ChannelIqStreamingDisabled},
        {protocol::FullIqMode | protocol::ChannelIqMode, DeviceType::NetworkAudioDevice,
         OpenResult::AudioModeStreamingDisabled},
        {protocol::FullIqMode, DeviceType::NetworkIqDevice, OpenResult::NoFailure},
    };
    for (const Case& c : cases) {
        ServerOptions options = QuietOptions();
        options.modes = c.modes;
        RunningServer server(options);
        Client client;
        EXPECT_EQ(client.Open(server.Id(), static_cast<std::int32_t>(c.asked)), c.expected);
        EXPECT_EQ(client.Device() != nullptr, c.expected == OpenResult::NoFailure);
    }

    ServerOptions options = QuietOptions();
    options.maxClients = 2;
    RunningServer server(options);
    Client first, second, third;
    EXPECT_EQ(first.Open(server.Id(), 2), OpenResult::NoFailure);
    EXPECT_EQ(second.Open(server.Id(), 3), OpenResult::NoFailure);
    EXPECT_EQ(third.Open(server.Id(), 4), OpenResult::MaximumNumberOfClientsExceeded);
    EXPECT_EQ(third.Open(server.Id(), 2), OpenResult::MaximumNumberOfClientsExceeded);
    first.Close();
    EXPECT_TRUE(WaitFor([&] { return third.Open(server.Id(), 4) == OpenResult::NoFailure; }));
}

TEST(ServerLimits, AddressesThatNameNoSourceAreRefused)
{
    RunningServer server(QuietOptions());
    EXPECT_EQ(Client().Open(server.Id(7), 2), OpenResult::SourceInvalidAddress);
    EXPECT_EQ(Client().Open("host=127.0.0.1;port=0", 2), OpenResult::SourceInvalidAddress);
    EXPECT_EQ(Client().Open("127.0.0.1:50000", 2), OpenResult::SourceInvalidAddress);
    EXPECT_EQ(Client().Open(server.Id(), 1), OpenResult::InvalidParameter);
    server.Stop();
    EXPECT_EQ(Client().Open(server.Id(), 2), OpenResult::SourceRemoteServerNotResponding);
}

TEST(ServerLimits, DisconnectionsCarryTheirReasons)
{
    struct Case
    {
        const char* name;
        long inactivity;
        long sessionLimit;
        bool killServer;
        std::uint32_t reason;
    };
    const Case cases[] = {
        {"inactivity", 1, 0, false, 1},
        {"session limit", 0, 1, false, 2},
        {"server gone", 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Longer in the slower sanitizer builds: the rows come before the limits end the stream.
        ServerOptions options = QuietOptions();
        options.inactivitySeconds = c.inactivity * TestWait::Slowdown;
        options.sessionLimitSeconds = c.sessionLimit * TestWait::Slowdown;
        RunningServer server(options);
        Client client;
        ASSERT_EQ(client.Open(server.Id(), 2), OpenResult::NoFailure);
        client.Start(7'300'000);
        EXPECT_TRUE(WaitFor([&] { return client.Got().mainRows > 3; }));
        if (c.killServer)
            server.Stop();
        EXPECT_TRUE(WaitFor([&] { return client.Got().disconnections > 0; }));
        EXPECT_EQ(client.Got().reason.load(), c.reason);
        // Reported once, and the device stays usable until the program closes it, answering from the
        // limits it was given.
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(client.Got().disconnections.load(), 1);
        EXPECT_EQ(client.Device()->LnaStateMax(123'456'789), 9u);
    }
}

namespace {

// Opens a stream by hand (full IQ that streams, or audio that does not) and then never reads.
protocol::FileDescriptor StalledClient(std::uint16_t port, bool streaming)
{
    std::string why;
    protocol::FileDescriptor fd = protocol::ConnectTcp("127.0.0.1", port, 5000, why);
    fcntl(fd.Get(), F_SETFL, 0);
    protocol::Open open;
    open.deviceType = streaming ? 2 : 3;
    protocol::Stream stream;
    stream.on = streaming;
    for (const auto& frame : {protocol::Encode(open), protocol::Encode(stream)})
        protocol::WriteFully(fd.Get(), frame.data(), frame.size(), 5000);
    return fd;
}

// Opens audio that does not stream and reads all it is sent, pinging now and then: no media waits
// before its frames, so it hears at once how many users the source has.
class Watcher
{
public:
    explicit Watcher(std::uint16_t port) : _fd(StalledClient(port, false))
    {
        timeval tick{0, 200'000};
        setsockopt(_fd.Get(), SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
        _thread = std::thread([this] { Run(); });
    }
    ~Watcher()
    {
        _stop = true;
        _thread.join();
    }
    std::uint32_t Users() const { return _users; }

private:
    void Run()
    {
        protocol::FrameParser parser(&protocol::IsServerFrame);
        const auto ping = protocol::Encode(protocol::Ping{});
        auto pinged = std::chrono::steady_clock::now();
        std::uint8_t buffer[4096];
        while (!_stop) {
            if (std::chrono::steady_clock::now() - pinged > 1s) {
                protocol::WriteFully(_fd.Get(), ping.data(), ping.size(), 1000);
                pinged = std::chrono::steady_clock::now();
            }
            const ssize_t n = recv(_fd.Get(), buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                return;
            if (n < 0)
                continue;
            parser.Feed(buffer, static_cast<std::size_t>(n));
            protocol::Frame frame;
            protocol::RemoteInfo info;
            while (parser.Next(frame))
                if (protocol::Decode(frame, info))
                    _users = info.users;
        }
    }

    protocol::FileDescriptor _fd;
    std::atomic<bool> _stop{false};
    std::atomic<std::uint32_t> _users{0};
    std::thread _thread;
};

} // namespace

TEST(ServerLimits, AClientThatStopsReadingIsDroppedAndTheOthersGoOn)
{
    struct Case
    {
        const char* name;
        bool streaming; // else it asks (pings) without end
    };
    for (const Case& c : {Case{"streaming", true}, Case{"asking", false}}) {
        SCOPED_TRACE(c.name);
        ServerOptions options = QuietOptions();
        options.sendQueueLimit = 1u << 20;
        // The stalled client reads its end only once the watcher has heard of its drop, which the
        // server tells once a second and a loaded machine later still.
        options.finishGrace = 20s;
        RunningServer server(options);
        // The good client takes audio: what a second of it holds (media wait no longer) is far below
        // the queue's limit, however far behind a loaded machine keeps it; the full IQ of the stalled
        // one, at this rate, fills the queue within that second even at a quarter of real time.
        Client good;
        ASSERT_EQ(good.Open(server.Id(), 3), OpenResult::NoFailure);
        ASSERT_TRUE(good.Device()->SetSampleRate(1'000'000.0));
        good.Start(7'300'000);
        const Watcher watcher(server.Port());
        protocol::FileDescriptor stalled = StalledClient(server.Port(), c.streaming);
        EXPECT_TRUE(WaitFor([&] { return watcher.Users() == 3; }));
        std::atomic<bool> asking{!c.streaming};
        std::thread asker([&] {
            const auto ping = protocol::Encode(protocol::Ping{});
            std::vector<std::uint8_t> pings;
            for (int i = 0; i < 1000; ++i)
                pings.insert(pings.end(), ping.begin(), ping.end());
            while (asking && protocol::WriteFully(stalled.Get(), pings.data(), pings.size(), 100)) {
            }
        });

        // The stalled client goes (its last frame says why, which it reads at once, told by the watcher:
        // the server holds the end of the stream for it only a moment); the good one keeps its rows
        // coming.
        EXPECT_TRUE(WaitFor([&] { return watcher.Users() == 2; }));
        asking = false;
        asker.join();
        std::string received;
        char buffer[65536];
        ssize_t n;
        timeval timeout{10, 0};
        setsockopt(stalled.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        while ((n = recv(stalled.Get(), buffer, sizeof buffer, 0)) > 0)
            received.append(buffer, static_cast<std::size_t>(n));
        EXPECT_EQ(n, 0) << "the server ends the stream";
        const int rows = good.Got().mainRows;
        EXPECT_TRUE(WaitFor([&] { return good.Got().mainRows > rows + 10; }));
        protocol::Disconnect why;
        why.reason = 3;
        const auto last = protocol::Encode(why);
        ASSERT_GE(received.size(), last.size());
        EXPECT_EQ(received.substr(received.size() - last.size()), std::string(last.begin(), last.end()));
        EXPECT_EQ(good.Got().disconnections.load(), 0);
    }
}

TEST(ServerLimits, APeerThatDribblesOrSaysNothingIsDropped)
{
    ServerOptions options = QuietOptions();
    options.handshakeTime = 1s;
    RunningServer server(options);
    struct Case
    {
        const char* name;
        std::size_t bytesSent; // of an Open frame, one every 100 ms
    };
    const auto open = protocol::Encode(protocol::Open{});
    for (const Case& c : {Case{"silent", 0}, Case{"dribbling", open.size() - 1}}) {
        SCOPED_TRACE(c.name);
        std::string why;
        protocol::FileDescriptor fd = protocol::ConnectTcp("127.0.0.1", server.Port(), 5000, why);
        fcntl(fd.Get(), F_SETFL, 0);
        std::atomic<bool> closed{false};
        std::thread reader([&] {
            char buffer[4096];
            while (recv(fd.Get(), buffer, sizeof buffer, 0) > 0) {
            }
            closed = true;
        });
        for (std::size_t i = 0; i < c.bytesSent && !closed; ++i) {
            send(fd.Get(), open.data() + i, 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_TRUE(WaitFor([&] { return closed.load(); })) << "still connected";
        shutdown(fd.Get(), SHUT_RDWR);
        reader.join();
    }
}

#include "HostileServer.h"

#include "../server/LoopbackSupport.h"

using namespace hostile;
using namespace loopback;
using namespace tessaro;

namespace {

// Passes one connection on to the server; while held, what the server sends waits here, and all of it
// goes to the client at once when let go: a link that stalls and then catches up.
class StallingProxy
{
public:
    explicit StallingProxy(std::uint16_t target) : _target(target)
    {
        _listener = loopback::Bound(SOCK_STREAM, _port);
        listen(_listener.Get(), 4);
        _thread = std::thread([this] { Run(); });
    }
    ~StallingProxy()
    {
        _stop = true;
        _thread.join();
    }
    std::uint16_t Port() const { return _port; }
    void Hold(bool hold) { _hold = hold; }

private:
    void Run()
    {
        protocol::FileDescriptor client, server;
        std::vector<char> held;
        while (!_stop) {
            std::vector<pollfd> fds{{_listener.Get(), POLLIN, 0}};
            if (client.Valid()) {
                fds.push_back({client.Get(), POLLIN, 0});
                fds.push_back({server.Get(), POLLIN, 0});
            }
            poll(fds.data(), fds.size(), 10);
            if (fds[0].revents & POLLIN) {
                client.Reset(accept(_listener.Get(), nullptr, nullptr));
                std::string why;
                server = protocol::ConnectTcp("127.0.0.1", _target, 5000, why);
                fcntl(server.Get(), F_SETFL, 0);
                continue;
            }
            if (!client.Valid())
                continue;
            char buffer[65536];
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = recv(client.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0)
                    protocol::WriteFully(server.Get(), buffer, static_cast<std::size_t>(n), 5000);
            }
            if (fds[2].revents & (POLLIN | POLLHUP)) {
                const ssize_t n = recv(server.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0)
                    held.insert(held.end(), buffer, buffer + n);
            }
            if (!_hold && !held.empty()) {
                protocol::WriteFully(client.Get(), held.data(), held.size(), 5000);
                held.clear();
            }
        }
    }

    std::uint16_t _target;
    std::uint16_t _port = 0;
    protocol::FileDescriptor _listener;
    std::atomic<bool> _stop{false}, _hold{false};
    std::thread _thread;
};

struct Frames
{
    std::atomic<std::uint64_t> audio{0};
};

void OnAudioFrames(void* c, std::uint64_t, const float*, std::uint32_t floats, std::int32_t)
{
    static_cast<Frames*>(c)->audio += floats / 2;
}

} // namespace

// A stream that arrives seconds late (a link that stalled) drops back to live instead of staying late.
TEST(LateStream, AStreamMoreThanASecondLateDropsBackToLive)
{
    RunningServer server(QuietOptions());
    StallingProxy proxy(server.Port());
    LogCapture log;
    Client client;
    ASSERT_EQ(
        client.Open(RemoteId("127.0.0.1", proxy.Port(), 0), static_cast<std::int32_t>(DeviceType::NetworkAudioDevice)),
        OpenResult::NoFailure);
    client.Start(7'300'000);
    Frames frames;
    auto peer = std::make_shared<AudioPeer>();
    peer->Connect(reinterpret_cast<void*>(&OnAudioFrames), &frames);
    client.Device()->FindReceiver(client.ReceiverId())->Callbacks().audio.Set(peer);
    ASSERT_TRUE(WaitFor([&] { return frames.audio > 96'000; })); // two seconds of it live

    proxy.Hold(true);
    std::this_thread::sleep_for(4s);
    const std::uint64_t before = frames.audio;
    proxy.Hold(false);
    const auto released = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return log.Has("live again"); }));
    EXPECT_TRUE(log.Has("late; dropping back to live"));
    // Four seconds of audio more than the time since if all of what waited were played; the last
    // second of it at most, besides what came live meanwhile, however long a loaded machine took.
    const double burst = static_cast<double>(frames.audio - before) / 48'000.0;
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - released).count();
    std::printf("after a stall of 4 s: %.2f s of audio in the %.2f s that followed\n", burst, since);
    EXPECT_LT(burst - since, 1.8) << burst << " s of audio in " << since << " s";
    const std::uint64_t live = frames.audio;
    EXPECT_TRUE(WaitFor([&] { return frames.audio - live > 30'000u; })) << "plays on live";
    EXPECT_EQ(client.Got().disconnections.load(), 0);
    peer->Connect(nullptr, nullptr);
}

// A server that breaks the framing once the stream runs, and one that sends without end: the client
// says why and disconnects, or takes the flood at its own pace, and the engine goes on either way.

#include "HostileServer.h"

#include "../server/LoopbackSupport.h"
#include "tessaro/protocol/Socket.h"
#include "tessaro/remote/NetworkSource.h"

#include <sys/resource.h>

using namespace hostile;
using namespace loopback;
using namespace tessaro;
using namespace tessaro::protocol;

namespace {

// A frame header of `length` (type byte and payload) and `type`, then `payload`.
std::vector<std::uint8_t> RawFrame(std::uint32_t length, std::uint8_t type, std::vector<std::uint8_t> payload = {})
{
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    bytes.push_back(type);
    for (const std::uint8_t byte : payload)
        bytes.push_back(byte);
    return bytes;
}

std::vector<std::uint8_t> PowerWith(std::uint64_t receiver, int extraBytes)
{
    Power power;
    power.receiver = receiver;
    auto frame = Encode(power);
    if (extraBytes < 0) {
        frame.resize(frame.size() + extraBytes);
    } else {
        frame.insert(frame.end(), static_cast<std::size_t>(extraBytes), 0);
    }
    const auto length = static_cast<std::uint32_t>(frame.size() - 4);
    for (int i = 0; i < 4; ++i)
        frame[i] = static_cast<std::uint8_t>(length >> (8 * i));
    return frame;
}

// What a flood may add to the peak: the client's bound of what waits, the rest of the engine, and
// under a sanitizer its quarantine of freed memory.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long FloodPeakKiB = 640 * 1024;
#else
constexpr long FloodPeakKiB = 128 * 1024;
#endif

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A server of the Test Signal Receiver that opens, waits for the client's receiver and then sends
// what `after` makes of its id.
Script OpenThen(std::function<void(int fd, std::uint64_t receiver)> after, std::atomic<bool>& done)
{
    return [after, &done](int fd) {
        if (!OpenWith(fd, GoodOpened()))
            return;
        const std::uint64_t receiver = ListenFor(fd, 5.0, &done);
        after(fd, receiver);
        ListenFor(fd, 15.0, &done);
    };
}

} // namespace

TEST(HostileStream, AFrameTheClientCannotReadDisconnectsWith105AndTheEngineOpensAgain)
{
    struct Case
    {
        const char* name;
        std::function<std::vector<std::uint8_t>(std::uint64_t receiver)> bytes;
    };
    const Case cases[] = {
        {"a frame type nobody sends", [](std::uint64_t) { return RawFrame(1, 200); }},
        {"a frame of the client's own type", [](std::uint64_t) { return Encode(Ping{}); }},
        {"a length of 0", [](std::uint64_t) { return RawFrame(0, 6); }},
        {"another protocol's text",
         [](std::uint64_t) {
             const std::string text = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";
             return std::vector<std::uint8_t>(text.begin(), text.end());
         }},
        {"a message shorter than its fields", [](std::uint64_t r) { return PowerWith(r, -3); }},
        {"a message longer than its fields", [](std::uint64_t r) { return PowerWith(r, 5); }},
        {"a pong that is one byte", [](std::uint64_t) { return RawFrame(2, 18, {7}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> done{false};
        HostileServer server(OpenThen([&](int fd, std::uint64_t receiver) { SendBytes(fd, c.bytes(receiver)); }, done));
        LogCapture log;
        Client client;
        ASSERT_EQ(client.Open(RemoteId("127.0.0.1", server.Port(), 0), 4), OpenResult::NoFailure);
        client.Start(7'300'000);
        EXPECT_TRUE(WaitFor([&] { return client.Got().disconnections > 0; }, 10s));
        EXPECT_EQ(client.Got().reason.load(), ProtocolErrorReason);
        EXPECT_TRUE(log.Has("protocol error"));
        const auto stopping = std::chrono::steady_clock::now();
        EXPECT_TRUE(client.Device()->Stop());
        EXPECT_LT(std::chrono::steady_clock::now() - stopping, 1s);
        client.Close();
        done = true;

        // The same engine opens a server that keeps to the protocol.
        std::atomic<bool> goodDone{false};
        HostileServer good(OpenThen([](int, std::uint64_t) {}, goodDone));
        EXPECT_EQ(client.Open(RemoteId("127.0.0.1", good.Port(), 0), 4), OpenResult::NoFailure);
        client.Close();
        goodDone = true;
    }
}

// Rows and audio as fast as the socket takes them, for seconds: the client reads at its own pace,
// keeps what waits within its bound, answers every call at once and stops when asked.
TEST(HostileStream, EndlessDataIsTakenAtTheClientsPaceWithinBoundedMemory)
{
    std::atomic<bool> done{false};
    std::atomic<long> sentBytes{0};
    HostileServer server(OpenThen(
        [&](int fd, std::uint64_t receiver) {
            Row row;
            row.receiver = receiver;
            row.bins.assign(640, 120);
            Audio audio;
            audio.receiver = receiver;
            audio.samples.assign(2 * 1024, 100);
            // The client sets its rows' width just after adding its receiver.
            if (!ListenForWidth(fd, receiver, static_cast<std::uint32_t>(row.bins.size()), 5.0, &done))
                return;
            while (!done) {
                // Stamped as they go, so that none is late for the client.
                row.time = audio.time = MonotonicNanoseconds();
                const auto rowFrame = Encode(row), audioFrame = Encode(audio);
                if (!SendBytes(fd, rowFrame) || !SendBytes(fd, audioFrame))
                    break;
                sentBytes += static_cast<long>(rowFrame.size() + audioFrame.size());
            }
        },
        done));
    LogCapture log;
    Client client;
    ASSERT_EQ(client.Open(RemoteId("127.0.0.1", server.Port(), 0), 4), OpenResult::NoFailure);
    const long peakBefore = PeakKiB();
    client.Start(7'300'000);
    // Four seconds of flood, and at least as much of it as the end asks for, however slow the machine.
    std::this_thread::sleep_for(4s);
    EXPECT_TRUE(WaitFor([&] { return sentBytes.load() > (8l << 20) && client.Got().mainRows.load() > 0; }));
    // Calls are answered while the flood goes on.
    Device* device = client.Device();
    for (int i = 0; i < 10; ++i) {
        const auto started = std::chrono::steady_clock::now();
        device->SetPointMax();
        device->AcceptsCenterFrequency(7'000'000 + i);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 100ms);
    }
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_TRUE(device->Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 1s);
    done = true;
    client.Close();
    std::printf("flood: %ld MiB sent, %d rows and %d audio blocks taken, peak memory %+ld KiB\n",
                sentBytes.load() >> 20, client.Got().mainRows.load(), client.Got().audioBlocks.load(),
                PeakKiB() - peakBefore);
    // The flood went on for the whole time and the client took it without keeping what it sent.
    EXPECT_GT(sentBytes.load(), 8l << 20);
    EXPECT_GT(client.Got().mainRows.load(), 0);
    EXPECT_LT(PeakKiB() - peakBefore, FloodPeakKiB) << "KiB";
    EXPECT_EQ(client.Got().reason.load(), ~0u);
    EXPECT_FALSE(log.Has("protocol error"));
}

/*
 * Runs the client against a server that sends bad values, stalls or falls silent, and checks how
 * the client comes out of it: with which result, how soon and, in some tests, with what log line
 * or memory growth. Each test gives a HostileServer a script, which plays the server's side of one
 * connection on the server's thread while the test's own thread opens, starts and times the
 * client. The two sides share the captured locals and, where a script has to outlast the checks,
 * an atomic flag that ends it. Whatever a script captures by reference must therefore be declared
 * before the server, whose destructor joins that thread.
 */
#include "HostileServer.h"

#include "../server/LoopbackSupport.h"
#include "tessaro/remote/NetworkSource.h"

#include <cmath>
#include <sys/resource.h>

using namespace hostile;
using namespace loopback;
using namespace tessaro;
using namespace tessaro::protocol;

namespace {

// Finite as a double, so a check for NaN and infinity alone lets it through; only a range check
// refuses it.
constexpr double Huge = 1e300;

// One way to spoil an opening that is otherwise good, so that a refusal can only come from what
// was changed.
struct OpenedCase
{
    const char* name;
    // Edits a fresh GoodOpened() in place. Where one field is bounded by others it sets them
    // together: the largest rate of 1e18 goes into the capabilities, the table and the state, so
    // the three agree and comparing them with each other finds nothing wrong.
    std::function<void(Opened&)> spoil;
};

} // namespace

// Each of these crashed, exhausted or hung the engine when it was taken as it came.
TEST(HostileServer, AnOpeningWithValuesNoLocalSourceHasFailsWith105AndALogLine)
{
    // The values sit on both sides of what is plausible, some barely out (a centre 1 Hz past the
    // largest) and some far out. The centre of 1e19 still fits an unsigned 64-bit integer, whose
    // largest value is about 1.8e19, but not a signed one, which ends near 9.2e18.
    const OpenedCase cases[] = {
        {"rate 1e-300", [](Opened& o) { o.state.sampleRate = 1e-300; }},
        {"rate 1", [](Opened& o) { o.state.sampleRate = 1.0; }},
        {"rate 1e18", [](Opened& o) { o.state.sampleRate = 1e18; }},
        {"rate 1e300", [](Opened& o) { o.state.sampleRate = Huge; }},
        {"largest rate 1e18",
         [](Opened& o) { o.capabilities.maxSampleRate = o.table.maxSampleRate = o.state.sampleRate = 1e18; }},
        {"accepted rates from 1e-300", [](Opened& o) { o.table.minSampleRate = o.state.sampleRate = 1e-300; }},
        {"centre beyond the range", [](Opened& o) { o.state.centerFrequency = o.capabilities.maxCenterFrequency + 1; }},
        {"largest centre 1e19", [](Opened& o) { o.capabilities.maxCenterFrequency = 10'000'000'000'000'000'000ull; }},
        {"LNA state past its limit", [](Opened& o) { o.state.lnaState = 7; }},
        {"set point below its limit", [](Opened& o) { o.state.setPoint = -1000; }},
        {"IF gain reduction 4 billion", [](Opened& o) { o.state.ifGainReduction = 4'000'000'000u; }},
        {"diversity weight 1e30", [](Opened& o) { o.state.diversityAmplitude = 1e30f; }},
        {"gain 1e30", [](Opened& o) { o.limits.frontEnd.gainDb = 1e30f; }},
        {"display rates upside down", [](Opened& o) { o.capabilities.displayFftRateMin = 60; }},
        {"bands out of order",
         [](Opened& o) {
             // The third band now starts at 0, below the second at 1, which breaks the rising
             // order. This needs a table of at least three bands.
             o.table.bands[1].from = 1;
             o.table.bands[2].from = 0;
         }},
        {"no bands", [](Opened& o) { o.table.bands.clear(); }},
        {"antenna limit 200", [](Opened& o) { o.table.bands[0].antennaMax = 200; }},
        {"set-point steps from 1e300", [](Opened& o) { o.table.setPoints[0].above = Huge; }},
    };
    for (const OpenedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that no spoilt value carries over to the next. It stands
        // before the server because the script reads it on the server's thread.
        Opened opened = GoodOpened();
        c.spoil(opened);
        HostileServer server([&](int fd) {
            OpenWith(fd, opened);
            // Keeps the connection up for as long as a second after the opening, so that the
            // client judges the values and does not merely meet a closed socket. It ends sooner
            // when the client leaves.
            ListenFor(fd, 1.0);
        });
        // Set up before the client and destroyed after it, so it also hears what the client logs
        // while closing.
        LogCapture log;
        Client client;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(client.Open(RemoteId("127.0.0.1", server.Port(), 0), 2), OpenResult::SourceRemoteServerProtocolError);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
        EXPECT_EQ(client.Device(), nullptr);
        // LogCapture stores a line as source, colon and message, so this asks that the line name
        // the server by address and port.
        EXPECT_TRUE(log.Has("network receiver: 127.0.0.1:" + std::to_string(server.Port())));
    }
    // The same opening unspoilt opens.
    HostileServer server([&](int fd) {
        OpenWith(fd, GoodOpened());
        ListenFor(fd, 1.0);
    });
    Client client;
    // The counterpart of the cases above: without it, a client that refused every opening would
    // pass them all.
    EXPECT_EQ(client.Open(RemoteId("127.0.0.1", server.Port(), 0), 2), OpenResult::NoFailure);
}

// The deadline has to cover the handshake as a whole. A timeout that began again with each byte
// received would never run out here, since the bytes come 100 or 300 ms apart and the deadline is
// 1500 ms.
TEST(HostileServer, AHandshakeThatDribblesOrNeverEndsFailsByItsDeadline)
{
    struct Case
    {
        const char* name;
        Script script;
    };
    const auto hello = Encode(ServerHello{});
    const Case cases[] = {
        {"a greeting a byte at a time",
         [&](int fd) {
             // At one byte every 300 ms about five bytes are out when the 1500 ms end. The loop
             // also stops at the first send that fails, which is how it notices that the client
             // has gone.
             for (std::size_t i = 0; i < hello.size() && SendBytes(fd, {hello[i]}); ++i)
                 std::this_thread::sleep_for(300ms);
         }},
        {"an opening that never ends",
         [&](int fd) {
             FrameType type;
             std::vector<std::uint8_t> payload;
             SendBytes(fd, hello);
             // Takes the client's Open off the socket first, so that the opening arrives where the
             // protocol has its place. The result is not needed: if the client is gone, the sends
             // below fail and end the loop.
             ReadFrame(fd, type, payload);
             auto opened = Encode(GoodOpened());
             // The four length bytes and the type byte go out without a pause, so the client knows
             // at once how much to expect; the payload then trickles in at 100 ms a byte. The last
             // byte is never sent, so the frame stays incomplete however long the client waits.
             for (std::size_t i = 0; i < opened.size() - 1 && SendBytes(fd, {opened[i]}); ++i)
                 std::this_thread::sleep_for(i < 5 ? 0ms : 100ms);
         }},
        {"silence", [&](int fd) { ListenFor(fd, 5.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostileServer server(c.script);
        // Connects through NetworkSource itself and not through Client, because the options passed
        // here carry the handshake deadline.
        RemoteEndpoint endpoint;
        endpoint.host = "127.0.0.1";
        endpoint.port = server.Port();
        NetworkSource::Options options;
        options.handshakeMs = 1500;
        std::unique_ptr<NetworkSource> source;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(NetworkSource::Connect(endpoint, 3, options, source), OpenResult::SourceRemoteServerProtocolError);
        const auto took = std::chrono::steady_clock::now() - started;
        // The lower bound, 100 ms short of the deadline, shows that the client gave up because
        // time ran out and not because it disliked a byte. The upper bound allows twice the
        // deadline.
        EXPECT_GE(took, 1400ms);
        EXPECT_LT(took, 3s);
    }
}

TEST(HostileServer, AHugeLengthOrAFalseSignInFailsAtOnce)
{
    struct Case
    {
        const char* name;
        Script script;
        OpenResult expected;
    };
    // Builds a script that plays the sign-in up to the client's answer to the challenge and then
    // lets `after` send the opening. Both frames of the client are read before the next step, so
    // the messages keep their order. `after` is captured by value because the script runs long
    // after this call has returned.
    const auto challengeThen = [](std::function<void(int)> after) {
        return [after](int fd) {
            FrameType type;
            std::vector<std::uint8_t> payload;
            ServerHello hello;
            hello.authenticationRequired = true;
            SendMessage(fd, hello);
            ReadFrame(fd, type, payload);
            Challenge challenge;
            challenge.salt.assign(16, 7);
            // Keeps the challenge itself acceptable and cheap to answer, so that the case turns on
            // the opening that follows.
            challenge.iterations = MinIterations;
            SendMessage(fd, challenge);
            ReadFrame(fd, type, payload);
            after(fd);
            ListenFor(fd, 1.0);
        };
    };
    const Case cases[] = {
        {"a greeting of 2 GiB",
         [](int fd) {
             // The length is little-endian: ff ff ff 7f is 0x7fffffff, or 2,147,483,647 bytes, one
             // short of 2 GiB. It is the largest positive signed 32-bit value, so a test for a
             // negative length would not catch it.
             SendBytes(fd, {0xff, 0xff, 0xff, 0x7f, 1});
         },
         OpenResult::SourceRemoteServerProtocolError},
        {"an opening of 1 MiB",
         [](int fd) {
             SendMessage(fd, ServerHello{});
             // Little-endian again: 00 00 10 00 is 0x00100000, or 1,048,576 bytes for type and
             // payload, of which only the type byte follows.
             SendBytes(fd, {0, 0, 0x10, 0, static_cast<std::uint8_t>(FrameType::Opened)});
             ListenFor(fd, 1.0);
         },
         OpenResult::SourceRemoteServerProtocolError},
        {"a billion iterations",
         [](int fd) {
             FrameType type;
             std::vector<std::uint8_t> payload;
             ServerHello hello;
             hello.authenticationRequired = true;
             SendMessage(fd, hello);
             ReadFrame(fd, type, payload);
             Challenge challenge;
             challenge.salt.assign(16, 7);
             auto frame = Encode(challenge);
             const std::uint32_t billion = 1'000'000'000;
             // Overwrites the iteration count in the encoded frame, lowest byte first:
             // 1,000,000,000 is 0x3B9ACA00, so the frame ends in 00 CA 9A 3B. This relies on the
             // count being the last field of Challenge. The frame keeps its size, so its length
             // header still holds.
             for (int i = 0; i < 4; ++i)
                 frame[frame.size() - 4 + i] = static_cast<std::uint8_t>(billion >> (8 * i));
             SendBytes(fd, frame);
             ListenFor(fd, 1.0);
         },
         OpenResult::SourceRemoteServerProtocolError},
        {"an opening without the server's proof", challengeThen([](int fd) { SendMessage(fd, GoodOpened()); }),
         OpenResult::SourceRemoteServerProtocolError},
        {"an opening with a false proof", challengeThen([](int fd) {
             Opened opened = GoodOpened();
             // A proof is present but wrong, so checking that the field is filled is not enough;
             // the client has to compare its value.
             opened.serverSignature.assign(32, 1);
             SendMessage(fd, opened);
         }),
         OpenResult::SourceRemoteServerProtocolError},
        {"asks for a sign-in, then opens without one",
         [](int fd) {
             FrameType type;
             std::vector<std::uint8_t> payload;
             ServerHello hello;
             hello.authenticationRequired = true;
             SendMessage(fd, hello);
             ReadFrame(fd, type, payload);
             // The challenge is left out. The client has been told that a sign-in is required, so
             // it must not take an opening that skips it.
             SendMessage(fd, GoodOpened());
             ListenFor(fd, 1.0);
         },
         OpenResult::SourceRemoteServerProtocolError},
        {"an old version",
         [](int fd) {
             ServerHello hello;
             hello.version = 1;
             SendMessage(fd, hello);
             ListenFor(fd, 1.0);
         },
         OpenResult::SourceRemoteServerProtocolError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostileServer server(c.script);
        LogCapture log;
        Client client;
        // The id carries a user and the hashed password so that the client can take part in the
        // sign-in cases. The other cases get the same id and fail before it matters.
        const std::string id = RemoteId("127.0.0.1", server.Port(), 0) + ";user=alice;password=" + Sha256Hex("pw");
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(client.Open(id, 3), c.expected);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
        // Asks only that something was logged, whatever the wording, since the cases fail for
        // different reasons.
        EXPECT_FALSE(log.Lines().empty());
    }
}

namespace {

// One frame that a running client must refuse, sent after an opening that was good.
struct MediaCase
{
    const char* name;
    // Goes to Client::Open as it is: 2 for the IQ cases, 4 for channel IQ and rows, 3 for the
    // others.
    std::int32_t deviceType;
    // The frame to send once the client has added its receiver `receiver`.
    std::function<std::vector<std::uint8_t>(std::uint64_t receiver)> frame;
};

// Only the rate varies; the centre is the frequency the test starts the client at, and the
// receiver is the client's own, so neither gives a reason to refuse the frame.
std::vector<std::uint8_t> ChannelIqAt(std::uint64_t receiver, double rate)
{
    ChannelIq channel;
    channel.receiver = receiver;
    channel.sampleRate = rate;
    channel.centerFrequency = 7'300'000;
    channel.samples.assign(2048, 1000);
    return Encode(channel);
}

std::vector<std::uint8_t> IqAt(double rate)
{
    Iq iq;
    iq.sampleRate = rate;
    iq.centerFrequency = 7'100'000;
    iq.samples.assign(4096, 1000);
    return Encode(iq);
}

} // namespace

// The opening is good here, so Open succeeds and the fault only comes with the stream. It then has
// to reach the test as a disconnection with its reason, and the device must still stop promptly
// afterwards.
TEST(HostileServer, MediaThatBreaksALimitDisconnectsWith105AndStopReturns)
{
    const MediaCase cases[] = {
        {"IQ at 1e-300", 2, [](std::uint64_t) { return IqAt(1e-300); }},
        {"IQ at 1e18", 2, [](std::uint64_t) { return IqAt(1e18); }},
        {"IQ at 1", 2, [](std::uint64_t) { return IqAt(1.0); }},
        {"channel IQ at 1e-300", 4, [](std::uint64_t r) { return ChannelIqAt(r, 1e-300); }},
        {"channel IQ at 1", 4, [](std::uint64_t r) { return ChannelIqAt(r, 1.0); }},
        {"channel IQ at 1e18", 4, [](std::uint64_t r) { return ChannelIqAt(r, 1e18); }},
        {"channel IQ at 1e300", 4, [](std::uint64_t r) { return ChannelIqAt(r, Huge); }},
        {"a row longer than asked", 4,
         [](std::uint64_t r) {
             Row row;
             row.receiver = r;
             // One bin more than the 640 the client asks for, the smallest excess there can be.
             row.bins.assign(641, 9);
             return Encode(row);
         }},
        {"a state at 1e300", 3,
         [](std::uint64_t) {
             State state;
             // Starts from the state the client has already accepted, so that the rate is the only
             // thing wrong with it.
             state.state = GoodOpened().state;
             state.state.sampleRate = Huge;
             return Encode(state);
         }},
        {"an S-meter of 1e30", 3,
         [](std::uint64_t r) {
             Power power;
             power.receiver = r;
             power.smeter = 1e30f;
             return Encode(power);
         }},
        {"a huge length", 3,
         [](std::uint64_t) {
             // All four length bytes set make 4,294,967,295, which turns into -1 if it is read as
             // signed and wraps to 0 if one is added in 32 bits.
             return std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff, 6};
         }},
        {"a frame never finished", 3,
         [](std::uint64_t) {
             auto frame = IqAt(2e6);
             // The header still promises the whole frame, and its contents are valid as far as
             // they go, so only a time limit can end the wait for the other half.
             frame.resize(frame.size() / 2);
             return frame;
         }},
        {"a greeting again", 3, [](std::uint64_t) { return Encode(ServerHello{}); }},
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The highest resident size of the process so far, in KiB on Linux. It never falls, so the
    // difference taken at the end shows only growth beyond this mark, over all cases together.
    const long peakBefore = usage.ru_maxrss;
    for (const MediaCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> done{false};
        HostileServer server([&](int fd) {
            OpenWith(fd, GoodOpened());
            // Waits for the client's receiver, because the channel IQ, row and power frames have
            // to carry its id; 0 comes back if none was added in five seconds.
            const std::uint64_t receiver = ListenFor(fd, 5.0, &done);
            SendBytes(fd, c.frame(receiver));
            // Goes on reading and keeps the connection open, so that the disconnection the test
            // waits for is the client's own decision and not the server hanging up.
            ListenFor(fd, 15.0, &done);
        });
        LogCapture log;
        Client client;
        ASSERT_EQ(client.Open(RemoteId("127.0.0.1", server.Port(), 0), c.deviceType), OpenResult::NoFailure);
        client.Start(7'300'000);
        // A frame never finished takes the frame deadline; everything else goes at once.
        EXPECT_TRUE(WaitFor([&] { return client.Got().disconnections > 0; }, 15s));
        EXPECT_EQ(client.Got().reason.load(), ProtocolErrorReason);
        EXPECT_TRUE(log.Has("protocol error"));
        const auto stopping = std::chrono::steady_clock::now();
        // The stream is already gone by now; Stop must still succeed, and not wait for a server
        // that may no longer answer.
        EXPECT_TRUE(client.Device()->Stop());
        EXPECT_LT(std::chrono::steady_clock::now() - stopping, 1s);
        client.Close();
        // Ends the script's listening before the server's destructor joins its thread at the end
        // of this pass.
        done = true;
    }
    // Nothing was allocated from what the server said (the rates once asked for gigabytes).
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - peakBefore, 256 * 1024) << "KiB";
}

// With a server that neither answers nor reads, any call that asked it and waited would stall.
// Each call is therefore timed on its own, and its result is thrown away.
TEST(HostileServer, NoDeviceCallWaitsForAServerThatStoppedAnswering)
{
    std::atomic<bool> done{false};
    HostileServer server([&](int fd) {
        Opened opened = GoodOpened();
        OpenWith(fd, opened);
        // Then it says nothing and reads nothing.
        while (!done)
            std::this_thread::sleep_for(10ms);
    });
    Client client;
    ASSERT_EQ(client.Open(RemoteId("127.0.0.1", server.Port(), 0), 2), OpenResult::NoFailure);
    client.Start(7'300'000);
    Device* device = client.Device();
    struct Query
    {
        const char* name;
        std::function<void()> call;
    };
    // Shared by the queries and moved on by each call that uses it, so that an answer remembered
    // for the same argument cannot hide a wait. Eleven calls of AntennaMax take it from 7,000,000
    // to 18,000,033, and LnaStateMax goes on from there. Where a range matters a remainder keeps
    // the argument in it: rates stay from 1,000,000 to 1,999,999 and LNA states from 0 to 3.
    std::uint64_t frequency = 7'000'000;
    const Query queries[] = {
        {"AntennaMax", [&] { device->AntennaMax(frequency += 1'000'003); }},
        {"LnaStateMax", [&] { device->LnaStateMax(frequency += 1'000'003); }},
        {"SetPointMin", [&] { device->SetPointMin(static_cast<double>(frequency += 1'000'003)); }},
        {"SetPointMax", [&] { device->SetPointMax(); }},
        {"AcceptsSampleRate", [&] { device->AcceptsSampleRate(static_cast<double>(frequency += 7)); }},
        {"AcceptsCenterFrequency", [&] { device->AcceptsCenterFrequency(frequency += 7); }},
        {"SetCenterFrequency", [&] { device->SetCenterFrequency(frequency += 1'000); }},
        {"SetSampleRate",
         [&] { device->SetSampleRate(static_cast<double>(1'000'000 + (frequency += 1) % 1'000'000)); }},
        {"SetLnaState", [&] { device->SetLnaState(static_cast<std::uint32_t>(++frequency % 4)); }},
        {"SetAntennaInput", [&] { device->SetAntennaInput(0); }},
        {"SetSetPoint", [&] { device->SetSetPoint(-30); }},
        {"SetIfGainReduction", [&] { device->SetIfGainReduction(30); }},
        {"SetAgcEnable", [&] { device->SetAgcEnable(++frequency % 2 == 0); }},
        {"SetSeek", [&] { device->SetSeek(1); }},
        {"FrontEndFor", [&] { device->FrontEndFor(device->State()); }},
        {"HaveExclusiveControl", [&] { device->HaveExclusiveControl(); }},
        {"PlaybackStats",
         [&] {
             std::uint32_t total, current;
             device->PlaybackStats(total, current);
         }},
        {"AtEnd", [&] { device->AtEnd(); }},
        {"LimitTable", [&] { device->LimitTable(); }},
    };
    for (const Query& q : queries) {
        std::vector<double> times;
        // An odd number, so that the middle of the sorted times, index 5, is a true median.
        for (int i = 0; i < 11; ++i) {
            const auto started = std::chrono::steady_clock::now();
            q.call();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        }
        std::sort(times.begin(), times.end());
        std::printf("%-24s median %.4f ms, slowest %.4f ms\n", q.name, times[times.size() / 2], times.back());
        // The bound tells the old two seconds from no wait at all, with room for a loaded machine.
        EXPECT_LT(times[times.size() / 2], 1.0) << q.name;
        // The median would overlook up to five slow calls in eleven; this catches even one.
        EXPECT_LT(times.back(), 100.0) << q.name;
    }
    // The script's loop looks at nothing but this flag, not even at the client leaving, so it must
    // be set before the server is destroyed or the join would never return.
    done = true;
}

// The times a server stamps on its media are its clock's, whatever they are: none upsets the client.
TEST(HostileServer, MediaStampedWithAnyTimeIsTakenWithoutHarm)
{
    std::atomic<bool> done{false};
    HostileServer server([&](int fd) {
        OpenWith(fd, GoodOpened());
        const std::uint64_t receiver = ListenFor(fd, 5.0, &done);
        // The smallest and largest values, the one that becomes the most negative when read as
        // signed, and a small one. In this order the time also leaps forwards and then runs
        // backwards, so differences between neighbouring stamps overflow or wrap.
        for (std::uint64_t stamp : {std::uint64_t{0}, ~std::uint64_t{0}, std::uint64_t{1} << 63, std::uint64_t{42}}) {
            ChannelIq channel;
            channel.time = stamp;
            channel.receiver = receiver;
            // Rate, centre and receiver are all in order, so that if the client disconnects, the
            // stamp is to blame.
            channel.sampleRate = 62'500.0;
            channel.centerFrequency = 7'300'000;
            channel.samples.assign(2048, 1000);
            SendMessage(fd, channel);
        }
        ListenFor(fd, 15.0, &done);
    });
    Client client;
    ASSERT_EQ(client.Open(RemoteId("127.0.0.1", server.Port(), 0), 4), OpenResult::NoFailure);
    client.Start(7'300'000);
    std::this_thread::sleep_for(1s);
    // Read while the server still holds the connection and before Close, so that it counts only
    // what the stamps brought about.
    EXPECT_EQ(client.Got().disconnections.load(), 0);
    client.Close();
    done = true;
}

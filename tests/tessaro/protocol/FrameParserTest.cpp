/*
 * Feeds bytes to the frame parser and the frames it yields to the message decoders, first with
 * chosen good and bad input, then with random input. Frames are either encoded from messages or
 * built by hand, and reach the decoders through the parser or directly as a type and payload. The
 * last test also runs the checks that client and server make on decoded values, and the two
 * datagram readers.
 */
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/protocol/Discovery.h"
#include "tessaro/protocol/Frame.h"
#include "tessaro/protocol/Messages.h"
#include "tessaro/remote/ServerMessageChecks.h"
#include "tessaro/server/ClientMessageChecks.h"

#include <gtest/gtest.h>
#include <random>

using namespace tessaro;
using namespace tessaro::protocol;

namespace {

// Writes the length low byte first, then the type: Header(258, 33) gives 2, 1, 0, 0, 33. The
// length counts the type byte and the payload but not its own four bytes, so 1 is a frame with no
// payload.
std::vector<std::uint8_t> Header(std::uint32_t length, std::uint8_t type)
{
    return {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24), type};
}

// Tries the frame as every message of the protocol; returns how many read it.
int DecodeAsEverything(const Frame& frame)
{
    // The generic lambda takes each message by value, so every attempt starts from a fresh one. A
    // valid frame should count 1, because the frame's type rules out the other messages.
    int read = 0;
    auto attempt = [&](auto message) { read += Decode(frame, message) ? 1 : 0; };
    attempt(ServerHello{});
    attempt(Refused{});
    attempt(Opened{});
    attempt(State{});
    attempt(Control{});
    attempt(Iq{});
    attempt(ChannelIq{});
    attempt(Row{});
    attempt(protocol::Audio{});
    attempt(Power{});
    attempt(Flag{});
    attempt(RdsUpdate{});
    attempt(RdsPoints{});
    attempt(SamOffset{});
    attempt(PlaybackStats{});
    attempt(RemoteInfo{});
    attempt(QueryReply{});
    attempt(Pong{});
    attempt(Disconnect{});
    attempt(protocol::Open{});
    attempt(Stream{});
    attempt(SetState{});
    attempt(Display{});
    attempt(ReceiverAdd{});
    attempt(ReceiverRemove{});
    attempt(ReceiverUpdate{});
    attempt(protocol::Seek{});
    attempt(Query{});
    attempt(Ping{});
    attempt(Challenge{});
    attempt(Proof{});
    return read;
}

// The eight bytes of the receiver number all differ, so a swapped or lost byte shows. The negative
// notch offset tests the sign, and the fractions used are exact in binary, so they can be compared
// for equality after the trip.
ReceiverUpdate SampleUpdate()
{
    ReceiverUpdate update;
    update.receiver = 0x0102030405060708ull;
    update.started = true;
    update.settings.tuneFrequency = 96'300'000;
    update.settings.demodulator = 5;
    update.settings.notches = {{3, Notch{-1200, 150}}, {9, Notch{800, 60}}};
    update.settings.agcAttack = 10.5f;
    update.settings.prescaleSpan = 123456.5;
    update.settings.wfmDeemphasis = 75;
    update.settings.mainOutputWidth = 1601;
    return update;
}

} // namespace

TEST(FrameParser, RefusesLengthsAndTypesThatCannotStartAFrame)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Just the five header bytes are fed, so the refusal has to come before any payload arrives.
    // The cases with length 1 are complete frames, which leaves the type as the reason to refuse
    // them.
    const Case cases[] = {
        {"zero length", Header(0, 33)},
        {"one past the maximum", Header(MaxFrameSize + 1, 33)},
        {"largest length", Header(0xffffffffu, 33)},
        {"a server frame sent by a client", Header(1, 4)},
        {"type 0", Header(1, 0)},
        {"unknown type", Header(3, 200)},
    };
    for (const Case& c : cases) {
        FrameParser parser(&IsClientFrame);
        parser.Feed(c.bytes.data(), c.bytes.size());
        Frame frame;
        EXPECT_FALSE(parser.Next(frame)) << c.name;
        EXPECT_TRUE(parser.Failed()) << c.name;
        EXPECT_FALSE(parser.Next(frame)) << c.name; // for good
    }
}

TEST(FrameParser, WholeFramesComeOutWhateverTheReadsCutThem)
{
    Ping ping;
    ping.time = 42;
    std::vector<std::uint8_t> stream;
    for (int i = 0; i < 3; ++i) {
        ping.time = 40 + i;
        const auto frame = Encode(ping);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // Piece sizes run from a single byte to the whole stream, so cuts fall inside headers, inside
    // payloads and between frames.
    for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
        FrameParser parser(&IsClientFrame);
        std::vector<std::uint64_t> times;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            parser.Feed(stream.data() + at, std::min(piece, stream.size() - at));
            Frame frame;
            // One piece can complete several frames, up to all three when the stream arrives
            // whole, so the parser is drained after each feed.
            while (parser.Next(frame)) {
                Ping got;
                ASSERT_TRUE(Decode(frame, got));
                times.push_back(got.time);
            }
        }
        EXPECT_FALSE(parser.Failed());
        EXPECT_EQ(times, (std::vector<std::uint64_t>{40, 41, 42})) << piece;
    }
    // A frame cut short waits for its rest instead of failing.
    FrameParser parser(&IsClientFrame);
    parser.Feed(stream.data(), FrameHeaderSize + 3);
    Frame frame;
    EXPECT_FALSE(parser.Next(frame));
    EXPECT_FALSE(parser.Failed());
}

TEST(FrameParser, MessagesReadBackAndRefuseEveryCutAndEveryExtraByte)
{
    const ReceiverUpdate update = SampleUpdate();
    const auto frame = Encode(update);
    FrameParser parser(&IsClientFrame);
    parser.Feed(frame.data(), frame.size());
    Frame whole;
    ASSERT_TRUE(parser.Next(whole));
    ReceiverUpdate back;
    ASSERT_TRUE(Decode(whole, back));
    EXPECT_EQ(back.receiver, update.receiver);
    EXPECT_EQ(back.settings.notches.size(), 2u);
    EXPECT_EQ(back.settings.notches.at(3).offset, -1200);
    EXPECT_EQ(back.settings.prescaleSpan, 123456.5);
    EXPECT_EQ(back.settings.mainOutputWidth, 1601u);
    EXPECT_EQ(DecodeAsEverything(whole), 1);

    // From here the payload is read without its header. Every shorter length, zero included, must
    // be refused, and so must one byte more: a message has to use up its payload exactly.
    std::vector<std::uint8_t> payload(whole.payload, whole.payload + whole.size);
    for (std::size_t cut = 0; cut < payload.size(); ++cut)
        EXPECT_FALSE(ReadMessage(payload.data(), cut, back)) << cut;
    payload.push_back(0);
    EXPECT_FALSE(ReadMessage(payload.data(), payload.size(), back));

    SetState state;
    state.state.sampleRate = 2'000'000.0;
    const auto stateFrame = Encode(state);
    // Built by hand instead of by the parser: the payload starts right after the header of the
    // encoded bytes.
    const Frame stateWhole{FrameType::SetState, stateFrame.data() + FrameHeaderSize,
                           stateFrame.size() - FrameHeaderSize};
    SetState stateBack;
    ASSERT_TRUE(Decode(stateWhole, stateBack));
    EXPECT_TRUE(stateBack.state == state.state);
}

TEST(FrameParser, OutOfRangeValuesAndHugeCountsAreRefusedBeforeUse)
{
    struct Case
    {
        const char* name;
        FrameType type;
        std::vector<std::uint8_t> payload;
    };
    // Eight zero bytes stand for the 64-bit receiver number that opens the payloads built from it.
    const std::vector<std::uint8_t> receiver(8, 0);
    // Takes the head by value and returns it with the tail appended, so calls can be nested and
    // `receiver` stays unchanged for the next case.
    auto with = [&](std::vector<std::uint8_t> head, std::vector<std::uint8_t> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Numbers are written low byte first. In the salt of 15 bytes, 32 nonce bytes come first, then
    // the length 15, the salt itself and {0, 16, 0, 0}, which is 16 * 256 = 4096 iterations; the
    // next case has a salt of 16 and spoils the iterations instead. The power's bytes 0, 0, 0xc0,
    // 0x7f make the float 0x7fc00000, a NaN.
    const Case cases[] = {
        {"IQ samples counted past the frame", FrameType::Iq,
         with(std::vector<std::uint8_t>(20, 0), {0xff, 0xff, 0xff, 0xff})},
        {"a row of four billion bins", FrameType::Row, with(receiver, {0, 0xff, 0xff, 0xff, 0x7f})},
        {"a row kind of 4", FrameType::Row, with(receiver, {4, 0, 0, 0, 0})},
        {"a text longer than allowed", FrameType::RdsUpdate, with(with(receiver, {0, 0, 0, 0, 0, 0}), {0xff, 0xff})},
        {"an RDS update type of 5", FrameType::RdsUpdate, with(receiver, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"a flag of 2", FrameType::Flag, with(receiver, {1, 2})},
        {"a flag kind of 9", FrameType::Flag, with(receiver, {9, 1})},
        {"a disconnection reason of 7", FrameType::Disconnect, {7, 0, 0, 0}},
        {"a salt of 15 bytes", FrameType::Challenge,
         with(with(std::vector<std::uint8_t>(32, 0), {15, 0, 0, 0}),
              with(std::vector<std::uint8_t>(15, 1), {0, 16, 0, 0}))},
        {"4 billion iterations", FrameType::Challenge,
         with(with(std::vector<std::uint8_t>(32, 0), {16, 0, 0, 0}),
              with(std::vector<std::uint8_t>(16, 1), {0xff, 0xff, 0xff, 0xff}))},
        {"a refusal that is no refusal", FrameType::Refused, {0, 0, 0, 0}},
        {"a mode of 1", FrameType::Open, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a not-a-number power", FrameType::Power, with(receiver, {0, 0, 0xc0, 0x7f, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"a nonce of 31 bytes", FrameType::Open,
         with({2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, std::vector<std::uint8_t>(31, 1))},
    };
    for (const Case& c : cases) {
        // These frames skip the parser, so the decoders have to refuse the payload by themselves.
        // The count must be 0 because even the message of the frame's own type may not read it.
        const Frame frame{c.type, c.payload.data(), c.payload.size()};
        EXPECT_EQ(DecodeAsEverything(frame), 0) << c.name;
    }
}

TEST(FrameParser, RandomBytesNeverCrashTheParserOrTheMessages)
{
    // A fixed seed makes every run produce the same bytes, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::vector<std::vector<std::uint8_t>> seeds;
    seeds.push_back(Encode(SampleUpdate()));
    Opened opened;
    opened.capabilities.antennas = {"A", "B"};
    seeds.push_back(Encode(opened));
    RdsUpdate rds;
    rds.ps = "STATION";
    seeds.push_back(Encode(rds));
    Iq iq;
    iq.sampleRate = 2'000'000.0;
    iq.samples.assign(64, 100);
    seeds.push_back(Encode(iq));
    ChannelIq channel;
    channel.sampleRate = 62'500.0;
    channel.samples.assign(64, 100);
    seeds.push_back(Encode(channel));
    State state;
    state.state = TestSignalSource().InitialState();
    seeds.push_back(Encode(state));
    Row row;
    row.bins.assign(640, 7);
    seeds.push_back(Encode(row));
    // What a client checks after the opening, against a real source's limits.
    Opened real;
    const TestSignalSource source;
    real.capabilities = source.Capabilities();
    real.table = source.LimitTable();
    real.state = source.InitialState();
    std::string why;
    // The checks below are built from this opening, so it has to be accepted first; otherwise they
    // would measure messages against limits that were themselves refused.
    ASSERT_TRUE(ServerMessageChecks::CheckOpened(real, why)) << why;
    const ServerMessageChecks checks(real);
    int frames = 0, passed = 0;
    for (int round = 0; round < 4000; ++round) {
        // Half the rounds mutate valid frames, half are noise with a plausible header.
        std::vector<std::uint8_t> bytes = seeds[random() % seeds.size()];
        // Odd rounds overwrite one to eight bytes of an encoded frame, header included. The modulo
        // needs a non-empty vector, which an encoded frame is.
        if (round % 2) {
            for (int flips = 1 + random() % 8; flips > 0; --flips)
                bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        } else {
            bytes.resize(random() % 300);
            for (auto& b : bytes)
                b = static_cast<std::uint8_t>(random());
            // Noise longer than a header gets a length that fits it, or nearly all of it would be
            // refused at once. With 299 bytes the length is 295, written as 39, 1, 0, 0; the two
            // high bytes stay 0 because sizes are below 300. The type byte stays random.
            if (bytes.size() > FrameHeaderSize) {
                const auto length = static_cast<std::uint32_t>(bytes.size() - 4);
                bytes[0] = static_cast<std::uint8_t>(length);
                bytes[1] = static_cast<std::uint8_t>(length >> 8);
                bytes[2] = bytes[3] = 0;
            }
        }
        // The same bytes go through both filters, since a frame that one side accepts may be
        // refused by the other.
        for (auto accepts : {&IsClientFrame, &IsServerFrame}) {
            FrameParser parser(accepts);
            for (std::size_t at = 0; at < bytes.size();) {
                const std::size_t piece = std::min<std::size_t>(1 + random() % 64, bytes.size() - at);
                parser.Feed(bytes.data() + at, piece);
                at += piece;
                Frame frame;
                while (parser.Next(frame)) {
                    ++frames;
                    DecodeAsEverything(frame);
                    passed += checks.DecodeAndCheck(frame, why) ? 1 : 0;
                    // The results of these two checks are ignored: they run on whatever decodes,
                    // to show that odd values do no harm on the way.
                    if (Opened opened; Decode(frame, opened))
                        ServerMessageChecks::CheckOpened(opened, why);
                    if (ReceiverUpdate update; Decode(frame, update))
                        ClientMessageChecks::CheckReceiverSettings(update.settings, real.state, why);
                }
                // After draining, what remains is at most an unfinished frame and the last piece,
                // and a piece has 64 bytes at most.
                EXPECT_LE(parser.Buffered(), MaxFrameSize + 64);
            }
        }
        // Datagrams carry no frame header, so their readers get the raw bytes; here too only
        // getting through matters.
        Announcement announcement;
        DiscoveryQuery query;
        ReadAnnouncement(bytes.data(), bytes.size(), announcement);
        ReadQuery(bytes.data(), bytes.size(), query);
    }
    // Without these minimums the test would also pass if the parser or the checks refused
    // everything and the code behind them never ran.
    EXPECT_GT(frames, 1000);
    EXPECT_GT(passed, 100);
}

/*
 * Runs client devices against a server on the loopback address and checks what the program on the
 * client side sees. Each test starts a server, opens a device, starts streaming and then reads the
 * counters in client.Got(), which fill while the stream runs. Results of the stream arrive later
 * than the call that causes them, so they are awaited with WaitFor, while return values are
 * checked at once. One parameterised test covers the three network modes; the others cover the
 * handover of control between two clients and a recording served from a file.
 */
#include "LoopbackSupport.h"

#include "tessaro/device/TestSignalSource.h"

using namespace loopback;
using namespace tessaro;

namespace {

// The strongest AM station the Test Signal Receiver has around its starting centre.
std::int64_t StrongAmStation()
{
    // The loop returns on the first AM entry, so the result is the strongest one only as far as
    // StationsIn lists stations by strength.
    for (const auto& station : TestSignalSource::StationsIn(7'100'000, 2'000'000.0))
        if (station.kind == dsp::StationKind::AM)
            return static_cast<std::int64_t>(station.frequency);
    return 7'300'000;
}

struct ModeCase
{
    const char* name;
    DeviceType type;
};

// GoogleTest finds this by argument-dependent lookup and prints the mode's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const ModeCase& mode, std::ostream* out)
{
    *out << mode.name;
}

class EveryMode : public ::testing::TestWithParam<ModeCase>
{
};

} // namespace

TEST_P(EveryMode, IsListedOpensTunesAndDeliversMainRowsAndAudio)
{
    RunningServer server(QuietOptions());
    Client client;
    ServerRecord configured;
    configured.ip_address = "127.0.0.1";
    configured.port = server.Port();
    configured.display_name = "Loopback";
    configured.nzeph = true;
    ASSERT_TRUE(client.Engine().Store().WriteServers({configured}));
    // With discovery off, the record written above is what has to bring the server into the list.
    // Both writes come before the refresh that uses them.
    client.Engine().Store().WriteDocument(GlobalSettingsDocument, R"({"DeviceDiscoveryEnabled": false})");
    client.Engine().RefreshDeviceList(true);
    const DeviceRecord* entry = nullptr;
    // The loop has no break, so the last match wins. The pointer refers into the engine's list and
    // is used by Open before anything refreshes that list again.
    for (auto* node = client.Engine().GetDeviceList()->First(); node; node = node->next)
        if (node->value.type == NetworkDeviceType &&
            node->value.deviceType == static_cast<std::int32_t>(GetParam().type))
            entry = &node->value;
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(client.Open(*entry), OpenResult::NoFailure);
    Device* device = client.Device();
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->HaveExclusiveControl());
    EXPECT_TRUE(device->Capabilities().networkStatistics);
    EXPECT_TRUE(device->Capabilities().remoteInformation);
    EXPECT_EQ(device->Capabilities().fullIq, GetParam().type == DeviceType::NetworkIqDevice);
    EXPECT_EQ(device->State().centerFrequency, 7'100'000u);
    EXPECT_EQ(device->LnaStateMax(7'100'000), 6u);
    EXPECT_EQ(device->LnaStateMax(100'000'000), 9u); // asked of the server

    client.Start(StrongAmStation());
    Reports& got = client.Got();
    // Loud blocks are counted apart from all blocks, so a stream of pure silence cannot pass.
    EXPECT_TRUE(WaitFor([&] { return got.mainRows >= 5 && got.loudAudioBlocks >= 10; }))
        << got.mainRows << " rows, " << got.loudAudioBlocks << " of " << got.audioBlocks << " audio blocks loud";
    EXPECT_EQ(got.mainWidth.load(), 640u);
    EXPECT_TRUE(WaitFor([&] { return got.statistics >= 2 && got.bitrate > 0 && got.remoteInformation > 0; }));
    EXPECT_EQ(got.users.load(), 1u);

    // A retune reaches the server: the main display follows the new centre.
    EXPECT_TRUE(device->SetCenterFrequency(14'200'000));
    // Counted after the retune has returned, so earlier rows do not satisfy the wait: with 12 rows
    // here, it ends at 18.
    const int rows = got.mainRows;
    EXPECT_TRUE(WaitFor([&] { return got.mainRows > rows + 5; }));
    EXPECT_EQ(got.disconnections.load(), 0);

    // Closed, the device has let go of its connection: a stale address refuses and answers 0.
    const DeviceState state = device->State();
    // The checks below still use the device pointer, so they rely on the object outliving the
    // close of its connection. The state was copied before, which makes the refused values ones
    // the device itself had reported.
    client.Close();
    EXPECT_FALSE(device->HaveExclusiveControl());
    EXPECT_EQ(device->LnaStateMax(7'100'000), 0u);
    EXPECT_FALSE(device->AcceptsSampleRate(state.sampleRate));
    EXPECT_FALSE(device->ApplyRemoteState(state, state));
    EXPECT_FALSE(device->SetCenterFrequency(7'100'000));
}

INSTANTIATE_TEST_SUITE_P(NetworkReceiver, EveryMode,
                         ::testing::Values(ModeCase{"FullIq", DeviceType::NetworkIqDevice},
                                           ModeCase{"ChannelIq", DeviceType::NetworkChannelIqDevice},
                                           ModeCase{"Audio", DeviceType::NetworkAudioDevice}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetworkReceiver, ExclusiveControlBelongsToTheFirstClientUntilItLeaves)
{
    RunningServer server(QuietOptions());
    Client first, second;
    ASSERT_EQ(first.Open(server.Id(), static_cast<std::int32_t>(DeviceType::NetworkIqDevice)), OpenResult::NoFailure);
    ASSERT_EQ(second.Open(server.Id(), static_cast<std::int32_t>(DeviceType::NetworkAudioDevice)),
              OpenResult::NoFailure);
    first.Start(StrongAmStation());
    second.Start(StrongAmStation());
    EXPECT_TRUE(first.Device()->HaveExclusiveControl());
    EXPECT_FALSE(second.Device()->HaveExclusiveControl());

    // The second may not move the shared settings; what the first sets reaches it.
    EXPECT_FALSE(second.Device()->SetCenterFrequency(9'600'000));
    // UpdateState gives no result that could refuse the change, so the refusal has to show
    // afterwards, as biasT reading false again.
    second.Device()->UpdateState([](DeviceState& s) { s.biasT = true; });
    EXPECT_TRUE(WaitFor([&] { return !second.Device()->State().biasT; })) << "not taken back";
    ASSERT_TRUE(first.Device()->SetCenterFrequency(7'300'000));
    // Both are needed: the new value in the state, and the notice that tells the program to look
    // at it.
    EXPECT_TRUE(WaitFor([&] {
        return second.Device()->State().centerFrequency == 7'300'000 &&
               second.Got().Changed(ChangedParamType::CenterFrequency);
    }));
    EXPECT_TRUE(WaitFor([&] { return second.Got().users == 2; }));

    first.Close();
    EXPECT_TRUE(WaitFor([&] {
        return second.Device()->HaveExclusiveControl() && second.Got().Changed(ChangedParamType::ExclusiveControl);
    }));
    // The same call returned false while the first client held control.
    EXPECT_TRUE(second.Device()->SetCenterFrequency(9'600'000));
    const int rows = second.Got().mainRows;
    EXPECT_TRUE(WaitFor([&] { return second.Got().mainRows > rows + 5; }));
}

namespace {

// Atomic because the callback fills it while the test polls it.
struct Playback
{
    std::atomic<std::uint32_t> total{0}, current{0};
    std::atomic<int> stops{0};
};

// The address is handed over as a void pointer, so the compiler cannot check this signature
// against the caller's: the two must be kept alike by hand.
void OnPlayback(void* c, std::uint64_t, std::uint32_t total, std::uint32_t current, std::int32_t stop)
{
    auto* p = static_cast<Playback*>(c);
    p->total = total;
    p->current = current;
    p->stops += stop != 0;
}

} // namespace

TEST(NetworkReceiver, AServedRecordingReportsItsPositionSeeksAndEnds)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/served_7100000HZ.wav";
    // Needs sox on the path. It writes 3 seconds of a 3000 Hz tone at 64000 samples a second, and
    // the rate, the total and the seek limits checked below follow from these numbers.
    ASSERT_EQ(std::system(("sox -q -n -r 64000 -c 2 -b 16 -e signed-integer '" + path + "' synth 3 sine 3000").c_str()),
              0);
    ServerOptions options = QuietOptions();
    options.iqFiles = {path};
    RunningServer server(options);
    Client client;
    ASSERT_EQ(client.Open(server.Id(1), static_cast<std::int32_t>(DeviceType::NetworkChannelIqDevice)),
              OpenResult::NoFailure);
    Device* device = client.Device();
    EXPECT_TRUE(device->Capabilities().streamSeeking);
    EXPECT_EQ(device->State().sampleRate, 64000.0);
    EXPECT_FALSE(device->SetSampleRate(2'000'000.0));
    client.Start(7'103'000);
    Playback playback;
    auto peer = std::make_shared<PlaybackStatsPeer>();
    peer->Connect(reinterpret_cast<void*>(&OnPlayback), &playback);
    device->FindReceiver(client.ReceiverId())->Callbacks().playbackStats.Set(peer);

    EXPECT_TRUE(WaitFor([&] { return playback.total == 3; }));
    EXPECT_FALSE(device->SetSeek(4)); // beyond the end
    // Leaves one second to play, so the end comes soon.
    EXPECT_TRUE(device->SetSeek(2));
    EXPECT_TRUE(WaitFor([&] { return playback.stops > 0; }));
    EXPECT_EQ(playback.current.load(), 3u);
    // Locals are destroyed in reverse order, so playback goes before client, which is still open.
    // Without this a late report could write to a dead object.
    peer->Connect(nullptr, nullptr);
}

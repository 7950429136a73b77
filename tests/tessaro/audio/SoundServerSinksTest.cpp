// The sound server's sinks among the engine's output devices, named by their descriptions, and a
// receiver heard through one chosen by its position in the list. Skipped where no private
// PulseAudio server can be started.
#include "../dsp/DspTestSupport.h"
#include "SoundServer.h"
#include "support/WaitUntil.h"

#include "tessaro/audio/AudioHost.h"
#include "tessaro/audio/PortAudioHost.h"
#include "tessaro/device/Device.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/engine/Engine.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace tessaro;
using namespace tessaro::testing;

namespace {

// pactl against the server this process uses.
bool Pactl(const QStringList& arguments)
{
    QProcess pactl;
    TiedToTest(pactl);
    pactl.start(QStringLiteral("pactl"), arguments);
    return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

} // namespace

TEST(SoundServerSinks, TheSinksFollowTheDevicesByTheirDescriptionsAndAReceiverPlaysIntoOne)
{
    SoundServer server;
    if (!server.Start())
        GTEST_SKIP() << "no sound server: " << server.Problem();
    server.UseFromThisProcess();
    // A second sink named as desktops name theirs, and a third of the same description.
    ASSERT_TRUE(Pactl({"load-module", "module-null-sink", "sink_name=desk",
                       "sink_properties='device.description=\"Desk Speakers\"'"}));
    ASSERT_TRUE(Pactl({"load-module", "module-null-sink", "sink_name=desk2",
                       "sink_properties='device.description=\"Desk Speakers\"'"}));

    const std::vector<std::string> devices = PortAudioHost::Instance().ScanOutputDevices().names;
    const std::vector<std::string> names = AudioHost::System().ScanOutputDevices().names;
    ASSERT_EQ(names.size(), devices.size() + 3);
    // The devices keep their places; the sinks come after them.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(devices.size())),
              devices);
    EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(devices.size()), names.end()),
              (std::vector<std::string>{"Null Output", "Desk Speakers", "Desk Speakers (2)"}));

    // The receiver's output is the list position of the server's own sink, which the server records.
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    Engine engine;
    engine.Start();
    std::uint64_t id = 0;
    ASSERT_EQ(engine.OpenDevice("TEST", 1, "test-signal-0", 0, id), OpenResult::NoFailure);
    Device* device = engine.GetDevice(id);
    device->SetCenterFrequency(14'200'000);
    std::uint64_t receiver = 0;
    ASSERT_TRUE(device->AddReceiver(&receiver));
    TestSignalSource::Station station{};
    for (const auto& s : TestSignalSource::StationsIn(14'200'000, device->State().sampleRate)) {
        if (s.kind == dsp::StationKind::USB) {
            station = s;
            break;
        }
    }
    ASSERT_EQ(station.kind, dsp::StationKind::USB);
    const int output = static_cast<int>(devices.size());
    device->UpdateReceiver(receiver, [&](ReceiverSettings& s) {
        s.demodulator = static_cast<std::int32_t>(Demodulator::USB);
        s.tuneFrequency = static_cast<std::int64_t>(station.frequency);
        s.filterLower = 0;
        s.filterUpper = 2800;
        s.volume = 50;
        s.audioOutputDevice = output;
    });
    server.StartRecording();
    device->StartReceiver(receiver);
    device->Start();
    // Until the sound reaches the sink, and half a second more of it, however long a loaded machine
    // takes.
    std::size_t sounding = 0;
    TestWait::WaitUntil([&] {
        const std::vector<float> samples = server.Recording().samples;
        if (samples.size() > 2400 && dsp::testing::Rms(std::vector<float>(samples.end() - 2400, samples.end())) > 0.01)
            sounding = samples.size();
        return sounding > 0;
    });
    TestWait::WaitUntil([&] { return server.Recording().samples.size() >= sounding + 24000; });
    device->Stop();
    server.StopRecording();

    const std::vector<float>& samples = server.Recording().samples;
    ASSERT_GT(samples.size(), 24000u);
    const std::vector<float> last(samples.end() - 24000, samples.end());
    EXPECT_GT(dsp::testing::Rms(last), 0.01) << "nothing arrived at the sink \"Null Output\"";
    // The output steers its rate by up to 0.5 % (in the slower sanitizer builds, which a loaded machine
    // holds up, more): the tone may arrive that much lower or higher.
    EXPECT_NEAR(dsp::testing::DominantTone(last, 48000.0).frequency, station.toneHz,
                TestWait::Scaled(0.005) * station.toneHz + 1.0);
}

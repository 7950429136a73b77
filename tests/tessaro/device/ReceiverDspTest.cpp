// The chain wired into the engine's receivers: the test receiver's stations through a started
// receiver to its callbacks and its output device.
#include "../audio/FakeAudioHost.h"
#include "../dsp/DspTestSupport.h"
#include "support/WaitUntil.h"

#include "tessaro/device/Device.h"
#include "tessaro/device/ReceiverDsp.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/engine/Engine.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace tessaro;
using namespace tessaro::dsp::testing;

namespace {

// What a receiver's callbacks received.
struct Deliveries
{
    // Guards the plain members: the kept samples, keepAudio, pi and the texts. The atomics are
    // written without it, so a test can poll them while the receiver runs, but two of them read
    // one after the other need not stem from the same report.
    std::mutex mutex;
    // Counts floats, not frames: a stereo frame adds two. It counts whether or not keepAudio is
    // set.
    std::atomic<std::uint64_t> audioFloats{0};
    std::vector<float> left, right;
    // Samples are stored only while this is set, so the vectors hold just the stretch a test asks
    // for and not the start-up before it.
    bool keepAudio = false;
    std::atomic<int> pilotReports{0};
    std::atomic<bool> pilot{false};
    // Stays true once a report has shown a pilot, so a test can rule out even a brief false lock;
    // pilot above follows the latest report only.
    std::atomic<bool> anyPilot{false};
    std::atomic<bool> overload{false};
    std::atomic<int> overloadReports{0};
    std::atomic<float> powerDbm{0.0f};
    std::atomic<int> powerReports{0};
    std::atomic<std::uint32_t> auxWidth{0}, audioWidth{0}, mpxWidth{0};
    std::atomic<int> auxRows{0}, audioRows{0}, mpxRows{0};
    std::atomic<int> constellationBlocks{0};
    // Zero until the first identification arrives, which the radio data test takes as "nothing
    // yet".
    std::uint16_t pi = 0;
    std::string ps, textA, textB;
    // The clock of the tests: Run measures stream time by this count instead of by the wall clock.
    std::atomic<std::uint64_t> iqFloats{0};
};

// Makes a peer that calls handler with the address of d as its context. The cast to void* drops
// the handler's type, so the compiler cannot check it against what Peer calls: the lambdas'
// parameter lists have to match by hand. d must outlive the peer.
template <typename Peer, typename... Args> std::shared_ptr<Peer> Connect(Deliveries& d, void (*handler)(void*, Args...))
{
    auto peer = std::make_shared<Peer>();
    peer->Connect(reinterpret_cast<void*>(handler), &d);
    return peer;
}

// Turns the context handed over in Connect back into the Deliveries it points at.
Deliveries& Of(void* context)
{
    return *static_cast<Deliveries*>(context);
}

// An engine with one test device and one receiver, whose callbacks write into d. The constructor
// leaves the device streaming and the receiver added but not started, so a test first calls Set,
// then Start, then Run to let the stream work before it looks at d.
class TestReceiver
{
public:
    TestReceiver(std::uint64_t centre, double rate)
    {
        // Set before the engine is made, so that whatever looks up its configuration through this
        // variable finds an empty temporary directory and not the user's own. The setting holds
        // for the whole process and is replaced by the next TestReceiver.
        setenv("XDG_CONFIG_HOME", _config.path().toUtf8().constData(), 1);
        _engine = std::make_unique<Engine>();
        _engine->Start();
        std::uint64_t id = 0;
        // A fatal assertion cannot be used in a constructor, so a failed open is reported here and
        // the code still goes on.
        EXPECT_EQ(_engine->OpenDevice("TEST", 1, "test-signal-0", 0, id), OpenResult::NoFailure);
        device = _engine->GetDevice(id);
        device->SetSampleRate(rate);
        device->SetCenterFrequency(centre);
        // A complex sample is two floats: at 2 MS/s a second of the stream is 4,000,000 of them.
        _floatsPerSecond = 2.0 * rate;
        // The unary plus turns the lambda into a plain function pointer; without it the template
        // could not deduce the argument types of the handler.
        device->iq.Set(Connect<DeviceIqPeer>(
            d, +[](void* c, const float*, std::uint32_t n) { Of(c).iqFloats += n; }));
        // Run depends on these samples: if none arrived, each call would wait out its two minutes
        // and return 0.
        device->SetIqEnabled(true);
        device->Start();
        device->AddReceiver(&receiverId);
        Receiver* receiver = device->GetReceiver(receiverId);
        ReceiverCallbacks& callbacks = receiver->Callbacks();
        // The callbacks are all in place before a test can start the receiver, so its first
        // reports are not missed.
        callbacks.audio.Set(Connect<AudioPeer>(
            d, +[](void* c, std::uint64_t, const float* s, std::uint32_t n, std::int32_t) {
                Deliveries& d = Of(c);
                d.audioFloats += n;
                std::lock_guard lock(d.mutex);
                // Takes the interleaved floats in pairs, left first. The test i + 1 < n also holds
                // for an empty block and would leave out an unpaired last float.
                if (d.keepAudio)
                    for (std::uint32_t i = 0; i + 1 < n; i += 2) {
                        d.left.push_back(s[i]);
                        d.right.push_back(s[i + 1]);
                    }
            }));
        callbacks.wfmStereo.Set(Connect<WfmStereoPeer>(
            d, +[](void* c, std::uint64_t, std::int32_t locked) {
                Of(c).pilot = locked != 0;
                Of(c).anyPilot = Of(c).anyPilot || locked != 0;
                ++Of(c).pilotReports;
            }));
        callbacks.overload.Set(Connect<OverloadPeer>(
            d, +[](void* c, std::uint64_t, std::int32_t overload) {
                Of(c).overload = overload != 0;
                ++Of(c).overloadReports;
            }));
        callbacks.powerMeasurement.Set(Connect<PowerMeasurementPeer>(
            d, +[](void* c, std::uint64_t, float, float power, float) {
                // The value is stored before the count goes up, so whoever sees the new count
                // reads this power or a newer one.
                Of(c).powerDbm = power;
                ++Of(c).powerReports;
            }));
        callbacks.auxFft.Set(Connect<AuxFftPeer>(
            d, +[](void* c, std::uint64_t, const std::uint8_t*, std::uint32_t n) {
                Of(c).auxWidth = n;
                ++Of(c).auxRows;
            }));
        callbacks.audioFft.Set(Connect<AudioFftPeer>(
            d, +[](void* c, std::uint64_t, const std::uint8_t*, std::uint32_t n) {
                Of(c).audioWidth = n;
                ++Of(c).audioRows;
            }));
        callbacks.rdsConstellation.Set(Connect<RdsConstellationPeer>(
            d, +[](void* c, std::uint64_t, const float*, std::uint32_t) { ++Of(c).constellationBlocks; }));
        callbacks.rdsUpdate.Set(Connect<RdsUpdatePeer>(
            d, +[](void* c, std::uint64_t, std::int32_t type, std::uint16_t pi, const char* ps, const char* text,
                   const char*, std::int32_t isA) {
                Deliveries& d = Of(c);
                std::lock_guard lock(d.mutex);
                // The type tells which argument counts: 1 the identification, 2 the service name,
                // 3 a text, filed under A or B by isA. Other types change nothing. The strings are
                // copied, so no pointer is kept beyond the call.
                if (type == 1)
                    d.pi = pi;
                else if (type == 2)
                    d.ps = ps;
                else if (type == 3)
                    (isA ? d.textA : d.textB) = text;
            }));
        callbacks.mpxFft.Set(Connect<MpxFftPeer>(
            d, +[](void* c, std::uint64_t, const std::uint8_t*, std::uint32_t n) {
                Of(c).mpxWidth = n;
                ++Of(c).mpxRows;
            }));
    }
    // The engine has to go first, while d, which its callbacks write to, and the configuration
    // directory still exist. The member order would give the same, as d and _config are declared
    // before _engine; keep it so.
    ~TestReceiver() { _engine.reset(); }

    // Hands the change to the device, which applies it to this receiver's settings. The tests use
    // it before Start and also while the receiver runs.
    template <typename Change> void Set(Change&& change) { device->UpdateReceiver(receiverId, change); }
    void Start() { device->StartReceiver(receiverId); }

    // Lets `seconds` of the stream pass, however long a loaded machine takes for them (up to two
    // minutes), and returns the stream time that passed.
    double Run(double seconds)
    {
        // The count never goes back to zero, so the time is taken as a difference from here. Half
        // a second at 2 MS/s waits for 2,000,000 more floats.
        const std::uint64_t start = d.iqFloats.load();
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (static_cast<double>(d.iqFloats.load() - start) < seconds * _floatsPerSecond &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Returns what was counted, not what was asked: the last block may go past the mark, and
        // after the time limit the figure is too small. A timeout is not reported as a failure, so
        // tests that measure a rate divide by this value.
        return static_cast<double>(d.iqFloats.load() - start) / _floatsPerSecond;
    }

    // Borrowed from the engine and not deleted here; it is of no use once the engine is gone.
    Device* device = nullptr;
    std::uint64_t receiverId = 0;
    Deliveries d;

private:
    QTemporaryDir _config;
    std::unique_ptr<Engine> _engine;
    double _floatsPerSecond = 0.0;
};

// Returns the first station of the kind and compares no levels itself, so the result is the
// strongest only as far as StationsIn lists the strongest first.
TestSignalSource::Station Strongest(std::uint64_t centre, double rate, dsp::StationKind kind)
{
    for (const auto& station : TestSignalSource::StationsIn(centre, rate))
        if (station.kind == kind)
            return station;
    // The function returns a value, so it cannot use a fatal assertion: the test is marked as
    // failed and carries on with an empty station.
    ADD_FAILURE() << "no such station";
    return {};
}

// The station's level at the converter, relative to full scale, where the spectra show it: its level at
// the antenna less the antenna level of a full-scale signal at the gain in force.
double AtConverter(const TestReceiver& test, const TestSignalSource::Station& station)
{
    // The state is read anew at each call, so a figure worked out before a gain change must not be
    // used after it. As an example, a station at -40 dBm with full scale at -30 dBm gives -10 dB.
    return station.levelDbm - test.device->FrontEndFor(test.device->State()).fullScaleDbm;
}

} // namespace

TEST(ReceiverDsp, WithoutAnAudioDeviceAStartedReceiverDelivers48000FramesASecond)
{
    TestReceiver test(7'100'000, 2'000'000.0);
    test.Set([](ReceiverSettings& s) {
        s.demodulator = static_cast<std::int32_t>(Demodulator::LSB);
        s.tuneFrequency = 7'100'000;
        // The lower sideband lies below the tuned frequency, so the passband runs from -2800 Hz up
        // to 0.
        s.filterLower = -2800;
        s.filterUpper = 0;
    });
    test.Start();
    // Keeps the start-up of the receiver out of the count that follows.
    test.Run(0.5);
    // Per second of the stream, so that a loaded machine does not bend the figure.
    const std::uint64_t before = test.d.audioFloats;
    const double seconds = test.Run(5.0);
    const double frames = static_cast<double>(test.d.audioFloats - before) / 2.0;
    // Two percent is 960 frames, so anything from 47,040 to 48,960 a second passes.
    EXPECT_NEAR(frames / seconds, 48000.0, 48000.0 * 0.02);
}

TEST(ReceiverDsp, WhileTheDeviceIsStoppedAStartedReceiverHoldsNoOutputDeviceAndPlaysAgainAtTheNextStart)
{
    // The host outlives the receiver whose output plays into it.
    tessaro::testing::FakeAudioHost host({"speakers"});
    TestReceiver test(7'100'000, 2'000'000.0);
    auto chain = std::make_unique<ReceiverDsp>(nullptr, host);
    // Taken before the ownership moves to the receiver, and valid for as long as the receiver
    // keeps this chain.
    const ReceiverDsp& dsp = *chain;
    // Put in before the receiver starts, so that its first output stream already opens at the fake
    // host.
    test.device->GetReceiver(test.receiverId)->SetChain(std::move(chain));
    test.Set([](ReceiverSettings& s) {
        s.demodulator = static_cast<std::int32_t>(Demodulator::LSB);
        s.tuneFrequency = 7'100'000;
        s.filterLower = -2800;
        s.filterUpper = 0;
        s.audioOutputDevice = 0;
    });
    test.Start();
    // Waits for the output to reach Playing and returns false if it does not in time; used after
    // both starts.
    const auto playing = [&] {
        return TestWait::WaitUntil([&] { return dsp.Output().State() == AudioOutputState::Playing; });
    };
    ASSERT_TRUE(playing());
    EXPECT_EQ(host.streams, 1);

    // Stopped: the receiver stays started, its output device is let go and nothing pulls.
    test.device->Stop();
    EXPECT_TRUE(test.device->GetReceiver(test.receiverId)->Started());
    EXPECT_EQ(host.streams, 0);
    EXPECT_FALSE(dsp.Output().IsOpen());
    // The count is taken after the stop; a stream still being pulled would raise it during the
    // pause below.
    const std::uint64_t pulled = host.pulled;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(host.pulled, pulled);

    // Started again: the same device plays within a moment, and the output holds no more than before.
    const auto restart = std::chrono::steady_clock::now();
    test.device->Start();
    ASSERT_TRUE(playing());
    EXPECT_LT(std::chrono::steady_clock::now() - restart, TestWait::Scaled(std::chrono::milliseconds(500)));
    EXPECT_EQ(host.streams, 1);
    // The two counters differ: streams fell to 0 at the stop and is back at 1, while opens keeps
    // adding up, once for each start.
    EXPECT_EQ(host.opens, 2);
    // Within the audio bounds: under 100 ms of the engine's own on average besides the device's 20 ms,
    // and under 200 ms to the speaker at any moment (more in the slower sanitizer builds, whose threads
    // a loaded machine holds up, to catch up in bursts).
    test.Run(0.5);
    double sum = 0.0, most = 0.0;
    const int samples = 100;
    // A hundred looks 10 ms apart cover at least a second, so both the average and the peak take
    // in many refills of the buffer.
    for (int i = 0; i < samples; ++i) {
        const double held = dsp.Output().BufferedSeconds();
        sum += held;
        most = std::max(most, held);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LT(sum / samples, TestWait::Scaled(0.1) + 0.02);
    EXPECT_LT(most, TestWait::Scaled(0.2));
}

TEST(ReceiverDsp, TestReceiverWfmStationPlaysInStereoWithItsDisplays)
{
    const std::uint64_t centre = 98'000'000;
    TestReceiver test(centre, 2'000'000.0);
    const auto station = Strongest(centre, 2'000'000.0, dsp::StationKind::WFM);
    test.Set([&](ReceiverSettings& s) {
        s.demodulator = static_cast<std::int32_t>(Demodulator::WFM);
        s.tuneFrequency = static_cast<std::int64_t>(station.frequency);
        s.filterLower = -96000;
        s.filterUpper = 96000;
        s.bandwidth = 192000;
        s.wfmStereo = true;
        s.wfmDeemphasis = 0;
        s.auxEnabled = true;
        // The three displays get different widths (301, 602 and 604), so rows delivered to the
        // wrong callback would show up in the checks below.
        s.auxOutputWidth = 301;
        s.auxFftPerSecond = 20;
        s.audioFftEnabled = true;
        s.audioFftOutputWidth = 602;
        s.mpxFftEnabled = true;
        s.mpxFftOutputWidth = 604;
    });
    test.Start();
    // A second for the pilot lock and the filters to settle before samples are kept.
    test.Run(1.0);
    const int rowsBefore = test.d.auxRows;
    {
        // The audio callback reads keepAudio under the same mutex, from the running receiver.
        std::lock_guard lock(test.d.mutex);
        test.d.keepAudio = true;
    }
    const double seconds = test.Run(1.0);
    // Divided by the stream time that really passed, since Run may go beyond the second asked for.
    const double rowRate = (test.d.auxRows - rowsBefore) / seconds;
    std::vector<float> left, right;
    {
        std::lock_guard lock(test.d.mutex);
        test.d.keepAudio = false;
        // Copied out under the lock, so that the slow tone analysis works on its own data and does
        // not hold up the audio callback.
        left = test.d.left;
        right = test.d.right;
    }
    EXPECT_TRUE(test.d.pilot);
    // About 48,000 samples are due in a second. Far fewer would make the tone measurement below
    // meaningless, so the test ends here.
    ASSERT_GT(left.size(), 20000u);
    // Each side must show its own tone to within 2 Hz, which proves the channels apart; a mono mix
    // would have the same dominant tone on both.
    EXPECT_NEAR(DominantTone(left, 48000.0).frequency, station.toneHz, 2.0);
    EXPECT_NEAR(DominantTone(right, 48000.0).frequency, station.rightToneHz, 2.0);
    EXPECT_EQ(test.d.auxWidth, 301u);
    EXPECT_EQ(test.d.audioWidth, 602u);
    EXPECT_EQ(test.d.mpxWidth, 604u);
    EXPECT_NEAR(rowRate, 20.0, 4.0);
    EXPECT_NEAR(test.d.powerDbm.load(), AtConverter(test, station), 3.0);
    EXPECT_GT(test.d.powerReports, 20);

    // Switched off, a display gets no more rows.
    test.Set([](ReceiverSettings& s) { s.auxEnabled = false; });
    // Lets rows already under way arrive before the count is taken. At 20 rows a second, the 0.3 s
    // after it would otherwise bring about six more.
    test.Run(0.2);
    const int rows = test.d.auxRows;
    test.Run(0.3);
    EXPECT_EQ(test.d.auxRows, rows);
}

TEST(ReceiverDsp, GainSetsTheLevelsAndStrongStationsAtHighGainOverload)
{
    const std::uint64_t centre = 98'000'000;
    TestReceiver test(centre, 10'000'000.0);
    const auto station = Strongest(centre, 10'000'000.0, dsp::StationKind::WFM);
    // The overload at the end needs a strong station; without one the test could not tell
    // anything, so it stops.
    ASSERT_GT(station.levelDbm, -45.0f);
    test.Set([&](ReceiverSettings& s) {
        s.demodulator = static_cast<std::int32_t>(Demodulator::WFM);
        s.tuneFrequency = static_cast<std::int64_t>(station.frequency);
        s.filterLower = -96000;
        s.filterUpper = 96000;
    });
    // Least gain: no overload, and the power follows the gain as the spectra do.
    test.device->SetAgcEnable(false);
    // Both settings work against the gain: higher numbers leave a weaker signal, hence 9 and 59
    // here and 0 and 20 for the most gain. The AGC is off so that it does not move them.
    test.device->SetLnaState(9);
    test.device->SetIfGainReduction(59);
    test.Start();
    test.Run(0.6);
    EXPECT_FALSE(test.d.overload);
    EXPECT_NEAR(test.d.powerDbm.load(), AtConverter(test, station), 3.0);
    test.device->SetIfGainReduction(39);
    // Gives the new gain time to reach the measured power. The expected level is then worked out
    // again, as AtConverter follows the gain too.
    test.Run(0.6);
    EXPECT_NEAR(test.d.powerDbm.load(), AtConverter(test, station), 3.0);
    // Most gain: the strong station clips the converter.
    test.device->SetLnaState(0);
    test.device->SetIfGainReduction(20);
    test.Run(0.6);
    // Holds the latest report only, so the overload must still be there at the end of the run.
    EXPECT_TRUE(test.d.overload);
}

TEST(ReceiverDsp, TestReceiverWfmStationsCarryRadioData)
{
    const std::uint64_t centre = 107'000'000;
    TestReceiver test(centre, 2'000'000.0);
    TestSignalSource::Station station;
    for (const auto& s : TestSignalSource::StationsIn(centre, 2'000'000.0))
        if (s.kind == dsp::StationKind::WFM && s.programme.piCode == 0xD3C2)
            station = s;
    // The loop leaves an empty station if none has this code; tuning to it would be pointless, so
    // the test ends.
    ASSERT_EQ(station.programme.piCode, 0xD3C2);
    test.Set([&](ReceiverSettings& s) {
        s.demodulator = static_cast<std::int32_t>(Demodulator::WFM);
        s.tuneFrequency = static_cast<std::int64_t>(station.frequency);
        s.filterLower = -96000;
        s.filterUpper = 96000;
        s.rdsEnable = true;
    });
    test.Start();
    // Takes the mutex itself, so it must not be called with the lock already held: a std::mutex
    // cannot be locked twice by one thread.
    auto have = [&](bool withTextB) {
        std::lock_guard lock(test.d.mutex);
        return test.d.pi != 0 && !test.d.ps.empty() && !test.d.textA.empty() && (!withTextB || !test.d.textB.empty());
    };
    // Within 5 s of the stream: identification, service name and the first text; the second later.
    double seconds = 0.0;
    // Looks every quarter of a second and stops as soon as all three are there, so a quick decoder
    // does not wait the full 5 s.
    while (seconds < 5.0 && !have(false))
        seconds += test.Run(0.25);
    EXPECT_TRUE(have(false)) << seconds;
    // Up to 30 seconds more for the second text. Running out is not reported here; the comparison
    // of textB below then fails.
    for (int i = 0; i < 30 && !have(true); ++i)
        test.Run(1.0);
    {
        std::lock_guard lock(test.d.mutex);
        EXPECT_EQ(test.d.pi, 0xD3C2);
        // A service name always has eight characters, so the seven letters are followed by a
        // space.
        EXPECT_EQ(test.d.ps, "ORVANTA ");
        EXPECT_EQ(test.d.textA, station.programme.radioTexts[0]);
        EXPECT_EQ(test.d.textB, station.programme.radioTexts[1]);
    }
    EXPECT_GT(test.d.constellationBlocks, 0);

    // Off, no more points.
    test.Set([](ReceiverSettings& s) { s.rdsEnable = false; });
    // Blocks already under way may still arrive in this time; the full second after it must add
    // none.
    test.Run(0.3);
    const int blocks = test.d.constellationBlocks;
    test.Run(1.0);
    EXPECT_EQ(test.d.constellationBlocks, blocks);
}

TEST(ReceiverDsp, OnlyAWfmReceiverOnAStereoStationReportsAPilot)
{
    // Stereo decoding stays on throughout: only the demodulator and the signal decide.
    TestReceiver test(7'100'000, 2'000'000.0);
    // The filter stays at the full WFM width for AM as well, so from one call to the next only the
    // demodulator and the frequency differ.
    auto tune = [&](Demodulator demodulator, std::int64_t frequency) {
        test.Set([&](ReceiverSettings& s) {
            s.demodulator = static_cast<std::int32_t>(demodulator);
            s.tuneFrequency = frequency;
            s.filterLower = -96000;
            s.filterUpper = 96000;
            s.bandwidth = 192000;
            s.wfmStereo = true;
        });
    };
    tune(Demodulator::WFM, 7'100'000);
    test.Start();
    test.Run(2.0);
    // Without any report the next check would pass for nothing, so at least one has to have come.
    EXPECT_GT(test.d.pilotReports, 0);
    EXPECT_FALSE(test.d.anyPilot) << "WFM on the short-wave band";
    tune(Demodulator::AM, 7'100'000);
    test.Run(1.0);
    EXPECT_FALSE(test.d.anyPilot) << "AM on the short-wave band";

    const std::uint64_t centre = 98'000'000;
    // The centre moves while the receiver runs and is still tuned to 7.1 MHz; the next tune brings
    // it back into the band.
    test.device->SetCenterFrequency(centre);
    const auto station = Strongest(centre, 2'000'000.0, dsp::StationKind::WFM);
    tune(Demodulator::WFM, static_cast<std::int64_t>(station.frequency));
    test.Run(1.5);
    // From here on the latest report counts, as anyPilot is now meant to become true and would
    // stay so.
    EXPECT_TRUE(test.d.pilot) << "WFM on a stereo station";
    tune(Demodulator::AM, static_cast<std::int64_t>(station.frequency));
    test.Run(1.0);
    // The true from the WFM reception has to be taken back: a receiver that simply stopped
    // reporting would fail here.
    EXPECT_FALSE(test.d.pilot) << "AM on a stereo station";
}

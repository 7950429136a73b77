// The test receiver's front end through the device: IF AGC, HDR mode and diversity, with what they
// report; and the overload scan of each block, made once for all receivers.
#include "../dsp/DspTestSupport.h"
#include "support/WaitUntil.h"

#include "tessaro/device/Device.h"
#include "tessaro/device/IReceiverChain.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/engine/Engine.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

using namespace tessaro;

namespace {

// Wall-clock time, for checks that something has not happened; where something is expected,
// WaitFor ends as soon as it is there.
void Sleep(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Waits up to `seconds` (longer under the sanitizers) for `done`.
template <typename Done> bool WaitFor(Done&& done, double seconds = 20.0)
{
    return TestWait::WaitUntil(std::forward<Done>(done), std::chrono::duration_cast<std::chrono::milliseconds>(
                                                             std::chrono::duration<double>(seconds)));
}

// What the callbacks report, written from them while the test reads. The vectors and iqWanted are
// touched only under the mutex; the atomics can be polled without it.
struct Reports
{
    std::mutex mutex;
    std::vector<ChangedParamType> changes;
    std::atomic<std::uint32_t> ifgr{0};
    std::atomic<int> gainReports{0};
    // -1 stands for no report since the last reset; the callback stores the 0 or 1 it is given.
    std::atomic<int> hdr{-1};
    std::vector<std::complex<float>> iq;
    // How many samples the IQ callback may still fill `iq` up to; at 0 it stores none but goes on
    // counting iqFloats.
    std::size_t iqWanted = 0;
    std::atomic<std::uint64_t> iqFloats{0}; // every IQ value delivered: the stream's clock

    // Stays true once a type has been reported, so a test calls ClearChanges before the action
    // whose report it waits for.
    bool Changed(ChangedParamType type)
    {
        std::lock_guard lock(mutex);
        return std::find(changes.begin(), changes.end(), type) != changes.end();
    }
    void ClearChanges()
    {
        std::lock_guard lock(mutex);
        changes.clear();
    }
};

Reports& Of(void* context)
{
    return *static_cast<Reports*>(context);
}

// An engine with the test signal device open and one receiver added, its callbacks wired to `r`.
// Nothing streams until Start, so a test can change settings first.
class TestDevice
{
public:
    TestDevice()
    {
        // Must come before the engine is made, so that a configuration path taken from this
        // variable leads into the temporary directory and not to the user's own.
        setenv("XDG_CONFIG_HOME", _config.path().toUtf8().constData(), 1);
        _engine = std::make_unique<Engine>();
        _engine->Start();
        std::uint64_t id = 0;
        EXPECT_EQ(_engine->OpenDevice("TEST", 1, "test-signal-0", 0, id), OpenResult::NoFailure);
        device = _engine->GetDevice(id);
        // The cast to void* drops the function's type, so the compiler cannot check the lambda's
        // parameters against what the peer calls it with. The same holds for the three peers
        // below, and the context must be a Reports, as Of casts it back unchecked.
        _params->Connect(reinterpret_cast<void*>(+[](void* c, std::int32_t type) {
                             std::lock_guard lock(Of(c).mutex);
                             Of(c).changes.push_back(static_cast<ChangedParamType>(type));
                         }),
                         &r);
        device->paramsChanged.Set(_params);
        _iq->Connect(reinterpret_cast<void*>(+[](void* c, const float* samples, std::uint32_t floats) {
                         Reports& r = Of(c);
                         // Counted before the lock and whether or not samples are kept, so Stream
                         // can measure time while iqWanted is 0.
                         r.iqFloats += floats;
                         std::lock_guard lock(r.mutex);
                         for (std::uint32_t i = 0; i + 1 < floats && r.iq.size() < r.iqWanted; i += 2)
                             r.iq.emplace_back(samples[i], samples[i + 1]);
                     }),
                     &r);
        device->iq.Set(_iq);
        device->AddReceiver(&receiverId);
        ReceiverCallbacks& callbacks = device->GetReceiver(receiverId)->Callbacks();
        _gain->Connect(reinterpret_cast<void*>(+[](void* c, std::uint64_t, float, std::uint32_t ifgr) {
                           // The value is stored before the count goes up, so a test that has seen
                           // gainReports above 0 reads an ifgr that was really reported.
                           Of(c).ifgr = ifgr;
                           ++Of(c).gainReports;
                       }),
                       &r);
        callbacks.gain.Set(_gain);
        _hdr->Connect(reinterpret_cast<void*>(+[](void* c, std::uint64_t, std::int32_t hdr) { Of(c).hdr = hdr; }), &r);
        callbacks.hdrMode.Set(_hdr);
    }
    // The engine goes first, while the peers, the configuration directory and the Reports that its
    // callbacks write to still exist.
    ~TestDevice() { _engine.reset(); }

    void Start()
    {
        device->Start();
        device->StartReceiver(receiverId);
    }

    // Lets `seconds` of the device stream pass, however long a loaded machine takes for them; IQ
    // delivery must be on.
    bool Stream(double seconds)
    {
        const std::uint64_t start = r.iqFloats;
        // Two floats per complex sample: 0.1 s at 2,000,000 samples per second is 400,000 floats.
        // The count runs on from earlier streaming, hence the difference from `start`.
        const double floats = 2.0 * seconds * device->State().sampleRate;
        return WaitFor([&] { return static_cast<double>(r.iqFloats - start) >= floats; }, 60.0);
    }

    // `count` fresh samples of the device stream.
    std::vector<std::complex<float>> Capture(std::size_t count)
    {
        {
            // First pass: nothing is kept while the old settings drain. The second pass then
            // allows `count` samples, and the callback stops there, so the result has exactly that
            // length.
            std::lock_guard lock(r.mutex);
            r.iq.clear();
            r.iqWanted = 0;
        }
        device->SetIqEnabled(true);
        EXPECT_TRUE(Stream(0.1)); // what is under way still carries the settings before
        {
            std::lock_guard lock(r.mutex);
            r.iq.clear();
            r.iqWanted = count;
        }
        EXPECT_TRUE(WaitFor([&] {
            std::lock_guard lock(r.mutex);
            return r.iq.size() >= count;
        }));
        device->SetIqEnabled(false);
        std::lock_guard lock(r.mutex);
        return r.iq;
    }

    Device* device = nullptr;
    std::uint64_t receiverId = 0;
    Reports r;

private:
    QTemporaryDir _config;
    std::unique_ptr<Engine> _engine;
    std::shared_ptr<ParamsChangedPeer> _params = std::make_shared<ParamsChangedPeer>();
    std::shared_ptr<DeviceIqPeer> _iq = std::make_shared<DeviceIqPeer>();
    std::shared_ptr<GainPeer> _gain = std::make_shared<GainPeer>();
    std::shared_ptr<HdrModePeer> _hdr = std::make_shared<HdrModePeer>();
};

// Amplitude of the component at `offset` Hz of a complex stream.
double ToneAmplitude(const std::vector<std::complex<float>>& iq, double rate, double offset)
{
    std::complex<double> sum = 0.0;
    double weight = 0.0;
    const auto n = static_cast<double>(iq.size());
    for (std::size_t i = 0; i < iq.size(); ++i) {
        // A Hann window taken at the middle of each step; for n = 4 the weights are 0.146, 0.854,
        // 0.854, 0.146. It keeps other components from leaking into the sum.
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * (static_cast<double>(i) + 0.5) / n);
        // Turns the wanted component down to 0 Hz, where its samples add in phase while others
        // average out. Dividing by the summed weights gives a tone of amplitude 0.5 back as 0.5.
        sum += std::complex<double>(iq[i]) * w * std::polar(1.0, -2.0 * M_PI * offset * static_cast<double>(i) / rate);
        weight += w;
    }
    return std::abs(sum) / weight;
}

} // namespace

TEST(TestSignalDevice, IfAgcFollowsTheLevelReportsItAndLetsTheSetReductionHoldWhenOff)
{
    TestDevice test;
    test.device->SetIfGainReduction(45);
    test.device->UpdateState([](DeviceState& s) {
        s.ifAgcAttack = 100;
        s.ifAgcDecay = 100;
        s.ifAgcDecayDelay = 0;
        s.ifAgcDecayThreshold = 2;
    });
    test.device->SetSetPoint(-10);
    test.device->SetIqEnabled(true); // the stream's clock
    test.Start();
    // The reports of the start must be in before the changes are cleared, or one of them could
    // pass for the AGC's own.
    ASSERT_TRUE(WaitFor([&] { return test.r.gainReports > 0; }));
    test.r.ClearChanges();
    test.device->SetAgcEnable(true);

    auto reduction = [&] { return EffectiveIfGainReduction(test.device->State()); };
    auto settledNear = [&](double expected) {
        return WaitFor([&] {
            // Read once, so that the state and the report are held against the same value. With 30
            // settled and 50 expected, 48 to 52 will do, provided the callback last reported that
            // very number.
            const std::uint32_t now = reduction();
            return std::abs(static_cast<double>(now) - expected) <= 2.0 && test.r.ifgr == now;
        });
    };
    // Settles somewhere with room for a 20 dB step either way: the same over 0.3 s of the stream.
    ASSERT_TRUE(WaitFor([&] {
        const std::uint32_t a = reduction();
        return test.Stream(0.3) && a == reduction();
    }));
    const double settled = reduction();
    // These bounds put the stepped value between 41 and 58. A reduction resting against a limit
    // could not show the full 20 dB.
    ASSERT_GE(settled, 21.0);
    ASSERT_LE(settled, 38.0);
    EXPECT_TRUE(test.r.Changed(ChangedParamType::IfGainReduction));
    EXPECT_EQ(test.r.ifgr, reduction());

    // A 20 dB lower set point is a 20 dB stronger signal: 20 dB more reduction, and back.
    test.device->SetSetPoint(-30);
    EXPECT_TRUE(settledNear(settled + 20.0)) << reduction();
    test.device->SetSetPoint(-10);
    EXPECT_TRUE(settledNear(settled)) << reduction();

    // Off, the set reduction holds again, and the report says so.
    test.r.ClearChanges();
    test.device->SetAgcEnable(false);
    // The state must change within the call itself; only the report is waited for. The second look
    // after the pause shows that no late AGC step overwrites the set value.
    EXPECT_EQ(reduction(), 45u);
    EXPECT_TRUE(WaitFor([&] { return test.r.ifgr == 45u && test.r.Changed(ChangedParamType::IfGainReduction); }));
    Sleep(0.3);
    EXPECT_EQ(reduction(), 45u);
}

TEST(TestSignalDevice, HdrModeBelowTwoMegahertzTakesTheCentreIntoItsRangeAndSaysSo)
{
    TestDevice test;
    test.Start();
    EXPECT_FALSE(test.device->SetHdrEnable(true)); // 7.1 MHz
    EXPECT_FALSE(test.device->State().hdrMode);

    struct Case
    {
        std::uint64_t centre, expected;
    } cases[] = {{200'000, Device::kHdrLowestCenter}, {1'000'000, 1'000'000}, {1'900'000, Device::kHdrHighestCenter}};
    for (const Case& c : cases) {
        // With HDR still on from the case before, the new centre would be moved into the range at
        // once, and enabling would have nothing left to correct.
        ASSERT_TRUE(test.device->SetHdrEnable(false));
        ASSERT_TRUE(test.device->SetCenterFrequency(c.centre));
        // Without this the 1 from the case before would satisfy the wait below.
        test.r.hdr = -1;
        test.r.ClearChanges();
        ASSERT_TRUE(test.device->SetHdrEnable(true));
        EXPECT_EQ(test.device->State().centerFrequency, c.expected);
        EXPECT_TRUE(WaitFor([&] { return test.r.hdr == 1; }));
        if (c.expected != c.centre) {
            EXPECT_TRUE(WaitFor([&] { return test.r.Changed(ChangedParamType::CenterFrequency); })) << c.centre;
        } else {
            Sleep(0.1); // a report would be on its way with the HDR one
            EXPECT_FALSE(test.r.Changed(ChangedParamType::CenterFrequency)) << c.centre;
        }
    }

    // Tuned outside the range while on: moved back into it; above 2 MHz: HDR ends.
    test.r.ClearChanges();
    ASSERT_TRUE(test.device->SetCenterFrequency(300'000));
    EXPECT_EQ(test.device->State().centerFrequency, Device::kHdrLowestCenter);
    EXPECT_TRUE(WaitFor([&] { return test.r.Changed(ChangedParamType::CenterFrequency); }));
    ASSERT_TRUE(test.device->SetCenterFrequency(3'000'000));
    EXPECT_FALSE(test.device->State().hdrMode);
    EXPECT_TRUE(WaitFor([&] { return test.r.hdr == 0 && test.r.Changed(ChangedParamType::HdrEnable); }));
}

TEST(TestSignalDevice, DiversityCombinesTwoAntennasAndIsSwitchedOnlyWhileStoppedAtTwoMegasamples)
{
    TestDevice test;
    Device& device = *test.device;
    const double rate = Device::kDiversitySampleRate;
    ASSERT_TRUE(device.SetSampleRate(rate));
    test.Start();
    // Refused for running although the rate is right; the next refusal is for the rate although
    // the device is stopped. Once diversity is on, the rate is fixed until it is off again.
    EXPECT_FALSE(device.SetDiversityEnable(true));
    device.Stop();
    ASSERT_TRUE(device.SetSampleRate(2'400'000.0));
    EXPECT_FALSE(device.SetDiversityEnable(true));
    ASSERT_TRUE(device.SetSampleRate(rate));
    ASSERT_TRUE(device.SetDiversityEnable(true));
    EXPECT_FALSE(device.SetSampleRate(2'400'000.0));
    test.Start();

    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e9f}) {
        EXPECT_FALSE(device.SetDiversityAmplitude(bad));
        EXPECT_FALSE(device.SetDiversityPhase(bad));
        EXPECT_FALSE(device.SetDiversityPhase(-bad));
    }

    // The interferer reaches both antennas alike: equal amplitude at 180 degrees cancels it.
    const DeviceState state = device.State();
    const double offset =
        TestSignalSource::InterfererFrequency(state.centerFrequency) - static_cast<double>(state.centerFrequency);
    auto interferer = [&](float amplitude, float phase) {
        EXPECT_TRUE(device.SetDiversityAmplitude(amplitude));
        EXPECT_TRUE(device.SetDiversityPhase(phase));
        // Capture discards the first 0.1 s, so the measurement sees only the amplitude and phase
        // just set.
        return ToneAmplitude(test.Capture(1 << 18), rate, offset);
    };
    const double alone = interferer(0.0f, 0.0f);
    const double sum = interferer(1.0f, 0.0f);
    const double cancelled = interferer(1.0f, 180.0f);
    // Two equal signals in phase double the amplitude, 20 log10(2) = 6.02 dB. The cancelled one
    // must fall below a tenth of the single antenna's.
    EXPECT_NEAR(dsp::testing::Db(sum / alone), 6.0, 0.5);
    EXPECT_GT(dsp::testing::Db(alone / cancelled), 20.0);
    EXPECT_FALSE(std::isnan(cancelled));

    device.Stop();
    EXPECT_TRUE(device.SetDiversityEnable(false));
    EXPECT_TRUE(device.SetSampleRate(2'400'000.0));
}

namespace {

// A receiver chain that keeps, for each block, the peak the device measured and the one the samples
// have.
class PeakRecorder final : public IReceiverChain
{
public:
    void Process(const IqBlock& block, Receiver&) override
    {
        // Components, not magnitudes, are compared: a sample of 0.6 - 0.8i counts as 0.8, not 1.0.
        const auto* values = reinterpret_cast<const float*>(block.samples);
        float peak = 0.0f;
        for (std::size_t i = 0; i < 2 * block.count; ++i)
            peak = std::max(peak, std::abs(values[i]));
        std::lock_guard lock(mutex);
        blocks.push_back({block.firstSample, block.peak, peak});
    }
    struct Seen
    {
        std::uint64_t firstSample;
        float given, actual;
    };
    std::mutex mutex;
    std::vector<Seen> blocks;
};

} // namespace

TEST(TestSignalDevice, EveryReceiverTakesTheOverloadScanTheDeviceMadeOnceForTheBlock)
{
    TestDevice test;
    Device& device = *test.device;
    // Strong stations at the most gain: some blocks clip.
    device.SetLnaState(0);
    device.SetIfGainReduction(20);
    std::vector<std::uint64_t> ids{test.receiverId, 0, 0};
    device.AddReceiver(&ids[1]);
    device.AddReceiver(&ids[2]);
    std::vector<PeakRecorder*> recorders;
    for (std::uint64_t id : ids) {
        auto recorder = std::make_unique<PeakRecorder>();
        // The receiver takes ownership; the plain pointer stays good as long as the receiver keeps
        // this chain.
        recorders.push_back(recorder.get());
        device.GetReceiver(id)->SetChain(std::move(recorder));
        device.StartReceiver(id);
    }
    // Started last, with every chain in place and every receiver running, so all of them can see
    // the stream from its beginning.
    device.Start();
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(recorders.back()->mutex);
        return recorders.back()->blocks.size() >= 20;
    }));
    device.Stop();

    // Each block carries the largest component of its samples, the same for every receiver.
    std::map<std::uint64_t, float> peaks;
    bool clipped = false;
    for (PeakRecorder* recorder : recorders) {
        std::lock_guard lock(recorder->mutex);
        for (const auto& seen : recorder->blocks) {
            EXPECT_EQ(seen.given, seen.actual) << "block at " << seen.firstSample;
            // The first recorder to show a block enters its peak; for the others emplace inserts
            // nothing and returns that entry to compare with. Blocks are matched by first sample,
            // so recorders may hold different numbers of them.
            const auto [at, fresh] = peaks.emplace(seen.firstSample, seen.given);
            EXPECT_TRUE(fresh || at->second == seen.given);
            clipped = clipped || seen.given >= 0.99f;
        }
    }
    // Shows that the gain settings above really drove a block to full scale, so the comparison
    // covered overload too.
    EXPECT_TRUE(clipped);
}

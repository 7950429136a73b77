/*
 * Drives the receiver chain with synthesised stations of known level, offset and tone and measures
 * the audio and the reports that reach a collecting sink. Most tests build settings from
 * LevelSettings, call Configure, feed blocks of samples and measure the tail of the audio, when
 * filters and loops have settled. A change of settings reaches the chain through another Configure
 * between two feeds. Other tests look at the audio around such a change, in blocks of 5 ms and
 * through a high pass, for clicks, dips and fades. The squelch test runs two chains on one stream,
 * so that their outputs can be divided sample by sample.
 */
#include "DspTestSupport.h"

#include "tessaro/dsp/EvenOddSplit.h"
#include "tessaro/dsp/RdsGroupEncoder.h"
#include "tessaro/dsp/ReceiverChain.h"
#include "tessaro/dsp/SignalSynthesizer.h"

#include "tessaro/dsp/Biquad.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

using namespace tessaro::dsp;
using namespace tessaro::dsp::testing;

namespace {

// At this rate the channel runs at 250 kHz for WFM and at 62.5 kHz for NFM, as the tests below
// check.
constexpr double kDeviceRate = 1'000'000.0;
constexpr std::uint64_t kCentre = 100'000'000;
constexpr double kStation = 150'000.0; // offset of the station under test from the centre
constexpr double kGrid = 10.0;

// Plain settings for measuring levels: no AGC, no limiter, no de-emphasis, full volume.
ReceiverChainSettings LevelSettings(Demodulator demodulator, double tuneOffset, int lower, int upper)
{
    ReceiverChainSettings s;
    s.demodulator = demodulator;
    // The cast drops fractions of a hertz. The tuned frequency is absolute: the centre plus the
    // offset, 100,150,000 Hz for a station at kStation.
    s.tuneFrequency = static_cast<std::int64_t>(kCentre) + static_cast<std::int64_t>(tuneOffset);
    s.filterLower = lower;
    s.filterUpper = upper;
    // Needs lower <= upper, since a negative difference would wrap in the unsigned type. For CW
    // from 450 to 950 it gives 500.
    s.bandwidth = static_cast<std::uint32_t>(upper - lower);
    s.agcEnable = false;
    s.audioLimitersEnable = false;
    s.wfmDeemphasis = 0;
    s.volume = 100;
    return s;
}

// Puts a station at kStation with the same tone on both channels; tests that need another place, a
// second tone or stereo overwrite those fields afterwards.
SynthStation Station(StationKind kind, float levelDb, double tone, double modulation = 0.0)
{
    SynthStation station;
    station.kind = kind;
    station.offsetHz = kStation;
    station.levelDb = levelDb;
    station.toneHz = tone;
    station.rightToneHz = tone;
    // The meaning depends on the kind: a depth for AM, where 0.5 is half, and a deviation in hertz
    // for FM, where 3000 is 3 kHz. A WFM station left at 0 is not silent; the tests expect 0.45
    // from it.
    station.modulation = modulation;
    station.stereo = false;
    // No keying, so a CW station is a steady carrier whose level can be measured.
    station.wordsPerMinute = 0.0;
    return station;
}

// A WFM receiver with stereo decoding on, tuned to the station under test, fed `seconds` of the
// stations over a noise floor.
void FeedWfmStereo(ReceiverChain& chain, const std::vector<SynthStation>& stations, float noiseDb, double seconds)
{
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, stations, noiseDb);
    ReceiverChainSettings settings = LevelSettings(Demodulator::WFM, kStation, -96000, 96000);
    settings.wfmStereo = true;
    chain.Configure(settings);
    Feed(chain, synth, seconds, kCentre);
}

// One mode with its station, its tuning and the tone that should come out. The expected amplitude
// is linear and is compared as a ratio in dB, so it must not be zero.
struct DemodulatorCase
{
    const char* name;
    Demodulator demodulator;
    SynthStation station;
    double detune; // tuned frequency minus the station's carrier
    int lower, upper;
    std::int32_t cwShift;
    double expectedFrequency;
    double expectedAmplitude;
};

// Empty, but the type is needed to bind the parameter to TEST_P and to the list of cases.
class DemodulatorTest : public ::testing::TestWithParam<DemodulatorCase>
{
};

// The amplitude of a carrier at -30 dB: 10^(-1.5), about 0.0316.
const double kMinus30 = std::pow(10.0, -30.0 / 20.0);

} // namespace

TEST_P(DemodulatorTest, StationGivesItsToneAtTheRightLevel)
{
    const DemodulatorCase& c = GetParam();
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, {c.station}, -150.0f);
    CollectingSink sink;
    ReceiverChain chain(sink);
    // The detuning is added to the station's offset, so a negative one tunes below the carrier and
    // the carrier shows up above zero in the channel.
    ReceiverChainSettings settings = LevelSettings(c.demodulator, kStation + c.detune, c.lower, c.upper);
    settings.cwShift = c.cwShift;
    chain.Configure(settings);
    Feed(chain, synth, 0.8, kCentre);

    // Measures the last 0.4 s of 0.8 s, which leaves the first half for filters and loops to
    // settle.
    const std::vector<float> left = sink.Tail(sink.left, 0.4);
    const Tone tone = DominantTone(left, 48000.0);
    EXPECT_NEAR(tone.frequency, c.expectedFrequency, 2.0) << c.name;
    EXPECT_NEAR(Db(tone.amplitude / c.expectedAmplitude), 0.0, 1.0) << c.name << " amplitude " << tone.amplitude;
    // The right channel is checked for its frequency only; levels per side have a test of their
    // own further down.
    const Tone right = DominantTone(sink.Tail(sink.right, 0.4), 48000.0);
    EXPECT_NEAR(right.frequency, c.expectedFrequency, 2.0) << c.name;
}

// Expected amplitudes follow from the mode: AM gives depth times carrier, 0.5 * 0.0316 = 0.0158;
// NFM gives 0.5 * 3000 / 5000 = 0.3; the sideband modes give the carrier's own amplitude. CW is
// tuned 700 Hz low, so the carrier falls in the middle of 450 .. 950. SAM is tuned 50 Hz low and
// must still give 1500 Hz, which takes a locked carrier. The names serve as test names and must
// stay unique.
INSTANTIATE_TEST_SUITE_P(
    Modes, DemodulatorTest,
    ::testing::Values(DemodulatorCase{"AM", Demodulator::AM, Station(StationKind::AM, -30.0f, 1000.0, 0.5), 0.0, -5000,
                                      5000, 0, 1000.0, 0.5 * kMinus30},
                      DemodulatorCase{"NFM", Demodulator::NFM, Station(StationKind::NFM, -30.0f, 1000.0, 3000.0), 0.0,
                                      -6250, 6250, 0, 1000.0, 0.5 * 3000.0 / 5000.0},
                      DemodulatorCase{"WFM", Demodulator::WFM, Station(StationKind::WFM, -30.0f, 2000.0), 0.0, -96000,
                                      96000, 0, 2000.0, 0.5 * 0.9},
                      DemodulatorCase{"USB", Demodulator::USB, Station(StationKind::USB, -30.0f, 1200.0), 0.0, 0, 2800,
                                      0, 1200.0, kMinus30},
                      DemodulatorCase{"LSB", Demodulator::LSB, Station(StationKind::LSB, -30.0f, 900.0), 0.0, -2800, 0,
                                      0, 900.0, kMinus30},
                      DemodulatorCase{"CW", Demodulator::CW, Station(StationKind::CW, -30.0f, 0.0), -700.0, 450, 950,
                                      700, 700.0, kMinus30},
                      DemodulatorCase{"SAM", Demodulator::SAM, Station(StationKind::AM, -30.0f, 1500.0, 0.5), -50.0,
                                      -5000, 5000, 0, 1500.0, 0.5 * kMinus30},
                      DemodulatorCase{"RAW", Demodulator::RAW, Station(StationKind::USB, -30.0f, 1000.0), 0.0, -20000,
                                      20000, 0, 1000.0, kMinus30}),
    [](const ::testing::TestParamInfo<DemodulatorCase>& info) { return std::string(info.param.name); });

// Receives an upper-sideband station once as USB and once as LSB. The first must give the tone at
// its level within 1 dB, the second must keep it at least 50 dB down.
TEST(ReceiverChain, SingleSidebandHearsOnlyItsOwnSide)
{
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, {Station(StationKind::USB, -30.0f, 1000.0)}, -150.0f);
    for (const auto& [mode, lower, upper, heard] :
         {std::tuple{Demodulator::USB, 0, 2800, true}, std::tuple{Demodulator::LSB, -2800, 0, false}}) {
        CollectingSink sink;
        ReceiverChain chain(sink);
        chain.Configure(LevelSettings(mode, kStation, lower, upper));
        Feed(chain, synth, 0.6, kCentre);
        // Measured at the tone's own frequency in both modes, so the LSB case sees what leaks
        // through rather than whatever is loudest.
        const double level = AmplitudeAt(sink.Tail(sink.left, 0.3), 48000.0, 1000.0);
        if (heard)
            EXPECT_NEAR(Db(level / kMinus30), 0.0, 1.0);
        else
            EXPECT_LT(Db(level / kMinus30), -50.0);
    }
}

// The tone heard is the distance from the tuned frequency to the carrier. With a shift of 500 the
// receiver is tuned 500 Hz low, passes 250 .. 750 and must give 500 Hz.
TEST(ReceiverChain, CwToneFollowsTheShift)
{
    for (std::int32_t shift : {500, 800}) {
        SignalSynthesizer synth;
        synth.Configure(kDeviceRate, kGrid, {Station(StationKind::CW, -40.0f, 0.0)}, -150.0f);
        CollectingSink sink;
        ReceiverChain chain(sink);
        // Tuned `shift` below the carrier; the pass band sits at the shift.
        ReceiverChainSettings settings = LevelSettings(Demodulator::CW, kStation - shift, shift - 250, shift + 250);
        settings.cwShift = shift;
        chain.Configure(settings);
        Feed(chain, synth, 0.6, kCentre);
        EXPECT_NEAR(DominantTone(sink.Tail(sink.left, 0.3), 48000.0).frequency, shift, 2.0);
    }
}

TEST(ReceiverChain, SamLocksAndReportsTheCarrierOffsetWithItsSign)
{
    for (double carrierAbove : {60.0, -60.0}) {
        SignalSynthesizer synth;
        synth.Configure(kDeviceRate, kGrid, {Station(StationKind::AM, -40.0f, 1000.0, 0.3)}, -150.0f);
        CollectingSink sink;
        ReceiverChain chain(sink);
        // Tuning below the carrier makes the reported offset positive: +60 for a carrier 60 Hz
        // above the tuned frequency, -60 for one below.
        ReceiverChainSettings settings = LevelSettings(Demodulator::SAM, kStation - carrierAbove, -5000, 5000);
        settings.samReportOffset = true;
        chain.Configure(settings);
        Feed(chain, synth, 1.0, kCentre);
        EXPECT_GT(sink.samReports, 5u);
        EXPECT_NEAR(sink.lastSamOffset, carrierAbove, 1.0);
        // Still 1000 Hz and not 1060 or 940, because the loop takes the carrier's offset out of
        // the audio.
        EXPECT_NEAR(DominantTone(sink.Tail(sink.left, 0.3), 48000.0).frequency, 1000.0, 2.0);
    }
    // Without the report switched on, nothing is reported.
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, {Station(StationKind::AM, -40.0f, 1000.0, 0.3)}, -150.0f);
    CollectingSink sink;
    ReceiverChain chain(sink);
    // LevelSettings does not touch samReportOffset, so this runs on its default.
    chain.Configure(LevelSettings(Demodulator::SAM, kStation, -5000, 5000));
    Feed(chain, synth, 0.3, kCentre);
    EXPECT_EQ(sink.samReports, 0u);
}

// Different tones left and right make separation measurable: each side must hold its own tone at
// full level and the other's at least 25 dB lower. A stricter test at two device rates comes at
// the end.
TEST(ReceiverChain, WfmStereoPutsTheLeftToneLeftAndTheRightToneRight)
{
    SynthStation station = Station(StationKind::WFM, -30.0f, 1000.0);
    station.rightToneHz = 3000.0;
    station.stereo = true;
    CollectingSink sink;
    ReceiverChain chain(sink);
    FeedWfmStereo(chain, {station}, -150.0f, 1.2);

    // The chain's own state and the last report to the sink are checked separately and must agree.
    EXPECT_TRUE(chain.PilotLocked());
    EXPECT_TRUE(sink.lastPilot);
    const std::vector<float> left = sink.Tail(sink.left, 0.4);
    const std::vector<float> right = sink.Tail(sink.right, 0.4);
    const double leftOwn = AmplitudeAt(left, 48000.0, 1000.0);
    const double rightOwn = AmplitudeAt(right, 48000.0, 3000.0);
    // 0.45 is the full WFM level, 0.5 * 0.9, the same as in the table of modes.
    EXPECT_NEAR(Db(leftOwn / 0.45), 0.0, 1.0);
    EXPECT_NEAR(Db(rightOwn / 0.45), 0.0, 1.0);
    EXPECT_LT(Db(AmplitudeAt(left, 48000.0, 3000.0) / leftOwn), -25.0);
    EXPECT_LT(Db(AmplitudeAt(right, 48000.0, 1000.0) / rightOwn), -25.0);
}

// Power between two frequencies of a real signal at 48 kHz, in dB of a full-scale tone's.
double BandPowerDb(const std::vector<float>& signal, double from, double to)
{
    // 32768 samples are about 0.68 s at 48 kHz.
    const std::size_t size = 1 << 15;
    RealFft fft(size);
    // Takes the end of the signal, past the settling at its start. The signal must hold at least
    // `size` samples, or this subtraction would wrap around.
    const std::size_t offset = signal.size() - size;
    double windowPower = 0.0;
    for (std::size_t i = 0; i < size; ++i) {
        // Blackman-Harris: its side lobes stay far below what is measured.
        const double x = 2.0 * M_PI * static_cast<double>(i) / static_cast<double>(size);
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        fft.Input()[i] = static_cast<float>(signal[offset + i] * w);
        // The window's own power is summed so that the result can be corrected for what the window
        // takes away.
        windowPower += w * w;
    }
    fft.Execute();
    // About 1.46 Hz a bin. The loop includes both end bins, and the casts round down: 16000 Hz
    // starts at bin 10922 and 20000 Hz ends at bin 13653.
    const double binHz = 48000.0 / static_cast<double>(size);
    double power = 0.0;
    for (auto k = static_cast<std::size_t>(from / binHz); k <= static_cast<std::size_t>(to / binHz); ++k)
        power += std::norm(std::complex<double>(fft.Output()[k]));
    // A tone of amplitude 1 gives a power of size * windowPower / 4 over its bins, and 1/2 as a signal.
    const double fullScale = 0.5;
    // The factor 2 adds the negative frequencies, which the real transform leaves out. For a tone
    // of amplitude 1 the power is size * windowPower / 4, so the quotient is 1/2, and divided by
    // fullScale 1, or 0 dB. The floor of 1e-30 keeps the logarithm finite and makes silence read
    // -300 dB.
    return 10.0 * std::log10(std::max(power * 2.0 / (static_cast<double>(size) * windowPower) / fullScale, 1e-30));
}

// Sends a stereo programme with radio data at two settings of the high cut and measures what is
// left at 16 .. 20 kHz, where the pilot and most of the mixed-down radio data would appear.
TEST(ReceiverChain, WfmStereoKeepsTheRadioDataOutOfTheAudio)
{
    // The radio data at 57 kHz mixed down by the 38 kHz carrier lie at 16.6 .. 21.4 kHz; the pilot at
    // 19 kHz. Without de-emphasis, which would hide them, over no noise, and with a programme of
    // 30 kHz deviation, whose own products in a 192 kHz channel stay out of the band.
    RdsProgramme programme;
    programme.piCode = 0xD3C2;
    programme.programService = "ORVANTA";
    programme.radioTexts = {"Left 1000 Hz, right 3000 Hz"};
    SynthStation station = Station(StationKind::WFM, -30.0f, 1000.0);
    station.rightToneHz = 3000.0;
    station.modulation = 30000.0;
    station.stereo = true;
    // Held through a shared pointer, so the copies of the station that go into each synthesizer
    // share one round of bits.
    station.rdsBits = std::make_shared<std::vector<std::uint8_t>>(RdsGroupEncoder::Round(programme));
    for (std::uint32_t highCut : {15000u, 17500u}) {
        CollectingSink sink;
        ReceiverChain chain(sink);
        SignalSynthesizer synth;
        synth.Configure(kDeviceRate, kGrid, {station}, -300.0f);
        ReceiverChainSettings settings = LevelSettings(Demodulator::WFM, kStation, -96000, 96000);
        settings.wfmStereo = true;
        settings.wfmHighCut = highCut;
        chain.Configure(settings);
        Feed(chain, synth, 1.5, kCentre);
        // Stereo decoding has to be active for the result to mean anything; a mono receiver would
        // not mix the radio data down at all.
        ASSERT_TRUE(chain.PilotLocked());
        // 1.5 s of audio are about 72000 samples a side, enough for the 32768 that BandPowerDb
        // takes.
        for (const auto* channel : {&sink.left, &sink.right}) {
            EXPECT_LT(BandPowerDb(*channel, 16000.0, 20000.0), -100.0) << "high cut " << highCut;
            // The programme is still there.
            EXPECT_GT(BandPowerDb(*channel, 500.0, 3500.0), -20.0) << "high cut " << highCut;
        }
    }
}

// The same two tones without a pilot. Stereo decoding is switched on but must fall back to mono
// and put both tones on both sides.
TEST(ReceiverChain, WfmWithoutPilotStaysMonoAndReportsNoLock)
{
    SynthStation station = Station(StationKind::WFM, -30.0f, 1000.0);
    station.rightToneHz = 3000.0;
    station.stereo = false;
    CollectingSink sink;
    ReceiverChain chain(sink);
    FeedWfmStereo(chain, {station}, -150.0f, 1.0);
    // Shows that the state was reported at all, so that "no pilot" below is a message and not
    // merely a starting value.
    EXPECT_GT(sink.pilotReports, 0u);
    EXPECT_FALSE(sink.lastPilot);
    const std::vector<float> left = sink.Tail(sink.left, 0.4);
    const std::vector<float> right = sink.Tail(sink.right, 0.4);
    // Both tones on both sides.
    EXPECT_NEAR(Db(AmplitudeAt(left, 48000.0, 3000.0) / AmplitudeAt(right, 48000.0, 3000.0)), 0.0, 0.5);
    // In mono each channel carries the mean of left and right, so each tone comes out at half of
    // 0.45, which is 0.225.
    EXPECT_NEAR(Db(AmplitudeAt(left, 48000.0, 1000.0) / 0.225), 0.0, 1.0);
}

TEST(ReceiverChain, WfmReportsNoPilotWhereThereIsNone)
{
    SynthStation beside = Station(StationKind::USB, -48.0f, 1000.0);
    // Moves the second carrier 19 kHz above the first. It is also 8 dB weaker, so the sum keeps
    // turning with the stronger one and its frequency swings at the 19 kHz difference.
    beside.offsetHz += 19000.0;
    struct Case
    {
        const char* name;
        std::vector<SynthStation> stations;
        float noiseDb;
    };
    const Case cases[] = {
        {"weak noise", {}, -150.0f},
        {"strong noise", {}, -60.0f},
        {"an AM station", {Station(StationKind::AM, -40.0f, 1000.0, 0.5)}, -120.0f},
        {"a USB station", {Station(StationKind::USB, -40.0f, 1000.0)}, -120.0f},
        // Two carriers 19 kHz apart beat to a steady tone right where a pilot would be.
        {"two carriers beating at 19 kHz", {Station(StationKind::USB, -40.0f, 1000.0), beside}, -120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectingSink sink;
        ReceiverChain chain(sink);
        FeedWfmStereo(chain, c.stations, c.noiseDb, 3.0);
        EXPECT_GT(sink.pilotReports, 0u);
        // Looks at the whole run: a pilot reported for a moment would show here, while the last
        // state alone would miss it.
        EXPECT_FALSE(sink.anyPilot);
        EXPECT_FALSE(chain.PilotLocked());
    }
}

// Compares a 3 kHz tone with the response of a single-pole low pass at both usual time constants.
TEST(ReceiverChain, DeemphasisFollowsItsTimeConstant)
{
    for (std::uint32_t microseconds : {50u, 75u}) {
        SignalSynthesizer synth;
        synth.Configure(kDeviceRate, kGrid, {Station(StationKind::WFM, -30.0f, 3000.0)}, -150.0f);
        CollectingSink sink;
        ReceiverChain chain(sink);
        ReceiverChainSettings settings = LevelSettings(Demodulator::WFM, kStation, -96000, 96000);
        settings.wfmDeemphasis = microseconds;
        chain.Configure(settings);
        Feed(chain, synth, 0.6, kCentre);
        const double tau = microseconds * 1e-6;
        // At 3 kHz and 50 microseconds 2 pi f tau is 0.942, so the level falls from 0.45 to 0.45 /
        // 1.374 = 0.327. At 75 microseconds it is 1.414 and the level 0.260.
        const double expected = 0.45 / std::sqrt(1.0 + std::pow(2.0 * M_PI * 3000.0 * tau, 2.0));
        EXPECT_NEAR(Db(AmplitudeAt(sink.Tail(sink.left, 0.3), 48000.0, 3000.0) / expected), 0.0, 0.5) << microseconds;
    }
}

// A station at -60 dB lies below one threshold and above the other. Muted audio must be exactly
// zero, not just quiet.
TEST(ReceiverChain, SquelchMutesBelowItsThresholdAndSaysSo)
{
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, {Station(StationKind::AM, -60.0f, 1000.0, 0.5)}, -150.0f);
    for (const auto& [threshold, muted] : {std::pair{-50.0f, true}, std::pair{-70.0f, false}}) {
        CollectingSink sink;
        ReceiverChain chain(sink);
        ReceiverChainSettings settings = LevelSettings(Demodulator::AM, kStation, -5000, 5000);
        // With the AGC on, an open squelch gives a tone well above 0.1, although the bare tone
        // would only be 0.5 * 0.001. The gap between the two outcomes is therefore wide.
        settings.agcEnable = true;
        settings.squelchEnable = true;
        settings.squelchThreshold = threshold;
        chain.Configure(settings);
        Feed(chain, synth, 0.6, kCentre);
        EXPECT_EQ(sink.lastSquelchMuted, muted) << threshold;
        // The state that can be asked for must match the one that was reported.
        EXPECT_EQ(chain.SquelchMuted(), muted);
        const std::vector<float> tail = sink.Tail(sink.left, 0.2);
        if (muted)
            EXPECT_EQ(Rms(tail), 0.0);
        else
            EXPECT_GT(AmplitudeAt(tail, 48000.0, 1000.0), 0.1);
    }
}

// Changes a notch while the chain runs and compares the same chain with itself before and after,
// so the absolute level of the tones does not matter.
TEST(ReceiverChain, NotchRemovesItsToneAndLeavesTheOthers)
{
    SynthStation low = Station(StationKind::USB, -30.0f, 1000.0);
    SynthStation high = Station(StationKind::USB, -30.0f, 1600.0);
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, {low, high}, -150.0f);
    CollectingSink sink;
    ReceiverChain chain(sink);
    ReceiverChainSettings settings = LevelSettings(Demodulator::USB, kStation, 0, 2800);
    chain.Configure(settings);
    Feed(chain, synth, 0.5, kCentre);
    const std::vector<float> before = sink.Tail(sink.left, 0.25);

    // Uses slot 7 and leaves the others alone, so a notch must work without the slots before it
    // being set.
    settings.notches[7] = NotchSetting{1000, 100};
    chain.Configure(settings);
    Feed(chain, synth, 0.5, kCentre);
    const std::vector<float> after = sink.Tail(sink.left, 0.25);
    // The notched tone must drop by at least 30 dB, while the one 600 Hz higher may move by 1 dB
    // at most.
    EXPECT_LT(Db(AmplitudeAt(after, 48000.0, 1000.0) / AmplitudeAt(before, 48000.0, 1000.0)), -30.0);
    EXPECT_NEAR(Db(AmplitudeAt(after, 48000.0, 1600.0) / AmplitudeAt(before, 48000.0, 1600.0)), 0.0, 1.0);

    // Moved away, the tone is back; removed, likewise.
    settings.notches[7] = NotchSetting{2200, 100};
    // Now the notch sits at 2200 Hz, away from both tones, and 1000 Hz has to return to its first
    // level.
    chain.Configure(settings);
    Feed(chain, synth, 0.4, kCentre);
    EXPECT_NEAR(Db(AmplitudeAt(sink.Tail(sink.left, 0.2), 48000.0, 1000.0) / AmplitudeAt(before, 48000.0, 1000.0)), 0.0,
                1.0);
}

// Raises the station by 20 dB and lowers it again. Without the AGC the audio would follow by 20
// dB; with it, the settled level may change by 1.5 dB.
TEST(ReceiverChain, AgcHoldsTheLevelAcrossATwentyDecibelStep)
{
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, {Station(StationKind::AM, -50.0f, 1000.0, 0.5)}, -150.0f);
    CollectingSink sink;
    ReceiverChain chain(sink);
    ReceiverChainSettings settings = LevelSettings(Demodulator::AM, kStation, -5000, 5000);
    settings.agcEnable = true;
    settings.agcAttack = 10.0f;
    settings.agcRelease = 200.0f;
    settings.agcHold = 0.0f;
    chain.Configure(settings);
    Feed(chain, synth, 1.0, kCentre);
    const double settled = AmplitudeAt(sink.Tail(sink.left, 0.3), 48000.0, 1000.0);
    // The first check is against the AGC's target; the two below compare with this settled level,
    // so that they measure only the effect of the step.
    EXPECT_NEAR(Db(settled / AudioAgc::kTarget), 0.0, 1.5);

    // Raises the gain of the station that is already running, without configuring the synthesizer
    // again, so the step falls inside a continuous stream.
    synth.SetGains(20.0f, 0.0f);
    Feed(chain, synth, 1.0, kCentre);
    EXPECT_NEAR(Db(AmplitudeAt(sink.Tail(sink.left, 0.3), 48000.0, 1000.0) / settled), 0.0, 1.5);

    synth.SetGains(0.0f, 0.0f);
    // The way down depends on the release, which is set much slower than the attack, so it gets 2
    // s instead of 1.
    Feed(chain, synth, 2.0, kCentre);
    EXPECT_NEAR(Db(AmplitudeAt(sink.Tail(sink.left, 0.3), 48000.0, 1000.0) / settled), 0.0, 1.5);
}

// A steady carrier at -73 dB in a 500 Hz pass band gives known readings on each meter.
TEST(ReceiverChain, MetersReportPowerSMeterAndSnr)
{
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, {Station(StationKind::CW, -73.0f, 0.0)}, -150.0f);
    CollectingSink sink;
    ReceiverChain chain(sink);
    // Tuned 600 Hz below the carrier with the band at 350 .. 850, so the carrier lies in its
    // centre and the band edges do not weaken the reading.
    ReceiverChainSettings settings = LevelSettings(Demodulator::CW, kStation - 600, 350, 850);
    settings.cwShift = 600;
    chain.Configure(settings);
    Feed(chain, synth, 1.0, kCentre);
    // 20 reports a second.
    EXPECT_NEAR(static_cast<double>(sink.powerReports), 20.0, 2.0);
    EXPECT_NEAR(sink.lastPowerDbm, -73.0, 0.5);
    EXPECT_NEAR(sink.lastSMeter, -3.0, 0.05);
    // Noise in 500 Hz: -150 + 27 = -123 dB; the carrier stands 50 dB above it.
    EXPECT_NEAR(sink.lastSnr, 50.0, 3.0);
}

// Measures the same fully modulated AM station once with each way of reading the power.
TEST(ReceiverChain, PeakPowerReadsAboveRmsForAm)
{
    float readings[2] = {};
    int i = 0;
    for (PowerMeasurementMode mode : {PowerMeasurementMode::RMS, PowerMeasurementMode::Peak}) {
        SignalSynthesizer synth;
        synth.Configure(kDeviceRate, kGrid, {Station(StationKind::AM, -40.0f, 1000.0, 1.0)}, -150.0f);
        CollectingSink sink;
        ReceiverChain chain(sink);
        ReceiverChainSettings settings = LevelSettings(Demodulator::AM, kStation, -5000, 5000);
        settings.powerMeasurementMode = mode;
        chain.Configure(settings);
        Feed(chain, synth, 0.5, kCentre);
        readings[i++] = sink.lastPowerDbm;
    }
    // Full modulation: mean power 1.5 times the carrier's, peaks 4 times.
    EXPECT_NEAR(readings[0], -40.0 + 10.0 * std::log10(1.5), 0.5);
    // At full depth the envelope reaches twice the carrier, so peak power is 4 times, or 6.0 dB:
    // -34.0. The mean is 1 + 1/2 = 1.5 times, or 1.8 dB: -38.2.
    EXPECT_NEAR(readings[1], -40.0 + 10.0 * std::log10(4.0), 0.5);
}

TEST(ReceiverChain, ClippedInputReportsOverloadAndAPeakMeasuredByTheDeviceStandsForItsOwnScan)
{
    // `peak` < 0: the chain scans the samples itself; otherwise it takes the device's measurement,
    // which wins over what the samples show.
    struct Case
    {
        float levelDb;
        float peak;
        bool overload;
    };
    // The first two cases leave the peak to the chain's scan: a carrier 3 dB over full scale
    // clips, one at -20 dB does not. In the last two the given peak contradicts the samples and
    // must decide: 1.0 reports overload on a quiet signal, 0.5 none on a clipped one.
    for (const Case& c :
         {Case{3.0f, -1.0f, true}, Case{-20.0f, -1.0f, false}, Case{-20.0f, 1.0f, true}, Case{3.0f, 0.5f, false}}) {
        SignalSynthesizer synth;
        synth.Configure(kDeviceRate, kGrid, {Station(StationKind::CW, c.levelDb, 0.0)}, -150.0f);
        // Limits the samples as a converter would; at +3 dB the carrier's amplitude of 1.41 would
        // otherwise pass full scale.
        synth.SetClipping(true);
        CollectingSink sink;
        ReceiverChain chain(sink);
        chain.Configure(LevelSettings(Demodulator::AM, kStation, -5000, 5000));
        std::vector<Complex> iq(16384);
        // 200000 samples in blocks of 16384 make 13 blocks, the last one running past the mark.
        for (std::size_t done = 0; done < static_cast<std::size_t>(0.2 * kDeviceRate); done += iq.size()) {
            synth.Generate(iq.data(), iq.size());
            chain.Process(iq.data(), iq.size(), kDeviceRate, kCentre, c.peak);
        }
        EXPECT_EQ(sink.lastOverload, c.overload) << c.levelDb << " dB, peak " << c.peak;
        EXPECT_EQ(chain.Overloaded(), c.overload) << c.levelDb << " dB, peak " << c.peak;
    }
}

// Checks the audio's rate and that the extra outputs (channel samples, audio spectrum and
// multiplex) stay silent until they are switched on.
TEST(ReceiverChain, DeliversAudioAtFortyEightKilohertzAndDisplayInputsOnlyWhenWanted)
{
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, {Station(StationKind::WFM, -30.0f, 1000.0)}, -150.0f);
    CollectingSink sink;
    ReceiverChain chain(sink);
    ReceiverChainSettings settings = LevelSettings(Demodulator::WFM, kStation, -96000, 96000);
    chain.Configure(settings);
    Feed(chain, synth, 0.5, kCentre, 10000);
    // The counts are unsigned, so a sum of zero shows that each of the three is zero. They also
    // start the next part from zero, where ClearAudio is called for the audio.
    EXPECT_EQ(sink.auxSamples + sink.audioSpectrumSamples + sink.mpxSamples, 0u);

    settings.auxEnabled = true;
    settings.audioFftEnabled = true;
    settings.mpxFftEnabled = true;
    chain.Configure(settings);
    sink.ClearAudio();
    Feed(chain, synth, 1.0, kCentre, 10000);
    // Allows 0.5 %, or 240 frames, for delay inside the chain.
    EXPECT_NEAR(static_cast<double>(sink.left.size()), 48000.0, 48000.0 * 0.005);
    EXPECT_EQ(chain.ChannelSampleRate(), 250000.0);
    EXPECT_EQ(sink.auxRate, 250000.0);
    EXPECT_NEAR(static_cast<double>(sink.auxSamples), 250000.0, 5000.0);
    EXPECT_EQ(sink.mpxRate, 250000.0);
    EXPECT_NEAR(static_cast<double>(sink.mpxSamples), 250000.0, 5000.0);
    EXPECT_NEAR(static_cast<double>(sink.audioSpectrumSamples), 48000.0, 1000.0);

    // The multiplex belongs to WFM only.
    settings.demodulator = Demodulator::NFM;
    chain.Configure(settings);
    // Taken after Configure and before the feed: mpxFftEnabled is still on, so only the change to
    // NFM can stop the count.
    const std::size_t mpx = sink.mpxSamples;
    Feed(chain, synth, 0.2, kCentre, 10000);
    EXPECT_EQ(sink.mpxSamples, mpx);
    EXPECT_EQ(chain.ChannelSampleRate(), 62500.0);
}

// The channel rate is the device rate divided by a power of two: for WFM 2 MHz / 8, 2.4 MHz / 8
// and 10 MHz / 32, for the narrow modes 2 MHz / 32 and 10 MHz / 128. Wide and narrow modes have
// different minimum rates, which the result must not fall below.
TEST(ReceiverChain, ChannelRatesFollowTheDeviceRate)
{
    EXPECT_EQ(ReceiverChain::ChannelRate(Demodulator::WFM, 2'000'000.0), 250000.0);
    EXPECT_EQ(ReceiverChain::ChannelRate(Demodulator::WFM, 2'400'000.0), 300000.0);
    EXPECT_EQ(ReceiverChain::ChannelRate(Demodulator::WFM, 10'000'000.0), 312500.0);
    EXPECT_EQ(ReceiverChain::ChannelRate(Demodulator::AM, 2'000'000.0), 62500.0);
    EXPECT_EQ(ReceiverChain::ChannelRate(Demodulator::USB, 10'000'000.0), 78125.0);
    // A device slower than the minimum is taken as it is.
    EXPECT_EQ(ReceiverChain::ChannelRate(Demodulator::WFM, 192000.0), 192000.0);
}

// Counts audio frames against input samples after each piece. A chain that lost or added frames
// would show a growing delay, which the total at the end alone might hide.
TEST(ReceiverChain, EveryModeDeliversFortyEightThousandFramesPerSecondOfInputAfterAFixedDelay)
{
    // The engine's pattern: the device's blocks in pieces of 16 384 samples, each split into even and
    // odd samples once for all receivers. After 5 s of input, and after every piece on the way, the
    // audio is 48 000 frames a second behind the input by a delay that stays the same.
    constexpr std::size_t kPiece = 16384;
    constexpr double kSeconds = 5.0;
    std::vector<Complex> noise(1 << 20);
    std::uint32_t state = 1;
    // A small congruential generator whose 32-bit state wraps by design. Read as signed and scaled
    // by 1e-11, it gives noise within about 0.0215 of zero, the same on each run.
    for (Complex& z : noise) {
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(static_cast<std::int32_t>(state)) * 1e-11f;
        };
        z = Complex(next(), next());
    }
    for (const double rate : {10'000'000.0, 2'000'000.0})
        for (const Demodulator demodulator : {Demodulator::NFM, Demodulator::AM, Demodulator::SAM, Demodulator::USB,
                                              Demodulator::LSB, Demodulator::CW, Demodulator::WFM}) {
            CollectingSink sink;
            ReceiverChain chain(sink);
            const bool wide = demodulator == Demodulator::WFM;
            chain.Configure(LevelSettings(demodulator, kStation, wide ? -96000 : -5000, wide ? 96000 : 5000));
            EvenOddSplit split;
            const auto total = static_cast<std::size_t>(kSeconds * rate);
            // Starting values outside the range of delays, so that the first measurement replaces
            // both.
            double fewest = 1e9, most = -1e9;
            for (std::size_t fed = 0; fed < total;) {
                // Takes the least of a full piece, what is left to feed and what is left in the
                // noise buffer. The buffer is used in a circle, and this keeps a piece from
                // running past its end.
                const std::size_t n = std::min({kPiece, total - fed, noise.size() - fed % noise.size()});
                const Complex* piece = &noise[fed % noise.size()];
                // The -1 says that the device measured no peak. The split belongs to the same
                // piece and the same n, and has to be made anew for each piece.
                chain.Process(piece, n, rate, kCentre, -1.0f, &split.Execute(piece, n));
                fed += n;
                // The first second is left out, since the delay is only required to be constant
                // once the chain has started up.
                if (fed < static_cast<std::size_t>(rate))
                    continue;
                // Frames that the input so far is worth, less the frames delivered. After 1 s of
                // input with 47900 frames out, the delay would be 100 frames.
                const double delay = static_cast<double>(fed) / rate * 48000.0 - static_cast<double>(sink.left.size());
                fewest = std::min(fewest, delay);
                most = std::max(most, delay);
            }
            const std::string name = std::to_string(static_cast<int>(demodulator)) + " at " + std::to_string(rate) +
                                     ": delay " + std::to_string(fewest) + " .. " + std::to_string(most);
            // A delay that only wobbles as blocks and frames fall differently stays within 2.5
            // frames; a rate error would add up over the 4 s measured.
            EXPECT_LT(most - fewest, 2.5) << name;
            EXPECT_NEAR(static_cast<double>(sink.left.size()), kSeconds * 48000.0 - most, 2.5) << name;
            // Well inside the output's latency bound.
            EXPECT_LT(std::abs(most), 0.06 * 48000.0) << name;
        }
}

TEST(ReceiverChain, VolumeMuteAndRouting)
{
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, {Station(StationKind::USB, -30.0f, 1000.0)}, -150.0f);
    struct Case
    {
        std::uint32_t volume;
        bool mute;
        AudioRoutingMode routing;
        double left, right; // expected amplitudes relative to the tone
    };
    // A volume of 25 gives 0.25 of the amplitude, so the scale is linear. Routing to one side must
    // silence the other, and mute silences both.
    for (const Case& c :
         {Case{100, false, AudioRoutingMode::Both, 1.0, 1.0}, Case{25, false, AudioRoutingMode::Both, 0.25, 0.25},
          Case{100, false, AudioRoutingMode::Left, 1.0, 0.0}, Case{100, false, AudioRoutingMode::Right, 0.0, 1.0},
          Case{100, true, AudioRoutingMode::Both, 0.0, 0.0}}) {
        CollectingSink sink;
        ReceiverChain chain(sink);
        ReceiverChainSettings settings = LevelSettings(Demodulator::USB, kStation, 0, 2800);
        settings.volume = c.volume;
        settings.mute = c.mute;
        settings.routing = c.routing;
        chain.Configure(settings);
        Feed(chain, synth, 0.5, kCentre);
        // The tolerance is absolute, a tenth of the tone, because some expected amplitudes are
        // zero and a ratio in dB would not exist for them.
        EXPECT_NEAR(AmplitudeAt(sink.Tail(sink.left, 0.2), 48000.0, 1000.0), c.left * kMinus30, 0.1 * kMinus30);
        EXPECT_NEAR(AmplitudeAt(sink.Tail(sink.right, 0.2), 48000.0, 1000.0), c.right * kMinus30, 0.1 * kMinus30);
    }
}

// Looks for jumps between neighbouring samples while mute and volume change under a running tone.
TEST(ReceiverChain, MuteAndVolumeChangesReachTheAudioWithoutAStep)
{
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, {Station(StationKind::USB, -30.0f, 400.0)}, -150.0f);
    CollectingSink sink;
    ReceiverChain chain(sink);
    ReceiverChainSettings settings = LevelSettings(Demodulator::USB, kStation, 0, 2800);
    chain.Configure(settings);
    // Small blocks of 1000 samples, 1 ms each, so that a gain applied per block would show as a
    // staircase.
    Feed(chain, synth, 0.5, kCentre, 1000);
    // The 400 Hz tone moves by at most 5 % of its amplitude from one sample to the next; a gain that
    // jumped would move by the whole change at most phases.
    const auto tail = sink.Tail(sink.left, 0.1);
    // The tone's peak before any change; the limit below is a fraction of it.
    const float amplitude = *std::max_element(tail.begin(), tail.end());
    for (auto change :
         {+[](ReceiverChainSettings& s) { s.mute = true; }, +[](ReceiverChainSettings& s) { s.mute = false; },
          +[](ReceiverChainSettings& s) { s.volume = 10; }, +[](ReceiverChainSettings& s) { s.volume = 100; }}) {
        const float before = sink.left.back();
        sink.ClearAudio();
        // Puts the last sample before the change at the front of the cleared audio, so that a step
        // right at the change is measured too.
        sink.left.push_back(before);
        change(settings);
        chain.Configure(settings);
        Feed(chain, synth, 0.05, kCentre, 1000);
        float largest = 0.0f;
        for (std::size_t i = 1; i < sink.left.size(); ++i)
            largest = std::max(largest, std::abs(sink.left[i] - sink.left[i - 1]));
        // The tone alone moves by up to 2 pi * 400 / 48000 = 5.2 % of its amplitude per sample; 10
        // % leaves room for the ramp but not for a jump.
        EXPECT_LT(largest, 0.1f * amplitude);
    }
}

namespace {

// The largest magnitude in [from, to). An end beyond the signal is cut to its size, and an empty
// range gives 0.
float PeakOf(const std::vector<float>& signal, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    float peak = 0.0f;
    for (std::size_t i = from; i < std::min(to, signal.size()); ++i)
        peak = std::max(peak, std::abs(signal[i]));
    return peak;
}

// Noise density that puts `db` of noise into `bandwidth`.
float NoiseIn(float db, double bandwidth)
{
    // For -34 dB in 2800 Hz: 10 log10(2800) is 34.5, so the density is -68.5 dB per hertz.
    return db - static_cast<float>(10.0 * std::log10(bandwidth));
}

} // namespace

// Runs the AGC into a strong signal in three ways: from the start, after a second on quiet noise
// that lets the gain rise, and from behind a closed squelch. Overshoot would show as samples above
// 1.
TEST(ReceiverChain, AgcKeepsTheAudioWithinFullScaleFromItsFirstSample)
{
    // The program's AGC (threshold 100, the Medium profile) with the audio limiters off: from a start
    // in every mode it serves, across a retune from noise onto a station and as the squelch opens, no
    // sample of the next second leaves full scale, and the audio settles at the AGC's level.
    enum class Event { Start, RetuneFromNoise, SquelchOpens };
    struct Case
    {
        const char* name;
        Demodulator demodulator;
        SynthStation station;
        double detune;
        int lower, upper;
        float noiseDb; // in the pass band
        Event event;
    };
    SynthStation cw = Station(StationKind::CW, -30.0f, 0.0);
    const Case cases[] = {
        {"USB", Demodulator::USB, Station(StationKind::USB, -30.0f, 1000.0), 0.0, 0, 2800, -34.0f, Event::Start},
        {"LSB", Demodulator::LSB, Station(StationKind::LSB, -30.0f, 800.0), 0.0, -2800, 0, -34.0f, Event::Start},
        {"SAM", Demodulator::SAM, Station(StationKind::AM, -30.0f, 1000.0, 0.5), -50.0, -5000, 5000, -34.0f,
         Event::Start},
        {"CW", Demodulator::CW, cw, -700.0, 450, 950, -34.0f, Event::Start},
        {"AM", Demodulator::AM, Station(StationKind::AM, -30.0f, 1000.0, 0.5), 0.0, -5000, 5000, -34.0f, Event::Start},
        {"USB retuned from noise", Demodulator::USB, Station(StationKind::USB, -30.0f, 1000.0), 0.0, 0, 2800, -90.0f,
         Event::RetuneFromNoise},
        {"AM squelch opening", Demodulator::AM, Station(StationKind::AM, -30.0f, 1000.0, 0.5), 0.0, -5000, 5000, -90.0f,
         Event::SquelchOpens},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignalSynthesizer synth;
        synth.Configure(kDeviceRate, kGrid, {c.station}, NoiseIn(c.noiseDb, c.upper - c.lower));
        CollectingSink sink;
        ReceiverChain chain(sink);
        ReceiverChainSettings settings = LevelSettings(c.demodulator, kStation + c.detune, c.lower, c.upper);
        // Matches the CW case, which is tuned 700 Hz below its carrier.
        settings.cwShift = 700;
        settings.agcEnable = true;
        // Begins 50 kHz away from the station, where there is only noise, and comes back after the
        // first second.
        if (c.event == Event::RetuneFromNoise)
            settings.tuneFrequency += 50000;
        // Begins with the station turned down by 200 dB. What is left is noise at -90 dB, below
        // the threshold of -60, so the squelch is closed until the gain is restored.
        if (c.event == Event::SquelchOpens) {
            settings.squelchEnable = true;
            settings.squelchThreshold = -60.0f;
            synth.SetGains(-200.0f, 0.0f);
        }
        chain.Configure(settings);
        if (c.event != Event::Start) {
            Feed(chain, synth, 1.0, kCentre);
            // Drops the audio from before the event, so that sample 0 below is the first one after
            // it.
            sink.ClearAudio();
            if (c.event == Event::RetuneFromNoise) {
                settings.tuneFrequency -= 50000;
                chain.Configure(settings);
            } else {
                synth.SetGains(0.0f, 0.0f);
            }
        }
        Feed(chain, synth, 1.5, kCentre);
        // 1.5 s give about 72000 frames. This makes sure that the 48000 checked next are really
        // there, as PeakOf would quietly accept fewer.
        ASSERT_GT(sink.left.size(), 60000u);
        EXPECT_LE(PeakOf(sink.left, 0, 48000), 1.0f);
        EXPECT_LE(PeakOf(sink.right, 0, 48000), 1.0f);
        const float settled = PeakOf(sink.Tail(sink.left, 0.2));
        // The settled level has to lie in a band, since an AGC that simply turned everything down
        // would pass the limits above.
        EXPECT_GT(settled, 0.3f);
        EXPECT_LT(settled, 0.9f);
    }
}

namespace {

// The largest sample, per 5 ms, of the audio through a high pass at 8 kHz (two sections): where a
// click shows, far above programme of a few hundred hertz.
std::vector<float> HighPassPeaks(std::vector<float> audio)
{
    // Two sections in a row make the slope steeper, so that tones of a few hundred hertz nearly
    // vanish and the broad spectrum of a click remains.
    Biquad first = Biquad::HighPass(48000.0, 8000.0);
    Biquad second = Biquad::HighPass(48000.0, 8000.0);
    first.Execute(audio.data(), audio.size());
    second.Execute(audio.data(), audio.size());
    std::vector<float> peaks;
    // 240 samples are 5 ms at 48 kHz. An incomplete block at the end is left out, so peaks[b]
    // always covers samples b * 240 to b * 240 + 239.
    for (std::size_t at = 0; at + 240 <= audio.size(); at += 240)
        peaks.push_back(PeakOf(audio, at, at + 240));
    return peaks;
}

} // namespace

// Each case feeds a second before the change, unless it is a start, and a second after it. Then it
// compares the high-passed peaks across the change with those of the steady programme.
TEST(ReceiverChain, ARetuneADemodulatorChangeAndAStartFadeInsteadOfClicking)
{
    // Programme of a few hundred hertz over a little noise; the AGC at its defaults. Across each
    // change, no 5 ms of the high-passed audio stand more than 6 dB above the programme's own before
    // and after (or above -60 dB of full scale, where that is quieter still), and the new programme
    // is heard within 100 ms.
    SynthStation first = Station(StationKind::WFM, -30.0f, 300.0);
    first.rightToneHz = 500.0;
    first.stereo = true;
    first.offsetHz = -200000.0;
    SynthStation second = first;
    second.offsetHz = 200000.0;
    second.toneHz = 400.0;
    second.rightToneHz = 600.0;
    SynthStation am = Station(StationKind::AM, -30.0f, 400.0, 0.5);
    struct Case
    {
        const char* name;
        std::vector<SynthStation> stations;
        std::optional<ReceiverChainSettings> before; // none: a start
        ReceiverChainSettings after;
        double tone; // of the programme after the change, on the left
    };
    ReceiverChainSettings wfm = LevelSettings(Demodulator::WFM, -200000.0, -96000, 96000);
    wfm.wfmStereo = true;
    wfm.wfmDeemphasis = 50;
    ReceiverChainSettings wfmSecond = wfm;
    // From -200 kHz to +200 kHz, which is where the second station lies.
    wfmSecond.tuneFrequency += 400000;
    ReceiverChainSettings amSettings = LevelSettings(Demodulator::AM, kStation, -5000, 5000);
    amSettings.agcEnable = true;
    // Derived from the AM settings, so the AGC and the tuning stay the same. Tuned to the AM
    // carrier, USB hears the upper sideband, whose tone is again at 400 Hz.
    ReceiverChainSettings usbSettings = amSettings;
    usbSettings.demodulator = Demodulator::USB;
    usbSettings.filterLower = 0;
    usbSettings.filterUpper = 2800;
    usbSettings.bandwidth = 2800;
    const Case cases[] = {
        {"a WFM retune to another station", {first, second}, wfm, wfmSecond, 400.0},
        {"AM to USB", {am}, amSettings, usbSettings, 400.0},
        {"an AM start", {am}, std::nullopt, amSettings, 400.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignalSynthesizer synth;
        synth.Configure(kDeviceRate, kGrid, c.stations, -130.0f);
        CollectingSink sink;
        ReceiverChain chain(sink);
        const bool start = !c.before;
        std::size_t change = 0;
        if (!start) {
            chain.Configure(*c.before);
            Feed(chain, synth, 1.0, kCentre);
            // The number of frames delivered so far is the place of the change in the audio; for a
            // start it stays 0.
            change = sink.left.size();
        }
        chain.Configure(c.after);
        Feed(chain, synth, 1.0, kCentre);
        const std::vector<float> peaks = HighPassPeaks(sink.left);
        const std::size_t changeBlock = change / 240;
        // The programme's own: 200 ms before the change (or the end, for a start) and 200 ms from 500 ms after.
        float programme = 0.0f;
        // Blocks 100 to 139 after the change are the time from 500 to 700 ms, when the new
        // programme has settled.
        for (std::size_t b = changeBlock + 100; b < changeBlock + 140; ++b)
            programme = std::max(programme, peaks[b]);
        if (!start)
            for (std::size_t b = changeBlock - 40; b < changeBlock; ++b)
                programme = std::max(programme, peaks[b]);
        float across = 0.0f;
        for (std::size_t b = changeBlock; b < changeBlock + 100; ++b)
            across = std::max(across, peaks[b]);
        // The reference is at least 5e-4, or -66 dB, and with the 6 dB allowed on top this gives
        // the limit of -60 dB. It also keeps the division away from zero.
        EXPECT_LT(Db(across / std::max(programme, 5e-4f)), 6.0) << "programme " << Db(programme) << " dB";
        // Frames 4800 to 7199 after the change, that is 100 to 150 ms. In this stretch the new
        // tone must already be within 6 dB of its settled level.
        const std::vector<float> back(sink.left.begin() + static_cast<std::ptrdiff_t>(change + 4800),
                                      sink.left.begin() + static_cast<std::ptrdiff_t>(change + 7200));
        const std::vector<float> settled = sink.Tail(sink.left, 0.2);
        EXPECT_GT(Db(AmplitudeAt(back, 48000.0, c.tone) / AmplitudeAt(settled, 48000.0, c.tone)), -6.0);
    }
}

TEST(ReceiverChain, FineTuningShiftsTheProgrammeWithoutADipOrAClick)
{
    // Ten wheel steps 100 ms apart, four up, four down and two up again across the station, in every
    // mode at its usual step and filter. A step that only shifts what is heard is applied at once: no
    // 5 ms of the audio fall more than 3 dB under the programme's level, and none of the high-passed
    // audio stands more than 6 dB above the programme's own (or above -60 dB of full scale). In FM a
    // step that moves the discriminator's output by a fair part of the deviation still fades.
    struct Case
    {
        const char* name;
        Demodulator demodulator;
        SynthStation station;
        double detune;
        int lower, upper;
        double step;
        bool fades;
    };
    const SynthStation am = Station(StationKind::AM, -30.0f, 400.0, 0.5);
    const SynthStation nfm = Station(StationKind::NFM, -30.0f, 400.0, 3000.0);
    SynthStation wfm = Station(StationKind::WFM, -30.0f, 400.0);
    wfm.rightToneHz = 600.0;
    wfm.stereo = true;
    // Two steps either way keep each signal inside its pass band: the USB tone moves over 800 ..
    // 1200 Hz in 0 .. 1800, the CW tone over 680 .. 720 in 625 .. 775. A loss of level therefore
    // comes from the chain and not from its filter. NFM appears twice to show both sides of the
    // choice between shifting and fading.
    const Case cases[] = {
        {"USB", Demodulator::USB, Station(StationKind::USB, -30.0f, 1000.0), 0.0, 0, 1800, 100.0, false},
        {"LSB", Demodulator::LSB, Station(StationKind::LSB, -30.0f, 1000.0), 0.0, -1800, 0, 100.0, false},
        {"CW", Demodulator::CW, Station(StationKind::CW, -30.0f, 0.0), -700.0, 625, 775, 10.0, false},
        {"AM", Demodulator::AM, am, 0.0, -3000, 3000, 1000.0, false},
        {"SAM", Demodulator::SAM, am, 0.0, -3000, 3000, 1000.0, false},
        {"RAW", Demodulator::RAW, Station(StationKind::USB, -30.0f, 1000.0), 0.0, -10000, 10000, 100.0, false},
        {"NFM at 50 Hz", Demodulator::NFM, nfm, 0.0, -5000, 5000, 50.0, false},
        {"NFM at 1 kHz", Demodulator::NFM, nfm, 0.0, -5000, 5000, 1000.0, true},
        {"WFM at 500 Hz", Demodulator::WFM, wfm, 0.0, -96000, 96000, 500.0, false},
    };
    // Counted in steps from the station, the receiver starts at -2 and goes to -1, 0, 1, 2, 1, 0,
    // -1, -2, -1, 0, so it ends exactly on it.
    const int moves[] = {1, 1, 1, 1, -1, -1, -1, -1, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignalSynthesizer synth;
        synth.Configure(kDeviceRate, kGrid, {c.station}, -130.0f);
        CollectingSink sink;
        ReceiverChain chain(sink);
        ReceiverChainSettings settings =
            LevelSettings(c.demodulator, kStation + c.detune - 2.0 * c.step, c.lower, c.upper);
        settings.cwShift = 700;
        settings.wfmStereo = true;
        settings.wfmDeemphasis = 50;
        chain.Configure(settings);
        Feed(chain, synth, 1.0, kCentre);
        // The block of the first step; both peak lists use this index, as both are cut into blocks
        // of 240.
        const std::size_t first = sink.left.size() / 240;
        for (int move : moves) {
            settings.tuneFrequency += static_cast<std::int64_t>(move * c.step);
            chain.Configure(settings);
            Feed(chain, synth, 0.1, kCentre);
        }
        // Ten steps of 100 ms and these 200 ms make 240 blocks, enough for the 230 read from
        // `first` on.
        Feed(chain, synth, 0.2, kCentre);
        const std::vector<float> highPassed = HighPassPeaks(sink.left);
        std::vector<float> levels;
        for (std::size_t at = 0; at + 240 <= sink.left.size(); at += 240)
            levels.push_back(PeakOf(sink.left, at, at + 240));
        // The programme's own over the 200 ms before the first step; across: to 250 ms after the last.
        float level = 1.0f, programme = 0.0f;
        // Takes the lowest level and the loudest high-passed peak of the steady programme, so its
        // own variation within a tone's cycle does not count as a dip or a click.
        for (std::size_t b = first - 40; b < first; ++b) {
            level = std::min(level, levels[b]);
            programme = std::max(programme, highPassed[b]);
        }
        float lowest = 1.0f, across = 0.0f;
        for (std::size_t b = first; b < first + 230; ++b) {
            lowest = std::min(lowest, levels[b]);
            across = std::max(across, highPassed[b]);
        }
        EXPECT_LT(Db(across / std::max(programme, 5e-4f)), 6.0) << "programme " << Db(programme) << " dB";
        // Where a fade is expected the audio must really go down, by more than 20 dB; elsewhere it
        // may lose 3 dB at most.
        if (c.fades)
            EXPECT_LT(Db(lowest / level), -20.0);
        else
            EXPECT_GT(Db(lowest / level), -3.0) << "level " << Db(level) << " dB";
    }
}

TEST(ReceiverChain, SquelchClosesWithinFiftyMillisecondsOfTheCarriersLossAndOpensAsFastWithAFade)
{
    // Two chains on the same stream, one with the squelch: the squelch's gate is what one lets through
    // of the other. The carrier goes and comes back three times, then the receiver is tuned away onto
    // noise.
    SignalSynthesizer synth;
    synth.Configure(kDeviceRate, kGrid, {Station(StationKind::AM, -40.0f, 1000.0, 0.5)}, -120.0f);
    CollectingSink plain, gated;
    // The chains get the same samples and, but for the squelch, the same settings. Their outputs
    // therefore differ only by the gate, and gated / plain is the gate's gain at that sample.
    ReceiverChain open(plain), squelched(gated);
    ReceiverChainSettings settings = LevelSettings(Demodulator::AM, kStation, -5000, 5000);
    open.Configure(settings);
    settings.squelchEnable = true;
    settings.squelchThreshold = -60.0f;
    squelched.Configure(settings);
    std::vector<Complex> iq(16384);
    // Each block goes to both chains before the next is made, which keeps the two audio streams at
    // equal length.
    const auto feed = [&](double seconds) {
        for (std::size_t done = 0; done < static_cast<std::size_t>(seconds * kDeviceRate); done += iq.size()) {
            synth.Generate(iq.data(), iq.size());
            open.Process(iq.data(), iq.size(), kDeviceRate, kCentre);
            squelched.Process(iq.data(), iq.size(), kDeviceRate, kCentre);
        }
    };
    feed(1.0);
    // The programme's tone is 5e-3; noise stays far under a third of it.
    const auto toneEnd = [&](std::size_t from) {
        std::size_t end = from;
        for (std::size_t i = from; i < plain.left.size(); ++i)
            if (std::abs(plain.left[i]) > 1.5e-3f)
                end = i;
        return end;
    };
    // The last sample that is not exactly zero. This relies on a closed gate giving true zeros,
    // not just small values.
    const auto lastLetThrough = [&](std::size_t from) {
        std::size_t last = from;
        for (std::size_t i = from; i < gated.left.size(); ++i)
            if (gated.left[i] != 0.0f)
                last = i;
        return last;
    };
    // Frames in a millisecond at 48 kHz; dividing a frame count by it gives milliseconds.
    const double ms = 48.0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::size_t from = plain.left.size();
        // The indexes below are used for both streams, which is right only while they have the
        // same length.
        ASSERT_EQ(gated.left.size(), from);
        // Takes the carrier away but leaves the noise, which the open chain goes on delivering.
        synth.SetGains(-200.0f, 0.0f);
        feed(0.4);
        const std::size_t end = toneEnd(from);
        const std::size_t closed = lastLetThrough(from);
        // Converted to double before subtracting, because the gate may close before the tone's
        // last loud sample and an unsigned difference would wrap.
        EXPECT_LT((static_cast<double>(closed) - static_cast<double>(end)) / ms, 50.0);
        // A fade, not a step: the gate passes through the half-way mark over more than a millisecond.
        std::size_t fading = 0;
        for (std::size_t i = from; i <= closed; ++i)
            if (std::abs(plain.left[i]) > 1e-6f) {
                // Only formed where the open chain's sample is above 1e-6, since the tone crosses
                // zero and the quotient would be useless there.
                const float gate = gated.left[i] / plain.left[i];
                fading += gate > 0.1f && gate < 0.9f ? 1 : 0;
            }
        // More than 48 samples have to lie between 0.1 and 0.9; a hard switch would leave hardly
        // any.
        EXPECT_GT(static_cast<double>(fading) / ms, 1.0);

        from = plain.left.size();
        synth.SetGains(0.0f, 0.0f);
        feed(0.4);
        std::size_t start = from;
        while (start < plain.left.size() && std::abs(plain.left[start]) <= 1.5e-3f)
            ++start;
        // The first sample let through at all, found in the same way as the start of the tone in
        // the open chain.
        std::size_t opened = from;
        while (opened < gated.left.size() && gated.left[opened] == 0.0f)
            ++opened;
        std::size_t full = opened;
        // Looks for the first sample that both chains agree on within 1 %. The open chain's sample
        // must exceed 1e-3, so that a zero crossing is not taken for agreement.
        while (full < gated.left.size() &&
               !(std::abs(plain.left[full]) > 1e-3f && std::abs(gated.left[full] / plain.left[full] - 1.0f) < 0.01f))
            ++full;
        // Nothing of the noise before the station, and all of it within 50 ms.
        EXPECT_GT((static_cast<double>(opened) - static_cast<double>(start)) / ms, -2.0);
        // From the station's first loud sample to the gate fully open may take 50 ms, the same
        // limit as for closing.
        EXPECT_LT((static_cast<double>(full) - static_cast<double>(start)) / ms, 50.0);
    }

    // Tuned away onto noise: the station fades out and no noise follows it.
    const std::size_t from = plain.left.size();
    settings.tuneFrequency += 50000;
    // Configured while the squelch is still on in `settings`; the flag is cleared afterwards for
    // the open chain. The order gives both the new frequency and keeps them different in the
    // squelch alone.
    squelched.Configure(settings);
    settings.squelchEnable = false;
    open.Configure(settings);
    feed(0.5);
    EXPECT_LT((static_cast<double>(lastLetThrough(from)) - static_cast<double>(toneEnd(from))) / ms, 50.0);
    // Exactly zero over the last 0.3 s: the gate has closed on the noise and stays closed.
    EXPECT_EQ(PeakOf(gated.Tail(gated.left, 0.3)), 0.0f);
}

// Separation is measured as one tone's level on its own side against the same tone on the other
// side.
TEST(ReceiverChain, WfmStereoSeparatesTheChannelsByFiftyDecibels)
{
    // A station in closed form, 1 kHz on the left and 3 kHz on the right at full deviation, through
    // the usual 192 kHz filter, at two device rates (so two channel rates).
    for (double rate : {1'000'000.0, 2'400'000.0}) {
        SCOPED_TRACE(rate);
        SynthStation station = Station(StationKind::WFM, -30.0f, 1000.0);
        station.rightToneHz = 3000.0;
        station.stereo = true;
        SignalSynthesizer synth;
        synth.Configure(rate, 1000.0, {station}, -300.0f);
        CollectingSink sink;
        ReceiverChain chain(sink);
        ReceiverChainSettings settings = LevelSettings(Demodulator::WFM, kStation, -96000, 96000);
        settings.wfmStereo = true;
        // De-emphasis acts alike on both channels, and each ratio compares a single frequency, so
        // it cancels out of the result.
        settings.wfmDeemphasis = 50;
        chain.Configure(settings);
        Feed(chain, synth, 1.5, kCentre);
        ASSERT_TRUE(chain.PilotLocked());
        // Leaves the first half second out for the pilot loop to lock; the long tail of 1 s lets a
        // leak more than 50 dB down be told from its strong neighbour.
        const std::vector<float> left = sink.Tail(sink.left, 1.0);
        const std::vector<float> right = sink.Tail(sink.right, 1.0);
        EXPECT_GT(Db(AmplitudeAt(left, 48000.0, 1000.0) / AmplitudeAt(right, 48000.0, 1000.0)), 50.0)
            << "left to right";
        EXPECT_GT(Db(AmplitudeAt(right, 48000.0, 3000.0) / AmplitudeAt(left, 48000.0, 3000.0)), 50.0)
            << "right to left";
    }
}

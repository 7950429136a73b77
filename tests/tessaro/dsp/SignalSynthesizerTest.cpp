/*
 * Checks generated IQ by its power, its period and its keying. Each test configures a synthesizer,
 * sets gains where it needs them and generates into a buffer, so the expected figures follow from
 * the configured rate, grid and levels.
 */
#include "DspTestSupport.h"

#include "tessaro/dsp/SignalSynthesizer.h"

#include <gtest/gtest.h>

using namespace tessaro::dsp;
using namespace tessaro::dsp::testing;

TEST(SignalSynthesizer, NoiseFloorHasItsDensityAndGainsScaleIt)
{
    SignalSynthesizer synth;
    synth.Configure(1'000'000.0, 1000.0, {}, -120.0f);
    std::vector<Complex> iq(200000);
    // One synthesizer runs both passes, so the second also shows that a gain set between two calls
    // takes effect: -60 dB first, then -50 dB.
    for (const float gain : {0.0f, 10.0f}) {
        synth.SetGains(0.0f, gain);
        synth.Generate(iq.data(), iq.size());
        double power = 0.0;
        for (const Complex& v : iq)
            power += std::norm(v);
        power /= static_cast<double>(iq.size());
        // -120 dB per Hz over 1 MHz: -60 dB.
        EXPECT_NEAR(10.0 * std::log10(power), -60.0 + gain, 0.2);
    }
}

TEST(SignalSynthesizer, FrequenciesLandOnTheGridAndRepeatEachPeriod)
{
    SignalSynthesizer synth;
    SynthStation station;
    station.kind = StationKind::NFM;
    station.offsetHz = 12345.0;
    station.toneHz = 1000.0;
    synth.Configure(48000.0, 100.0, {station}, -300.0f);
    EXPECT_EQ(synth.GridHz(), 100.0);
    // Offsets go to the nearest multiple of the 100 Hz grid.
    EXPECT_EQ(synth.Rounded(12345.0), 12300.0);
    std::vector<Complex> iq(960);
    synth.Generate(iq.data(), iq.size());
    // One period of the 100 Hz grid is 480 samples at 48 kHz, so tones on the grid must repeat
    // after it. The -300 dB floor keeps noise far below the tolerance.
    for (std::size_t i = 0; i < 480; ++i)
        EXPECT_NEAR(std::abs(iq[i] - iq[i + 480]), 0.0f, 1e-5f);
}

TEST(SignalSynthesizer, KeyedCwTurnsOnAndOffAndClipsLikeAConverter)
{
    SignalSynthesizer synth;
    SynthStation station;
    station.kind = StationKind::CW;
    station.offsetHz = 1000.0;
    station.levelDb = 0.0f;
    station.wordsPerMinute = 30.0;
    synth.Configure(48000.0, 100.0, {station}, -300.0f);
    synth.SetGains(6.0f, 0.0f);
    synth.SetClipping(true);
    std::vector<Complex> iq(48000 * 3);
    synth.Generate(iq.data(), iq.size());
    std::size_t on = 0, off = 0;
    float largest = 0.0f;
    for (const Complex& v : iq) {
        const float magnitude = std::abs(v);
        on += magnitude > 1.0f;
        // Counts exact zeros, so even faint noise in the gaps would fail the test.
        off += magnitude == 0.0f;
        largest = std::max({largest, std::abs(v.real()), std::abs(v.imag())});
    }
    EXPECT_GT(on, iq.size() / 5);
    EXPECT_GT(off, iq.size() / 5);
    EXPECT_EQ(largest, 1.0f);
}

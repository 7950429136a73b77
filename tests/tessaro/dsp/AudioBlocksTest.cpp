/*
 * Runs the audio blocks one at a time on synthetic signals at 48 kHz and compares the result with
 * a figure worked out independently: a level, an analogue response, a reference filter or a
 * straight ramp. The blocks work in place and carry state from call to call, apart from the
 * routing, which writes to a separate output. So most tests feed enough audio for a block to
 * settle and measure only the end. Where a combined call exists, copies of the same filters run
 * one after the other must give the same samples.
 */
#include "DspTestSupport.h"

#include "tessaro/dsp/AudioAgc.h"
#include "tessaro/dsp/AudioRouting.h"
#include "tessaro/dsp/Biquad.h"
#include "tessaro/dsp/Deemphasis.h"
#include "tessaro/dsp/Limiter.h"
#include "tessaro/dsp/NoiseReduction.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace tessaro::dsp;
using namespace tessaro::dsp::testing;

namespace {

// A sine at 48 kHz that starts at zero phase, so two calls with the same frequency line up sample
// by sample.
std::vector<float> Sine(double frequency, double amplitude, std::size_t n)
{
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / 48000.0));
    return s;
}

// Plays a second of a 1 kHz tone and measures its last 0.2 s (9600 samples, 200 whole cycles),
// when the gain has come to rest. The AGC keeps the gain it reached, which the hold test uses.
double SettledLevel(AudioAgc& agc, double amplitude)
{
    std::vector<float> s = Sine(1000.0, amplitude, 48000);
    agc.Execute(s.data(), s.size());
    return AmplitudeAt(std::vector<float>(s.end() - 9600, s.end()), 48000.0, 1000.0);
}

} // namespace

TEST(AudioAgc, ThresholdAndMaximumGainBoundTheGain)
{
    struct Case
    {
        float threshold, maxGain;
        double input, expected;
    };
    // A maximum gain of 0 sets no cap. With a threshold of 40 dB the gain stops growing at an
    // input of 1e-2, so 1e-4 gets the gain of 1e-2 and stays 40 dB under the target. A cap of 20
    // dB is a factor of ten: 1e-4 becomes 1e-3.
    for (const Case& c : {Case{100.0f, 0.0f, 1e-3, AudioAgc::kTarget},              // brought to the target
                          Case{40.0f, 0.0f, 1e-4, 1e-4 * AudioAgc::kTarget / 1e-2}, // below the threshold: gain stops
                          Case{100.0f, 20.0f, 1e-4, 1e-3}}) {                       // capped at 20 dB
        AudioAgc agc(48000.0);
        agc.Configure(c.threshold, 10.0f, 100.0f, 0.0f, c.maxGain);
        EXPECT_NEAR(Db(SettledLevel(agc, c.input) / c.expected), 0.0, 1.0) << c.threshold << " " << c.maxGain;
    }
}

TEST(AudioAgc, HoldDelaysTheRelease)
{
    for (const auto& [hold, expectedDb] : {std::pair{0.0f, 0.0}, std::pair{800.0f, -20.0}}) {
        AudioAgc agc(48000.0);
        agc.Configure(100.0f, 5.0f, 50.0f, hold, 0.0f);
        // Called only to bring the gain to rest on the louder tone; the level it returns is not
        // needed.
        SettledLevel(agc, 0.1);
        // 20 dB quieter for 300 ms: without hold the gain has come back up, with a long hold not yet.
        std::vector<float> s = Sine(1000.0, 0.01, 14400);
        agc.Execute(s.data(), s.size());
        // The last 50 ms of the quiet stretch. A gain still held for the tone at 0.1 leaves one at
        // 0.01 20 dB under the target; a released one brings it back to 0 dB.
        const double after = AmplitudeAt(std::vector<float>(s.end() - 2400, s.end()), 48000.0, 1000.0);
        EXPECT_NEAR(Db(after / AudioAgc::kTarget), expectedDb, 1.5) << hold;
    }
}

TEST(AudioAgc, NeverLiftsTheAudioAboveFullScaleWhateverCameBefore)
{
    // Whatever the AGC has seen, a tone 30 dB under full scale that sets in at its crest leaves within
    // full scale from its first sample, and settles at the target (where the attack is the usual one).
    const auto play = [](AudioAgc& agc, std::vector<float> samples) { agc.Execute(samples.data(), samples.size()); };
    std::mt19937 random(3);
    std::normal_distribution<float> gauss(0.0f, 1e-5f);
    std::vector<float> faintNoise(48000);
    for (float& v : faintNoise)
        v = gauss(random);
    struct Case
    {
        const char* name;
        std::function<void(AudioAgc&)> before;
        // False where the attack is too slow for the level to be judged after one second; the
        // ceiling is checked all the same.
        bool settles;
    };
    const Case cases[] = {
        {"fresh", [](AudioAgc&) {}, true},
        {"after a second of silence", [&](AudioAgc& agc) { play(agc, std::vector<float>(48000, 0.0f)); }, true},
        {"after faint noise", [&](AudioAgc& agc) { play(agc, faintNoise); }, true},
        {"after a tone 40 dB weaker", [&](AudioAgc& agc) { play(agc, Sine(700.0, 3.16e-4, 48000)); }, true},
        {"reset after a loud tone",
         [&](AudioAgc& agc) {
             // Leaves the AGC with a low gain, which the reset has to clear.
             play(agc, Sine(700.0, 0.5, 48000));
             agc.Reset();
         },
         true},
        {"switched on after a while off",
         [&](AudioAgc& agc) {
             // The noise passes while the AGC is off, so this shows what it does with its gain on
             // being switched on again.
             agc.SetEnabled(false);
             play(agc, faintNoise);
             agc.SetEnabled(true);
         },
         true},
        {"with a slow attack, after faint noise",
         [&](AudioAgc& agc) {
             // Replaces the settings made in the loop below, which is why those come before the
             // history is played.
             agc.Configure(100.0f, 400.0f, 2200.0f, 0.0f, 0.0f);
             play(agc, faintNoise);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioAgc agc(48000.0);
        agc.Configure(100.0f, 10.1f, 2200.0f, 0.0f, 0.0f);
        c.before(agc);
        std::vector<float> tone(48000);
        // A cosine begins at its crest, so the very first sample has the full 0.0316 (-30 dB) and
        // leaves the AGC no rise to react to.
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = static_cast<float>(0.0316 * std::cos(2.0 * M_PI * 1000.0 * static_cast<double>(i) / 48000.0));
        agc.Execute(tone.data(), tone.size());
        float peak = 0.0f;
        for (float v : tone)
            peak = std::max(peak, std::abs(v));
        // The peak is taken over the whole tone, its first sample included; the small factor
        // leaves room for rounding.
        EXPECT_LE(peak, AudioAgc::kCeiling * 1.0001f);
        if (c.settles) {
            const std::vector<float> tail(tone.end() - 9600, tone.end());
            EXPECT_NEAR(Db(AmplitudeAt(tail, 48000.0, 1000.0) / AudioAgc::kTarget), 0.0, 1.0);
        }
    }
}

TEST(Deemphasis, FollowsTheAnalogueFilterUpTo15Kilohertz)
{
    for (double microseconds : {50.0, 75.0})
        for (double frequency : {100.0, 1000.0, 3000.0, 6000.0, 10000.0, 13000.0, 15000.0}) {
            Deemphasis deemphasis(48000.0, microseconds * 1e-6);
            std::vector<float> s = Sine(frequency, 0.5, 24000);
            deemphasis.Execute(s.data(), s.size());
            const double measured = AmplitudeAt(std::vector<float>(s.end() - 9600, s.end()), 48000.0, frequency);
            // The response of a single RC section. At 50 us and 3183 Hz the product is 1, which
            // gives 0.5 / 1.414 = 0.354, or 3 dB down.
            const double analogue = 0.5 / std::hypot(1.0, 2.0 * M_PI * frequency * microseconds * 1e-6);
            EXPECT_NEAR(Db(measured / analogue), 0.0, 0.1) << microseconds << " us at " << frequency << " Hz";
        }
    // None: passes all.
    Deemphasis none(48000.0, 0.0);
    std::vector<float> s = Sine(15000.0, 0.5, 4800);
    const std::vector<float> before = s;
    none.Execute(s.data(), s.size());
    // Compared for equality: with a time constant of 0 the samples must come out unchanged, not
    // just close.
    EXPECT_EQ(s, before);
}

TEST(Deemphasis, TwoChannelsAtOnceAsOneAfterTheOther)
{
    // Different time constants on the two sides (and none on one), over blocks that carry the state on.
    for (double otherMicroseconds : {50.0, 0.0}) {
        Deemphasis left(48000.0, 75e-6), right(48000.0, otherMicroseconds * 1e-6);
        // Copied before any audio has passed, so both pairs start from the same state.
        Deemphasis leftAlone = left, rightAlone = right;
        std::vector<float> l = Sine(3000.0, 0.5, 4800), r = Sine(11000.0, 0.3, 4800);
        std::vector<float> lAlone = l, rAlone = r;
        // The 4800 samples go in four blocks of 1000 and one of 800; a state lost between blocks
        // would show at the start of the next.
        for (std::size_t at = 0; at < l.size(); at += 1000) {
            const std::size_t n = std::min<std::size_t>(1000, l.size() - at);
            // One call filters both sides and moves on the state of both filters, the one passed
            // in as well.
            left.Execute(&l[at], right, &r[at], n);
            leftAlone.Execute(&lAlone[at], n);
            rightAlone.Execute(&rAlone[at], n);
        }
        for (std::size_t i = 0; i < l.size(); ++i) {
            ASSERT_NEAR(l[i], lAlone[i], 1e-6f) << otherMicroseconds << " us, sample " << i;
            ASSERT_NEAR(r[i], rAlone[i], 1e-6f) << otherMicroseconds << " us, sample " << i;
        }
    }
}

TEST(Biquad, LowCutAddsNoNoiseOfItsOwn)
{
    // A 30 Hz low cut over noise against the same Butterworth section in long double: its poles lie
    // close to 1, where a state rounded to single precision comes out as noise round the cut-off.
    const std::size_t n = 96000;
    std::mt19937 random(5);
    std::normal_distribution<float> gauss(0.0f, 0.3f);
    std::vector<float> s(n);
    for (float& x : s)
        x = gauss(random);
    const std::vector<float> input = s;
    Biquad lowCut = Biquad::HighPass(48000.0, 30.0);
    lowCut.Execute(s.data(), n);
    const long double w = 2.0L * M_PI * 30.0L / 48000.0L;
    // The quality factor is the square root of 0.5, which makes the section a Butterworth one.
    const long double alpha = std::sin(w) / (2.0L * std::sqrt(0.5L)), cosw = std::cos(w), a0 = 1.0L + alpha;
    // All coefficients are divided by a0. The third feed-forward one equals b0 in a high pass, so
    // b0 also stands in the line for z2.
    const long double b0 = (1.0L + cosw) / 2.0L / a0, b1 = -(1.0L + cosw) / a0, a1 = -2.0L * cosw / a0,
                      a2 = (1.0L - alpha) / a0;
    long double z1 = 0.0L, z2 = 0.0L, error = 0.0L, power = 0.0L;
    for (std::size_t i = 0; i < n; ++i) {
        const long double x = input[i];
        const long double y = b0 * x + z1;
        // Uses z2 from the sample before, so it has to come before the line that replaces z2.
        z1 = b1 * x - a1 * y + z2;
        z2 = b0 * x - a2 * y;
        error += (s[i] - y) * (s[i] - y);
        power += y * y;
    }
    // The error may hold at most 1e-13 of the output's power.
    EXPECT_LT(10.0 * std::log10(static_cast<double>(error / power)), -130.0);
}

TEST(Deemphasis, AfterALowCutInOnePassAsOneAfterTheOther)
{
    // With and without de-emphasis, over blocks that carry both states on.
    for (double microseconds : {50.0, 0.0}) {
        Biquad lowCut = Biquad::HighPass(48000.0, 30.0), lowCutAlone = lowCut;
        Deemphasis deemphasis(48000.0, microseconds * 1e-6), deemphasisAlone = deemphasis;
        // 40 Hz lies close to the low cut and 9 kHz where de-emphasis bites, so each filter has a
        // part of the signal to change.
        std::vector<float> s = Sine(40.0, 0.5, 4800), alone;
        const std::vector<float> high = Sine(9000.0, 0.3, 4800);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] += high[i];
        // Copied only now, with both tones in it, so the two ways start from equal samples.
        alone = s;
        for (std::size_t at = 0; at < s.size(); at += 1000) {
            const std::size_t n = std::min<std::size_t>(1000, s.size() - at);
            // The low cut runs the de-emphasis along in the same pass; the two calls below do it
            // in that order.
            lowCut.Execute(&s[at], n, deemphasis);
            lowCutAlone.Execute(&alone[at], n);
            deemphasisAlone.Execute(&alone[at], n);
        }
        for (std::size_t i = 0; i < s.size(); ++i)
            ASSERT_NEAR(s[i], alone[i], 1e-6f) << microseconds << " us, sample " << i;
    }
}

TEST(Limiter, KeepsPeaksBelowFullScale)
{
    Limiter limiter(48000.0);
    // Three times full scale, so the limiter has to bring the peaks down by nearly 10 dB.
    std::vector<float> s = Sine(440.0, 3.0, 4800);
    std::vector<float> stereo(2 * s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        stereo[2 * i] = stereo[2 * i + 1] = s[i];
    // The length is in frames, not floats: 4800 frames of two channels are the 9600 floats of
    // stereo.
    limiter.Execute(stereo.data(), s.size(), 2);
    for (float v : stereo)
        EXPECT_LE(std::abs(v), 1.0f);
    // Quiet audio passes untouched.
    Limiter quiet(48000.0);
    std::vector<float> small = {0.1f, -0.2f, 0.3f, 0.0f};
    quiet.Execute(small.data(), 2, 2);
    // A fresh limiter is used, so no gain reduction from the loud tone is left, and the samples
    // must be equal, not just close.
    EXPECT_EQ(small, (std::vector<float>{0.1f, -0.2f, 0.3f, 0.0f}));
}

TEST(NoiseReduction, LowersTheNoiseAndKeepsTheSignal)
{
    // Tone bursts (a quarter of a second on, a quarter off) in white noise.
    std::mt19937 generator(5);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    const std::size_t n = 4 * 48000;
    const std::size_t burst = 12000;
    std::vector<float> tone = Sine(1000.0, 0.3, n);
    std::vector<float> noisy(n);
    // Even stretches of 12,000 samples hold tone and noise, odd ones noise alone.
    for (std::size_t i = 0; i < n; ++i)
        noisy[i] = ((i / burst) % 2 == 0 ? tone[i] : 0.0f) + noise(generator);
    NoiseReduction reduction;
    std::vector<float> out = noisy;
    for (std::size_t at = 0; at < n; at += 1000)
        reduction.Execute(&out[at], std::min<std::size_t>(1000, n - at));
    // The output lags by one transform (512 samples): the last burst, and the pause before it.
    const std::size_t on = n - 2 * burst + 512 + 2000, off = n - 3 * burst + 512 + 2000;
    // Starts at 170,512: the last burst begins at 168,000, then come the 512 of lag and 2000 for
    // the reduction to adapt. The 8000 samples end before the burst does at 180,000.
    const std::vector<float> burstOut(out.begin() + static_cast<std::ptrdiff_t>(on),
                                      out.begin() + static_cast<std::ptrdiff_t>(on + 8000));
    // Taken 512 samples earlier than the output it is compared with, so both hold the same piece
    // of the pause.
    const std::vector<float> pauseIn(noisy.begin() + static_cast<std::ptrdiff_t>(off - 512),
                                     noisy.begin() + static_cast<std::ptrdiff_t>(off - 512 + 8000));
    const std::vector<float> pauseOut(out.begin() + static_cast<std::ptrdiff_t>(off),
                                      out.begin() + static_cast<std::ptrdiff_t>(off + 8000));
    // The tone must keep its level within 1.5 dB, so noise cannot be lowered simply by turning
    // everything down.
    EXPECT_NEAR(Db(AmplitudeAt(burstOut, 48000.0, 1000.0) / 0.3), 0.0, 1.5);
    EXPECT_LT(Db(Rms(pauseOut) / Rms(pauseIn)), -10.0);
}

TEST(AudioRouting, MuteAndVolumeRampOverFiveMilliseconds)
{
    AudioRouting routing;
    routing.SetVolume(100);
    const std::vector<float> level(480, 0.8f);
    std::vector<float> out(2 * 480);
    // Before the first frame a setting applies at once.
    routing.Execute(level.data(), nullptr, 480, out.data());
    // The first output sample is already at full level, with no ramp up from silence.
    EXPECT_EQ(out[0], 0.8f);
    struct Case
    {
        const char* what;
        std::function<void()> change;
        float to;
    };
    for (const Case& c :
         {Case{"mute", [&] { routing.SetMute(true); }, 0.0f}, Case{"unmute", [&] { routing.SetMute(false); }, 0.8f},
          Case{"volume 25", [&] { routing.SetVolume(25); }, 0.2f},
          Case{"volume 100", [&] { routing.SetVolume(100); }, 0.8f}}) {
        // The left sample of the last frame, so each ramp starts from the level the previous
        // change ended on. The cases therefore depend on their order.
        const float from = out[2 * 479];
        c.change();
        // Only one channel is given; the check below expects it on both sides of the output.
        routing.Execute(level.data(), nullptr, 480, out.data());
        // A straight line over 240 frames, then the new level; both channels alike.
        const float step = (c.to - from) / 240.0f;
        for (std::size_t f = 0; f < 480; ++f) {
            // Frame 0 has already moved one step and frame 239 is at the new level. Muting from
            // 0.8 goes down by 0.00333 a frame and passes 0.4 at frame 119.
            const float expected = f < 239 ? from + step * static_cast<float>(f + 1) : c.to;
            ASSERT_NEAR(out[2 * f], expected, 1e-4f) << c.what << " at " << f;
            ASSERT_EQ(out[2 * f + 1], out[2 * f]) << c.what;
        }
    }
}

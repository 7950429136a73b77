/*
 * Feeds synthetic tones through the stages that pick one channel out of a wide band and measures
 * what comes out: tuning with decimation, band selection, notching, resampling and impulse
 * blanking. Gain is read by correlating the output with the frequency it should hold; for complex
 * signals only the second half counts, so the start-up of the filters stays out of the result. The
 * block-length tests run one input through two decimators and compare sample by sample, which
 * shows whether history is carried over between calls. Where one filter object serves several
 * tones, Reset separates them.
 */
#include "DspTestSupport.h"

#include "tessaro/dsp/ChannelDecimator.h"
#include "tessaro/dsp/NoiseBlanker.h"
#include "tessaro/dsp/NotchFilter.h"
#include "tessaro/dsp/Resampler.h"
#include "tessaro/dsp/SelectionFilter.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace tessaro::dsp;
using namespace tessaro::dsp::testing;

namespace {

std::vector<Complex> ComplexTone(double frequency, double rate, std::size_t n, float amplitude = 1.0f)
{
    std::vector<Complex> tone(n);
    for (std::size_t i = 0; i < n; ++i)
        tone[i] = std::polar(amplitude, static_cast<float>(std::fmod(
                                            2.0 * M_PI * frequency * static_cast<double>(i) / rate, 2.0 * M_PI)));
    return tone;
}

// Amplitude of a complex component at `frequency`, over the second half of the signal.
double ComplexAmplitudeAt(const std::vector<Complex>& signal, std::size_t n, double rate, double frequency)
{
    std::complex<double> sum = 0.0;
    double weight = 0.0;
    // `n` is the number of valid samples, which may be less than the size of `signal`. It must be
    // at least 3: the window's first weight is zero, so a shorter run would leave nothing to
    // divide by.
    const std::size_t from = n / 2;
    for (std::size_t i = from; i < n; ++i) {
        // A Hann window keeps the leakage of other strong components away from the frequency being
        // measured.
        const double w =
            0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i - from) / static_cast<double>(n - from));
        // Counting the phase from `i` rather than from the start of the window only turns the sum
        // as a whole, which the magnitude below ignores.
        sum += std::complex<double>(signal[i]) * w *
               std::polar(1.0, -2.0 * M_PI * frequency * static_cast<double>(i) / rate);
        weight += w;
    }
    // Dividing by the summed weights makes a steady tone of amplitude 1 read as 1, whatever the
    // length.
    return std::abs(sum) / weight;
}

// Gain for a unit tone at `toneAt` with the decimator tuned to `offset`, both in Hz on the input's
// scale. As the tone goes in with amplitude 1, the amplitude found at the output is the gain
// itself.
double DecimatedGain(double inputRate, double minimum, double offset, double toneAt)
{
    ChannelDecimator decimator(inputRate, minimum);
    decimator.SetOffset(offset);
    const std::size_t n = static_cast<std::size_t>(inputRate * 0.05);
    const std::vector<Complex> in = ComplexTone(toneAt, inputRate, n);
    // Several calls fill this one buffer, so it has room to spare beyond the bound for a single
    // call of `n` samples.
    std::vector<Complex> out(decimator.MaxOutput(n) + 8192);
    // Odd block lengths on purpose: the carried samples must join up.
    std::size_t written = 0;
    for (std::size_t at = 0; at < n;) {
        const std::size_t take = std::min<std::size_t>(n - at, 12345);
        written += decimator.Execute(&in[at], take, &out[written]);
        at += take;
    }
    // The count may miss the exact ratio by a sample or two, because what is left over at the end
    // of the run has not yet made an output.
    EXPECT_NEAR(static_cast<double>(written), n * decimator.OutputRate() / inputRate, 2.0);
    // A tone too far out for the output rate is still found: at whole sample instants, a frequency
    // and the one it folds onto are the same sequence. With the tone one output rate above the
    // offset, this measures what landed at 0 Hz.
    return ComplexAmplitudeAt(out, written, decimator.OutputRate(), toneAt - offset);
}

} // namespace

TEST(ChannelDecimator, PassesTheChannelAndRejectsWhatWouldFoldOntoIt)
{
    struct Case
    {
        double inputRate, minimum, offset;
    };
    for (const Case& c : {Case{2'400'000.0, 240000.0, 310000.0}, Case{10'000'000.0, 48000.0, -3'217'000.0},
                          Case{1'000'000.0, 48000.0, 0.0}}) {
        // Made only to learn the output rate, from which the test tones are placed.
        ChannelDecimator probe(c.inputRate, c.minimum);
        const double out = probe.OutputRate();
        EXPECT_GE(out, c.minimum);
        // Together with the line above, this puts the output rate from the minimum up to, but not
        // including, twice the minimum: one more halving would go too low. For 10 MHz and 48000
        // that is 10 MHz / 128 = 78125, whose half is 39062.5.
        EXPECT_LT(out / 2.0, c.minimum);
        // Inside the inner 80 % of the channel: unity gain.
        for (double within : {0.0, 0.25 * out, -0.38 * out})
            EXPECT_NEAR(Db(DecimatedGain(c.inputRate, c.minimum, c.offset, c.offset + within)), 0.0, 0.05)
                << c.inputRate << " " << within;
        // Whatever would alias into that band is at least 78 dB down.
        for (double alias : {out, -out, 2.0 * out + 0.3 * out, 0.62 * out, -0.61 * out}) {
            // A tone must lie below half the input rate to exist at the input at all. The chosen
            // distances fold back into the part that has to stay clean: 0.62 of the output rate
            // lands at -0.38, the edge of the unity-gain range above, and 2.3 lands at 0.3.
            if (std::abs(c.offset + alias) < c.inputRate / 2.0) {
                EXPECT_LT(Db(DecimatedGain(c.inputRate, c.minimum, c.offset, c.offset + alias)), -78.0)
                    << c.inputRate << " " << alias;
            }
        }
    }
}

TEST(ChannelDecimator, GivesTheSameSamplesWhateverTheBlockLengths)
{
    // Blocks shorter than 2^stages, odd ones, and one longer than the decimator works on at a time.
    const std::size_t n = 200000;
    std::vector<Complex> in = ComplexTone(1'234'567.0, 10'000'000.0, n, 0.5f);
    for (std::size_t i = 0; i < n; ++i)
        in[i] += Complex(0.1f * std::sin(0.37f * static_cast<float>(i)), 0.0f);
    // Runs the whole input through a fresh decimator, going round `lengths` until the input is
    // used up; the last block is cut to what remains.
    auto run = [&](const std::vector<std::size_t>& lengths) {
        ChannelDecimator decimator(10'000'000.0, 48000.0);
        decimator.SetOffset(1'200'000.0);
        std::vector<Complex> out(n);
        std::size_t written = 0;
        for (std::size_t at = 0, k = 0; at < n; ++k) {
            const std::size_t take = std::min(n - at, lengths[k % lengths.size()]);
            const std::size_t made = decimator.Execute(&in[at], take, &out[written]);
            // Callers size their buffers by MaxOutput, so the bound has to hold for each single
            // call, whatever was carried over from earlier ones.
            EXPECT_LE(made, decimator.MaxOutput(take));
            written += made;
            at += take;
        }
        out.resize(written);
        return out;
    };
    const std::vector<Complex> whole = run({n});
    // The factor here is 128, so 127, 128 and 129 fall just below, on and just above one output's
    // worth of input.
    const std::vector<Complex> pieces = run({1, 3, 127, 128, 129, 5000, 20000, 1});
    // 200000 / 128 is 1562.5, and the half output still waiting at the end is not delivered: 1562
    // samples.
    ASSERT_EQ(whole.size(), n / 128);
    ASSERT_EQ(pieces.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i)
        ASSERT_LT(std::abs(whole[i] - pieces[i]), 1e-4f) << i;
}

TEST(ChannelDecimator, GivesTheSameSamplesFromBlocksSplitOnceForAll)
{
    // A device's blocks split once and handed to decimators of two depths, one of them reset and one
    // with its wideband blanker's own copy (no split) half way; odd blocks break the pairs on purpose.
    const std::size_t n = 300000;
    std::vector<Complex> in = ComplexTone(-2'345'678.0, 10'000'000.0, n, 0.5f);
    for (std::size_t i = 0; i < n; ++i)
        in[i] +=
            Complex(0.1f * std::sin(0.37f * static_cast<float>(i)), 0.05f * std::cos(0.11f * static_cast<float>(i)));
    // The counter `k` runs on past the end of this list, so the reset at 5 and the block without a
    // split at 7 each happen once per depth.
    const std::vector<std::size_t> lengths = {16384, 16384, 16383, 16384, 4097, 1, 16384, 32768, 777, 16384};
    for (double minimum : {240000.0, 48000.0}) {
        ChannelDecimator plain(10'000'000.0, minimum), split(10'000'000.0, minimum);
        plain.SetOffset(-2'300'000.0);
        split.SetOffset(-2'300'000.0);
        EvenOddSplit device;
        std::vector<Complex> a(n), b(n);
        std::size_t madeA = 0, madeB = 0;
        for (std::size_t at = 0, k = 0; at < n; ++k) {
            const std::size_t take = std::min(n - at, lengths[k % lengths.size()]);
            // Both are reset at the same input sample, while the splitter runs on undisturbed.
            if (k == 5) {
                plain.Reset();
                split.Reset();
            }
            // The splitter is given each block, also the one whose split is not passed on, so its
            // own stream has no gap. The result is used before the next call.
            const EvenOddBlock& block = device.Execute(&in[at], take);
            madeA += plain.Execute(&in[at], take, &a[madeA]);
            // With a null split the decimator works from the samples alone and must carry on from
            // the history that the split blocks left.
            madeB += split.Execute(&in[at], take, &b[madeB], k == 7 ? nullptr : &block);
            at += take;
        }
        ASSERT_EQ(madeA, madeB);
        for (std::size_t i = 0; i < madeA; ++i)
            ASSERT_LT(std::abs(a[i] - b[i]), 1e-6f) << minimum << " " << i;
    }
}

TEST(ChannelDecimator, KeepsThePhaseAcrossAChangeOfOffset)
{
    // A tone inside the channel at every offset, retuned every 20000 samples, also to an offset that
    // needs no mixing at the channel rate: from one output to the next the phase turns by the tone's
    // frequency at the old offset or at the new, never by a jump besides.
    const double tone = 10000.0;
    const std::vector<double> offsets = {9000.0, 0.0, 10000.0, 0.0, 9500.0, 8000.0};
    // 60000 already lies between 48000 and twice that, so this rate covers the case without any
    // halving; 1 MHz comes down to 62500.
    for (double rate : {1'000'000.0, 60000.0}) {
        SCOPED_TRACE(rate);
        ChannelDecimator decimator(rate, 48000.0);
        const double out = decimator.OutputRate();
        const std::size_t block = 20000;
        const std::vector<Complex> in = ComplexTone(tone, rate, block * offsets.size(), 0.5f);
        std::vector<Complex> y(decimator.MaxOutput(in.size()) + 8 * offsets.size());
        std::size_t written = 0;
        for (std::size_t k = 0; k < offsets.size(); ++k) {
            // The offset changes between blocks without a Reset, so filter history and mixer phase
            // have to survive the retuning.
            decimator.SetOffset(offsets[k]);
            written += decimator.Execute(&in[k * block], block, &y[written]);
        }
        // The turn per output sample expected at each offset, wrapped to one turn: at 62500,
        // offset 9000 leaves 1000 Hz, or about 0.1005 radians.
        std::vector<double> turns;
        for (double offset : offsets)
            turns.push_back(std::arg(std::polar(1.0, 2.0 * M_PI * (tone - offset) / out)));
        // The first 200 outputs are skipped as start-up.
        for (std::size_t n = 200; n < written; ++n) {
            // Multiplying by the conjugate of the previous sample leaves the phase step between
            // the two as the angle.
            const double turn = std::arg(std::complex<double>(y[n] * std::conj(y[n - 1])));
            double nearest = M_PI;
            // The difference goes through polar and arg so that angles on either side of half a
            // turn count as close.
            for (double expected : turns)
                nearest = std::min(nearest, std::abs(std::arg(std::polar(1.0, turn - expected))));
            ASSERT_LT(nearest, 1e-3) << n;
        }
    }
}

// The filter is one-sided: 1500 Hz passes while -1500 Hz must be rejected, which a filter with
// real taps could not do.
TEST(SelectionFilter, PassesBetweenItsEdgesOnly)
{
    const double rate = 62500.0;
    SelectionFilter filter(rate, 1025);
    filter.SetEdges(300.0, 2700.0);
    for (const auto& [frequency, pass] : {std::pair{1500.0, true}, std::pair{600.0, true}, std::pair{-1500.0, false},
                                          std::pair{4000.0, false}, std::pair{-200.0, false}}) {
        // Clears the previous tone's history. The edges are set once before the loop, so they must
        // outlast the Reset.
        filter.Reset();
        const std::size_t n = 32768;
        const std::vector<Complex> in = ComplexTone(frequency, rate, n);
        std::vector<Complex> out(n + filter.BlockSize());
        const std::size_t written = filter.Execute(in.data(), n, out.data());
        const double gain = Db(ComplexAmplitudeAt(out, written, rate, frequency));
        if (pass)
            EXPECT_NEAR(gain, 0.0, 0.1) << frequency;
        else
            EXPECT_LT(gain, -70.0) << frequency;
    }
}

TEST(NotchFilter, RemovesItsFrequencyOnly)
{
    const double rate = 62500.0;
    NotchFilter notch(rate);
    // The first argument is the key by which Remove finds this notch again below.
    notch.Set(3, 1000.0, 100.0);
    // The limit has two readings, told apart by its sign: a negative one is the most gain allowed,
    // a positive one the allowed distance from 0 dB.
    for (const auto& [frequency, maximumDb] :
         {std::pair{1000.0, -40.0}, std::pair{1500.0, 0.5}, std::pair{-1000.0, 0.5}}) {
        notch.Reset();
        std::vector<Complex> signal = ComplexTone(frequency, rate, 32768);
        // Input and output are the same buffer, so working in place is covered as well.
        notch.Execute(signal.data(), signal.data(), signal.size());
        const double gain = Db(ComplexAmplitudeAt(signal, signal.size(), rate, frequency));
        if (maximumDb < 0)
            EXPECT_LT(gain, maximumDb) << frequency;
        else
            EXPECT_NEAR(gain, 0.0, maximumDb) << frequency;
    }
    notch.Remove(3);
    EXPECT_TRUE(notch.Empty());
}

TEST(Resampler, KeepsToneAndRate)
{
    // The last rate, 48144, is barely above the output rate, so the ratio is close to one without
    // being one.
    for (double inputRate : {62500.0, 250000.0, 48000.0 * 1.003}) {
        auto bank = std::make_shared<const ResamplerBank>(inputRate, 15000.0, 19000.0);
        Resampler resampler(bank, inputRate, 48000.0);
        // One second of input, which is why about 48000 samples are expected out at each rate.
        const std::size_t n = static_cast<std::size_t>(inputRate);
        std::vector<float> in(n);
        for (std::size_t i = 0; i < n; ++i)
            in[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1234.0 * static_cast<double>(i) / inputRate));
        std::vector<float> out;
        std::vector<float> block(resampler.MaxOutput(4000));
        for (std::size_t at = 0; at < n; at += 4000) {
            const std::size_t take = std::min<std::size_t>(4000, n - at);
            const std::size_t made = resampler.Execute(&in[at], take, block.data());
            out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(made));
        }
        EXPECT_NEAR(static_cast<double>(out.size()), 48000.0, 2.0) << inputRate;
        // The last half second, clear of the start-up. DominantTone then searches in steps of
        // about 0.37 Hz, fine enough for the 0.5 Hz tolerance below.
        const std::vector<float> tail(out.end() - 24000, out.end());
        const auto tone = DominantTone(tail, 48000.0);
        EXPECT_NEAR(tone.frequency, 1234.0, 0.5);
        EXPECT_NEAR(Db(tone.amplitude / 0.5), 0.0, 0.1);
    }
}

// Equal arguments give the same object while someone holds it; a difference in the third argument
// alone gives another.
TEST(Resampler, SharedBanksAreOnePerDesignWhileHeld)
{
    auto first = ResamplerBank::Shared(78125.0, 15000.0, 16500.0, 75.0, 384);
    auto same = ResamplerBank::Shared(78125.0, 15000.0, 16500.0, 75.0, 384);
    auto other = ResamplerBank::Shared(78125.0, 15000.0, 18500.0, 75.0, 384);
    EXPECT_EQ(first.get(), same.get());
    EXPECT_NE(first.get(), other.get());
    // The same taps as a bank of its own.
    const ResamplerBank own(78125.0, 15000.0, 18500.0, 75.0, 384);
    // The strides must agree first, as the comparison below walks the whole table of all phases as
    // one contiguous run.
    ASSERT_EQ(other->Stride(), own.Stride());
    EXPECT_TRUE(std::equal(other->Phase(0), other->Phase(0) + own.Stride() * own.Phases(), own.Phase(0)));
    // Once nothing holds it, the next asker gets a new one that works the same.
    const std::weak_ptr<const ResamplerBank> released = other;
    // `released` does not own the bank, so its expiry shows that the sharing itself keeps no bank
    // alive.
    other.reset();
    EXPECT_TRUE(released.expired());
    other = ResamplerBank::Shared(78125.0, 15000.0, 18500.0, 75.0, 384);
    EXPECT_EQ(other->Taps(), own.Taps());
}

TEST(NoiseBlanker, BlanksImpulsesAndLeavesASteadySignal)
{
    const double rate = 62500.0;
    NoiseBlanker blanker(rate);
    blanker.SetThreshold(190);
    // A quiet tone with three impulses 80 times its amplitude, at samples 5000, 10000 and 15000.
    std::vector<Complex> signal = ComplexTone(1000.0, rate, 20000, 0.01f);
    for (std::size_t at = 5000; at < 20000; at += 5000)
        signal[at] = Complex(0.8f, 0.0f);
    std::vector<Complex> out(signal.size());
    const std::size_t blanked = blanker.Execute(signal.data(), out.data(), signal.size());
    EXPECT_GT(blanked, 0u);
    // Fewer than 100 samples lost over three impulses: blanking must end soon after each one.
    EXPECT_LT(blanked, 100u);
    float largest = 0.0f;
    for (const Complex& v : out)
        largest = std::max(largest, std::abs(v));
    // The limit is 10 % above the tone, so no part of an impulse may get through.
    EXPECT_LT(largest, 0.011f);

    // A lasting rise of the level is followed, not blanked for good.
    std::vector<Complex> louder = ComplexTone(1000.0, rate, 20000, 0.2f);
    // The same blanker goes on with the level it learned from the quiet signal, now facing one 20
    // times stronger. After 20000 samples, 0.32 s, the output must be back at full level.
    blanker.Execute(louder.data(), out.data(), louder.size());
    EXPECT_NEAR(std::abs(out.back()), 0.2f, 0.01f);
}

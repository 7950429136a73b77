/*
 * Measuring tools and a recording sink shared by the DSP tests. Feed drives a receiver chain with
 * synthesised samples, CollectingSink stores or counts what the chain reports, and the tone and
 * level functions turn recorded audio into numbers to check. DominantTone finds a rough peak with
 * an FFT and leaves the exact reading to AmplitudeAt.
 */
#pragma once

#include "tessaro/dsp/Fft.h"
#include "tessaro/dsp/IReceiverChainSink.h"
#include "tessaro/dsp/ReceiverChain.h"
#include "tessaro/dsp/SignalSynthesizer.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace tessaro::dsp::testing {

// The strongest tone of a real signal: its frequency (interpolated between bins) and amplitude.
struct Tone
{
    double frequency = 0.0;
    double amplitude = 0.0;
};

// Amplitude of the component at `frequency` (a windowed correlation, exact for a steady tone).
inline double AmplitudeAt(const std::vector<float>& signal, double sampleRate, double frequency)
{
    std::complex<double> sum = 0.0;
    double weight = 0.0;
    const std::size_t n = signal.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The half-sample shift makes the window symmetrical and gives no sample a weight of zero,
        // so even a single sample can be measured. An empty signal gives 0 / 0, which is NaN.
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * (static_cast<double>(i) + 0.5) / static_cast<double>(n));
        sum += static_cast<double>(signal[i]) * w *
               std::polar(1.0, -2.0 * M_PI * frequency * static_cast<double>(i) / sampleRate);
        weight += w;
    }
    // A real tone splits evenly between its positive and negative frequency and the correlation
    // sees one of them, hence the factor 2.
    return 2.0 * std::abs(sum) / weight;
}

// The strongest component between 50 Hz and 20 kHz: found in a spectrum, then refined by correlation.
inline Tone DominantTone(const std::vector<float>& signal, double sampleRate)
{
    // The largest power of two that fits the signal, but at least 1024: 24000 samples give 16384.
    std::size_t size = 1024;
    while (size * 2 <= signal.size())
        size *= 2;
    RealFft fft(size);
    // The spectrum is taken from the end of the signal, where a chain has settled: 24000 samples
    // start at 7616. A signal shorter than 1024 starts at 0 and is padded with zeros below.
    const std::size_t offset = signal.size() - std::min(signal.size(), size);
    for (std::size_t i = 0; i < size; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(size));
        fft.Input()[i] = i + offset < signal.size() ? static_cast<float>(signal[i + offset] * w) : 0.0f;
    }
    fft.Execute();
    const double binHz = sampleRate / static_cast<double>(size);
    std::size_t peak = 1;
    // The second limit keeps the search within the spectrum when half the sample rate is below 20
    // kHz.
    for (std::size_t k = static_cast<std::size_t>(50.0 / binHz);
         k <= static_cast<std::size_t>(20000.0 / binHz) && k <= size / 2; ++k)
        if (std::norm(fft.Output()[k]) > std::norm(fft.Output()[peak]))
            peak = k;
    Tone best{static_cast<double>(peak) * binHz, 0.0};
    const double centre = best.frequency;
    // Tries two bins either side of the peak in eighths of a bin, over the whole signal rather
    // than the FFT's part. At 48000 Hz and size 16384 a bin is 2.93 Hz and a step 0.37 Hz.
    for (double f = centre - 2.0 * binHz; f <= centre + 2.0 * binHz; f += binHz / 8.0) {
        const double a = AmplitudeAt(signal, sampleRate, f);
        if (a > best.amplitude)
            best = {f, a};
    }
    return best;
}

// For amplitude ratios, not powers. The floor turns silence into -240 dB instead of minus
// infinity, so comparisons still work.
inline double Db(double ratio)
{
    return 20.0 * std::log10(std::max(ratio, 1e-12));
}

inline double Rms(const std::vector<float>& signal)
{
    double sum = 0.0;
    for (float v : signal)
        sum += static_cast<double>(v) * v;
    return signal.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(signal.size()));
}

// Collects what a chain delivers.
class CollectingSink : public IReceiverChainSink
{
public:
    // Frames come as left and right in turn, so `interleaved` holds twice `frames` values.
    void OnAudio(const float* interleaved, std::size_t frames, bool squelchMuted) override
    {
        for (std::size_t f = 0; f < frames; ++f) {
            left.push_back(interleaved[2 * f]);
            right.push_back(interleaved[2 * f + 1]);
        }
        lastSquelchMuted = squelchMuted;
        ++audioBlocks;
    }
    void OnPowerMeasurement(float smeterValue, float powerDbm, float snrDb) override
    {
        lastSMeter = smeterValue;
        lastPowerDbm = powerDbm;
        lastSnr = snrDb;
        // The counts let a test tell a report of zero from no report at all.
        ++powerReports;
    }
    void OnOverload(bool overload) override
    {
        lastOverload = overload;
        // Stays set once an overload was seen, so a short one is not lost when a later report
        // clears the last value.
        anyOverload = anyOverload || overload;
    }
    void OnWfmStereo(bool locked) override
    {
        lastPilot = locked;
        anyPilot = anyPilot || locked;
        ++pilotReports;
    }
    void OnSamOffset(float offset) override
    {
        lastSamOffset = offset;
        ++samReports;
    }
    // For this stream only the amount and the latest rate are kept; the samples themselves are
    // dropped.
    void OnAuxSamples(const Complex*, std::size_t n, double rate) override
    {
        auxSamples += n;
        auxRate = rate;
    }
    void OnAudioSpectrumSamples(const float*, std::size_t n, double) override { audioSpectrumSamples += n; }
    void OnMpxSamples(const float*, std::size_t n, double rate) override
    {
        mpxSamples += n;
        mpxRate = rate;
    }

    // The audio of the last `seconds`.
    std::vector<float> Tail(const std::vector<float>& channel, double seconds) const
    {
        // Assumes audio at 48000 frames per second, so 0.5 s is 24000 samples; a shorter channel
        // is returned whole.
        const std::size_t count = std::min(channel.size(), static_cast<std::size_t>(seconds * 48000.0));
        return std::vector<float>(channel.end() - static_cast<std::ptrdiff_t>(count), channel.end());
    }
    // Drops only the recorded audio, for instance to skip a settling phase; the counts and the
    // last and sticky values stay.
    void ClearAudio()
    {
        left.clear();
        right.clear();
    }

    std::vector<float> left, right;
    bool lastSquelchMuted = false;
    std::size_t audioBlocks = 0;
    float lastSMeter = 0, lastPowerDbm = 0, lastSnr = 0;
    std::size_t powerReports = 0;
    bool lastOverload = false, anyOverload = false;
    bool lastPilot = false, anyPilot = false;
    std::size_t pilotReports = 0;
    float lastSamOffset = 0;
    std::size_t samReports = 0;
    std::size_t auxSamples = 0, audioSpectrumSamples = 0, mpxSamples = 0;
    double auxRate = 0, mpxRate = 0;
};

// Feeds `seconds` of the synthesiser's band to the chain in blocks of `block` samples.
inline void Feed(ReceiverChain& chain, SignalSynthesizer& synth, double seconds, std::uint64_t centre,
                 std::size_t block = 16384)
{
    std::vector<Complex> iq(block);
    // Fractions of a sample are cut off, and zero seconds feeds nothing. `block` must be above
    // zero or the loop would never end.
    auto total = static_cast<std::size_t>(seconds * synth.SampleRate());
    while (total > 0) {
        // The last block may be short: one second at 62500 gives three blocks of 16384 and one of
        // 13348.
        const std::size_t n = std::min(block, total);
        synth.Generate(iq.data(), n);
        chain.Process(iq.data(), n, synth.SampleRate(), centre);
        total -= n;
    }
}

} // namespace tessaro::dsp::testing

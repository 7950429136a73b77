#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace tessaro::dsp {

// The filter bank of a polyphase resampler: a Kaiser-windowed low pass designed at `phases` times the
// input rate, split into its phases; each phase sums to one. Shared by the resamplers of one chain.
class ResamplerBank
{
public:
    // `cutoff`, `stopEdge`: pass-band and stop-band edges in Hz at the input rate `inputRate`.
    // `taps` per phase: 0 takes as many as the edges and the attenuation need.
    ResamplerBank(double inputRate, double cutoff, double stopEdge, double attenuationDb = 75.0,
                  std::size_t phases = 256, std::size_t taps = 0);

    // The same bank, one for the whole process while anything holds it: receivers of one kind share
    // their banks, which then stay in the cache.
    static std::shared_ptr<const ResamplerBank> Shared(double inputRate, double cutoff, double stopEdge,
                                                       double attenuationDb = 75.0, std::size_t phases = 256,
                                                       std::size_t taps = 0);

    // The taps per phase those edges and that attenuation need.
    static std::size_t TapsFor(double inputRate, double cutoff, double stopEdge, double attenuationDb = 75.0);
    // Phases for a fixed ratio of rates: where the ratio is p / q with q up to `most`, q phases meet
    // every output exactly (no timing error, so no spurs); otherwise `most`.
    static std::size_t PhasesFor(double inputRate, double outputRate, std::size_t most = 256);

    std::size_t Taps() const { return _taps; }
    // The taps of a phase as stored: Taps() padded with zeros in front to whole vectors.
    std::size_t Stride() const { return _stride; }
    std::size_t Phases() const { return _phases; }
    // The Stride() taps of one phase, ordered to run over the input oldest first.
    const float* Phase(std::size_t phase) const { return &_coefficients[phase * _stride]; }

private:
    std::size_t _taps;
    std::size_t _stride;
    std::size_t _phases;
    std::vector<float> _coefficients;
};

// Arbitrary-ratio resampler of a real stream (nearest of the bank's phases, no interpolation between
// them). The ratio may be changed between blocks, for clock-drift correction.
class Resampler
{
public:
    Resampler(std::shared_ptr<const ResamplerBank> bank, double inputRate, double outputRate);

    void SetRates(double inputRate, double outputRate);
    double Step() const { return _step; }
    void Reset();
    // Takes the other's timing with a silent history, so that both give as many outputs from here on.
    void AlignWith(const Resampler& other);

    // Writes at most MaxOutput(n) samples and returns how many.
    std::size_t Execute(const float* in, std::size_t n, float* out);
    std::size_t MaxOutput(std::size_t n) const { return static_cast<std::size_t>(n / _step) + 2; }

private:
    std::shared_ptr<const ResamplerBank> _bank;
    double _step = 1.0;     // input samples per output sample
    double _position = 0.0; // time of the next output, in input samples from the start of _history
    std::vector<float> _history;
    std::size_t _filled = 0;
};

} // namespace tessaro::dsp

#pragma once

#include "tessaro/dsp/EvenOddSplit.h"

#include <cstddef>
#include <vector>

namespace tessaro::dsp {

// Decimates a complex stream by two through a half-band filter whose pass band is centred on a
// chosen frequency, so that the channel is selected before it is mixed down: the taps are rotated
// to the channel instead of the samples. Works on split real and imaginary arrays; the even and the
// odd input samples are kept apart, since only the even ones meet non-zero taps besides the centre.
class HalfBandDecimator
{
public:
    // `prototype`: a half-band low pass of 4m + 1 taps. `maxInput`: the largest block Execute takes.
    HalfBandDecimator(const std::vector<float>& prototype, std::size_t maxInput);

    // Centre of the pass band in cycles per input sample; the output carries the channel at twice that.
    void SetFrequency(double frequency);
    void Reset();

    int PairCount() const { return _m; }

    // CascadeInterleaved takes its input this many samples at a time: `maxInput` need be no more.
    static constexpr std::size_t kTileSamples = 1024;

    // Returns the number of outputs written (n / 2, give or take the sample carried between blocks).
    std::size_t Execute(const float* re, const float* im, std::size_t n, float* outRe, float* outIm);
    // The same for an imaginary part of all zeros, writing the real part only: half the work.
    std::size_t ExecuteReal(const float* re, std::size_t n, float* outRe);

    // In a cascade, an even number of input samples a call, so that nothing is carried: the input comes
    // interleaved (`n` samples) or has been written into this stage's own arrays by the stage before
    // (`pairs` pairs of samples); the outputs go straight into `next`'s arrays or, for the last stage,
    // interleaved into `out`. Returns the number of outputs.
    std::size_t CascadeInterleaved(const float* interleaved, std::size_t n, HalfBandDecimator* next, float* out);
    std::size_t Cascade(std::size_t pairs, HalfBandDecimator* next, float* out);
    // The same as CascadeInterleaved over the first `n` samples of `split`, already split into even and
    // odd: the stage filters straight from its arrays where the pairs before are those this stage saw
    // last, and otherwise splits its first tile itself from `interleaved` (the same samples).
    std::size_t CascadeSplit(const EvenOddBlock& split, const float* interleaved, std::size_t n,
                             HalfBandDecimator* next, float* out);

private:
    static constexpr std::size_t kTile = kTileSamples / 2; // pairs

    // Outputs `from` to `to` of the block, from the split samples.
    void Filter(std::size_t from, std::size_t to, float* outRe, float* outIm);
    void FilterReal(std::size_t from, std::size_t to, float* outRe);
    // `count` outputs from the given split samples into the next stage or the interleaved output,
    // from output `writeAt` on.
    void FilterOnwards(const float* evenRe, const float* evenIm, const float* oddRe, const float* oddIm,
                       std::size_t count, HalfBandDecimator* next, float* out, std::size_t writeAt);
    // Whether the pairs before `split` are this stage's history.
    bool Continues(const EvenOddBlock& split) const;
    // Keeps the history for the next block; returns the outputs.
    std::size_t Run(std::size_t pairs);

    int _m = 1;
    float _centre = 0.5f;
    std::vector<float> _taps; // at the odd distances 1, 3, ... from the centre
    std::vector<float> _cos;
    std::vector<float> _sin;
    std::size_t _maxPairs = 0;
    std::vector<float> _evenRe, _evenIm, _oddRe, _oddIm; // history, then the block
    bool _haveCarry = false;
    float _carryRe = 0.0f;
    float _carryIm = 0.0f;
};

} // namespace tessaro::dsp

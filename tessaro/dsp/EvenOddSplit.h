#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>
#include <vector>

namespace tessaro::dsp {

// A block of complex samples split into the real and imaginary parts of its even and its odd
// samples, as the first half-band stage of every channel decimator takes them. Each array begins
// `history` pairs before the block's first pair: the last pairs of the block before (zeros after a
// reset).
struct EvenOddBlock
{
    const float* evenRe = nullptr;
    const float* evenIm = nullptr;
    const float* oddRe = nullptr;
    const float* oddIm = nullptr;
    std::size_t pairs = 0;
    std::size_t history = 0;

    // The same from pair `at` of the block on.
    EvenOddBlock From(std::size_t at) const { return {evenRe, evenIm, oddRe, oddIm, pairs - at, history + at}; }
};

// Splits the device's blocks once for all the receivers that take them.
class EvenOddSplit
{
public:
    // Enough for the first stage of any channel decimator at the usual rates; a stage of more taps
    // splits its input itself.
    static constexpr std::size_t kHistory = 32;

    void Reset();
    // Splits `n` samples (the last one alone when `n` is odd); the block stays valid until the next call.
    const EvenOddBlock& Execute(const Complex* in, std::size_t n);

    // er[j] = iq[4j], ei[j] = iq[4j + 1], or[j] = iq[4j + 2], oi[j] = iq[4j + 3].
    static void Split(const float* iq, std::size_t pairs, float* er, float* ei, float* orr, float* oi);

private:
    std::vector<float> _evenRe, _evenIm, _oddRe, _oddIm;
    EvenOddBlock _block;
};

} // namespace tessaro::dsp

#pragma once

#include <cstddef>

namespace tessaro::dsp {

class Deemphasis;

// Second-order IIR section (Butterworth high or low pass), direct form II transposed.
class Biquad
{
public:
    static Biquad HighPass(double sampleRate, double cutoffHz);
    static Biquad LowPass(double sampleRate, double cutoffHz);
    // Passes everything unchanged.
    Biquad() = default;

    void Reset() { _z1 = _z2 = 0.0; }
    void Execute(float* samples, std::size_t n);
    // This section and then `after` over `samples` in one pass: the two recursions overlap instead
    // of one waiting for the other.
    void Execute(float* samples, std::size_t n, Deemphasis& after);

private:
    // In double precision: a low cut's poles lie close to 1, where the rounding of a single-precision
    // state comes out as noise around the cut-off, some 90 dB under full scale.
    double _b0 = 1.0, _b1 = 0.0, _b2 = 0.0, _a1 = 0.0, _a2 = 0.0;
    double _z1 = 0.0, _z2 = 0.0;
};

} // namespace tessaro::dsp

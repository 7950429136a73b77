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

    void Reset() { _z1 = _z2 = 0.0f; }
    void Execute(float* samples, std::size_t n);
    // This section and then `after` over `samples` in one pass: the two recursions overlap instead
    // of one waiting for the other.
    void Execute(float* samples, std::size_t n, Deemphasis& after);

private:
    float _b0 = 1.0f, _b1 = 0.0f, _b2 = 0.0f, _a1 = 0.0f, _a2 = 0.0f;
    float _z1 = 0.0f, _z2 = 0.0f;
};

} // namespace tessaro::dsp

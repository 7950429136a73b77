#pragma once

#include <cstddef>

namespace tessaro::dsp {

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

private:
    float _b0 = 1.0f, _b1 = 0.0f, _b2 = 0.0f, _a1 = 0.0f, _a2 = 0.0f;
    float _z1 = 0.0f, _z2 = 0.0f;
};

} // namespace tessaro::dsp

#pragma once

#include <cstddef>

namespace tessaro::dsp {

// FM de-emphasis: the first-order low pass of the given time constant (50 or 75 us; 0 passes all).
// One pole and one zero, placed so that the response keeps within 0.1 dB of the analogue one up to
// 16 kHz at 48 kHz (a pole alone, matched at the time constant, falls 1.6 dB short at 15 kHz and lets
// that much more noise through).
class Deemphasis
{
public:
    Deemphasis(double sampleRate, double timeConstantSeconds);
    void Reset() { _input = _output = 0.0f; }
    void Execute(float* samples, std::size_t n);
    // This one on `left` and `other` on `right` at once, as the two would one after the other.
    void Execute(float* left, Deemphasis& other, float* right, std::size_t n);

    // The response at `frequency` Hz, as a gain.
    double Response(double frequency) const;

private:
    friend class Biquad;

    bool _passAll = true;
    double _sampleRate = 48000.0;
    float _pole = 0.0f;
    float _zero = 0.0f;
    float _gain = 1.0f;
    float _input = 0.0f;  // the last input
    float _output = 0.0f; // the last output
};

} // namespace tessaro::dsp

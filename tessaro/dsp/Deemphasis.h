#pragma once

#include <cstddef>

namespace tessaro::dsp {

// FM de-emphasis: a first-order low pass with the given time constant (50 or 75 us; 0 passes all).
class Deemphasis
{
public:
    Deemphasis(double sampleRate, double timeConstantSeconds);
    void Reset() { _state = 0.0f; }
    void Execute(float* samples, std::size_t n);

private:
    float _alpha = 1.0f;
    float _state = 0.0f;
};

} // namespace tessaro::dsp

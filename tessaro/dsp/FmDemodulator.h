#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>

namespace tessaro::dsp {

// Quadrature discriminator: the phase step between neighbouring samples, scaled so that a frequency
// deviation of `deviationHz` reads 1.0.
class FmDemodulator
{
public:
    FmDemodulator(double sampleRate, double deviationHz);
    void Reset() { _last = Complex(0.0f, 0.0f); }
    void Execute(const Complex* in, std::size_t n, float* out);

private:
    float _gain; // output per radian of phase step
    Complex _last{0.0f, 0.0f};
};

} // namespace tessaro::dsp

#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>

namespace tessaro::dsp {

// Mixes a complex stream with a complex oscillator, keeping the phase across blocks.
class Nco
{
public:
    // `frequency` in cycles per sample; the stream is shifted by that much.
    void SetFrequency(double frequency);
    double Frequency() const { return _frequency; }
    void Reset();

    // In place is allowed.
    void Execute(const Complex* in, Complex* out, std::size_t n);

private:
    double _frequency = 0.0;
    Complex _increment{1.0f, 0.0f};
    Complex _phase{1.0f, 0.0f};
};

} // namespace tessaro::dsp

/*
 * Turns complex samples into scaled phase steps, keeping each block's last sample so that the next
 * block's first step has its predecessor.
 */
#include "tessaro/dsp/FmDemodulator.h"

#include "tessaro/dsp/VectorMath.h"

namespace tessaro::dsp {

FmDemodulator::FmDemodulator(double sampleRate, double deviationHz)
    : _gain(static_cast<float>(sampleRate / (kTwoPi * deviationHz)))
{}

void FmDemodulator::Execute(const Complex* in, std::size_t n, float* out)
{
    if (n == 0)
        return;
    PhaseSteps(in, _last, out, n, _gain);
    _last = in[n - 1];
}

} // namespace tessaro::dsp

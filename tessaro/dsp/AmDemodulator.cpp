/*
 * Writes the magnitude of the complex samples to the output, then runs the DC blocker over it in
 * place.
 */
#include "tessaro/dsp/AmDemodulator.h"

#include <volk/volk.h>

namespace tessaro::dsp {

AmDemodulator::AmDemodulator(double sampleRate) : _dc(sampleRate, 0.05) {}

void AmDemodulator::Execute(const Complex* in, std::size_t n, float* out)
{
    volk_32fc_magnitude_32f(out, in, static_cast<unsigned>(n));
    _dc.Execute(out, n);
}

} // namespace tessaro::dsp

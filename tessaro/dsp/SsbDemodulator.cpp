/*
 * Copies each complex sample's real part to the output, keeping no state.
 */
#include "tessaro/dsp/SsbDemodulator.h"

#include <volk/volk.h>

namespace tessaro::dsp {

void SsbDemodulator::Execute(const Complex* in, std::size_t n, float* out)
{
    volk_32fc_deinterleave_real_32f(out, in, static_cast<unsigned>(n));
}

} // namespace tessaro::dsp

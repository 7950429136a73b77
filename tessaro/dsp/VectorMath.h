#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>

// Elementwise kernels that the compiler vectorises, where the library's scalar arctangent and
// logarithm would cost more than the rest of a block's work.
namespace tessaro::dsp {

// out[i] = gain * atan2(in[i].imag(), in[i].real()), within 1e-5 rad of the library's; 0 for 0.
void Atan2(const Complex* in, float* out, std::size_t n, float gain);

// out[i] = gain * the angle from in[i - 1] to in[i] (in[-1] = `before`): the phase steps of an FM
// discriminator.
void PhaseSteps(const Complex* in, Complex before, float* out, std::size_t n, float gain);

// out[i] = 10 log10(scale |in[i]|^2 + 1e-30), within 1e-4 dB of the library's.
void PowerDb(const Complex* in, float* out, std::size_t n, float scale);

} // namespace tessaro::dsp

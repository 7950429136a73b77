#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>

namespace tessaro::dsp {

// Single sideband and CW: the selection filter has already kept one side of the channel, so the real
// part is the audio (a tone f Hz above the tuned frequency in USB is heard at f Hz, at its amplitude).
class SsbDemodulator
{
public:
    void Execute(const Complex* in, std::size_t n, float* out);
};

} // namespace tessaro::dsp

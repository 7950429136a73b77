#pragma once

#include "tessaro/dsp/DcBlocker.h"
#include "tessaro/dsp/DspTypes.h"

#include <cstddef>

namespace tessaro::dsp {

// Envelope detector: |x| less its mean. A carrier of amplitude A modulated to depth m by a tone gives
// the tone at amplitude m A.
class AmDemodulator
{
public:
    explicit AmDemodulator(double sampleRate);
    void Reset() { _dc.Reset(); }
    void Execute(const Complex* in, std::size_t n, float* out);

private:
    DcBlocker _dc;
};

} // namespace tessaro::dsp

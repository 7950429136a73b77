#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>
#include <vector>

namespace tessaro::dsp {

// Removes a slowly varying mean (the carrier of an envelope or a synchronous detector).
class DcBlocker
{
public:
    DcBlocker(double sampleRate, double timeConstantSeconds);
    void Reset()
    {
        _mean = 0.0f;
        _primed = false;
    }
    void Execute(float* samples, std::size_t n);

private:
    float _alpha;
    float _mean = 0.0f;
    bool _primed = false;
};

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

// Single sideband and CW: the selection filter has already kept one side of the channel, so the real
// part is the audio (a tone f Hz above the tuned frequency in USB is heard at f Hz, at its amplitude).
class SsbDemodulator
{
public:
    void Execute(const Complex* in, std::size_t n, float* out);
};

} // namespace tessaro::dsp

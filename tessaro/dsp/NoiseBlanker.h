#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaro::dsp {

// Impulse blanker for a complex stream: a sample whose power stands more than the threshold above the
// running average power is taken for an impulse and blanked together with a short guard on either
// side. The threshold 0 .. 200 reads as tenths of a dB (190: 19 dB above the average). The same
// block serves the narrowband blanker of a receiver (at the channel rate) and the wideband blanker of
// a device (at the device rate). Output lags the input by the guard.
class NoiseBlanker
{
public:
    NoiseBlanker(double sampleRate, double guardSeconds = 0.0002);

    void SetThreshold(std::uint32_t threshold);
    void Reset();

    // In place is allowed; returns the samples blanked in this block.
    std::size_t Execute(const Complex* in, Complex* out, std::size_t n);

private:
    float _ratio = 80.0f;
    float _average = 0.0f;
    float _averageAlpha;
    std::size_t _guard;
    std::vector<Complex> _delay; // ring of `guard` samples
    std::size_t _delayPosition = 0;
    std::size_t _blankUntil = 0; // counts down the samples still to blank at the delayed output
};

} // namespace tessaro::dsp

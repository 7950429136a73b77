#pragma once

#include "tessaro/dsp/Fft.h"

#include <cstddef>
#include <vector>

namespace tessaro::dsp {

// Spectral noise reduction of one audio channel: short-time spectra (512 points, half overlapping,
// square-root Hann windows), a noise estimate per bin that follows the minimum of the smoothed power,
// and a gain per bin that removes what the estimate explains (never below -20 dB). Output lags the
// input by one transform.
class NoiseReduction
{
public:
    NoiseReduction();
    void Reset();
    // In place.
    void Execute(float* samples, std::size_t n);

private:
    void ProcessFrame();

    static constexpr std::size_t kSize = 512;
    static constexpr std::size_t kHop = kSize / 2;

    std::vector<float> _window;
    std::vector<float> _input;  // the last kSize inputs
    std::vector<float> _output; // overlap-add accumulator
    std::vector<float> _ready;  // finished output not yet handed out
    std::size_t _readyCount = 0;
    std::size_t _gathered = 0;
    std::vector<float> _power;
    std::vector<float> _noise;
    std::vector<float> _gain;
    bool _primed = false;
    RealFft _forward;
    RealInverseFft _inverse;
};

} // namespace tessaro::dsp

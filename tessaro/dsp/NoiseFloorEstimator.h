#pragma once

#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/Fft.h"

#include <cstddef>
#include <vector>

namespace tessaro::dsp {

// Noise density of the unfiltered channel from averaged periodograms: a low percentile of the bins,
// so that signals in part of the channel do not count. Gives the noise power a pass band of a given
// width would hold, for the signal-to-noise ratio.
class NoiseFloorEstimator
{
public:
    explicit NoiseFloorEstimator(double sampleRate);
    void Reset();
    void Execute(const Complex* samples, std::size_t n);
    bool HasEstimate() const { return _haveEstimate; }
    // Noise power (linear, full scale 1) within `bandwidthHz`.
    double NoisePower(double bandwidthHz) const;

private:
    static constexpr std::size_t kSize = 256;
    static constexpr std::size_t kAverages = 16;

    double _sampleRate;
    std::vector<float> _window;
    double _windowPower = 0.0;
    std::vector<double> _accumulated;
    std::size_t _frames = 0;
    std::size_t _gathered = 0;
    std::size_t _skip = 0; // samples left out between transforms, to spread them over time
    double _density = 0.0; // power per Hz
    bool _haveEstimate = false;
    std::vector<double> _sorted;
    ComplexFft _fft;
};

} // namespace tessaro::dsp

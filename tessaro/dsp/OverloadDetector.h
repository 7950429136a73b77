#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>

namespace tessaro::dsp {

// Overload of the device stream: a sample component at full scale (the converter clips). Holds the
// report for a moment so that short bursts are seen.
class OverloadDetector
{
public:
    explicit OverloadDetector(double holdSeconds = 0.5) : _holdSeconds(holdSeconds) {}
    // The largest |I| or |Q| of `n` samples: what Update takes, measured once for every receiver of a
    // device.
    static float Peak(const Complex* samples, std::size_t n);
    // Each returns the current state: from the peak of `n` samples, or from the samples themselves.
    bool Update(float peak, std::size_t n, double sampleRate);
    bool Execute(const Complex* samples, std::size_t n, double sampleRate)
    {
        return Update(Peak(samples, n), n, sampleRate);
    }
    bool Overloaded() const { return _overloaded; }
    void Reset()
    {
        _overloaded = false;
        _hold = 0.0;
    }

private:
    double _holdSeconds;
    double _hold = 0.0;
    bool _overloaded = false;
};

} // namespace tessaro::dsp

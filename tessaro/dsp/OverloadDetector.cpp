#include "tessaro/dsp/OverloadDetector.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

TESSARO_VECTORISED float LargestComponent(const float* __restrict values, std::size_t n)
{
    float largest = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
        largest = std::max(largest, std::abs(values[i]));
    return largest;
}

} // namespace

bool OverloadDetector::Execute(const Complex* samples, std::size_t n, double sampleRate)
{
    const float largest = LargestComponent(reinterpret_cast<const float*>(samples), 2 * n);
    const double seconds = sampleRate > 0.0 ? static_cast<double>(n) / sampleRate : 0.0;
    if (largest >= 0.99f) {
        _overloaded = true;
        _hold = _holdSeconds;
    } else if (_overloaded) {
        _hold -= seconds;
        if (_hold <= 0.0)
            _overloaded = false;
    }
    return _overloaded;
}

} // namespace tessaro::dsp

#include "tessaro/dsp/OverloadDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaro::dsp {

namespace {

// The largest and the smallest value kept lane by lane in vectors, so that the loop compiles to vector
// maxima and minima (a plain running maximum stays scalar: the compiler keeps its order).
TESSARO_VECTORISED float LargestComponent(const float* __restrict values, std::size_t n)
{
    using Lanes = float __attribute__((vector_size(16)));
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);
    Lanes high{}, low{};
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        Lanes v;
        std::memcpy(&v, values + i, sizeof v);
        high = high < v ? v : high;
        low = v < low ? v : low;
    }
    float largest = 0.0f;
    for (std::size_t k = 0; k < kLanes; ++k)
        largest = std::max({largest, high[k], -low[k]});
    for (; i < n; ++i)
        largest = std::max(largest, std::abs(values[i]));
    return largest;
}

} // namespace

float OverloadDetector::Peak(const Complex* samples, std::size_t n)
{
    return LargestComponent(reinterpret_cast<const float*>(samples), 2 * n);
}

bool OverloadDetector::Update(float largest, std::size_t n, double sampleRate)
{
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

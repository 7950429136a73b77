#include "tessaro/dsp/OverloadDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tessaro::dsp {

namespace {

// The largest magnitude kept lane by lane in four vectors, so that the loop compiles to vector maxima
// that do not wait on each other (a plain running maximum stays scalar: the compiler keeps its order,
// and one vector of maxima waits on itself every step).
TESSARO_VECTORISED float LargestComponent(const float* __restrict values, std::size_t n)
{
    using Lanes = float __attribute__((vector_size(32)));
    using Bits = std::uint32_t __attribute__((vector_size(32)));
    constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(float);
    constexpr std::size_t kStep = 4 * kLanes;
    const Bits magnitude = Bits{} + 0x7fffffffu;
    const auto load = [&](std::size_t at) {
        Bits v;
        std::memcpy(&v, values + at, sizeof v);
        v &= magnitude;
        Lanes f;
        std::memcpy(&f, &v, sizeof f);
        return f;
    };
    Lanes m0{}, m1{}, m2{}, m3{};
    std::size_t i = 0;
    for (; i + kStep <= n; i += kStep) {
        const Lanes v0 = load(i), v1 = load(i + kLanes), v2 = load(i + 2 * kLanes), v3 = load(i + 3 * kLanes);
        m0 = m0 < v0 ? v0 : m0;
        m1 = m1 < v1 ? v1 : m1;
        m2 = m2 < v2 ? v2 : m2;
        m3 = m3 < v3 ? v3 : m3;
    }
    m0 = m0 < m1 ? m1 : m0;
    m2 = m2 < m3 ? m3 : m2;
    m0 = m0 < m2 ? m2 : m0;
    float largest = 0.0f;
    for (std::size_t k = 0; k < kLanes; ++k)
        largest = std::max(largest, m0[k]);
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

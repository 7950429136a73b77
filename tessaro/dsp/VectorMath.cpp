#include "tessaro/dsp/VectorMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace tessaro::dsp {

namespace {

// atan2 without branches: the ratio of the smaller to the larger magnitude on [0, 1], an odd
// polynomial there (Abramowitz and Stegun 4.4.49, error under 1e-5), then the octant put back.
inline float Atan2Of(float y, float x)
{
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const float larger = ax > ay ? ax : ay;
    const float smaller = ax > ay ? ay : ax;
    const float a = larger > 0.0f ? smaller / larger : 0.0f;
    const float s = a * a;
    float r = a * (0.9998660f + s * (-0.3302995f + s * (0.1801410f + s * (-0.0851330f + s * 0.0208351f))));
    r = ay > ax ? 1.57079632679f - r : r;
    r = std::signbit(x) ? 3.14159265359f - r : r;
    return std::copysign(r, y);
}

// Natural logarithm of a positive normal number: its exponent, and the mantissa m (taken to
// [sqrt(1/2), sqrt(2))) through ln m = 2 atanh((m - 1) / (m + 1)), whose series converges fast there.
inline float LogOf(float value)
{
    // 0x3f3504f3 is sqrt(1/2): value = m 2^k with m in [sqrt(1/2), sqrt(2)).
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::int32_t k = static_cast<std::int32_t>(bits - 0x3f3504f3u) >> 23;
    const float m = std::bit_cast<float>(bits - (static_cast<std::uint32_t>(k) << 23));
    const float t = (m - 1.0f) / (m + 1.0f);
    const float t2 = t * t;
    const float series = 2.0f * t * (1.0f + t2 * (1.0f / 3.0f + t2 * (1.0f / 5.0f + t2 * (1.0f / 7.0f + t2 / 9.0f))));
    return static_cast<float>(k) * 0.693147180560f + series;
}

TESSARO_VECTORISED void Atan2Kernel(const float* __restrict in, float* __restrict out, std::size_t n, float gain)
{
    for (std::size_t i = 0; i < n; ++i)
        out[i] = gain * Atan2Of(in[2 * i + 1], in[2 * i]);
}

// Sample i against sample i - 1 of the same array, from i = 1.
TESSARO_VECTORISED void PhaseStepKernel(const float* __restrict in, float* __restrict out, std::size_t n, float gain)
{
    for (std::size_t i = 1; i < n; ++i) {
        const float re = in[2 * i] * in[2 * i - 2] + in[2 * i + 1] * in[2 * i - 1];
        const float im = in[2 * i + 1] * in[2 * i - 2] - in[2 * i] * in[2 * i - 1];
        out[i] = gain * Atan2Of(im, re);
    }
}

TESSARO_VECTORISED void PowerDbKernel(const float* __restrict in, float* __restrict out, std::size_t n, float scale)
{
    // 10 log10(p) = 10 / ln 10 * ln p.
    for (std::size_t i = 0; i < n; ++i) {
        const float p = scale * (in[2 * i] * in[2 * i] + in[2 * i + 1] * in[2 * i + 1]) + 1e-30f;
        out[i] = 4.34294481903f * LogOf(p);
    }
}

} // namespace

void Atan2(const Complex* in, float* out, std::size_t n, float gain)
{
    Atan2Kernel(reinterpret_cast<const float*>(in), out, n, gain);
}

void PhaseSteps(const Complex* in, Complex before, float* out, std::size_t n, float gain)
{
    if (n == 0)
        return;
    const Complex first = in[0] * std::conj(before);
    out[0] = gain * Atan2Of(first.imag(), first.real());
    PhaseStepKernel(reinterpret_cast<const float*>(in), out, n, gain);
}

void PowerDb(const Complex* in, float* out, std::size_t n, float scale)
{
    PowerDbKernel(reinterpret_cast<const float*>(in), out, n, scale);
}

} // namespace tessaro::dsp

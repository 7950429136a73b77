/*
 * Computes the coefficients of the display's FFT windows, either as a sum of cosines or as a power
 * of a sine. BuildFftWindow picks the formula and its constants; the coefficients are not
 * normalized for gain.
 */
#include "tessaro/display/FftWindow.h"

#include <cmath>
#include <numbers>

namespace tessaro {

namespace {

// Adds the cosine terms with alternating signs, starting with plus. Dividing by `length` rather
// than `length` - 1 makes the window periodic, as suits an FFT. Blackman starts at 0.42 - 0.5 +
// 0.08 = 0 and peaks at 1 for n = length / 2.
std::vector<float> CosineSum(std::uint32_t length, std::initializer_list<double> terms)
{
    std::vector<float> window(length);
    const double step = 2.0 * std::numbers::pi / length;
    for (std::uint32_t n = 0; n < length; ++n) {
        double value = 0.0;
        double sign = 1.0;
        int k = 0;
        for (double a : terms) {
            value += sign * a * std::cos(step * k * n);
            sign = -sign;
            ++k;
        }
        window[n] = static_cast<float>(value);
    }
    return window;
}

// The half-sample offset makes the window symmetric and keeps both end points above zero.
std::vector<float> SinePower(std::uint32_t length, int power)
{
    std::vector<float> window(length);
    for (std::uint32_t n = 0; n < length; ++n)
        window[n] = static_cast<float>(std::pow(std::sin(std::numbers::pi * (n + 0.5) / length), power));
    return window;
}

} // namespace

std::vector<float> BuildFftWindow(FftWindowType type, std::uint32_t length)
{
    switch (type) {
    case FftWindowType::Sin3:
        return SinePower(length, 3);
    case FftWindowType::Sin5:
        return SinePower(length, 5);
    case FftWindowType::FlatTop:
        return CosineSum(length, {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368});
    case FftWindowType::Blackman:
        return CosineSum(length, {0.42, 0.5, 0.08});
    case FftWindowType::Nuttall:
    default:
        return CosineSum(length, {0.355768, 0.487396, 0.144232, 0.012604});
    }
}

} // namespace tessaro

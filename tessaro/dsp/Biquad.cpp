/*
 * Designs Butterworth sections from a cutoff and runs them over samples in place, alone or with a
 * de-emphasis filter in the same loop. The filter memory carries over between calls, so
 * consecutive blocks join without a seam. The combined version reads and updates the state of both
 * filters, so it can alternate with separate runs.
 */
#include "tessaro/dsp/Biquad.h"

#include "tessaro/dsp/Deemphasis.h"
#include "tessaro/dsp/DspTypes.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

constexpr double kButterworthQ = 0.70710678118654752;

} // namespace

Biquad Biquad::HighPass(double sampleRate, double cutoffHz)
{
    Biquad biquad;
    if (cutoffHz <= 0.0)
        return biquad;
    // The limit, 21600 Hz at a rate of 48000, keeps the angle below half a turn, where the design
    // holds.
    const double w = kTwoPi * std::min(cutoffHz, sampleRate * 0.45) / sampleRate;
    const double alpha = std::sin(w) / (2.0 * kButterworthQ);
    const double cosw = std::cos(w);
    const double a0 = 1.0 + alpha;
    // The three feed-forward coefficients add up to zero, which removes a constant input entirely.
    biquad._b0 = (1.0 + cosw) / 2.0 / a0;
    biquad._b1 = -(1.0 + cosw) / a0;
    biquad._b2 = biquad._b0;
    biquad._a1 = -2.0 * cosw / a0;
    biquad._a2 = (1.0 - alpha) / a0;
    return biquad;
}

Biquad Biquad::LowPass(double sampleRate, double cutoffHz)
{
    Biquad biquad;
    // A cutoff this close to half the rate, 23520 Hz and up at 48000, leaves next to nothing to
    // remove, so the section passes all.
    if (cutoffHz <= 0.0 || cutoffHz >= sampleRate * 0.49)
        return biquad;
    const double w = kTwoPi * cutoffHz / sampleRate;
    const double alpha = std::sin(w) / (2.0 * kButterworthQ);
    const double cosw = std::cos(w);
    const double a0 = 1.0 + alpha;
    // Numerator and denominator both sum to 2 (1 - cosw) / a0 at 0 Hz, so a constant level passes
    // with gain 1.
    biquad._b0 = (1.0 - cosw) / 2.0 / a0;
    biquad._b1 = (1.0 - cosw) / a0;
    biquad._b2 = biquad._b0;
    biquad._a1 = -2.0 * cosw / a0;
    biquad._a2 = (1.0 - alpha) / a0;
    return biquad;
}

void Biquad::Execute(float* samples, std::size_t n)
{
    double z1 = _z1, z2 = _z2;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = samples[i];
        const double y = _b0 * x + z1;
        // The order matters: y needs the old z1, and z1 the old z2, so z2 is updated last.
        z1 = _b1 * x - _a1 * y + z2;
        z2 = _b2 * x - _a2 * y;
        samples[i] = static_cast<float>(y);
    }
    // Keep denormals out of the state in silence.
    _z1 = std::abs(z1) < 1e-25 ? 0.0 : z1;
    _z2 = std::abs(z2) < 1e-25 ? 0.0 : z2;
}

void Biquad::Execute(float* samples, std::size_t n, Deemphasis& after)
{
    if (after._passAll) {
        Execute(samples, n);
        return;
    }
    double z1 = _z1, z2 = _z2;
    float input = after._input, output = after._output;
    const float gain = after._gain, zero = after._zero, pole = after._pole;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = samples[i];
        const double y = _b0 * x + z1;
        z1 = _b1 * x - _a1 * y + z2;
        z2 = _b2 * x - _a2 * y;
        // Rounded to float as the separate version would store it between the two filters.
        const auto cut = static_cast<float>(y);
        // Here `input` and `output` still hold the previous sample's values, so `input` may change
        // only after this line.
        output = gain * (cut + zero * input) + pole * output;
        input = cut;
        samples[i] = output;
    }
    _z1 = std::abs(z1) < 1e-25 ? 0.0 : z1;
    _z2 = std::abs(z2) < 1e-25 ? 0.0 : z2;
    after._input = input;
    after._output = std::abs(output) < 1e-25f ? 0.0f : output;
}

} // namespace tessaro::dsp

/*
 * Runs the stream through the notches one after another, in order of id, each working in place on
 * the output of the one before. Set derives the coefficients, and Execute saves each notch's last
 * input and output so that blocks join without a break. With no notches the input is just copied.
 */
#include "tessaro/dsp/NotchFilter.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

void NotchFilter::Set(std::uint32_t id, double offsetHz, double bandwidthHz)
{
    // A new id creates a notch with empty history; a known one keeps its history, so moving it
    // does not restart the filter.
    Notch& notch = _notches[id];
    notch.offset = offsetHz;
    notch.bandwidth = bandwidthHz;
    const double w = kTwoPi * offsetHz / _sampleRate;
    // At least 1 Hz keeps r below 1, and so the feedback stable, even for a bandwidth of 0.
    const double width = std::clamp(bandwidthHz, 1.0, _sampleRate / 4.0);
    const double r = std::exp(-kPi * width / _sampleRate);
    notch.zeroRe = static_cast<float>(std::cos(w));
    notch.zeroIm = static_cast<float>(std::sin(w));
    notch.poleRe = static_cast<float>(r * std::cos(w));
    notch.poleIm = static_cast<float>(r * std::sin(w));
    // Unity gain far from the notch.
    notch.gain = static_cast<float>((1.0 + r) / 2.0);
}

void NotchFilter::Remove(std::uint32_t id)
{
    _notches.erase(id);
}

void NotchFilter::Reset()
{
    for (auto& [id, notch] : _notches) {
        notch.lastInRe = notch.lastInIm = 0.0f;
        notch.lastOutRe = notch.lastOutIm = 0.0f;
    }
}

void NotchFilter::Execute(const Complex* in, Complex* out, std::size_t n)
{
    if (in != out)
        std::copy(in, in + n, out);
    for (auto& [id, notch] : _notches) {
        float xr1 = notch.lastInRe, xi1 = notch.lastInIm;
        float yr1 = notch.lastOutRe, yi1 = notch.lastOutIm;
        const float zr = notch.zeroRe, zi = notch.zeroIm;
        const float pr = notch.poleRe, pi = notch.poleIm;
        const float g = notch.gain;
        for (std::size_t i = 0; i < n; ++i) {
            // The gain is applied before the history is stored, so xr1 and xi1 are already scaled.
            const float xr = out[i].real() * g;
            const float xi = out[i].imag() * g;
            // y = x - z x[-1] + p y[-1]
            const float yr = xr - (zr * xr1 - zi * xi1) + (pr * yr1 - pi * yi1);
            const float yi = xi - (zr * xi1 + zi * xr1) + (pr * yi1 + pi * yr1);
            xr1 = xr;
            xi1 = xi;
            yr1 = yr;
            yi1 = yi;
            out[i] = Complex(yr, yi);
        }
        // Keep denormals out of the feedback when the input goes quiet.
        if (std::abs(yr1) < 1e-30f)
            yr1 = 0.0f;
        if (std::abs(yi1) < 1e-30f)
            yi1 = 0.0f;
        notch.lastInRe = xr1;
        notch.lastInIm = xi1;
        notch.lastOutRe = yr1;
        notch.lastOutIm = yi1;
    }
}

} // namespace tessaro::dsp

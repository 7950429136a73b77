/*
 * Windows 256 samples at a time, adds up the bin powers of 16 transforms and derives the noise
 * density from a low percentile of the averaged bins. Blocks may have any length: a partly filled
 * transform and the samples still to skip carry over to the next call. NoisePower scales the
 * latest density by a bandwidth.
 */
#include "tessaro/dsp/NoiseFloorEstimator.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

NoiseFloorEstimator::NoiseFloorEstimator(double sampleRate)
    : _sampleRate(sampleRate), _window(kSize), _accumulated(kSize, 0.0), _sorted(kSize), _fft(kSize, false)
{
    for (std::size_t i = 0; i < kSize; ++i) {
        _window[i] = static_cast<float>(0.5 - 0.5 * std::cos(kTwoPi * (static_cast<double>(i) + 0.5) / kSize));
        _windowPower += static_cast<double>(_window[i]) * _window[i];
    }
}

void NoiseFloorEstimator::Reset()
{
    std::fill(_accumulated.begin(), _accumulated.end(), 0.0);
    _frames = 0;
    _gathered = 0;
    _skip = 0;
    _haveEstimate = false;
}

void NoiseFloorEstimator::Execute(const Complex* samples, std::size_t n)
{
    // About ten estimates a second, each from kAverages transforms spread over its tenth of a second.
    const std::size_t spacing = std::max<std::size_t>(kSize, static_cast<std::size_t>(_sampleRate / 10.0 / kAverages));
    while (n > 0) {
        if (_skip > 0) {
            const std::size_t skipped = std::min(_skip, n);
            _skip -= skipped;
            samples += skipped;
            n -= skipped;
            continue;
        }
        const std::size_t take = std::min(n, kSize - _gathered);
        Complex* in = _fft.Input();
        for (std::size_t i = 0; i < take; ++i)
            in[_gathered + i] = samples[i] * _window[_gathered + i];
        _gathered += take;
        samples += take;
        n -= take;
        if (_gathered < kSize)
            break;
        _fft.Execute();
        const Complex* out = _fft.Output();
        for (std::size_t k = 0; k < kSize; ++k)
            _accumulated[k] += std::norm(out[k]);
        _gathered = 0;
        // At 48 kHz the spacing is 300, so 44 samples are skipped. The spacing is at least kSize,
        // so the unsigned difference cannot wrap.
        _skip = spacing - kSize;
        if (++_frames == kAverages) {
            // The 20th percentile of an average of 16 exponential variables is about 0.79 of its mean.
            // The outermost bins are left out: the channel's edges are where the decimator's skirts are.
            const std::size_t guard = kSize / 16;
            std::size_t count = 0;
            for (std::size_t k = 0; k < kSize; ++k) {
                // Bins above the middle hold negative frequencies, so this is the distance from
                // the channel's centre. Distances below 112 stay: 223 of the 256 bins.
                const std::size_t distance = std::min(k, kSize - k);
                if (distance < kSize / 2 - guard)
                    _sorted[count++] = _accumulated[k] / static_cast<double>(kAverages);
            }
            std::nth_element(_sorted.begin(), _sorted.begin() + static_cast<std::ptrdiff_t>(count / 5),
                             _sorted.begin() + static_cast<std::ptrdiff_t>(count));
            // White noise gives a bin the power per sample times the sum of the squared window,
            // hence the division by _windowPower; spread over the sample rate, the result is power
            // per Hz.
            const double binPower = _sorted[count / 5] / 0.79 / _windowPower;
            _density = binPower / _sampleRate;
            _haveEstimate = true;
            std::fill(_accumulated.begin(), _accumulated.end(), 0.0);
            _frames = 0;
        }
    }
}

// Gives 0 before the first estimate, and Reset() leaves the old density standing, so ask
// HasEstimate() first.
double NoiseFloorEstimator::NoisePower(double bandwidthHz) const
{
    return _density * bandwidthHz;
}

} // namespace tessaro::dsp

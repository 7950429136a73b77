#include "tessaro/dsp/PowerMeter.h"

#include <algorithm>
#include <cmath>
#include <volk/volk.h>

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

float PowerMeter::ToDb(double power)
{
    return static_cast<float>(10.0 * std::log10(std::max(power, 1e-20)));
}

PowerMeter::PowerMeter(double sampleRate, double intervalSeconds)
    : _intervalSamples(std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate * intervalSeconds)))
{}

void PowerMeter::Reset()
{
    _sum = 0.0;
    _peak = 0.0f;
    _count = 0;
    _blockMeanDb = _intervalDb = _intervalMeanDb = -200.0f;
}

bool PowerMeter::Execute(const Complex* samples, std::size_t n)
{
    if (n == 0)
        return false;
    if (_scratch.size() < n)
        _scratch.resize(n);
    volk_32fc_magnitude_squared_32f(_scratch.data(), samples, static_cast<unsigned>(n));
    bool completed = false;
    double blockSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const float power = _scratch[i];
        blockSum += power;
        _sum += power;
        _peak = std::max(_peak, power);
        if (++_count == _intervalSamples) {
            const double mean = _sum / static_cast<double>(_count);
            _intervalMeanDb = ToDb(mean);
            _intervalDb = _mode == PowerMeasurementMode::Peak ? ToDb(_peak) : _intervalMeanDb;
            _sum = 0.0;
            _peak = 0.0f;
            _count = 0;
            completed = true;
        }
    }
    _blockMeanDb = ToDb(blockSum / static_cast<double>(n));
    return completed;
}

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
        _skip = spacing - kSize;
        if (++_frames == kAverages) {
            // The 20th percentile of an average of 16 exponential variables is about 0.79 of its mean.
            // The outermost bins are left out: the channel's edges are where the decimator's skirts are.
            const std::size_t guard = kSize / 16;
            std::size_t count = 0;
            for (std::size_t k = 0; k < kSize; ++k) {
                const std::size_t distance = std::min(k, kSize - k);
                if (distance < kSize / 2 - guard)
                    _sorted[count++] = _accumulated[k] / static_cast<double>(kAverages);
            }
            std::nth_element(_sorted.begin(), _sorted.begin() + static_cast<std::ptrdiff_t>(count / 5),
                             _sorted.begin() + static_cast<std::ptrdiff_t>(count));
            const double binPower = _sorted[count / 5] / 0.79 / _windowPower;
            _density = binPower / _sampleRate;
            _haveEstimate = true;
            std::fill(_accumulated.begin(), _accumulated.end(), 0.0);
            _frames = 0;
        }
    }
}

double NoiseFloorEstimator::NoisePower(double bandwidthHz) const
{
    return _density * bandwidthHz;
}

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

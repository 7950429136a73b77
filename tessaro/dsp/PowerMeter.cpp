/*
 * Adds up sample powers and tracks their maximum until an interval is full, then turns them into
 * dB and starts again. Execute cuts each block at interval ends, and a partial interval waits for
 * the next call. Readings hold until another interval completes or Reset is called.
 */
#include "tessaro/dsp/PowerMeter.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

float PowerMeter::ToDb(double power)
{
    // The floor of 1e-20 turns silence into -200 dB, the same value as before the first interval,
    // instead of minus infinity.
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
    _intervalDb = _intervalMeanDb = -200.0f;
}

namespace {

// The summed and the largest power of `n` samples, in 32 lanes that the compiler keeps in vectors: the
// additions of one lane wait on each other, and enough lanes keep the adders busy.
TESSARO_VECTORISED void SumAndPeak(const float* __restrict iq, std::size_t n, double& sum, float& peak)
{
    constexpr std::size_t kLanes = 32;
    float sums[kLanes] = {};
    float peaks[kLanes] = {};
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (std::size_t k = 0; k < kLanes; ++k) {
            const float re = iq[2 * (i + k)];
            const float im = iq[2 * (i + k) + 1];
            const float p = re * re + im * im;
            sums[k] += p;
            peaks[k] = peaks[k] > p ? peaks[k] : p;
        }
    double total = 0.0;
    float largest = 0.0f;
    for (std::size_t k = 0; k < kLanes; ++k) {
        total += sums[k];
        largest = std::max(largest, peaks[k]);
    }
    // Takes what the lanes leave: of 100 samples, 96 go through the lanes and 4 through here.
    for (; i < n; ++i) {
        const float p = iq[2 * i] * iq[2 * i] + iq[2 * i + 1] * iq[2 * i + 1];
        total += p;
        largest = std::max(largest, p);
    }
    sum = total;
    peak = largest;
}

} // namespace

bool PowerMeter::Execute(const Complex* samples, std::size_t n)
{
    if (n == 0)
        return false;
    bool completed = false;
    // In stretches up to the end of the current interval.
    for (std::size_t i = 0; i < n;) {
        // Never 0, because _count restarts as soon as it reaches the interval. With an interval of
        // 2400, a block of 5000 is taken as 2400, 2400 and 200; the caller gets a single true and
        // the second interval's reading.
        const std::size_t take = std::min(n - i, _intervalSamples - _count);
        double sum = 0.0;
        float peak = 0.0f;
        SumAndPeak(reinterpret_cast<const float*>(samples + i), take, sum, peak);
        _sum += sum;
        _peak = std::max(_peak, peak);
        _count += take;
        i += take;
        if (_count == _intervalSamples) {
            const double mean = _sum / static_cast<double>(_count);
            _intervalMeanDb = ToDb(mean);
            // Sum and peak are gathered in both modes, so a change of mode applies to the whole
            // interval in progress.
            _intervalDb = _mode == PowerMeasurementMode::Peak ? ToDb(_peak) : _intervalMeanDb;
            _sum = 0.0;
            _peak = 0.0f;
            _count = 0;
            completed = true;
        }
    }
    return completed;
}

} // namespace tessaro::dsp

#include "tessaro/dsp/PowerMeter.h"

#include <algorithm>
#include <cmath>
#include <volk/volk.h>

namespace tessaro::dsp {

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

} // namespace tessaro::dsp

/*
 * Delays the audio by a ten-step window while measuring it, and multiplies what leaves by a gain
 * that moves linearly within a step. Execute gathers the peak of the current step and calls
 * EndStep when the step is full; EndStep updates the envelope and sets the slope for the next
 * step. Both channels share the level, the gain and the delay position, so the stereo balance is
 * kept.
 */
#include "tessaro/dsp/AudioAgc.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

// Per-millisecond coefficient of a follower with that time constant.
float Coefficient(double milliseconds, double minimumMs)
{
    // A 10 ms constant gives 1 - exp(-0.1), about 0.095 of the remaining distance per step. The
    // minimum keeps the divisor above zero.
    return static_cast<float>(1.0 - std::exp(-1.0 / std::max(milliseconds, minimumMs)));
}

} // namespace

AudioAgc::AudioAgc(double sampleRate)
    : _sampleRate(sampleRate), _step(std::max<std::size_t>(1, static_cast<std::size_t>(sampleRate / 1000.0))),
      _delayLeft(kWindow * _step), _delayRight(kWindow * _step)
{
    Configure(100.0f, 10.1f, 2200.0f, 0.0f, 0.0f);
}

void AudioAgc::Configure(float thresholdDb, float attackMs, float releaseMs, float holdMs, float maxGainDb)
{
    _attack = Coefficient(attackMs, 0.2);
    _release = Coefficient(releaseMs, 10.0);
    _holdSteps = static_cast<std::size_t>(std::max(0.0f, holdMs));
    // A threshold of 100 dB gives a floor of 0.00001, the smallest envelope the gain is computed
    // from.
    _floor = static_cast<float>(std::pow(10.0, -std::clamp(thresholdDb, 0.0f, 160.0f) / 20.0));
    _maxGain = maxGainDb > 0.0f ? static_cast<float>(std::pow(10.0, maxGainDb / 20.0)) : 1e9f;
}

void AudioAgc::Reset()
{
    _peaks.fill(0.0f);
    _peakAt = 0;
    _stepPeak = 0.0f;
    _stepFill = 0;
    // Negative means no level yet: the first EndStep then takes the measured level directly
    // instead of creeping up from zero.
    _envelope = -1.0f;
    _holdLeft = 0;
    _gain = 1.0f;
    _gainStep = 0.0f;
    std::fill(_delayLeft.begin(), _delayLeft.end(), 0.0f);
    std::fill(_delayRight.begin(), _delayRight.end(), 0.0f);
    _delayAt = 0;
}

float AudioAgc::GainDb() const
{
    return 20.0f * std::log10(std::max(_gain, 1e-9f));
}

void AudioAgc::EndStep()
{
    _peaks[_peakAt] = _stepPeak;
    _peakAt = (_peakAt + 1) % kWindow;
    _stepPeak = 0.0f;
    _stepFill = 0;
    const float level = *std::max_element(_peaks.begin(), _peaks.end());
    if (_envelope < 0.0f) {
        _envelope = level;
    } else if (level >= _envelope) {
        _envelope += _attack * (level - _envelope);
        // A level at or above the envelope rearms the hold, so release starts after that many
        // lower steps in a row.
        _holdLeft = _holdSteps;
    } else if (_holdLeft > 0) {
        --_holdLeft;
    } else {
        _envelope += _release * (level - _envelope);
    }
    // The window is the next 10 ms to leave: kept under the ceiling over them, the gain lifts none above it.
    const float wanted =
        _enabled ? std::min({kTarget / std::max(_envelope, _floor), _maxGain, kCeiling / std::max(level, 1e-30f)})
                 : 1.0f;
    // Spread over one step, the change is complete just as the next EndStep computes a new one.
    _gainStep = (wanted - _gain) / static_cast<float>(_step);
}

void AudioAgc::Execute(float* left, float* right, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const float magnitude = right ? std::max(std::abs(left[i]), std::abs(right[i])) : std::abs(left[i]);
        _stepPeak = std::max(_stepPeak, magnitude);
        _gain += _gainStep;
        // Out goes the sample of one window ago, under a gain ramped to the window's level.
        const float leaving = _delayLeft[_delayAt];
        _delayLeft[_delayAt] = left[i];
        left[i] = leaving * _gain;
        if (right) {
            const float leavingRight = _delayRight[_delayAt];
            _delayRight[_delayAt] = right[i];
            right[i] = leavingRight * _gain;
        }
        if (++_delayAt == _delayLeft.size())
            _delayAt = 0;
        if (++_stepFill == _step)
            EndStep();
    }
}

} // namespace tessaro::dsp

/*
 * Mutes audio while the channel it was made from is weak. Measure turns channel samples into one
 * power per step and notes where the decision flips; Execute spreads those flips over the audio
 * frames, passes them through a queue as long as the audio's delay, and ramps the gain. Both work
 * on a shared sample count and list of flips, so a stretch of channel has to be measured before
 * its audio is gated.
 */
#include "tessaro/dsp/Squelch.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

constexpr float kHysteresisDb = 1.0f;
constexpr std::size_t kTailSteps = 20; // ms below the threshold before the gate closes
constexpr double kFadeSeconds = 0.005;

} // namespace

Squelch::Squelch(double channelRate, double audioRate, std::size_t delayFrames)
    : _stepSamples(std::max<std::size_t>(1, static_cast<std::size_t>(channelRate / 1000.0))), _delayFrames(delayFrames),
      _fadeStep(static_cast<float>(1.0 / (kFadeSeconds * audioRate)))
{
    Reset();
}

void Squelch::SetEnabled(bool enabled)
{
    if (enabled && !_enabled) {
        // Switched on: decided from the next milliseconds, the gate fading to it once audio has left.
        Renew(0.0);
        _decideAtOnce = !_played;
    }
    _enabled = enabled;
}

void Squelch::Reset()
{
    Renew(0.0);
    _decideAtOnce = true;
    _played = false;
    _open = true;
    _openBefore = true;
    _targets.assign(_delayFrames, 1);
    _gate = 1.0f;
}

void Squelch::Renew(double seconds)
{
    _stepSum = 0.0;
    _stepFill = 0;
    _powers.fill(0.0);
    _powerAt = 0;
    _powerCount = 0;
    _haveLevel = false;
    _belowSteps = 0;
    // A step stands for one millisecond: at 48 samples a step, 0.05 s skips 2400 samples. The old
    // decision in _open holds until the first new level.
    _skip = static_cast<std::size_t>(std::max(0.0, seconds) * 1000.0 * static_cast<double>(_stepSamples));
}

void Squelch::Decide(double power)
{
    _powers[_powerAt] = power;
    _powerAt = (_powerAt + 1) % kWindow;
    _powerCount = std::min(_powerCount + 1, kWindow);
    double sum = 0.0;
    for (std::size_t k = 0; k < _powerCount; ++k)
        sum += _powers[k];
    // The floor keeps the logarithm finite on digital silence, which reads -200 dB.
    const auto level = static_cast<float>(10.0 * std::log10(std::max(sum / static_cast<double>(_powerCount), 1e-20)));
    if (!_haveLevel) {
        _haveLevel = true;
        _open = level > _threshold;
        if (_decideAtOnce) {
            // The first decision of a fresh start holds from its first frame, without a fade.
            _decideAtOnce = false;
            _openBefore = _open;
            std::fill(_targets.begin(), _targets.end(), _open ? 1 : 0);
            _gate = _open ? 1.0f : 0.0f;
        }
        return;
    }
    if (level > _threshold + kHysteresisDb) {
        _open = true;
        _belowSteps = 0;
    } else if (level < _threshold - kHysteresisDb && ++_belowSteps >= kTailSteps) {
        _open = false;
    }
}

void Squelch::Measure(const Complex* channel, std::size_t n)
{
    if (!_enabled)
        return;
    for (std::size_t i = 0; i < n;) {
        if (_skip > 0) {
            const std::size_t take = std::min(n - i, _skip);
            _skip -= take;
            // Skipped samples still count, so that later flips keep their place in the stretch.
            _measured += take;
            i += take;
            continue;
        }
        const std::size_t take = std::min(n - i, _stepSamples - _stepFill);
        double sum = 0.0;
        for (std::size_t k = 0; k < take; ++k)
            sum += std::norm(channel[i + k]);
        _stepSum += sum;
        _stepFill += take;
        _measured += take;
        i += take;
        if (_stepFill < _stepSamples)
            continue;
        const bool was = _open;
        Decide(_stepSum / static_cast<double>(_stepSamples));
        _stepSum = 0.0;
        _stepFill = 0;
        if (_open != was)
            _changes.emplace_back(_measured, _open);
    }
}

void Squelch::Execute(float* samples, std::size_t frames, int channels)
{
    _played = _played || frames > 0;
    if (!_enabled && _gate == 1.0f)
        return;
    // This stretch's decisions, spread over its frames, join those still on their way.
    const std::size_t delayed = _targets.size();
    _targets.resize(delayed + frames);
    bool open = _openBefore;
    std::size_t change = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        // With 4800 samples measured for 480 frames, frame 48 looks at sample 480 and takes any
        // flip noted up to there.
        const std::size_t at = _measured * f / std::max<std::size_t>(frames, 1);
        while (change < _changes.size() && _changes[change].first <= at)
            open = _changes[change++].second;
        _targets[delayed + f] = open ? 1 : 0;
    }
    _openBefore = _open;
    _measured = 0;
    _changes.clear();

    const auto width = static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        const float target = !_enabled || _targets[f] != 0 ? 1.0f : 0.0f;
        if (_gate == target) {
            if (target == 1.0f)
                continue;
        } else {
            // Clamping lands the gate exactly on 0 or 1, which the equality tests here and in
            // Muted rely on. At 48 kHz a full fade takes about 240 frames.
            _gate = _gate < target ? std::min(target, _gate + _fadeStep) : std::max(target, _gate - _fadeStep);
        }
        for (std::size_t c = 0; c < width; ++c)
            samples[f * width + c] *= _gate;
    }
    // As many decisions leave as were added, so the queue keeps the length of the delay.
    _targets.erase(_targets.begin(), _targets.begin() + static_cast<std::ptrdiff_t>(frames));
}

} // namespace tessaro::dsp

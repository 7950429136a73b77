#include "tessaro/dsp/Squelch.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

constexpr float kHysteresisDb = 1.0f;
constexpr double kSmoothingSeconds = 0.02;
constexpr double kTailSeconds = 0.08;
constexpr double kFadeSeconds = 0.005;

} // namespace

Squelch::Squelch(double audioRate)
    : _audioRate(audioRate), _fadeStep(static_cast<float>(1.0 / (kFadeSeconds * audioRate)))
{}

void Squelch::Reset()
{
    _level = -200.0f;
    _haveLevel = false;
    _open = true;
    _belowFor = 0.0;
    _gate = 1.0f;
}

void Squelch::UpdateLevel(float powerDb, double seconds)
{
    if (!_haveLevel) {
        // The first measurement decides at once.
        _level = powerDb;
        _haveLevel = true;
        _open = _level > _threshold;
        _gate = _open ? 1.0f : 0.0f;
        return;
    }
    const float alpha = static_cast<float>(1.0 - std::exp(-seconds / kSmoothingSeconds));
    _level += alpha * (powerDb - _level);
    if (_level > _threshold + kHysteresisDb) {
        _open = true;
        _belowFor = 0.0;
    } else if (_level < _threshold - kHysteresisDb) {
        _belowFor += seconds;
        if (_belowFor >= kTailSeconds)
            _open = false;
    }
}

void Squelch::Execute(float* samples, std::size_t frames, int channels)
{
    const float target = Muted() ? 0.0f : 1.0f;
    if (_gate == target && target == 1.0f)
        return;
    for (std::size_t f = 0; f < frames; ++f) {
        if (_gate < target)
            _gate = std::min(target, _gate + _fadeStep);
        else if (_gate > target)
            _gate = std::max(target, _gate - _fadeStep);
        for (int c = 0; c < channels; ++c)
            samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] *= _gate;
    }
}

} // namespace tessaro::dsp

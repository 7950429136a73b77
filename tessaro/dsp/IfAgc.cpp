/*
 * Steers a reduction in dB so as to bring a measured level to the set point: up as soon as the
 * level exceeds it, down only after the level has stayed clearly below it for a delay.
 */
#include "tessaro/dsp/IfAgc.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

// The share of the way to the target made over `seconds`, so that a move is all but done (95 %)
// within `ms`.
double Share(double seconds, std::uint32_t ms)
{
    if (ms == 0)
        return 1.0;
    return 1.0 - std::exp(-3.0 * seconds / (static_cast<double>(ms) * 1e-3));
}

} // namespace

void IfAgc::Reset(double reduction)
{
    _reduction = std::clamp(reduction, kMinReduction, kMaxReduction);
    _below = 0.0;
    _decaying = false;
}

double IfAgc::Update(double levelDbfs, double seconds, const Settings& settings)
{
    // A NaN let in here would pass through the clamp and stay in `_reduction`.
    if (!std::isfinite(levelDbfs) || !(seconds > 0.0))
        return _reduction;
    const double error = levelDbfs - static_cast<double>(settings.setPointDbfs);
    if (error > 0.0) {
        _below = 0.0;
        _decaying = false;
        _reduction += error * Share(seconds, settings.attackMs);
    } else if (_decaying) {
        _reduction += error * Share(seconds, settings.decayMs);
    } else if (-error > static_cast<double>(settings.decayThresholdDb)) {
        _below += seconds;
        // The update that completes the delay only arms the decay; the reduction falls from the
        // next one on, until the level exceeds the set point.
        _decaying = _below * 1e3 >= static_cast<double>(settings.decayDelayMs);
    } else {
        _below = 0.0;
    }
    _reduction = std::clamp(_reduction, kMinReduction, kMaxReduction);
    return _reduction;
}

} // namespace tessaro::dsp

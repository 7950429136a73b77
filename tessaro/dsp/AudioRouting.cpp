/*
 * Applies the ramped gain and spreads mono or stereo input over interleaved frames, with a
 * shortcut that writes zeros once the gain has settled at zero.
 */
#include "tessaro/dsp/AudioRouting.h"

#include <algorithm>

namespace tessaro::dsp {

void AudioRouting::Execute(const float* left, const float* right, std::size_t frames, float* interleaved)
{
    if (!_gain.Ramping() && _gain.Target() <= 0.0f) {
        _gain.Next();
        std::fill(interleaved, interleaved + 2 * frames, 0.0f);
        return;
    }
    switch (_mode) {
    case AudioRoutingMode::Left:
    case AudioRoutingMode::Right: {
        const std::size_t on = _mode == AudioRoutingMode::Left ? 0 : 1;
        for (std::size_t f = 0; f < frames; ++f) {
            // Halving the sum keeps two full-scale channels within full scale.
            const float mono = right ? 0.5f * (left[f] + right[f]) : left[f];
            interleaved[2 * f + on] = _gain.Next() * mono;
            interleaved[2 * f + 1 - on] = 0.0f;
        }
        break;
    }
    default:
        for (std::size_t f = 0; f < frames; ++f) {
            // Taken once per frame and used for both channels; a call per sample would run the
            // ramp twice as fast.
            const float gain = _gain.Next();
            interleaved[2 * f] = gain * left[f];
            interleaved[2 * f + 1] = gain * (right ? right[f] : left[f]);
        }
        break;
    }
}

} // namespace tessaro::dsp

/*
 * Scales stereo frames by a gain that follows a target derived from the frame position, with the
 * fade-in point taking precedence over the silence point. Limiting the gain's change per frame
 * turns late or overlapping requests into ramps. Once the fade-in is complete both points are
 * cleared, and Execute then just counts frames.
 */
#include "tessaro/dsp/AudioFade.h"

#include <algorithm>

namespace tessaro::dsp {

void AudioFade::Restart(std::uint64_t fadeInFrom)
{
    _position = 0;
    _silentFrom = 0;
    _fadeInFrom = fadeInFrom;
    _gain = 0.0f;
}

void AudioFade::SilenceFrom(std::uint64_t frame)
{
    // The earlier silence point wins, so a second request cannot postpone a fade already under
    // way.
    _silentFrom = std::min(_silentFrom, frame);
    _fadeInFrom = kNever;
}

void AudioFade::Execute(float* interleaved, std::size_t frames)
{
    if (_silentFrom == kNever && _gain == 1.0f) {
        _position += frames;
        return;
    }
    const float step = 1.0f / static_cast<float>(_fadeFrames);
    for (std::size_t f = 0; f < frames; ++f, ++_position) {
        float target = 1.0f;
        if (_position >= _fadeInFrom)
            target = 1.0f;
        else if (_position >= _silentFrom)
            target = 0.0f;
        else if (_silentFrom - _position < _fadeFrames)
            target = static_cast<float>(_silentFrom - _position) / static_cast<float>(_fadeFrames);
        _gain = std::clamp(target, _gain - step, _gain + step);
        interleaved[2 * f] *= _gain;
        interleaved[2 * f + 1] *= _gain;
    }
    if (_position >= _fadeInFrom && _gain == 1.0f)
        _silentFrom = _fadeInFrom = kNever;
}

} // namespace tessaro::dsp

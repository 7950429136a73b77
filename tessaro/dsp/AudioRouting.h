#pragma once

#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/GainRamp.h"

#include <cstddef>

namespace tessaro::dsp {

// The last step of a receiver's audio: volume (percent, linear), mute and routing to both output
// channels, the left or the right one (a stereo programme is mixed to mono for one side), into
// interleaved two-channel frames. Volume and mute changes ramp over a few milliseconds.
class AudioRouting
{
public:
    static constexpr std::uint32_t kRampFrames = 240; // 5 ms

    void SetVolume(std::uint32_t percent)
    {
        _volume = static_cast<float>(percent) / 100.0f;
        _gain.SetTarget(Gain());
    }
    void SetMute(bool mute)
    {
        _mute = mute;
        _gain.SetTarget(Gain());
    }
    void SetMode(AudioRoutingMode mode) { _mode = mode; }

    // `right` may be null for mono audio.
    void Execute(const float* left, const float* right, std::size_t frames, float* interleaved);

private:
    float Gain() const { return _mute ? 0.0f : _volume; }

    float _volume = 0.5f;
    bool _mute = false;
    AudioRoutingMode _mode = AudioRoutingMode::Both;
    GainRamp _gain{kRampFrames, 0.5f};
};

} // namespace tessaro::dsp

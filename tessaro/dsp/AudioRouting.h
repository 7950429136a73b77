#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>

namespace tessaro::dsp {

// The last step of a receiver's audio: volume (percent, linear), mute and routing to both output
// channels, the left or the right one (a stereo programme is mixed to mono for one side), into
// interleaved two-channel frames.
class AudioRouting
{
public:
    void SetVolume(std::uint32_t percent) { _volume = static_cast<float>(percent) / 100.0f; }
    void SetMute(bool mute) { _mute = mute; }
    void SetMode(AudioRoutingMode mode) { _mode = mode; }

    // `right` may be null for mono audio.
    void Execute(const float* left, const float* right, std::size_t frames, float* interleaved) const;

private:
    float _volume = 0.5f;
    bool _mute = false;
    AudioRoutingMode _mode = AudioRoutingMode::Both;
};

} // namespace tessaro::dsp

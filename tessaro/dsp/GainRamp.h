#pragma once

#include <cstdint>

namespace tessaro::dsp {

// A gain that moves to a new value in a straight line over a fixed number of frames instead of in
// one step, so that mute, unmute and volume changes do not click.
class GainRamp
{
public:
    explicit GainRamp(std::uint32_t frames, float gain = 1.0f)
        : _frames(frames > 0 ? frames : 1), _gain(gain), _target(gain)
    {}

    // A new gain, reached `frames` frames on; before the first frame it applies at once.
    void SetTarget(float gain)
    {
        if (gain == _target)
            return;
        _target = gain;
        if (!_running) {
            _gain = gain;
            return;
        }
        _left = _frames;
        _step = (_target - _gain) / static_cast<float>(_frames);
    }

    float Target() const { return _target; }
    bool Ramping() const { return _left > 0; }

    // The gain of the next frame.
    float Next()
    {
        _running = true;
        if (_left > 0) {
            _gain = --_left == 0 ? _target : _gain + _step;
        }
        return _gain;
    }

private:
    std::uint32_t _frames;
    float _gain;
    float _target;
    float _step = 0.0f;
    std::uint32_t _left = 0;
    bool _running = false;
};

} // namespace tessaro::dsp

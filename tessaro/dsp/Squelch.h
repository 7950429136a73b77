#pragma once

#include <cstddef>

namespace tessaro::dsp {

// Power squelch: the channel power (dB below full scale, the levels of the spectrum displays) is
// smoothed and compared with the threshold with 1 dB of hysteresis either side; the audio is gated
// with short fades, and the gate closes only after a tail of silence.
class Squelch
{
public:
    explicit Squelch(double audioRate);

    void SetEnabled(bool enabled) { _enabled = enabled; }
    void SetThreshold(float thresholdDb) { _threshold = thresholdDb; }
    bool Enabled() const { return _enabled; }
    void Reset();

    // Updates the decision from the channel power measured over `seconds`.
    void UpdateLevel(float powerDb, double seconds);
    // True while the audio is held back.
    bool Muted() const { return _enabled && !_open; }

    // Applies the gate to interleaved or mono audio of `channels` channels, in place.
    void Execute(float* samples, std::size_t frames, int channels);

private:
    double _audioRate;
    bool _enabled = false;
    float _threshold = -100.0f;
    float _level = -200.0f;
    bool _haveLevel = false;
    bool _open = true;
    double _belowFor = 0.0;
    float _gate = 1.0f;
    float _fadeStep;
};

} // namespace tessaro::dsp

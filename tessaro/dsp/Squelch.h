#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaro::dsp {

// Power squelch: the channel power (dB below full scale, the levels of the spectrum displays) is
// measured each millisecond as the mean of the last 10 ms and compared with the threshold with 1 dB
// of hysteresis either side; the gate opens at once and closes after a short tail below, with short
// fades either way. Each millisecond's decision gates the audio made from it, which may leave the
// chain some frames later than the channel it came from (`delayFrames`).
class Squelch
{
public:
    Squelch(double channelRate, double audioRate, std::size_t delayFrames = 0);

    void SetEnabled(bool enabled);
    void SetThreshold(float thresholdDb) { _threshold = thresholdDb; }
    bool Enabled() const { return _enabled; }
    void Reset();
    // Decides afresh, from the first millisecond after the next `seconds` of channel (a retune: the
    // filters still hold the old channel that long).
    void Renew(double seconds);

    // Decides over these samples of the filtered channel.
    void Measure(const Complex* channel, std::size_t n);
    // True while the audio is held back.
    bool Muted() const { return _enabled && _gate == 0.0f; }

    // Gates interleaved or mono audio of `channels` channels in place: the audio made from the channel
    // measured since the last call, each millisecond's share under its decision.
    void Execute(float* samples, std::size_t frames, int channels);

private:
    static constexpr std::size_t kWindow = 10;

    void Decide(double power);

    std::size_t _stepSamples;
    std::size_t _delayFrames;
    bool _enabled = false;
    float _threshold = -100.0f;
    // The current millisecond, and the power of the last ones.
    double _stepSum = 0.0;
    std::size_t _stepFill = 0;
    std::array<double, kWindow> _powers{};
    std::size_t _powerAt = 0;
    std::size_t _powerCount = 0;
    std::size_t _skip = 0;
    bool _haveLevel = false;
    bool _decideAtOnce = true;
    bool _played = false; // audio has left since the last Reset
    bool _open = true;
    std::size_t _belowSteps = 0;
    // Since the last Execute: the channel samples measured, and where the decision changed.
    std::size_t _measured = 0;
    std::vector<std::pair<std::size_t, bool>> _changes;
    bool _openBefore = true; // the decision at the start of that stretch
    // The decisions of the frames still on their way out (the delay), oldest first.
    std::vector<std::uint8_t> _targets;
    float _gate = 1.0f;
    float _fadeStep;
};

} // namespace tessaro::dsp

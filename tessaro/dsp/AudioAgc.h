#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace tessaro::dsp {

// Audio AGC: the level is the largest magnitude of the last 10 ms (taken per millisecond); a follower
// with attack, hold and release (all in milliseconds) smooths it, and the gain brings that level to
// the target, ramped across each millisecond. The threshold (20 .. 120) is the level, in dB below
// full scale, under which the gain stops growing, so that the noise between signals is not raised
// further; the maximum gain (dB) caps it as well, a value of 0 or below leaving only the threshold.
//
// The audio leaves 10 ms late, so that the level is that of the 10 ms about to leave: the gain never
// lifts a sample above the ceiling, however fast the signal rises (a start, a retune, a station
// coming up), and whatever the follower has not caught up with yet.
class AudioAgc
{
public:
    static constexpr float kTarget = 0.5f;
    static constexpr float kCeiling = 0.9f;

    explicit AudioAgc(double sampleRate);

    void Configure(float thresholdDb, float attackMs, float releaseMs, float holdMs, float maxGainDb);
    // Off, the audio keeps its delay and the gain glides to 1; on again, it glides back.
    void SetEnabled(bool enabled) { _enabled = enabled; }
    void Reset();

    // Mono, in place.
    void Execute(float* samples, std::size_t n) { Execute(samples, nullptr, n); }
    // Two channels with one gain, in place; `right` may be null.
    void Execute(float* left, float* right, std::size_t n);

    float GainDb() const;
    // How late the audio leaves.
    std::size_t DelayFrames() const { return _delayLeft.size(); }

private:
    static constexpr std::size_t kWindow = 10;

    void EndStep();

    double _sampleRate;
    std::size_t _step;
    bool _enabled = true;
    float _attack = 1.0f;
    float _release = 1.0f;
    std::size_t _holdSteps = 0;
    std::size_t _holdLeft = 0;
    float _floor = 1e-5f;
    float _maxGain = 1e9f;
    std::array<float, kWindow> _peaks{};
    std::size_t _peakAt = 0;
    float _stepPeak = 0.0f;
    std::size_t _stepFill = 0;
    float _envelope = -1.0f;
    float _gain = 1.0f;
    float _gainStep = 0.0f;
    // The window's length of audio on its way out.
    std::vector<float> _delayLeft, _delayRight;
    std::size_t _delayAt = 0;
};

} // namespace tessaro::dsp

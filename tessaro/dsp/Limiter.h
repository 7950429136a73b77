#pragma once

#include <cstddef>

namespace tessaro::dsp {

// Keeps the audio within full scale: a fast-attack, slow-release gain reduction above the knee, then
// a soft clip of what still gets through.
class Limiter
{
public:
    explicit Limiter(double sampleRate, float knee = 0.8f);
    void Reset() { _gain = 1.0f; }
    // Interleaved frames of `channels` channels share one gain; in place.
    void Execute(float* samples, std::size_t frames, int channels);

private:
    float _knee;
    float _release;
    float _gain = 1.0f;
};

} // namespace tessaro::dsp

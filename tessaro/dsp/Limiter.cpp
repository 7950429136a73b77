/*
 * The largest channel magnitude of each frame drives one gain, which drops at once when that peak
 * would pass the knee and otherwise creeps back towards 1; the scaled samples are then
 * soft-clipped. The gain carries over between calls, so blocks must come in stream order.
 */
#include "tessaro/dsp/Limiter.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

Limiter::Limiter(double sampleRate, float knee)
    : _knee(knee), _release(static_cast<float>(1.0 - std::exp(-1.0 / (0.1 * sampleRate))))
{}

void Limiter::Execute(float* samples, std::size_t frames, int channels)
{
    const std::size_t stride = static_cast<std::size_t>(channels);
    float gain = _gain;
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * stride;
        float peak = 0.0f;
        for (std::size_t c = 0; c < stride; ++c)
            peak = std::max(peak, std::abs(frame[c]));
        // With knee 0.8 and gain 1, a peak of 1.6 sets the gain to 0.5 within this frame.
        const float wanted = peak * gain > _knee ? _knee / peak : 1.0f;
        gain = wanted < gain ? wanted : gain + _release * (std::min(wanted, 1.0f) - gain);
        for (std::size_t c = 0; c < stride; ++c) {
            float v = frame[c] * gain;
            // Soft clip above the knee, towards 1.0.
            const float magnitude = std::abs(v);
            if (magnitude > _knee) {
                const float room = 1.0f - _knee;
                const float over = std::tanh((magnitude - _knee) / room) * room;
                v = std::copysign(_knee + over, v);
            }
            frame[c] = v;
        }
    }
    _gain = gain;
}

} // namespace tessaro::dsp

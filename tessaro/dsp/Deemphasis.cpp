#include "tessaro/dsp/Deemphasis.h"

#include <cmath>

namespace tessaro::dsp {

Deemphasis::Deemphasis(double sampleRate, double timeConstantSeconds)
{
    if (timeConstantSeconds > 0.0)
        _alpha = static_cast<float>(1.0 - std::exp(-1.0 / (timeConstantSeconds * sampleRate)));
}

void Deemphasis::Execute(float* samples, std::size_t n)
{
    if (_alpha >= 1.0f)
        return;
    float state = _state;
    for (std::size_t i = 0; i < n; ++i) {
        state += _alpha * (samples[i] - state);
        samples[i] = state;
    }
    _state = std::abs(state) < 1e-25f ? 0.0f : state;
}

} // namespace tessaro::dsp

#pragma once

#include <cstddef>

namespace tessaro::dsp {

// Removes a slowly varying mean (the carrier of an envelope or a synchronous detector).
class DcBlocker
{
public:
    DcBlocker(double sampleRate, double timeConstantSeconds);
    void Reset()
    {
        _mean = 0.0f;
        _primed = false;
    }
    void Execute(float* samples, std::size_t n);

private:
    float _alpha;
    float _mean = 0.0f;
    bool _primed = false;
};

} // namespace tessaro::dsp

/*
 * Subtracts a one-pole running mean from the samples in place, carrying the mean over from call to
 * call.
 */
#include "tessaro/dsp/DcBlocker.h"

#include <cmath>

namespace tessaro::dsp {

DcBlocker::DcBlocker(double sampleRate, double timeConstantSeconds)
    : _alpha(static_cast<float>(1.0 - std::exp(-1.0 / (timeConstantSeconds * sampleRate))))
{}

void DcBlocker::Execute(float* samples, std::size_t n)
{
    if (n == 0)
        return;
    // The first block after a reset starts from its own average, so a large offset leaves no long
    // settling transient.
    if (!_primed) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            sum += samples[i];
        _mean = static_cast<float>(sum / static_cast<double>(n));
        _primed = true;
    }
    float mean = _mean;
    const float alpha = _alpha;
    for (std::size_t i = 0; i < n; ++i) {
        mean += alpha * (samples[i] - mean);
        samples[i] -= mean;
    }
    _mean = mean;
}

} // namespace tessaro::dsp

/*
 * Compares the power of each incoming sample with a running average and zeroes the output around
 * those that exceed it by the set ratio. The output comes from a ring _guard samples older, which
 * lets blanking begin before the impulse. Average, ring and countdown persist between calls, so
 * blocks must be consecutive.
 */
#include "tessaro/dsp/NoiseBlanker.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

NoiseBlanker::NoiseBlanker(double sampleRate, double guardSeconds)
    : _averageAlpha(static_cast<float>(1.0 - std::exp(-1.0 / (0.02 * sampleRate)))),
      _guard(std::max<std::size_t>(1, static_cast<std::size_t>(guardSeconds * sampleRate))), _delay(_guard)
{
    SetThreshold(190);
}

void NoiseBlanker::SetThreshold(std::uint32_t threshold)
{
    _ratio = static_cast<float>(std::pow(10.0, std::min<std::uint32_t>(threshold, 400) / 100.0));
}

void NoiseBlanker::Reset()
{
    _average = 0.0f;
    std::fill(_delay.begin(), _delay.end(), Complex(0.0f, 0.0f));
    _delayPosition = 0;
    _blankUntil = 0;
}

std::size_t NoiseBlanker::Execute(const Complex* in, Complex* out, std::size_t n)
{
    std::size_t blanked = 0;
    // The first block's mean seeds the average: from zero it could never grow, as each update caps
    // the power at _ratio times the average.
    if (_average <= 0.0f && n > 0) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            sum += std::norm(in[i]);
        _average = static_cast<float>(sum / static_cast<double>(n));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Complex x = in[i];
        const float power = x.real() * x.real() + x.imag() * x.imag();
        // With a guard of 2, an impulse at sample 10 arrives while sample 8 leaves, and the
        // countdown of 5 blanks samples 8 to 12.
        const bool impulse = power > _ratio * _average && _average > 0.0f;
        // Blank from a guard before the impulse (the delayed samples) to a guard after it.
        if (impulse)
            _blankUntil = std::max(_blankUntil, 2 * _guard + 1);
        // Impulses count only up to the threshold, so that a lasting rise of the level is followed.
        _average += _averageAlpha * (std::min(power, _ratio * _average) - _average);
        const Complex delayed = _delay[_delayPosition];
        _delay[_delayPosition] = x;
        _delayPosition = _delayPosition + 1 == _guard ? 0 : _delayPosition + 1;
        if (_blankUntil > 0) {
            --_blankUntil;
            out[i] = Complex(0.0f, 0.0f);
            ++blanked;
        } else {
            out[i] = delayed;
        }
    }
    return blanked;
}

} // namespace tessaro::dsp

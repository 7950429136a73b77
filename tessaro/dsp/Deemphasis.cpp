/*
 * Fits a one-pole, one-zero digital filter to the analogue de-emphasis curve and runs it over
 * audio in place. The constructor takes the coefficients from a process-wide map keyed by rate and
 * time constant, or searches for them and stores them there. Execute carries the last input and
 * output from call to call, so the result does not depend on where blocks are cut.
 */
#include "tessaro/dsp/Deemphasis.h"

#include "tessaro/dsp/DspTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace tessaro::dsp {

namespace {

constexpr double kFitTo = 16000.0; // Hz
constexpr int kFitPoints = 48;

// |g (1 + b/z) / (1 - a/z)| at z^-1 = `z1`, with g for unity at 0 Hz.
double Gain(double a, double b, std::complex<double> z1)
{
    return std::abs((1.0 - a) / (1.0 + b) * (1.0 + b * z1) / (1.0 - a * z1));
}

double Gain(double a, double b, double w)
{
    return Gain(a, b, std::polar(1.0, -w));
}

struct Fit
{
    float pole, zero, gain;
};

// The search that narrows round the best pole and zero, for the largest error in dB against
// 1 / |1 + j w tau| over 0 .. kFitTo (or what the rate holds).
Fit Search(double sampleRate, double timeConstantSeconds)
{
    // At 48 kHz the fit reaches the full 16 kHz; at 32 kHz it stops at 14.4 kHz, short of half the
    // rate.
    const double top = std::min(kFitTo, 0.45 * sampleRate);
    std::array<std::complex<double>, kFitPoints> z1;
    std::array<double, kFitPoints> analogue;
    for (int k = 1; k <= kFitPoints; ++k) {
        const double f = top * k / kFitPoints;
        analogue[k - 1] = 1.0 / std::hypot(1.0, kTwoPi * f * timeConstantSeconds);
        z1[k - 1] = std::polar(1.0, -(kTwoPi * f / sampleRate));
    }
    const auto error = [&](double a, double b) {
        double worst = 0.0;
        for (int k = 0; k < kFitPoints; ++k)
            worst = std::max(worst, std::abs(20.0 * std::log10(Gain(a, b, z1[k]) / analogue[k])));
        return worst;
    };
    // Starts from the pole alone, e.g. exp(-1 / 2.4) = 0.659 for 50 us at 48 kHz, so the result is
    // never worse than that by this measure.
    double a = std::exp(-1.0 / (timeConstantSeconds * sampleRate));
    double b = 0.0;
    double best = error(a, b);
    // Six rounds of 17 x 17 candidates, with spans from 0.2 down to about 0.0002. A better pair
    // becomes the centre at once, so the rest of the round is laid out around it.
    for (double span = 0.2; span > 1e-4; span /= 4.0)
        for (int i = -8; i <= 8; ++i)
            for (int j = -8; j <= 8; ++j) {
                const double ca = a + span * i / 8.0;
                const double cb = b + span * j / 8.0;
                // A pole below 1 keeps the recursion stable, and a zero above -1 keeps 1 + b, the
                // divisor of the gain, away from 0.
                if (ca <= 0.0 || ca >= 0.999 || cb <= -0.999 || cb >= 0.999)
                    continue;
                const double e = error(ca, cb);
                if (e < best) {
                    best = e;
                    a = ca;
                    b = cb;
                }
            }
    return {static_cast<float>(a), static_cast<float>(b), static_cast<float>((1.0 - a) / (1.0 + b))};
}

std::mutex fitsMutex;

} // namespace

Deemphasis::Deemphasis(double sampleRate, double timeConstantSeconds) : _sampleRate(sampleRate)
{
    // Negated comparisons catch NaN as well as zero and negative values; the filter then stays at
    // its pass-all defaults.
    if (!(timeConstantSeconds > 0.0) || !(sampleRate > 0.0))
        return;
    _passAll = false;
    // The search takes milliseconds, and every chain built again asks for the same filter. Never
    // destroyed: a stream thread may still build a chain while the process ends.
    static auto* const fits = new std::map<std::pair<double, double>, Fit>();
    const std::pair key(sampleRate, timeConstantSeconds);
    std::optional<Fit> fit;
    {
        std::lock_guard lock(fitsMutex);
        if (const auto found = fits->find(key); found != fits->end())
            fit = found->second;
    }
    if (!fit) {
        // Searched without the lock, so other constructors need not wait. Two threads may both
        // search for one key; they get equal fits, and emplace keeps the first.
        fit = Search(sampleRate, timeConstantSeconds);
        std::lock_guard lock(fitsMutex);
        fits->emplace(key, *fit);
    }
    _pole = fit->pole;
    _zero = fit->zero;
    _gain = fit->gain;
}

double Deemphasis::Response(double frequency) const
{
    return _passAll ? 1.0 : Gain(_pole, _zero, kTwoPi * frequency / _sampleRate);
}

void Deemphasis::Execute(float* samples, std::size_t n)
{
    if (_passAll)
        return;
    float input = _input;
    float output = _output;
    for (std::size_t i = 0; i < n; ++i) {
        const float x = samples[i];
        output = _gain * (x + _zero * input) + _pole * output;
        input = x;
        samples[i] = output;
    }
    _input = input;
    // Drops a decaying tail to zero between blocks, well before it reaches the denormal floats
    // that many processors handle slowly.
    _output = std::abs(output) < 1e-25f ? 0.0f : output;
}

// `other` must be a different object: both states are loaded before the loop and stored after it,
// so one object could not carry its state from `left` on to `right`.
void Deemphasis::Execute(float* left, Deemphasis& other, float* right, std::size_t n)
{
    if (_passAll || other._passAll) {
        Execute(left, n);
        other.Execute(right, n);
        return;
    }
    // The two channels' recursions side by side: neither waits on the other.
    float inputL = _input, outputL = _output;
    float inputR = other._input, outputR = other._output;
    for (std::size_t i = 0; i < n; ++i) {
        const float l = left[i];
        const float r = right[i];
        outputL = _gain * (l + _zero * inputL) + _pole * outputL;
        outputR = other._gain * (r + other._zero * inputR) + other._pole * outputR;
        inputL = l;
        inputR = r;
        left[i] = outputL;
        right[i] = outputR;
    }
    _input = inputL;
    _output = std::abs(outputL) < 1e-25f ? 0.0f : outputL;
    other._input = inputR;
    other._output = std::abs(outputR) < 1e-25f ? 0.0f : outputR;
}

} // namespace tessaro::dsp

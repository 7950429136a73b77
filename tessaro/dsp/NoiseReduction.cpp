/*
 * Collects audio in hops of 256 samples; for each full hop it transforms the last 512, scales
 * every bin by its own gain and overlap-adds the result into a queue of finished samples. Execute
 * feeds the whole block in before it takes the same number out, which allows in-place use with
 * blocks of any length. Power, noise and gain per bin carry over between frames, so one object
 * serves one continuous channel.
 */
#include "tessaro/dsp/NoiseReduction.h"

#include "tessaro/dsp/DspTypes.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

constexpr float kPowerSmoothing = 0.7f;
// About 0.009 dB per hop: the estimate hardly moves during a short signal but still follows a
// lasting rise.
constexpr float kNoiseRise = 1.002f;
constexpr float kOverSubtraction = 4.0f; // also makes up for the minimum lying below the mean
constexpr float kMinimumGain = 0.1f;
constexpr float kGainSmoothing = 0.5f;

} // namespace

NoiseReduction::NoiseReduction()
    : _window(kSize), _input(kSize, 0.0f), _output(kSize, 0.0f), _ready(4 * kSize), _power(kSize / 2 + 1, 0.0f),
      _noise(kSize / 2 + 1, 0.0f), _gain(kSize / 2 + 1, 1.0f), _forward(kSize), _inverse(kSize)
{
    // Square-root Hann on both sides: the product overlap-adds to one at half overlap.
    for (std::size_t i = 0; i < kSize; ++i)
        _window[i] = static_cast<float>(std::sqrt(0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / kSize)));
    Reset();
}

void NoiseReduction::Reset()
{
    std::fill(_input.begin(), _input.end(), 0.0f);
    std::fill(_output.begin(), _output.end(), 0.0f);
    std::fill(_gain.begin(), _gain.end(), 1.0f);
    _gathered = 0;
    // Makes the next frame seed power and noise afresh, which is why those two arrays are not
    // cleared here.
    _primed = false;
    // One transform of silence ahead of the audio.
    _readyCount = kSize - kHop;
    // These 256 zeros, and a first hop that belongs to the empty older half of the input, add up
    // to the lag of 512. They also keep the queue from running short while a hop is still filling.
    std::fill(_ready.begin(), _ready.begin() + static_cast<std::ptrdiff_t>(_readyCount), 0.0f);
}

void NoiseReduction::ProcessFrame()
{
    float* in = _forward.Input();
    for (std::size_t i = 0; i < kSize; ++i)
        in[i] = _input[i] * _window[i];
    _forward.Execute();
    Complex* spectrum = _forward.Output();
    const std::size_t bins = kSize / 2 + 1;
    for (std::size_t k = 0; k < bins; ++k) {
        const float power = std::norm(spectrum[k]);
        _power[k] = _primed ? kPowerSmoothing * _power[k] + (1.0f - kPowerSmoothing) * power : power;
        if (!_primed || _power[k] < _noise[k])
            _noise[k] = _power[k];
        else
            _noise[k] *= kNoiseRise;
        // At ten times the noise estimate the wanted gain is 1 - 4 / 10 = 0.6; at the estimate
        // itself the formula gives -3, which is held at 0.1. Zero power is tested first to avoid
        // dividing by it.
        const float wanted =
            _power[k] > 0.0f ? std::max(1.0f - kOverSubtraction * _noise[k] / _power[k], kMinimumGain) : kMinimumGain;
        _gain[k] = kGainSmoothing * _gain[k] + (1.0f - kGainSmoothing) * wanted;
    }
    _primed = true;
    Complex* back = _inverse.Input();
    for (std::size_t k = 0; k < bins; ++k)
        back[k] = spectrum[k] * _gain[k];
    _inverse.Execute();
    const float* time = _inverse.Output();
    const float scale = 1.0f / static_cast<float>(kSize);
    for (std::size_t i = 0; i < kSize; ++i)
        _output[i] += time[i] * _window[i] * scale;
    // The first half is complete: hand it out, shift the rest.
    if (_ready.size() < _readyCount + kHop)
        _ready.resize(_readyCount + kHop);
    std::copy(_output.begin(), _output.begin() + kHop, _ready.begin() + static_cast<std::ptrdiff_t>(_readyCount));
    _readyCount += kHop;
    // The second half still lacks the next frame's share, so it moves to the front and waits.
    std::copy(_output.begin() + kHop, _output.end(), _output.begin());
    std::fill(_output.begin() + kHop, _output.end(), 0.0f);
}

void NoiseReduction::Execute(float* samples, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        const std::size_t take = std::min(n - done, kHop - _gathered);
        std::copy(samples + done, samples + done + take,
                  _input.begin() + static_cast<std::ptrdiff_t>(kSize - kHop + _gathered));
        _gathered += take;
        done += take;
        if (_gathered == kHop) {
            ProcessFrame();
            std::copy(_input.begin() + kHop, _input.end(), _input.begin());
            _gathered = 0;
        }
    }
    // As many samples out as came in; the lag was filled with silence at the start.
    const std::size_t give = std::min(n, _readyCount);
    std::copy(_ready.begin(), _ready.begin() + static_cast<std::ptrdiff_t>(give), samples + (n - give));
    std::fill(samples, samples + (n - give), 0.0f);
    std::copy(_ready.begin() + static_cast<std::ptrdiff_t>(give),
              _ready.begin() + static_cast<std::ptrdiff_t>(_readyCount), _ready.begin());
    _readyCount -= give;
}

} // namespace tessaro::dsp

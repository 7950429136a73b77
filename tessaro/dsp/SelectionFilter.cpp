/*
 * Designs a windowed-sinc band pass and applies it to a stream of complex samples in the frequency
 * domain. New edges rebuild the impulse response and its spectrum; Execute gathers input until a
 * block is full, multiplies the spectra and transforms back. The stream's state between calls
 * lives in the two transforms' own buffers, so Design, which borrows the forward input, has to put
 * it back.
 */
#include "tessaro/dsp/SelectionFilter.h"

#include "tessaro/dsp/FirDesign.h"

#include <algorithm>
#include <cmath>
#include <volk/volk.h>

namespace tessaro::dsp {

namespace {

constexpr double kAttenuationDb = 80.0;

std::size_t TransformSize(std::size_t taps)
{
    std::size_t size = 64;
    while (size < 2 * taps)
        size *= 2;
    return size;
}

} // namespace

// An even length is made odd so that the middle falls on a tap. Each size builds on the one
// before, in declaration order: 64 taps become 65, the transform 256 and the block 192.
SelectionFilter::SelectionFilter(double sampleRate, std::size_t taps)
    : _sampleRate(sampleRate), _taps(taps | 1u), _size(TransformSize(_taps)), _block(_size - _taps + 1),
      _window(KaiserWindow(_taps, KaiserBeta(kAttenuationDb))), _response(_size), _forward(_size, false),
      _inverse(_size, true)
{
    Reset();
    Design();
}

void SelectionFilter::SetEdges(double lowerHz, double upperHz)
{
    const double nyquist = _sampleRate / 2.0;
    lowerHz = std::clamp(lowerHz, -nyquist, nyquist);
    upperHz = std::clamp(upperHz, -nyquist, nyquist);
    if (upperHz < lowerHz)
        std::swap(lowerHz, upperHz);
    if (lowerHz == _lower && upperHz == _upper)
        return;
    _lower = lowerHz;
    _upper = upperHz;
    Design();
}

std::vector<std::complex<double>> SelectionFilter::Coefficients() const
{
    const double centre = (_lower + _upper) / 2.0 / _sampleRate;
    // Coinciding edges would make every tap zero, and their sum is divided by later; the floor
    // leaves a very narrow band instead.
    const double halfWidth = std::max((_upper - _lower) / 2.0 / _sampleRate, 1e-7);
    const double middle = (static_cast<double>(_taps) - 1.0) / 2.0;
    std::vector<double> lowPass(_taps);
    double sum = 0.0;
    for (std::size_t i = 0; i < _taps; ++i) {
        const double t = static_cast<double>(i) - middle;
        const double x = 2.0 * halfWidth * t;
        const double sinc = std::abs(x) < 1e-12 ? 1.0 : std::sin(kPi * x) / (kPi * x);
        lowPass[i] = 2.0 * halfWidth * sinc * _window[i];
        sum += lowPass[i];
    }
    // Unity gain in the middle of the pass band.
    std::vector<std::complex<double>> taps(_taps);
    // Counting from the middle tap leaves that tap real. Edges of 300 and 2700 Hz at 12000 Hz give
    // a centre of 0.125, an eighth of a turn per tap.
    for (std::size_t i = 0; i < _taps; ++i)
        taps[i] = std::polar(lowPass[i] / sum, kTwoPi * centre * (static_cast<double>(i) - middle));
    return taps;
}

void SelectionFilter::Design()
{
    const std::vector<std::complex<double>> taps = Coefficients();
    // The 1 / size undoes the unnormalised inverse transform.
    const double scale = 1.0 / static_cast<double>(_size);
    // The transform's input holds the samples gathered so far: kept aside while it serves here.
    Complex* in = _forward.Input();
    // The edges may change in mid-block: the next transform applies the new response to the whole
    // block, samples gathered earlier included.
    const std::vector<Complex> frame(in, in + _size);
    std::fill(in, in + _size, Complex(0.0f, 0.0f));
    for (std::size_t i = 0; i < _taps; ++i)
        in[i] = Complex(static_cast<float>(taps[i].real() * scale), static_cast<float>(taps[i].imag() * scale));
    _forward.Execute();
    std::copy(_forward.Output(), _forward.Output() + _size, _response.begin());
    std::copy(frame.begin(), frame.end(), in);
}

void SelectionFilter::Reset()
{
    std::fill(_forward.Input(), _forward.Input() + _size, Complex(0.0f, 0.0f));
    std::fill(_inverse.Output(), _inverse.Output() + _size, Complex(0.0f, 0.0f));
    _gathered = 0;
}

std::size_t SelectionFilter::Execute(const Complex* in, std::size_t n, Complex* out)
{
    const std::size_t history = _taps - 1;
    // The samples are gathered in the forward transform's own input, which it leaves as it is; each
    // one gathered lets out one output of the block before, which waits in the inverse's output.
    Complex* frame = _forward.Input();
    // The first taps - 1 outputs of the inverse are spoilt by circular wrap-around, so they are
    // skipped.
    const Complex* ready = _inverse.Output() + history;
    std::size_t written = 0;
    while (n > 0) {
        const std::size_t take = std::min(n, _block - _gathered);
        std::copy(in, in + take, frame + history + _gathered);
        std::copy(ready + _gathered, ready + _gathered + take, out + written);
        written += take;
        _gathered += take;
        in += take;
        n -= take;
        if (_gathered < _block)
            break;
        _forward.Execute();
        const Complex* spectrum = _forward.Output();
        volk_32fc_x2_multiply_32fc(_inverse.Input(), spectrum, _response.data(), static_cast<unsigned>(_size));
        _inverse.Execute();
        // These inputs become the next block's history. The transform is at least twice the taps,
        // so the two ranges cannot overlap.
        std::copy(frame + _size - history, frame + _size, frame);
        _gathered = 0;
    }
    return written;
}

} // namespace tessaro::dsp

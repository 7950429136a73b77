/*
 * Multiplies a frame by the window, runs the FFT and has PowerDb write the scaled result to
 * `_power`. Configure must come before a transform, since it makes the plans, buffers,
 * coefficients and scales used there. The complex and real paths share the complex buffer and
 * `_power`, so a returned reference holds its values only until the next transform or Release.
 */
#include "tessaro/display/SpectrumAnalyzer.h"

#include "tessaro/dsp/Fft.h"
#include "tessaro/dsp/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <fftw3.h>
#include <mutex>
#include <numeric>

namespace tessaro {

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    Release();
}

void SpectrumAnalyzer::Release()
{
    // FFTW allows plans to be executed from several threads, but making and destroying them
    // touches planner state common to the process, hence the shared mutex.
    std::lock_guard lock(dsp::FftwPlannerMutex());
    if (_complexPlan)
        fftwf_destroy_plan(static_cast<fftwf_plan>(_complexPlan));
    if (_realPlan)
        fftwf_destroy_plan(static_cast<fftwf_plan>(_realPlan));
    fftwf_free(_complex);
    fftwf_free(_realIn);
    _complexPlan = _realPlan = nullptr;
    _complex = _realIn = nullptr;
    _size = 0;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<float>().swap(_coefficients);
    std::vector<float>().swap(_power);
}

void SpectrumAnalyzer::Configure(std::uint32_t size, FftWindowType window)
{
    size = std::max<std::uint32_t>(size, 16);
    if (size == _size && window == _window && _complexPlan)
        return;
    // A change of window alone keeps the plans and buffers. Release locks the planner mutex
    // itself, so it has to finish before the lock here is taken.
    if (size != _size || !_complexPlan) {
        Release();
        std::lock_guard lock(dsp::FftwPlannerMutex());
        // In place: one buffer less to bring into the cache for every frame.
        _complex = fftwf_malloc(sizeof(fftwf_complex) * size);
        _realIn = fftwf_malloc(sizeof(float) * size);
        _complexPlan = fftwf_plan_dft_1d(static_cast<int>(size), static_cast<fftwf_complex*>(_complex),
                                         static_cast<fftwf_complex*>(_complex), FFTW_FORWARD, FFTW_ESTIMATE);
        _realPlan = fftwf_plan_dft_r2c_1d(static_cast<int>(size), static_cast<float*>(_realIn),
                                          static_cast<fftwf_complex*>(_complex), FFTW_ESTIMATE);
    }
    _size = size;
    _window = window;
    _coefficients = BuildFftWindow(window, size);
    const double sum = std::accumulate(_coefficients.begin(), _coefficients.end(), 0.0);
    // Coherent gain: a tone of amplitude 1 gives |X| = sum(w), twice that over two for a real cosine.
    _complexScale = static_cast<float>(1.0 / (sum * sum));
    // With weights summing to 8, a unit cosine at a bin centre peaks at 4, and its power of 16
    // times 4 / 64 gives 1, which is 0 dB.
    _realScale = static_cast<float>(4.0 / (sum * sum));
}

const std::vector<float>& SpectrumAnalyzer::TransformComplex(const std::complex<float>* frame)
{
    auto* in = ComplexFrame();
    for (std::uint32_t n = 0; n < _size; ++n)
        in[n] = frame[n] * _coefficients[n];
    return ComplexPower();
}

const std::vector<float>& SpectrumAnalyzer::TransformComplexFrame()
{
    auto* in = ComplexFrame();
    for (std::uint32_t n = 0; n < _size; ++n)
        in[n] *= _coefficients[n];
    return ComplexPower();
}

const std::vector<float>& SpectrumAnalyzer::ComplexPower()
{
    fftwf_execute(static_cast<fftwf_plan>(_complexPlan));
    const auto* out = ComplexFrame();
    _power.resize(_size);
    // The upper half of the transform holds the negative frequencies, which come first.
    const std::uint32_t half = _size / 2;
    // For 16 points, out[8..15] goes to _power[0..7] and out[0..7] to _power[8..15], which puts 0
    // Hz at index 8.
    dsp::PowerDb(out + (_size - half), _power.data(), half, _complexScale);
    dsp::PowerDb(out, _power.data() + half, _size - half, _complexScale);
    return _power;
}

const std::vector<float>& SpectrumAnalyzer::TransformReal(const float* frame)
{
    auto* in = static_cast<float*>(_realIn);
    for (std::uint32_t n = 0; n < _size; ++n)
        in[n] = frame[n] * _coefficients[n];
    fftwf_execute(static_cast<fftwf_plan>(_realPlan));
    const auto* out = ComplexFrame();
    const std::uint32_t bins = _size / 2 + 1;
    _power.resize(bins);
    dsp::PowerDb(out, _power.data(), bins, _realScale);
    return _power;
}

} // namespace tessaro

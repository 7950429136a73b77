#pragma once

#include "tessaro/display/FftWindow.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tessaro {

// Windowed FFT of one frame into power per bin in dB relative to full scale: a full-scale tone at a
// bin centre reads 0 dB whatever the window and size. Reusable by every display of the engine; one
// object per thread of use.
class SpectrumAnalyzer
{
public:
    SpectrumAnalyzer() = default;
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    // Plans for `size` points (at least 16) and the window; does nothing when both are unchanged.
    void Configure(std::uint32_t size, FftWindowType window);
    std::uint32_t Size() const { return _size; }

    // `Size()` complex samples → `Size()` bins from -rate/2 up to just below +rate/2.
    const std::vector<float>& TransformComplex(const std::complex<float>* frame);
    // The same for the frame written into ComplexFrame(), which it overwrites: a caller that writes
    // its samples there saves the copy.
    std::complex<float>* ComplexFrame() { return static_cast<std::complex<float>*>(_complex); }
    const std::vector<float>& TransformComplexFrame();

    // `Size()` real samples → `Size()/2 + 1` bins from 0 to rate/2.
    const std::vector<float>& TransformReal(const float* frame);

    // Frees the plans and buffers; Configure makes them again.
    void Release();

private:
    const std::vector<float>& ComplexPower();

    std::uint32_t _size = 0;
    FftWindowType _window = FftWindowType::Nuttall;
    std::vector<float> _coefficients;
    float _complexScale = 1.0f;
    float _realScale = 1.0f;
    void* _complex = nullptr; // the complex transform's input and output, the real one's output
    void* _realIn = nullptr;
    void* _complexPlan = nullptr;
    void* _realPlan = nullptr;
    std::vector<float> _power;
};

} // namespace tessaro

#pragma once

#include "tessaro/dsp/ChannelDecimator.h"
#include "tessaro/dsp/DspTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessaro::dsp {

// The value of a constellation point's coordinate that reaches the edge of the program's plot; the
// points of a clean signal sit at half of it on the in-phase axis.
inline constexpr float kRdsConstellationRange = 1e-6f;

// Demodulates the radio data of an FM multiplex signal (1.0 = full deviation): the 57 kHz subcarrier
// is moved to 0 Hz and decimated, a filter matched to the biphase symbol gives one value per bit at
// the instant an early-late gate finds (with a check against locking half a bit off), a Costas loop
// takes out the carrier phase, and the differential coding is undone. Each bit's value, phase
// corrected and scaled so that its magnitude averages half of kRdsConstellationRange, is a point of
// the constellation: in-phase first, quadrature second.
class RdsDemodulator
{
public:
    static constexpr double kBitRate = 1187.5;

    explicit RdsDemodulator(double sampleRate);
    // False when the rate is too low to carry the subcarrier.
    bool Usable() const { return _decimator != nullptr; }
    void Reset();

    // Appends the bits and the constellation points (interleaved pairs) of `n` multiplex samples.
    void Execute(const float* mpx, std::size_t n, std::vector<std::uint8_t>& bits, std::vector<float>& points);

private:
    void TakeSample(Complex baseband, std::vector<std::uint8_t>& bits, std::vector<float>& points);
    Complex FilterAt(double index) const;

    std::unique_ptr<ChannelDecimator> _decimator;
    double _samplesPerBit = 16.0;
    std::vector<Complex> _input;
    std::vector<Complex> _baseband;

    // Matched filter: the newest 2 * _half baseband samples, the older half counted positively.
    std::size_t _half = 8;
    std::vector<Complex> _window;
    std::size_t _windowAt = 0;
    std::complex<double> _older = 0.0, _newer = 0.0;
    std::size_t _sinceExactSums = 0;
    // Its outputs, by absolute sample index.
    std::vector<Complex> _filtered;
    std::uint64_t _index = 0;

    double _next = 0.0; // absolute sample index of the next bit's instant
    double _early = 2.0;
    float _energyOn = 0.0f, _energyHalf = 0.0f;
    std::size_t _bitsSinceHalfCheck = 0;

    double _phase = 0.0, _frequency = 0.0;
    float _amplitude = 0.0f;
    bool _lastSymbol = false;
};

} // namespace tessaro::dsp

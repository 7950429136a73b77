#include "tessaro/dsp/RdsDemodulator.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

constexpr double kSubcarrierHz = 57000.0;
// The baseband rate lies between this and twice it: some 13 to 25 samples a bit.
constexpr double kMinimumBasebandRate = 15000.0;
constexpr std::size_t kChunk = 4096;
constexpr std::size_t kFilteredHistory = 64;
constexpr std::size_t kExactSumsEvery = 4096;
// Timing: the share of a bit the early-late gate moves the instant by at most, per bit.
constexpr double kTimingGain = 0.02;
constexpr float kEnergyAlpha = 0.02f;
constexpr std::size_t kHalfCheckBits = 200;
// Carrier loop, second order, about 10 Hz wide at the bit rate.
constexpr double kCarrierProportional = 0.022;
constexpr double kCarrierIntegral = 0.00025;
constexpr double kMaxFrequency = 0.05; // radians per bit
constexpr float kAmplitudeAlpha = 0.01f;

} // namespace

RdsDemodulator::RdsDemodulator(double sampleRate)
{
    if (sampleRate < 2.0 * (kSubcarrierHz + kMinimumBasebandRate))
        return;
    _decimator = std::make_unique<ChannelDecimator>(sampleRate, kMinimumBasebandRate);
    _decimator->SetOffset(kSubcarrierHz);
    _samplesPerBit = _decimator->OutputRate() / kBitRate;
    _half = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(_samplesPerBit / 2.0)));
    _early = std::max(1.0, _samplesPerBit / 8.0);
    _input.resize(kChunk);
    _baseband.resize(_decimator->MaxOutput(kChunk) + 4);
    _window.assign(2 * _half, Complex(0.0f, 0.0f));
    _filtered.assign(kFilteredHistory, Complex(0.0f, 0.0f));
    Reset();
}

void RdsDemodulator::Reset()
{
    if (!_decimator)
        return;
    _decimator->Reset();
    std::fill(_window.begin(), _window.end(), Complex(0.0f, 0.0f));
    std::fill(_filtered.begin(), _filtered.end(), Complex(0.0f, 0.0f));
    _windowAt = 0;
    _older = _newer = 0.0;
    _sinceExactSums = 0;
    _index = 0;
    _next = static_cast<double>(kFilteredHistory / 2);
    _energyOn = _energyHalf = 0.0f;
    _bitsSinceHalfCheck = 0;
    _phase = _frequency = 0.0;
    _amplitude = 0.0f;
    _lastSymbol = false;
}

void RdsDemodulator::Execute(const float* mpx, std::size_t n, std::vector<std::uint8_t>& bits,
                             std::vector<float>& points)
{
    if (!_decimator)
        return;
    while (n > 0) {
        const std::size_t take = std::min(n, kChunk);
        for (std::size_t i = 0; i < take; ++i)
            _input[i] = Complex(mpx[i], 0.0f);
        const std::size_t count = _decimator->Execute(_input.data(), take, _baseband.data());
        for (std::size_t i = 0; i < count; ++i)
            TakeSample(_baseband[i], bits, points);
        mpx += take;
        n -= take;
    }
}

Complex RdsDemodulator::FilterAt(double index) const
{
    // Linear between the two outputs around `index`, which lies within the kept history.
    const double floor = std::floor(index);
    const auto i = static_cast<std::uint64_t>(floor);
    const auto fraction = static_cast<float>(index - floor);
    const Complex a = _filtered[i % kFilteredHistory];
    const Complex b = _filtered[(i + 1) % kFilteredHistory];
    return a + (b - a) * fraction;
}

void RdsDemodulator::TakeSample(Complex x, std::vector<std::uint8_t>& bits, std::vector<float>& points)
{
    // Slide the matched filter by one sample: the oldest leaves the older half, the middle one moves
    // from the newer half to the older, the new one joins the newer half.
    const std::size_t size = _window.size();
    const Complex oldest = _window[_windowAt];
    const Complex middle = _window[(_windowAt + _half) % size];
    _older += std::complex<double>(middle) - std::complex<double>(oldest);
    _newer += std::complex<double>(x) - std::complex<double>(middle);
    _window[_windowAt] = x;
    _windowAt = (_windowAt + 1) % size;
    if (++_sinceExactSums >= kExactSumsEvery) {
        _sinceExactSums = 0;
        _older = _newer = 0.0;
        for (std::size_t k = 0; k < size; ++k) {
            const std::complex<double> v = _window[(_windowAt + k) % size];
            (k < _half ? _older : _newer) += v;
        }
    }
    _filtered[_index % kFilteredHistory] = Complex(_older - _newer);
    const double latest = static_cast<double>(_index);
    ++_index;
    if (latest < _next + _early + 1.0)
        return;

    const Complex on = FilterAt(_next);
    const Complex early = FilterAt(_next - _early);
    const Complex late = FilterAt(_next + _early);
    const Complex half = FilterAt(_next - _samplesPerBit / 2.0);

    // Early-late gate on the energy, which does not care for the carrier phase.
    const float earlyEnergy = std::norm(early);
    const float lateEnergy = std::norm(late);
    const float total = earlyEnergy + lateEnergy;
    const double timing = total > 0.0f ? (lateEnergy - earlyEnergy) / total : 0.0;
    _next += _samplesPerBit * (1.0 + kTimingGain * timing);

    // Half a bit off, the filter reads only half the energy on average: move when that is what it reads.
    _energyOn += kEnergyAlpha * (std::norm(on) - _energyOn);
    _energyHalf += kEnergyAlpha * (std::norm(half) - _energyHalf);
    if (++_bitsSinceHalfCheck >= kHalfCheckBits) {
        _bitsSinceHalfCheck = 0;
        if (_energyHalf > 1.3f * _energyOn) {
            _next -= _samplesPerBit / 2.0;
            std::swap(_energyOn, _energyHalf);
        }
    }

    // Costas loop on the bit values.
    const Complex rotated = on * std::polar(1.0f, static_cast<float>(-_phase));
    const float inPhase = rotated.real();
    const float quadrature = rotated.imag();
    const double error = inPhase != 0.0f ? std::atan(static_cast<double>(quadrature) / inPhase) : 0.0;
    _frequency = std::clamp(_frequency + kCarrierIntegral * error, -kMaxFrequency, kMaxFrequency);
    _phase += _frequency + kCarrierProportional * error;
    _phase = std::remainder(_phase, kTwoPi);

    _amplitude = _amplitude > 0.0f ? _amplitude + kAmplitudeAlpha * (std::abs(rotated) - _amplitude)
                                   : std::abs(rotated);
    const float scale = _amplitude > 0.0f ? 0.5f * kRdsConstellationRange / _amplitude : 0.0f;
    points.push_back(inPhase * scale);
    points.push_back(quadrature * scale);

    const bool symbol = inPhase > 0.0f;
    bits.push_back(static_cast<std::uint8_t>(symbol != _lastSymbol));
    _lastSymbol = symbol;
}

} // namespace tessaro::dsp

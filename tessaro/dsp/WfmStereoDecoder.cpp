#include "tessaro/dsp/WfmStereoDecoder.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

constexpr double kPilotHz = 19000.0;
constexpr double kLoopBandwidthHz = 8.0;
constexpr double kDamping = 0.707;
constexpr double kDetectorHz = 300.0;
constexpr std::size_t kStretch = 64;
// The pilot is 8 .. 10 % of the deviation; its in-phase product reads half of that when locked.
constexpr float kLockLevel = 0.015f;
constexpr float kUnlockLevel = 0.008f;
// A pilot is steady: its in-phase product stands well above the quadrature product's swing, which on
// noise is as large as the in-phase product itself (the loop then chases the noise, and the in-phase
// level alone can pass the lock level).
constexpr float kLockSteadiness = 3.0f;
constexpr float kUnlockSteadiness = 1.5f;

} // namespace

WfmStereoDecoder::WfmStereoDecoder(double sampleRate)
    : _sampleRate(sampleRate), _nominalStep(kTwoPi * kPilotHz / sampleRate), _step(_nominalStep),
      _maxDeviation(kTwoPi * 30.0 / sampleRate),
      _detectorAlpha(static_cast<float>(1.0 - std::exp(-kTwoPi * kDetectorHz * kStretch / sampleRate))),
      _lockAlpha(static_cast<float>(1.0 - std::exp(-1.0 * kStretch / (0.03 * sampleRate))))
{
    // A second-order loop designed at the stretch rate.
    const double wn = 2.0 * kLoopBandwidthHz / (kDamping + 1.0 / (4.0 * kDamping)) * kStretch / sampleRate;
    _kp = 2.0 * kDamping * wn;
    _ki = wn * wn;
    SetStep(_step);
}

void WfmStereoDecoder::SetStep(double step)
{
    _step = step;
    _turn = Complex(static_cast<float>(std::cos(step)), static_cast<float>(std::sin(step)));
}

void WfmStereoDecoder::Reset()
{
    _oscillator = Complex(1.0f, 0.0f);
    SetStep(_nominalStep);
    _inPhase = _quadrature = 0.0f;
    _inPhaseSlow = _quadratureSlow = 0.0f;
    _quadraturePower = 0.0f;
    _locked = false;
}

double WfmStereoDecoder::PilotFrequencyHz() const
{
    return _step * _sampleRate / kTwoPi;
}

void WfmStereoDecoder::Execute(const float* mpx, std::size_t n, float* difference)
{
    while (n > 0) {
        const std::size_t take = std::min(n, kStretch);
        Stretch(mpx, take, difference);
        mpx += take;
        difference += take;
        n -= take;
    }
}

void WfmStereoDecoder::Stretch(const float* mpx, std::size_t n, float* difference)
{
    // Pilot p sin(phi): times sin gives p/2 cos(phi - phase), times cos gives p/2 sin(phi - phase).
    float inPhase = 0.0f, quadrature = 0.0f;
    Complex oscillator = _oscillator;
    const Complex turn = _turn;
    const float differenceGain = _locked ? 4.0f : 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float c = oscillator.real();
        const float s = oscillator.imag();
        const float x = mpx[i];
        inPhase += x * s;
        quadrature += x * c;
        // sin(2 phase) = 2 sin cos; the difference signal rides on it at the same level as the sum.
        difference[i] = differenceGain * x * s * c;
        oscillator = Complex(c * turn.real() - s * turn.imag(), c * turn.imag() + s * turn.real());
    }
    const float scale = 1.0f / static_cast<float>(n);
    const float share = n == kStretch ? _detectorAlpha : _detectorAlpha * static_cast<float>(n) / kStretch;
    _inPhase += share * (inPhase * scale - _inPhase);
    _quadrature += share * (quadrature * scale - _quadrature);
    const double error = std::atan2(_quadrature, _inPhase) * static_cast<double>(n) / kStretch;
    SetStep(std::clamp(_step + _ki * error / kStretch, _nominalStep - _maxDeviation, _nominalStep + _maxDeviation));
    const auto correction = static_cast<float>(_kp * error);
    oscillator *= Complex(std::cos(correction), std::sin(correction));
    _oscillator = oscillator / std::abs(oscillator);

    const float lockShare = _lockAlpha * static_cast<float>(n) / kStretch;
    _inPhaseSlow += lockShare * (_inPhase - _inPhaseSlow);
    _quadratureSlow += lockShare * (_quadrature - _quadratureSlow);
    _quadraturePower += lockShare * (_quadrature * _quadrature - _quadraturePower);
    const auto steadierThan = [this](float ratio) {
        return _inPhaseSlow * _inPhaseSlow > ratio * ratio * _quadraturePower;
    };
    if (!_locked && _inPhaseSlow > kLockLevel && std::abs(_quadratureSlow) < 0.3f * _inPhaseSlow &&
        steadierThan(kLockSteadiness))
        _locked = true;
    else if (_locked && (_inPhaseSlow < kUnlockLevel || std::abs(_quadratureSlow) > 0.6f * _inPhaseSlow ||
                         !steadierThan(kUnlockSteadiness)))
        _locked = false;
}

} // namespace tessaro::dsp

#include "tessaro/dsp/WfmStereoDecoder.h"

#include "tessaro/dsp/DspTypes.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

constexpr double kPilotHz = 19000.0;
constexpr double kLoopBandwidthHz = 8.0;
constexpr double kDamping = 0.707;
constexpr double kDetectorHz = 300.0;
// The pilot is 8 .. 10 % of the deviation; its in-phase product reads half of that when locked.
constexpr float kLockLevel = 0.015f;
constexpr float kUnlockLevel = 0.008f;

} // namespace

WfmStereoDecoder::WfmStereoDecoder(double sampleRate)
    : _sampleRate(sampleRate), _step(kTwoPi * kPilotHz / sampleRate), _nominalStep(_step),
      _maxDeviation(kTwoPi * 30.0 / sampleRate),
      _detectorAlpha(static_cast<float>(1.0 - std::exp(-kTwoPi * kDetectorHz / sampleRate))),
      _lockAlpha(static_cast<float>(1.0 - std::exp(-1.0 / (0.03 * sampleRate))))
{
    const double wn = 2.0 * kLoopBandwidthHz / (kDamping + 1.0 / (4.0 * kDamping)) / sampleRate;
    _kp = 2.0 * kDamping * wn;
    _ki = wn * wn;
}

void WfmStereoDecoder::Reset()
{
    _phase = 0.0;
    _step = _nominalStep;
    _inPhase = _quadrature = 0.0f;
    _inPhaseSlow = _quadratureSlow = 0.0f;
    _locked = false;
}

double WfmStereoDecoder::PilotFrequencyHz() const
{
    return _step * _sampleRate / kTwoPi;
}

void WfmStereoDecoder::Execute(const float* mpx, std::size_t n, float* difference)
{
    double phase = _phase;
    double step = _step;
    float inPhase = _inPhase;
    float quadrature = _quadrature;
    float inPhaseSlow = _inPhaseSlow;
    float quadratureSlow = _quadratureSlow;
    bool locked = _locked;
    const float detectorAlpha = _detectorAlpha;
    const float lockAlpha = _lockAlpha;
    for (std::size_t i = 0; i < n; ++i) {
        const float s = static_cast<float>(std::sin(phase));
        const float c = static_cast<float>(std::cos(phase));
        const float x = mpx[i];
        // Pilot p sin(phi): times sin gives p/2 cos(phi - phase), times cos gives p/2 sin(phi - phase).
        inPhase += detectorAlpha * (x * s - inPhase);
        quadrature += detectorAlpha * (x * c - quadrature);
        const double error = std::atan2(quadrature, inPhase);
        step = std::clamp(step + _ki * error, _nominalStep - _maxDeviation, _nominalStep + _maxDeviation);
        phase += step + _kp * error;
        if (phase > kPi)
            phase -= kTwoPi;
        inPhaseSlow += lockAlpha * (inPhase - inPhaseSlow);
        quadratureSlow += lockAlpha * (quadrature - quadratureSlow);
        // sin(2 phase) = 2 sin cos; the difference signal rides on it at the same level as the sum.
        difference[i] = locked ? x * 4.0f * s * c : 0.0f;
        if (!locked && inPhaseSlow > kLockLevel && std::abs(quadratureSlow) < 0.3f * inPhaseSlow)
            locked = true;
        else if (locked && (inPhaseSlow < kUnlockLevel || std::abs(quadratureSlow) > 0.6f * inPhaseSlow))
            locked = false;
    }
    _phase = phase;
    _step = step;
    _inPhase = inPhase;
    _quadrature = quadrature;
    _inPhaseSlow = inPhaseSlow;
    _quadratureSlow = quadratureSlow;
    _locked = locked;
}

} // namespace tessaro::dsp

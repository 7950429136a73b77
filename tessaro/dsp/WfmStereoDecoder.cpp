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
constexpr std::size_t kLanes = 8;

// The oscillator's products with the multiplex over `n` samples, and the difference signal. Eight
// copies of the oscillator, a sample apart, turn by eight steps at a time, so that the samples of a
// group do not wait on each other. Leaves `oscillator` at the sample after the last.
TESSARO_VECTORISED void Mix(const float* __restrict mpx, std::size_t n, Complex& oscillator, Complex turn,
                            float differenceGain, float* __restrict difference, float& inPhase, float& quadrature)
{
    const auto times = [](Complex a, Complex b) {
        return Complex(a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real());
    };
    float c[kLanes], s[kLanes];
    Complex lane = oscillator;
    for (std::size_t k = 0; k < kLanes; ++k) {
        c[k] = lane.real();
        s[k] = lane.imag();
        lane = times(lane, turn);
    }
    static_assert(kLanes == 8);
    const Complex two = times(turn, turn);
    const Complex four = times(two, two);
    const Complex eight = times(four, four);
    const float turnC = eight.real();
    const float turnS = eight.imag();
    float sumI[kLanes] = {}, sumQ[kLanes] = {};
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (std::size_t k = 0; k < kLanes; ++k) {
            const float x = mpx[i + k];
            sumI[k] += x * s[k];
            sumQ[k] += x * c[k];
            // sin(2 phase) = 2 sin cos; the difference signal rides on it at the same level as the sum.
            difference[i + k] = differenceGain * x * s[k] * c[k];
            const float nextC = c[k] * turnC - s[k] * turnS;
            s[k] = c[k] * turnS + s[k] * turnC;
            c[k] = nextC;
        }
    }
    const std::size_t rest = n - i; // less than kLanes
    for (std::size_t k = 0; k < rest; ++k) {
        const float x = mpx[i + k];
        sumI[k] += x * s[k];
        sumQ[k] += x * c[k];
        difference[i + k] = differenceGain * x * s[k] * c[k];
    }
    float totalI = 0.0f, totalQ = 0.0f;
    for (std::size_t k = 0; k < kLanes; ++k) {
        totalI += sumI[k];
        totalQ += sumQ[k];
    }
    inPhase = totalI;
    quadrature = totalQ;
    oscillator = Complex(c[rest], s[rest]);
}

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
    Mix(mpx, n, oscillator, _turn, _locked ? 4.0f * _differenceGain : 0.0f, difference, inPhase, quadrature);
    const float scale = 1.0f / static_cast<float>(n);
    const float share = n == kStretch ? _detectorAlpha : _detectorAlpha * static_cast<float>(n) / kStretch;
    _inPhase += share * (inPhase * scale - _inPhase);
    _quadrature += share * (quadrature * scale - _quadrature);
    const double error = std::atan2(_quadrature, _inPhase) * static_cast<double>(n) / kStretch;
    SetStep(std::clamp(_step + _ki * error / kStretch, _nominalStep - _maxDeviation, _nominalStep + _maxDeviation));
    // The correction is under 0.02 rad (the loop is slow against the stretch rate): its sine and cosine
    // to float precision.
    const auto x = static_cast<float>(_kp * error);
    const Complex correction(1.0f - x * x * (0.5f - x * x / 24.0f), x * (1.0f - x * x / 6.0f));
    oscillator = Complex(oscillator.real() * correction.real() - oscillator.imag() * correction.imag(),
                         oscillator.real() * correction.imag() + oscillator.imag() * correction.real());
    _oscillator = oscillator / std::sqrt(std::norm(oscillator));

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

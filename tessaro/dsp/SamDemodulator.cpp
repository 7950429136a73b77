/*
 * Recovers audio from an AM signal by turning the input with a phase-locked loop that follows the
 * carrier and keeping the in-phase part. Execute cuts a block at the queued carrier moves, runs
 * Track over each stretch, then decides on lock for the next block and removes the DC. _samples
 * counts the input since Reset and is the clock the moves are timed by.
 */
#include "tessaro/dsp/SamDemodulator.h"

#include <algorithm>
#include <cmath>

namespace tessaro::dsp {

namespace {

constexpr double kLoopBandwidthHz = 40.0;
constexpr double kDamping = 0.707;
constexpr double kMaxOffsetHz = 5000.0;

} // namespace

SamDemodulator::SamDemodulator(double sampleRate)
    : _sampleRate(sampleRate), _maxStep(kTwoPi * std::min(kMaxOffsetHz, sampleRate / 4.0) / sampleRate),
      _lockAlpha(static_cast<float>(1.0 - std::exp(-1.0 / (0.05 * sampleRate)))), _dc(sampleRate, 0.05)
{
    // Natural frequency of a second-order loop with that noise bandwidth, per sample.
    const double wn = 2.0 * kLoopBandwidthHz / (kDamping + 1.0 / (4.0 * kDamping)) / sampleRate;
    _kp = 2.0 * kDamping * wn;
    _ki = wn * wn;
    // A time constant of about 20 ms for the frequency error, which Track feeds in only while
    // unlocked.
    _kf = 1.0 / (0.02 * sampleRate);
}

void SamDemodulator::Reset()
{
    _phase = 0.0;
    _step = 0.0;
    _lastTurned = Complex(0.0f, 0.0f);
    _inPhase = _quadrature = 0.0f;
    _locked = false;
    _samples = 0;
    _moves.clear();
    _dc.Reset();
}

// The shift is relative to the loop's present frequency. Moves are taken from the front, so one
// queued behind a later one waits for it.
void SamDemodulator::MoveCarrier(double hz, std::size_t after)
{
    _moves.push_back({_samples + after, kTwoPi * hz / _sampleRate});
}

double SamDemodulator::CarrierOffsetHz() const
{
    return _step * _sampleRate / kTwoPi;
}

void SamDemodulator::Execute(const Complex* in, std::size_t n, float* out)
{
    std::size_t done = 0;
    while (!_moves.empty() && _moves.front().at < _samples + (n - done)) {
        // With _samples at 1000 and n at 512, a move at 1200 leaves 200 samples at the old step
        // and 312 at the new. One already past gives zero and applies at once.
        const auto upTo = static_cast<std::size_t>(std::max(_moves.front().at, _samples) - _samples);
        Track(in + done, upTo, out + done);
        done += upTo;
        _step = std::clamp(_step + _moves.front().step, -_maxStep, _maxStep);
        _moves.erase(_moves.begin());
    }
    Track(in + done, n - done, out + done);
    // Locked: the carrier sits in the in-phase part.
    if (!_locked && _inPhase > 4.0f * _quadrature && _inPhase > 0.0f)
        _locked = true;
    else if (_locked && _inPhase < 2.0f * _quadrature)
        _locked = false;
    _dc.Execute(out, n);
}

void SamDemodulator::Track(const Complex* in, std::size_t n, float* out)
{
    double phase = _phase;
    double step = _step;
    Complex last = _lastTurned;
    float inPhase = _inPhase;
    float quadrature = _quadrature;
    for (std::size_t i = 0; i < n; ++i) {
        const float c = static_cast<float>(std::cos(phase));
        const float s = static_cast<float>(std::sin(phase));
        const float xr = in[i].real();
        const float xi = in[i].imag();
        // x e^(-j phase)
        const float tr = xr * c + xi * s;
        const float ti = xi * c - xr * s;
        const double phaseError = std::atan2(ti, tr);
        // Frequency error: the turn between neighbouring samples, while not locked.
        double frequencyError = 0.0;
        if (!_locked) {
            const float cr = tr * last.real() + ti * last.imag();
            const float ci = ti * last.real() - tr * last.imag();
            frequencyError = std::atan2(ci, cr);
        }
        last = Complex(tr, ti);
        step = std::clamp(step + _ki * phaseError + _kf * frequencyError, -_maxStep, _maxStep);
        phase += step + _kp * phaseError;
        // One wrap is enough: _maxStep is at most a quarter turn, and the proportional part adds
        // little.
        if (phase > kPi)
            phase -= kTwoPi;
        else if (phase < -kPi)
            phase += kTwoPi;
        // Execute locks above a ratio of 4 and unlocks below 2; between them the state holds, so
        // it does not flicker.
        inPhase += _lockAlpha * (std::abs(tr) - inPhase);
        quadrature += _lockAlpha * (std::abs(ti) - quadrature);
        out[i] = tr;
    }
    _phase = phase;
    _step = step;
    _lastTurned = last;
    _inPhase = inPhase;
    _quadrature = quadrature;
    _samples += n;
}

} // namespace tessaro::dsp

#pragma once

#include "tessaro/dsp/DcBlocker.h"
#include "tessaro/dsp/DspTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaro::dsp {

// Synchronous AM: a phase-locked loop (with a frequency-locked loop to pull in) follows the carrier;
// the audio is the in-phase part of the channel turned back by the loop's phase, less its mean. The
// carrier offset is the loop's frequency: positive when the carrier lies above the tuned frequency.
class SamDemodulator
{
public:
    explicit SamDemodulator(double sampleRate);
    void Reset();
    void Execute(const Complex* in, std::size_t n, float* out);
    // A retune moves the carrier by `hz` from the `after`th sample to come on: the loop moves with it.
    void MoveCarrier(double hz, std::size_t after);

    double CarrierOffsetHz() const;
    bool Locked() const { return _locked; }

private:
    struct Move
    {
        std::uint64_t at; // input sample
        double step;
    };

    void Track(const Complex* in, std::size_t n, float* out);

    double _sampleRate;
    double _maxStep;
    double _phase = 0.0;
    double _step = 0.0; // radians per sample
    double _kp, _ki, _kf;
    Complex _lastTurned{0.0f, 0.0f};
    float _inPhase = 0.0f;
    float _quadrature = 0.0f;
    float _lockAlpha;
    bool _locked = false;
    std::uint64_t _samples = 0;
    std::vector<Move> _moves; // in order
    DcBlocker _dc;
};

} // namespace tessaro::dsp

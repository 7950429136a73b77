#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstddef>

namespace tessaro::dsp {

// Stereo decoder of an FM multiplex signal (1.0 = full deviation): a phase-locked loop follows the
// 19 kHz pilot; while it is locked, the difference signal is the multiplex times twice the sine of
// the doubled pilot phase. Gives the sum (the multiplex itself) and the difference at the input rate,
// both still to be low-passed below the pilot.
//
// The loop's oscillator turns by a fixed step from sample to sample; the phase detector's products
// are summed over short stretches, and the loop is updated once a stretch.
class WfmStereoDecoder
{
public:
    explicit WfmStereoDecoder(double sampleRate);
    void Reset();

    // `difference` is zero while the pilot is not locked.
    void Execute(const float* mpx, std::size_t n, float* difference);
    // What the difference signal is multiplied by to meet the sum's level: the channel before the decoder
    // lets it down a little more, around 38 kHz, than the sum in the audio band.
    void SetDifferenceGain(float gain) { _differenceGain = gain; }
    bool PilotLocked() const { return _locked; }
    double PilotFrequencyHz() const;
    float PilotLevel() const { return _inPhaseSlow; }

private:
    void Stretch(const float* mpx, std::size_t n, float* difference);
    void SetStep(double step);

    double _sampleRate;
    double _nominalStep;
    double _step;
    double _maxDeviation;
    double _kp, _ki; // per stretch
    float _detectorAlpha;
    float _lockAlpha;
    float _differenceGain = 1.0f;
    Complex _oscillator{1.0f, 0.0f};
    Complex _turn{1.0f, 0.0f};
    float _inPhase = 0.0f;
    float _quadrature = 0.0f;
    float _inPhaseSlow = 0.0f;
    float _quadratureSlow = 0.0f;
    float _quadraturePower = 0.0f;
    bool _locked = false;
};

} // namespace tessaro::dsp

#pragma once

#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/RdsGroupDecoder.h"

#include <cstddef>
#include <cstdint>

namespace tessaro::dsp {

// What a receiver chain delivers, called on the thread that runs ReceiverChain::Process. Arrays are
// valid only during the call.
class IReceiverChainSink
{
public:
    virtual ~IReceiverChainSink() = default;

    // Interleaved two-channel frames at 48 000 frames per second.
    virtual void OnAudio(const float* interleaved, std::size_t frames, bool squelchMuted) = 0;
    // S-meter units (20 dB, 0 = S9 + 60 dB), power in dBm, signal-to-noise ratio in dB; 20 a second.
    virtual void OnPowerMeasurement(float smeterValue, float powerDbm, float snrDb)
    {
        (void)smeterValue, (void)powerDbm, (void)snrDb;
    }
    virtual void OnOverload(bool overload) { (void)overload; }
    virtual void OnWfmStereo(bool pilotLocked) { (void)pilotLocked; }
    virtual void OnSamOffset(float offsetHz) { (void)offsetHz; }
    // What the radio data decoder found, and its constellation points (interleaved pairs).
    virtual void OnRdsUpdate(const RdsGroupDecoderUpdate& update) { (void)update; }
    virtual void OnRdsConstellation(const float* points, std::size_t floats) { (void)points, (void)floats; }

    // Display inputs, only while the display is wanted: the channel (before or after the selection
    // filter) at the channel rate, the mono audio at the audio rate, the FM multiplex at the channel rate.
    virtual void OnAuxSamples(const Complex* samples, std::size_t n, double sampleRate)
    {
        (void)samples, (void)n, (void)sampleRate;
    }
    virtual void OnAudioSpectrumSamples(const float* samples, std::size_t n, double sampleRate)
    {
        (void)samples, (void)n, (void)sampleRate;
    }
    virtual void OnMpxSamples(const float* samples, std::size_t n, double sampleRate)
    {
        (void)samples, (void)n, (void)sampleRate;
    }
};

} // namespace tessaro::dsp

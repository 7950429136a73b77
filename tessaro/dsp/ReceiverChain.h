#pragma once

#include "tessaro/dsp/AmDemodulator.h"
#include "tessaro/dsp/AudioAgc.h"
#include "tessaro/dsp/AudioFade.h"
#include "tessaro/dsp/AudioRouting.h"
#include "tessaro/dsp/Biquad.h"
#include "tessaro/dsp/ChannelDecimator.h"
#include "tessaro/dsp/DspTypes.h"
#include "tessaro/dsp/FmDemodulator.h"
#include "tessaro/dsp/IReceiverChainSink.h"
#include "tessaro/dsp/Limiter.h"
#include "tessaro/dsp/NoiseBlanker.h"
#include "tessaro/dsp/NoiseReduction.h"
#include "tessaro/dsp/NotchFilter.h"
#include "tessaro/dsp/OverloadDetector.h"
#include "tessaro/dsp/PowerMeter.h"
#include "tessaro/dsp/RdsDecoder.h"
#include "tessaro/dsp/ReceiverChainSettings.h"
#include "tessaro/dsp/Resampler.h"
#include "tessaro/dsp/SamDemodulator.h"
#include "tessaro/dsp/SelectionFilter.h"
#include "tessaro/dsp/Squelch.h"
#include "tessaro/dsp/WfmStereoDecoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessaro::dsp {

// One receiver's whole signal path, from the device stream to 48 kHz stereo audio, meters and the
// inputs of its displays:
//
//   device IQ -> [wideband blanker] -> channel decimator (tune offset) -> [narrowband blanker]
//     -> selection filter (edges) -> notches -> demodulator -> 48 kHz resampler -> low / high cuts,
//     de-emphasis -> [noise reduction] -> [AGC] -> volume, mute, routing -> squelch gate -> fade
//     -> [limiter]
//
// A start, a retune and a change of demodulator fade the audio out before the change reaches it,
// keep it silent while the change passes through the filters, and fade it in again; a retune that
// only shifts what is heard (a small step of the tuning, within the same stream) is applied at once.
//
// WFM also feeds its multiplex to the radio data decoder while that is on; the decoder starts over
// when it is switched on, reset, or the receiver is tuned elsewhere.
//
// Configure and Process run on one thread (the device's stream thread); nothing is shared.
class ReceiverChain
{
public:
    explicit ReceiverChain(IReceiverChainSink& sink);
    ~ReceiverChain();
    ReceiverChain(const ReceiverChain&) = delete;
    ReceiverChain& operator=(const ReceiverChain&) = delete;

    // The lowest channel rate a demodulator works at, and the channel rate it gets from a device rate:
    // the device rate halved as often as it stays at or above that minimum. Also the largest
    // bandwidth the demodulator offers.
    static double MinimumChannelRate(Demodulator demodulator);
    static double ChannelRate(Demodulator demodulator, double deviceRate);

    void Configure(const ReceiverChainSettings& settings);
    const ReceiverChainSettings& Settings() const { return _settings; }

    // Forgets all signal state (a new start, a jump in the stream).
    void Reset();

    // `peak`: the largest |I| or |Q| of the block when the device measured it for all its receivers;
    // negative makes the chain look for overload itself. `split`: the block split into even and odd
    // samples once by the device for all its receivers, if it was.
    void Process(const Complex* iq, std::size_t count, double sampleRate, std::uint64_t centerFrequency,
                 float peak = -1.0f, const EvenOddBlock* split = nullptr);

    double ChannelSampleRate() const;
    bool PilotLocked() const { return _pilotLocked; }
    bool SquelchMuted() const;
    float SamOffsetHz() const;
    bool Overloaded() const { return _overload.Overloaded(); }

private:
    struct Pipeline;

    void Build(double sampleRate);
    void ApplySettings(const ReceiverChainSettings& previous, bool all);
    void BuildAudioResamplers();
    void BuildAudioFilters();
    void ApplyRds(const ReceiverChainSettings& previous);
    // Starts, or completes once the old audio has faded, a pending retune or change of demodulator;
    // applies at once a retune that only shifts what is heard.
    void Transition(bool recentred);
    // Frames of audio the pipeline holds that are still to come out, and frames its filters take to
    // pass a change through.
    std::uint64_t HeldFrames() const;
    std::uint64_t SettleFrames() const;
    void ProcessChunk(const Complex* iq, std::size_t count, float peak, const EvenOddBlock* split);
    std::size_t Demodulate(const Complex* channel, std::size_t n, float*& left, float*& right);
    void Report(std::size_t inputSamples);

    IReceiverChainSink& _sink;
    ReceiverChainSettings _settings;
    std::unique_ptr<Pipeline> _pipeline;
    bool _rebuild = true;
    double _sampleRate = 0.0;
    std::uint64_t _centerFrequency = 0;
    double _appliedOffset = 0.0;
    AudioFade _fade;
    bool _changing = false;       // fading out towards a retune or a new demodulator
    bool _newDemodulator = false; // the pipeline is to be built anew for it
    std::uint64_t _silentFrom = 0;

    OverloadDetector _overload;
    bool _reportedOverload = false;
    bool _pilotLocked = false;
    bool _reportedPilot = false;
    double _sinceOverloadReport = 0.0;
    double _sincePilotReport = 0.0;
    double _sinceSamReport = 0.0;
    bool _firstReports = true;
};

} // namespace tessaro::dsp

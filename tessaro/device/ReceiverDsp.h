#pragma once

#include "tessaro/audio/AudioOutput.h"
#include "tessaro/device/IqSource.h"
#include "tessaro/device/ReceiverChainFactory.h"
#include "tessaro/device/ReceiverSettings.h"
#include "tessaro/display/SpectrumRowFeed.h"
#include "tessaro/dsp/IReceiverChainSink.h"
#include "tessaro/dsp/ReceiverChain.h"

#include <cstdint>
#include <memory>

namespace tessaro {

class Receiver;

// Makes every new receiver of the engine run a ReceiverDsp whose output device follows `master`.
void InstallReceiverDsp(std::shared_ptr<AudioMaster> master);

// What a receiver of the engine runs: its settings into the receiver chain, the chain's audio to the
// receiver's audio callback and to its output device, the chain's meters to their callbacks, and
// the aux, audio and multiplex display rows (only while each is switched on) at the widths asked for.
class ReceiverDsp final : public IReceiverChain, private dsp::IReceiverChainSink
{
public:
    explicit ReceiverDsp(std::shared_ptr<AudioMaster> master = nullptr, AudioHost& host = AudioHost::System());
    ~ReceiverDsp() override;

    void Process(const IqBlock& block, Receiver& receiver) override;
    void Reset(Receiver& receiver) override;
    void Stopped(Receiver& receiver) override;
    void Paused(Receiver& receiver) override;
    AudioOutputCounts AudioCounts() const override { return _output.Counts(); }
    const AudioOutput& Output() const { return _output; }

    // How the engine's receiver settings read for the chain.
    static dsp::ReceiverChainSettings ChainSettings(const ReceiverSettings& settings, const DeviceState& device);

private:
    void OnAudio(const float* interleaved, std::size_t frames, bool squelchMuted) override;
    void OnPowerMeasurement(float smeterValue, float powerDbm, float snrDb) override;
    void OnOverload(bool overload) override;
    void OnWfmStereo(bool pilotLocked) override;
    void OnSamOffset(float offsetHz) override;
    void OnRdsUpdate(const dsp::RdsGroupDecoderUpdate& update) override;
    void OnRdsConstellation(const float* points, std::size_t floats) override;
    void OnAuxSamples(const dsp::Complex* samples, std::size_t n, double sampleRate) override;
    void OnAudioSpectrumSamples(const float* samples, std::size_t n, double sampleRate) override;
    void OnMpxSamples(const float* samples, std::size_t n, double sampleRate) override;

    void Refresh(Receiver& receiver, bool force);

    dsp::ReceiverChain _chain;
    Receiver* _receiver = nullptr; // while Process or Reset runs
    std::uint64_t _settingsVersion = 0;
    ReceiverSettings _settings;
    AudioOutput _output;
    bool _outputOpen = false;
    std::int32_t _outputIndex = -1;
    SpectrumRowFeed _aux;
    SpectrumRowFeed _audio;
    SpectrumRowFeed _mpx;
};

} // namespace tessaro

#pragma once

#include "tessaro/core/CallbackSlot.h"
#include "tessaro/device/IReceiverChain.h"
#include "tessaro/device/IqBlock.h"
#include "tessaro/device/ReceiverSettings.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tessaro {

class Device;

// The callback registrations of one receiver.
struct ReceiverCallbacks
{
    CallbackSlot<MainDisplayFftPeer> mainDisplayFft;
    CallbackSlot<AuxFftPeer> auxFft;
    CallbackSlot<AudioFftPeer> audioFft;
    CallbackSlot<MpxFftPeer> mpxFft;
    CallbackSlot<AudioPeer> audio;
    CallbackSlot<RdsConstellationPeer> rdsConstellation;
    CallbackSlot<RdsUpdatePeer> rdsUpdate;
    CallbackSlot<SamOffsetPeer> samOffset;
    CallbackSlot<PowerMeasurementPeer> powerMeasurement;
    CallbackSlot<GainPeer> gain;
    CallbackSlot<OverloadPeer> overload;
    CallbackSlot<HdrModePeer> hdrMode;
    CallbackSlot<WfmStereoPeer> wfmStereo;
    CallbackSlot<PlaybackStatsPeer> playbackStats;

    // Lets go of every callback object.
    void Clear();
};

// One receiver of an open device. Settings are stored under a lock and read back by the API and the
// chain; deliveries to the program run under the receiver's delivery lock and only while it is
// started, so that after Stop or MarkRemoved has returned nothing of it is called any more.
// MarkRemoved also frees the chain and lets go of the callback objects: a removed receiver is a small
// inert record that keeps its settings.
class Receiver
{
public:
    Receiver(Device& device, std::uint64_t id);
    ~Receiver();
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    std::uint64_t Id() const { return _id; }
    Device& Owner() const { return _device; }

    ReceiverSettings Settings() const;
    std::uint64_t SettingsVersion() const { return _settingsVersion.load(std::memory_order_acquire); }
    template <typename Change> void Update(Change&& change)
    {
        std::lock_guard lock(_settingsMutex);
        change(_settings);
        _settingsVersion.fetch_add(1, std::memory_order_acq_rel);
    }

    // The engine's bandwidth limit of the current demodulator at the device's sample rate.
    double MaxDemodBandwidth() const;

    ReceiverCallbacks& Callbacks() { return _callbacks; }

    void Start();
    void Stop();
    void MarkRemoved();
    // The device stopped streaming; the receiver stays started.
    void Pause();
    bool Started() const { return _started.load(); }
    // The underruns and dropped frames of the receiver's audio output.
    AudioOutputCounts AudioCounts();

    // From the device's stream thread: the chain hook and the main-display row.
    void OnIq(const IqBlock& block);
    void OnMainDisplayFrame(const float* powerDb, std::size_t count, double sampleRate);
    bool WantsMainDisplay() const;

    // Deliveries to the program; each does nothing while the receiver is not started.
    void DeliverAudio(const float* interleaved, std::uint32_t floats, bool squelchMuted);
    void DeliverAuxFft(const std::uint8_t* bins, std::uint32_t length);
    void DeliverAudioFft(const std::uint8_t* bins, std::uint32_t length);
    void DeliverMpxFft(const std::uint8_t* bins, std::uint32_t length);
    void DeliverRdsConstellation(const float* points, std::uint32_t floats);
    void DeliverRdsUpdate(std::int32_t updateType, std::uint16_t piCode, const char* ps, const char* radioText,
                          const char* pty, bool isAText);
    void DeliverSamOffset(float offset);
    void DeliverPowerMeasurement(float smeterValue, float powerMeasurement, float snr);
    void DeliverGain(float gain, std::uint32_t ifgr);
    void DeliverOverload(bool overload);
    void DeliverHdrMode(bool hdrMode);
    void DeliverWfmStereo(bool locked);
    void DeliverPlaybackStats(std::uint32_t totalSeconds, std::uint32_t currentSeconds, bool stop);
    // A main-display row made elsewhere (at a network receiver's server).
    void DeliverMainDisplayRow(const std::uint8_t* bins, std::uint32_t length);

    // Replaces the chain (a server streams some receivers' channels instead of demodulating them);
    // does nothing once removed.
    void SetChain(std::unique_ptr<IReceiverChain> chain);

private:
    template <typename Deliver> void Deliver(Deliver&& deliver);

    Device& _device;
    const std::uint64_t _id;
    mutable std::mutex _settingsMutex;
    ReceiverSettings _settings;
    std::atomic<std::uint64_t> _settingsVersion{1};
    ReceiverCallbacks _callbacks;
    std::recursive_mutex _deliveryMutex;
    std::atomic<bool> _started{false};
    std::atomic<bool> _removed{false};
    bool _needsReset = true;
    std::unique_ptr<IReceiverChain> _chain;
    std::vector<std::uint8_t> _row;
};

} // namespace tessaro

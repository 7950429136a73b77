#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

// The engine-side peer of a program callback object. The program connects a handler (a plain function
// and a context pointer) to it; the engine delivers through Invoke on its own threads. Connecting
// anew, or disconnecting when the program deletes its object, waits for every delivery in progress on
// other threads, so that once it returns the old handler is neither running nor called again.

namespace tessaro {

enum class CallbackKind {
    ReceiverMainDisplayFft,
    ReceiverFft,
    ReceiverAudioFft,
    ReceiverMpxFft,
    ReceiverAudio,
    ReceiverRdsConstellation,
    ReceiverRdsUpdate,
    ReceiverSamOffset,
    ReceiverPowerMeasurement,
    ReceiverGain,
    ReceiverOverload,
    ReceiverHdrMode,
    ReceiverWfmStereo,
    ReceiverPlaybackStats,
    DeviceIq,
    DeviceParamsChanged,
    DeviceRemoteInformation,
    DeviceNetworkStatistics,
    DeviceDisconnected,
};

class CallbackPeerBase
{
public:
    explicit CallbackPeerBase(CallbackKind kind) : _kind(kind) {}
    virtual ~CallbackPeerBase() = default;
    CallbackPeerBase(const CallbackPeerBase&) = delete;
    CallbackPeerBase& operator=(const CallbackPeerBase&) = delete;

    CallbackKind Kind() const { return _kind; }
    bool Connected() const;

    // A null handler disconnects. Waits for deliveries on other threads to end.
    void Connect(void* handler, void* context);

protected:
    // Takes the handler for one delivery; false when none is connected.
    bool Enter(void*& handler, void*& context);
    void Leave();

private:
    const CallbackKind _kind;
    mutable std::mutex _mutex;
    std::condition_variable _idle;
    void* _handler = nullptr;
    void* _context = nullptr;
    int _inFlight = 0;
};

template <CallbackKind K, typename... Args> class CallbackPeer final : public CallbackPeerBase
{
public:
    using Handler = void (*)(void* context, Args...);
    static constexpr CallbackKind StaticKind = K;

    CallbackPeer() : CallbackPeerBase(K) {}

    // Calls the connected handler, if any. Returns whether one was called.
    bool Invoke(Args... args)
    {
        void* handler = nullptr;
        void* context = nullptr;
        if (!Enter(handler, context))
            return false;
        struct Exit
        {
            CallbackPeer* peer;
            ~Exit() { peer->Leave(); }
        } exit{this};
        reinterpret_cast<Handler>(handler)(context, args...);
        return true;
    }
};

using MainDisplayFftPeer =
    CallbackPeer<CallbackKind::ReceiverMainDisplayFft, std::uint64_t, const std::uint8_t*, std::uint32_t>;
using AuxFftPeer = CallbackPeer<CallbackKind::ReceiverFft, std::uint64_t, const std::uint8_t*, std::uint32_t>;
using AudioFftPeer = CallbackPeer<CallbackKind::ReceiverAudioFft, std::uint64_t, const std::uint8_t*, std::uint32_t>;
using MpxFftPeer = CallbackPeer<CallbackKind::ReceiverMpxFft, std::uint64_t, const std::uint8_t*, std::uint32_t>;
using AudioPeer = CallbackPeer<CallbackKind::ReceiverAudio, std::uint64_t, const float*, std::uint32_t, std::int32_t>;
using RdsConstellationPeer =
    CallbackPeer<CallbackKind::ReceiverRdsConstellation, std::uint64_t, const float*, std::uint32_t>;
using RdsUpdatePeer = CallbackPeer<CallbackKind::ReceiverRdsUpdate, std::uint64_t, std::int32_t, std::uint16_t,
                                   const char*, const char*, const char*, std::int32_t>;
using SamOffsetPeer = CallbackPeer<CallbackKind::ReceiverSamOffset, std::uint64_t, float>;
using PowerMeasurementPeer = CallbackPeer<CallbackKind::ReceiverPowerMeasurement, std::uint64_t, float, float, float>;
using GainPeer = CallbackPeer<CallbackKind::ReceiverGain, std::uint64_t, float, std::uint32_t>;
using OverloadPeer = CallbackPeer<CallbackKind::ReceiverOverload, std::uint64_t, std::int32_t>;
using HdrModePeer = CallbackPeer<CallbackKind::ReceiverHdrMode, std::uint64_t, std::int32_t>;
using WfmStereoPeer = CallbackPeer<CallbackKind::ReceiverWfmStereo, std::uint64_t, std::int32_t>;
using PlaybackStatsPeer =
    CallbackPeer<CallbackKind::ReceiverPlaybackStats, std::uint64_t, std::uint32_t, std::uint32_t, std::int32_t>;
using DeviceIqPeer = CallbackPeer<CallbackKind::DeviceIq, const float*, std::uint32_t>;
using ParamsChangedPeer = CallbackPeer<CallbackKind::DeviceParamsChanged, std::int32_t>;
using RemoteInformationPeer =
    CallbackPeer<CallbackKind::DeviceRemoteInformation, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t>;
using NetworkStatisticsPeer = CallbackPeer<CallbackKind::DeviceNetworkStatistics, std::uint64_t, std::uint32_t>;
using DisconnectedPeer = CallbackPeer<CallbackKind::DeviceDisconnected, std::uint32_t>;

// What the program holds: its own reference to the peer. Registrations share the peer, so a
// registration outliving the program's object only ever finds a disconnected peer.
struct CallbackHandle
{
    std::shared_ptr<CallbackPeerBase> peer;
};

// The peer of `handle` when it is of type `Peer`; null otherwise.
template <typename Peer> std::shared_ptr<Peer> PeerOf(const CallbackHandle* handle)
{
    if (!handle || !handle->peer || handle->peer->Kind() != Peer::StaticKind)
        return nullptr;
    return std::static_pointer_cast<Peer>(handle->peer);
}

} // namespace tessaro

/*
 * Gives C programs callback objects, one kind for each event of a receiver or device. The program
 * creates a handle, connects a handler with a context to it, and passes the handle to a
 * registration function. The handle holds a shared peer, and registrations share that same peer,
 * so the peer can outlive the handle. Events run from the peer to the connected handler, and the
 * exported Execute functions start the same path by hand. The templates do the work, and one macro
 * wraps them in the five C functions each interface needs.
 */
#include "tessaro/api/ApiSupport.h"
#include "tessaro/api/TessaroApi.h"

using namespace tessaro;
using namespace tessaro::api;

namespace {

// The caller owns the handle and gives it back through DeletePeer with the same Peer type. The
// peer itself sits in a shared_ptr, so that a registration can share it without depending on the
// handle.
template <typename Peer> void* NewPeer()
{
    return Guard<void*>(nullptr, [] { return new CallbackHandle{std::make_shared<Peer>()}; });
}

// Null is accepted and does nothing. Otherwise the peer is cut off from handler and context first,
// because the program may free its context right after this call while a registration still keeps
// the peer alive.
template <typename Peer> void DeletePeer(void* self)
{
    auto* handle = static_cast<CallbackHandle*>(self);
    if (!handle)
        return;
    // Registrations may still hold the peer: it stays, disconnected, until they let go.
    if (handle->peer)
        handle->peer->Connect(nullptr, nullptr);
    // Frees the handle and drops its one reference; the peer goes with it only if nobody else
    // holds one.
    delete handle;
}

// Held for the whole delivery: a handler may delete the program's object (and its handle) meanwhile.
template <typename Peer> std::shared_ptr<Peer> PeerAt(void* self)
{
    // The result is a reference of its own, which the caller keeps in a local variable until
    // Invoke has returned. A raw pointer would dangle if the handler deleted the handle, as that
    // may release the last other reference.
    return PeerOf<Peer>(static_cast<CallbackHandle*>(self));
}

// Handler and context are replaced together on the existing peer, so registrations made earlier
// use the new handler without being made again. The handler arrives as an untyped pointer, which
// lets one template serve every interface; its real signature must be the one this Peer calls.
template <typename Peer> void ConnectPeer(void* self, void* handler, void* context)
{
    if (auto* handle = static_cast<CallbackHandle*>(self); handle && handle->peer)
        handle->peer->Connect(handler, context);
}

} // namespace

// Params is the typed parameter list and Args the same names without types, in the same order;
// both are pasted in several places. Templates cannot have C linkage, so they stay in the
// namespace above and only these thin functions are stamped out inside the extern "C" block.
// ExecuteBase passes its arguments to an empty lambda, so that they count as used.
#define CALLBACK_IMPL(Interface, Peer, Params, Args)                                                                   \
    void* tessaro_new_##Interface(void)                                                                                \
    {                                                                                                                  \
        return NewPeer<Peer>();                                                                                        \
    }                                                                                                                  \
    void tessaro_delete_##Interface(void* self)                                                                        \
    {                                                                                                                  \
        GuardVoid([&] { DeletePeer<Peer>(self); });                                                                    \
    }                                                                                                                  \
    void tessaro_##Interface##_Execute(void* self, Params)                                                             \
    {                                                                                                                  \
        GuardVoid([&] {                                                                                                \
            if (auto peer = PeerAt<Peer>(self))                                                                        \
                peer->Invoke(Args);                                                                                    \
        });                                                                                                            \
    }                                                                                                                  \
    void tessaro_##Interface##_ExecuteBase(void*, Params)                                                              \
    {                                                                                                                  \
        [](auto&&...) {}(Args); /* the interface itself does nothing */                                                \
    }                                                                                                                  \
    void tessaro_##Interface##_Connect(void* self, tessaro_##Interface##_handler handler, void* context)               \
    {                                                                                                                  \
        GuardVoid([&] { ConnectPeer<Peer>(self, reinterpret_cast<void*>(handler), context); });                        \
    }

// Keeps a list with commas together as one macro argument. Without it, a list of three parameters
// would be read as three arguments and CALLBACK_IMPL would get too many.
#define P(...) __VA_ARGS__

extern "C" {

// A new interface needs a line here, a peer whose Invoke takes these arguments, and a handler type
// named after the interface with "_handler" at the end. Pointers such as `bins` are handed on as
// they are, with no copy made and no check against `length` in these functions.
CALLBACK_IMPL(ITessaroReceiverMainDisplayFftCallback, MainDisplayFftPeer,
              P(uint64_t id, const uint8_t* bins, uint32_t length), P(id, bins, length))
CALLBACK_IMPL(ITessaroReceiverFftCallback, AuxFftPeer, P(uint64_t id, const uint8_t* bins, uint32_t length),
              P(id, bins, length))
CALLBACK_IMPL(ITessaroReceiverAudioFftCallback, AudioFftPeer, P(uint64_t id, const uint8_t* bins, uint32_t length),
              P(id, bins, length))
CALLBACK_IMPL(ITessaroReceiverMpxFftCallback, MpxFftPeer, P(uint64_t id, const uint8_t* bins, uint32_t length),
              P(id, bins, length))
CALLBACK_IMPL(ITessaroReceiverAudioCallback, AudioPeer,
              P(uint64_t id, const float* samples, uint32_t length, int32_t squelchMuted),
              P(id, samples, length, squelchMuted))
CALLBACK_IMPL(ITessaroReceiverRdsConstellationCallback, RdsConstellationPeer,
              P(uint64_t id, const float* points, uint32_t length), P(id, points, length))
CALLBACK_IMPL(ITessaroReceiverRdsUpdateCallback, RdsUpdatePeer,
              P(uint64_t id, int32_t updateType, uint16_t piCode, const char* ps, const char* radioText,
                const char* pty, int32_t isAText),
              P(id, updateType, piCode, ps, radioText, pty, isAText))
CALLBACK_IMPL(ITessaroReceiverSamOffsetCallback, SamOffsetPeer, P(uint64_t id, float offset), P(id, offset))
CALLBACK_IMPL(ITessaroReceiverPowerMeasurementCallback, PowerMeasurementPeer,
              P(uint64_t id, float smeterValue, float powerMeasurement, float snr),
              P(id, smeterValue, powerMeasurement, snr))
CALLBACK_IMPL(ITessaroReceiverGainCallback, GainPeer, P(uint64_t id, float gain, uint32_t ifgr), P(id, gain, ifgr))
CALLBACK_IMPL(ITessaroReceiverOverloadCallback, OverloadPeer, P(uint64_t id, int32_t overload), P(id, overload))
CALLBACK_IMPL(ITessaroReceiverHdrModeCallback, HdrModePeer, P(uint64_t id, int32_t hdrMode), P(id, hdrMode))
CALLBACK_IMPL(ITessaroReceiverWfmStereoCallback, WfmStereoPeer, P(uint64_t id, int32_t stereoPllLocked),
              P(id, stereoPllLocked))
CALLBACK_IMPL(ITessaroReceiverPlaybackStatsCallback, PlaybackStatsPeer,
              P(uint64_t id, uint32_t totalTimeSeconds, uint32_t currentTimeSeconds, int32_t stopPlayback),
              P(id, totalTimeSeconds, currentTimeSeconds, stopPlayback))
CALLBACK_IMPL(ITessaroDeviceIqCallback, DeviceIqPeer, P(const float* samples, uint32_t length), P(samples, length))
CALLBACK_IMPL(ITessaroDeviceParamsChangedCallback, ParamsChangedPeer, P(int32_t type), P(type))
CALLBACK_IMPL(ITessaroDeviceRemoteInformationCallback, RemoteInformationPeer,
              P(uint32_t currentUsersCount, uint32_t currentUserQueuePosition, uint32_t ethernetLinkSpeed,
                int32_t wifiRssi),
              P(currentUsersCount, currentUserQueuePosition, ethernetLinkSpeed, wifiRssi))
CALLBACK_IMPL(ITessaroDeviceNetworkStatisticsCallback, NetworkStatisticsPeer, P(uint64_t bitrate, uint32_t rtt),
              P(bitrate, rtt))
CALLBACK_IMPL(ITessaroDeviceDisconnectedCallback, DisconnectedPeer, P(uint32_t reason), P(reason))

} // extern "C"

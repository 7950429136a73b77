/*
 * Ties one client's connection to the engine: handlers registered on a server receiver turn rows,
 * audio, meters and RDS into frames in the session's queue, and the wake event tells the server's
 * loop to look there. Connect installs a chain and the handlers, whose context names the session
 * and the client's own receiver id; Release stops the receiver before taking them off. The
 * session's source and device type have to be set before Connect. Streamed data goes through
 * SendMedia, which the queue can refuse, while flags and RDS updates go through Send.
 */
#include "tessaro/server/ClientSession.h"

#include "tessaro/device/Receiver.h"
#include "tessaro/device/ReceiverChainFactory.h"
#include "tessaro/server/ChannelIqChain.h"
#include "tessaro/server/ServedSource.h"

#include <algorithm>
#include <cmath>
#include <sys/socket.h>

namespace tessaro {

using namespace protocol;

namespace {

// The context pointer behind the engine's callbacks. The receiver id is the client's, not the
// server's, because the client knows its receivers only by its own numbers.
struct Target
{
    ClientSession* session;
    std::uint64_t receiver;
};

Target& TargetOf(void* context)
{
    return *static_cast<Target*>(context);
}

// Shared by the four row handlers, which differ only in the kind they pass. A row longer than
// MaxRowBins keeps its first MaxRowBins bins.
void SendRow(void* context, RowKind kind, const std::uint8_t* bins, std::uint32_t length)
{
    Row row;
    row.time = MonotonicNanoseconds();
    row.receiver = TargetOf(context).receiver;
    row.kind = static_cast<std::uint8_t>(kind);
    row.bins.assign(bins, bins + std::min<std::size_t>(length, MaxRowBins));
    TargetOf(context).session->SendMedia(Encode(row));
}

void OnMainRow(void* c, std::uint64_t, const std::uint8_t* bins, std::uint32_t length)
{
    SendRow(c, RowKind::Main, bins, length);
}
void OnAuxRow(void* c, std::uint64_t, const std::uint8_t* bins, std::uint32_t length)
{
    SendRow(c, RowKind::Aux, bins, length);
}
void OnAudioRow(void* c, std::uint64_t, const std::uint8_t* bins, std::uint32_t length)
{
    SendRow(c, RowKind::Audio, bins, length);
}
void OnMpxRow(void* c, std::uint64_t, const std::uint8_t* bins, std::uint32_t length)
{
    SendRow(c, RowKind::Mpx, bins, length);
}

void OnAudio(void* c, std::uint64_t, const float* samples, std::uint32_t floats, std::int32_t squelchMuted)
{
    protocol::Audio audio;
    audio.time = MonotonicNanoseconds();
    audio.receiver = TargetOf(c).receiver;
    audio.squelchMuted = squelchMuted != 0;
    // MaxSamples counts stereo pairs here, so a message takes up to twice as many floats, and
    // longer audio goes out as several messages with one time stamp.
    for (std::uint32_t at = 0; at < floats; at += 2 * MaxSamples) {
        // Clearing the lowest bit keeps pairs whole: five remaining floats give four samples, and
        // a lone one gives none and sends nothing.
        const std::uint32_t n = std::min<std::uint32_t>(floats - at, 2 * MaxSamples) & ~1u;
        audio.samples.resize(n);
        // Clamping comes before scaling so that loud samples saturate instead of wrapping: 2.0
        // becomes 32767 and -1.0 becomes -32767.
        for (std::uint32_t i = 0; i < n; ++i)
            audio.samples[i] =
                static_cast<std::int16_t>(std::lrint(std::clamp(samples[at + i], -1.0f, 1.0f) * 32767.0f));
        if (n > 0)
            TargetOf(c).session->SendMedia(Encode(audio));
    }
}

void OnPower(void* c, std::uint64_t, float smeter, float power, float snr)
{
    Power message;
    message.receiver = TargetOf(c).receiver;
    message.smeter = smeter;
    message.power = power;
    message.snr = snr;
    TargetOf(c).session->SendMedia(Encode(message));
}

// Flags report a state, so they use Send rather than the media path, where a frame can be refused.
void SendFlag(void* c, FlagKind kind, std::int32_t value)
{
    Flag flag;
    flag.receiver = TargetOf(c).receiver;
    flag.kind = static_cast<std::uint8_t>(kind);
    flag.value = value != 0;
    TargetOf(c).session->Send(Encode(flag));
}

void OnOverload(void* c, std::uint64_t, std::int32_t value)
{
    SendFlag(c, FlagKind::Overload, value);
}
void OnWfmStereo(void* c, std::uint64_t, std::int32_t value)
{
    SendFlag(c, FlagKind::WfmStereo, value);
}

void OnRdsUpdate(void* c, std::uint64_t, std::int32_t type, std::uint16_t pi, const char* ps, const char* radioText,
                 const char* pty, std::int32_t isAText)
{
    RdsUpdate update;
    update.receiver = TargetOf(c).receiver;
    // Keeps the type within 0 to 4, so a 7 would go out as 4. The texts below may be null, which a
    // std::string cannot be assigned from, and then go out empty.
    update.updateType = std::clamp(type, 0, 4);
    update.piCode = pi;
    update.ps = ps ? ps : "";
    update.radioText = radioText ? radioText : "";
    update.pty = pty ? pty : "";
    update.isAText = isAText != 0;
    TargetOf(c).session->Send(Encode(update));
}

void OnRdsPoints(void* c, std::uint64_t, const float* points, std::uint32_t floats)
{
    RdsPoints message;
    message.receiver = TargetOf(c).receiver;
    message.points.assign(points, points + std::min<std::size_t>(floats, 2 * MaxSamples));
    TargetOf(c).session->SendMedia(Encode(message));
}

void OnSamOffset(void* c, std::uint64_t, float offset)
{
    SamOffset message;
    message.receiver = TargetOf(c).receiver;
    message.offset = offset;
    TargetOf(c).session->SendMedia(Encode(message));
}

// The handler's type is erased to a plain pointer, so the compiler cannot check that its signature
// suits the peer: the two must be matched by hand in Connect. The peer keeps the target's address,
// so the target must stay in place while the peer is connected.
template <typename Peer, typename Handler> std::shared_ptr<Peer> MakePeer(Handler handler, Target& target)
{
    auto peer = std::make_shared<Peer>();
    peer->Connect(reinterpret_cast<void*>(handler), &target);
    return peer;
}

} // namespace

// The registrations of one client receiver on its server receiver.
struct ClientSession::Peers
{
    // Sits in the heap-allocated Peers, so moving a RemoteReceiver does not change the address the
    // peers hold.
    Target target;
    std::shared_ptr<MainDisplayFftPeer> mainRow;
    std::shared_ptr<AuxFftPeer> auxRow;
    std::shared_ptr<AudioFftPeer> audioRow;
    std::shared_ptr<MpxFftPeer> mpxRow;
    std::shared_ptr<AudioPeer> audio;
    std::shared_ptr<PowerMeasurementPeer> power;
    std::shared_ptr<OverloadPeer> overload;
    std::shared_ptr<WfmStereoPeer> stereo;
    std::shared_ptr<RdsUpdatePeer> rds;
    std::shared_ptr<RdsConstellationPeer> points;
    std::shared_ptr<SamOffsetPeer> sam;

    // Clears the handler and context of the peers that exist; for device type 4 that is the main
    // row alone.
    void Disconnect()
    {
        for (CallbackPeerBase* peer : std::initializer_list<CallbackPeerBase*>{
                 mainRow.get(), auxRow.get(), audioRow.get(), mpxRow.get(), audio.get(), power.get(), overload.get(),
                 stereo.get(), rds.get(), points.get(), sam.get()})
            if (peer)
                peer->Connect(nullptr, nullptr);
    }
};

// These members are defaulted here, where Peers is complete, because destroying its unique_ptr
// needs the full type.
ClientSession::RemoteReceiver::RemoteReceiver() = default;
ClientSession::RemoteReceiver::~RemoteReceiver() = default;
ClientSession::RemoteReceiver::RemoteReceiver(RemoteReceiver&&) noexcept = default;
ClientSession::RemoteReceiver& ClientSession::RemoteReceiver::operator=(RemoteReceiver&&) noexcept = default;

ClientSession::ClientSession(FileDescriptor fd, std::string peer, std::size_t queueLimit, const WakeEvent& wake)
    : connected(Clock::now()), lastHeard(connected), lastActivity(connected), _fd(std::move(fd)),
      _peer(std::move(peer)), _parser(&IsClientFrame), _queue(queueLimit), _wake(wake)
{}

// Runs before the members are destroyed, so the queue is still there while the engine's deliveries
// are being stopped. A source that is set must still be alive at this point.
ClientSession::~ClientSession()
{
    ReleaseReceivers();
}

// The frame is queued before the signal, so the loop finds it when it wakes.
void ClientSession::Send(std::vector<std::uint8_t> frame)
{
    _queue.Push(std::move(frame));
    _wake.Signal();
}

void ClientSession::SendMedia(SharedFrame frame)
{
    // A refused frame adds nothing to write, so the loop is not woken for it.
    if (_queue.Push(std::move(frame), true))
        _wake.Signal();
}

void ClientSession::SendMedia(std::vector<std::uint8_t> frame)
{
    SendMedia(std::make_shared<const std::vector<std::uint8_t>>(std::move(frame)));
}

// Only the first call sets the deadline; repeated calls cannot extend the grace.
void ClientSession::Finish(Clock::time_point now, std::chrono::milliseconds grace)
{
    if (phase == Phase::Closing)
        return;
    phase = Phase::Closing;
    finishBy = now + grace;
}

// Shuts down the sending half at most once and leaves the descriptor open, so the client can still
// be read from.
void ClientSession::EndWriting()
{
    if (!_writingEnded && _fd.Valid())
        shutdown(_fd.Get(), SHUT_WR);
    _writingEnded = true;
}

// Expects the caller to have filled in serverId. Without a source, device or matching receiver it
// returns silently and leaves the peers as they were.
void ClientSession::Connect(std::uint64_t clientId, RemoteReceiver& remote)
{
    Device* device = source ? source->GetDevice() : nullptr;
    auto receiver = device ? device->FindReceiver(remote.serverId) : nullptr;
    if (!receiver)
        return;
    remote.peers = std::make_unique<Peers>();
    Peers& p = *remote.peers;
    // Filled in before any peer is registered, since a delivery may read it from then on.
    p.target = {this, clientId};
    ReceiverCallbacks& callbacks = receiver->Callbacks();
    p.mainRow = MakePeer<MainDisplayFftPeer>(&OnMainRow, p.target);
    callbacks.mainDisplayFft.Set(p.mainRow);
    // Here the chain itself sends the channel to the client, so only the main row needs a
    // callback; the other device types get a full chain and all the callbacks.
    if (deviceType == 4) {
        receiver->SetChain(std::make_unique<ChannelIqChain>(*this, clientId));
        return;
    }
    receiver->SetChain(CreateReceiverChain(*receiver));
    p.auxRow = MakePeer<AuxFftPeer>(&OnAuxRow, p.target);
    p.audioRow = MakePeer<AudioFftPeer>(&OnAudioRow, p.target);
    p.mpxRow = MakePeer<MpxFftPeer>(&OnMpxRow, p.target);
    p.audio = MakePeer<AudioPeer>(&OnAudio, p.target);
    p.power = MakePeer<PowerMeasurementPeer>(&OnPower, p.target);
    p.overload = MakePeer<OverloadPeer>(&OnOverload, p.target);
    p.stereo = MakePeer<WfmStereoPeer>(&OnWfmStereo, p.target);
    p.rds = MakePeer<RdsUpdatePeer>(&OnRdsUpdate, p.target);
    p.points = MakePeer<RdsConstellationPeer>(&OnRdsPoints, p.target);
    p.sam = MakePeer<SamOffsetPeer>(&OnSamOffset, p.target);
    callbacks.auxFft.Set(p.auxRow);
    callbacks.audioFft.Set(p.audioRow);
    callbacks.mpxFft.Set(p.mpxRow);
    callbacks.audio.Set(p.audio);
    callbacks.powerMeasurement.Set(p.power);
    callbacks.overload.Set(p.overload);
    callbacks.wfmStereo.Set(p.stereo);
    callbacks.rdsUpdate.Set(p.rds);
    callbacks.rdsConstellation.Set(p.points);
    callbacks.samOffset.Set(p.sam);
}

// Order matters: the receiver is stopped, then loses its callbacks and its chain, which may refer
// to this session, and only then returns to the source for reuse. Zeroing serverId makes a second
// call skip the device part.
void ClientSession::Release(RemoteReceiver& remote)
{
    Device* device = source ? source->GetDevice() : nullptr;
    if (device && remote.serverId != 0) {
        // Once stopped, nothing of the receiver runs for this session any more.
        device->StopReceiver(remote.serverId);
        if (auto receiver = device->FindReceiver(remote.serverId)) {
            receiver->Callbacks().Clear();
            receiver->SetChain(nullptr);
        }
        source->ReturnReceiver(remote.serverId);
    }
    if (remote.peers)
        remote.peers->Disconnect();
    remote.serverId = 0;
}

// An id the session does not hold is ignored.
void ClientSession::ReleaseReceiver(std::uint64_t clientId)
{
    if (auto found = receivers.find(clientId); found != receivers.end()) {
        Release(found->second);
        receivers.erase(found);
    }
}

void ClientSession::ReleaseReceivers()
{
    // Release leaves the map alone, so it can be walked here and emptied afterwards.
    for (auto& [clientId, remote] : receivers)
        Release(remote);
    receivers.clear();
}

} // namespace tessaro

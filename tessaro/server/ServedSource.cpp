/*
 * Keeps one device, its sample callback and its list of sessions in step as sessions come and go.
 * Acquire builds the device and hooks OnIq to it, Join and Leave keep the sessions in arrival
 * order, and UpdateStreaming turns that list and the sessions' flags into a running or stopped
 * device. UpdateStreaming must therefore run again after a session's streaming flag or type
 * changes. Samples go from the device through OnIq to a separate session list, guarded by a lock
 * because another thread reads it.
 */
#include "tessaro/server/ServedSource.h"

#include "tessaro/core/Records.h"
#include "tessaro/device/IqFileSource.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/file/WavIqFile.h"
#include "tessaro/protocol/Socket.h"
#include "tessaro/server/ClientSession.h"

#include <algorithm>
#include <atomic>

namespace tessaro {

using namespace protocol;

namespace {

// Shared by every ServedSource, so no two devices get the same id, and a source that is closed and
// reopened gets a new one.
std::atomic<std::uint64_t> nextServedDeviceId{1};

// Every client's receivers at the largest number of clients.
constexpr std::size_t MaxReceivers = 16 * ClientSession::MaxReceivers;

// "/srv/iq/band.wav" gives "band.wav"; a path without a slash comes back whole.
std::string FileName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

ServedSource::ServedSource(std::string iqFile, EventDispatcher& dispatcher)
    : _iqFile(std::move(iqFile)), _name(_iqFile.empty() ? TestDeviceName : FileName(_iqFile)), _dispatcher(dispatcher)
{}

ServedSource::~ServedSource()
{
    CloseDevice();
}

// After a failure _device is still null, so the next call tries the file again.
Device* ServedSource::Acquire(std::string& why)
{
    if (_device)
        return _device.get();
    std::unique_ptr<IqSource> source;
    if (_iqFile.empty()) {
        source = std::make_unique<TestSignalSource>();
    } else {
        std::unique_ptr<WavIqFile> file;
        if (WavIqFile::Open(_iqFile, file, why) != WavIqFile::OpenStatus::Ok)
            return nullptr;
        source = std::make_unique<IqFileSource>(std::move(file), WavIqFile::CenterFrequencyFromName(_iqFile));
    }
    _device = std::make_unique<Device>(nextServedDeviceId++, _iqFile.empty() ? TestDeviceId : _iqFile,
                                       std::move(source), _dispatcher);
    // One device carries the receivers of all its clients, so its limit must cover the 16 that
    // --max-clients allows at most; raising that bound means raising this one too.
    _device->SetReceiverLimit(MaxReceivers);
    _iqPeer = std::make_shared<DeviceIqPeer>();
    // The callback holds a plain pointer to this object, which is why CloseDevice disconnects it
    // before the peer is released.
    _iqPeer->Connect(reinterpret_cast<void*>(&ServedSource::OnIq), this);
    _device->iq.Set(_iqPeer);
    _endReported = false;
    return _device.get();
}

void ServedSource::CloseDevice()
{
    if (!_device)
        return;
    _device->Close();
    _iqPeer->Connect(nullptr, nullptr);
    _device.reset();
    _iqPeer.reset();
    // These ids belong to the device just closed and would mean nothing to the next one.
    _idleReceivers.clear();
}

void ServedSource::Join(ClientSession* session)
{
    _members.push_back(session);
}

// With members A, B, C, A leaving returns B, while B leaving returns null because A still holds
// control.
ClientSession* ServedSource::Leave(ClientSession* session)
{
    const ClientSession* before = Controller();
    {
        // OnIq sends while holding this lock, so once the session is erased here the stream thread
        // no longer reaches it.
        std::lock_guard lock(_fanoutMutex);
        std::erase(_iqSessions, session);
    }
    std::erase(_members, session);
    if (_members.empty()) {
        CloseDevice();
        return nullptr;
    }
    UpdateStreaming();
    return Controller() != before ? Controller() : nullptr;
}

// 0 is the session in control, 1 the next in line; a session that never joined gets the member
// count.
std::uint32_t ServedSource::QueuePosition(const ClientSession* session) const
{
    const auto found = std::find(_members.begin(), _members.end(), session);
    return static_cast<std::uint32_t>(found - _members.begin());
}

void ServedSource::UpdateStreaming()
{
    if (!_device)
        return;
    bool any = false;
    std::vector<ClientSession*> iq;
    for (ClientSession* session : _members) {
        any = any || session->streaming;
        if (session->streaming && session->deviceType == 2)
            iq.push_back(session);
    }
    {
        // The list is built before the lock is taken, so the stream thread waits only for the
        // assignment.
        std::lock_guard lock(_fanoutMutex);
        _iqSessions = iq;
    }
    _device->SetIqEnabled(!iq.empty());
    if (any && !_device->Streaming())
        _device->Start();
    else if (!any && _device->Streaming())
        _device->Stop();
}

void ServedSource::OnIq(void* context, const float* iq, std::uint32_t floats)
{
    auto* self = static_cast<ServedSource*>(context);
    std::lock_guard lock(self->_fanoutMutex);
    if (self->_iqSessions.empty() || !self->_device)
        return;
    const DeviceState state = self->_device->State();
    // Encoded once, shared by every full-IQ client.
    Iq message;
    message.time = MonotonicNanoseconds();
    message.sampleRate = state.sampleRate;
    message.centerFrequency = state.centerFrequency;
    for (std::uint32_t at = 0; at < floats; at += 2 * MaxSamples) {
        // The count is in floats, two per sample, and the mask keeps pairs whole: 5 floats left
        // send 4, and a single one left sends nothing.
        const std::uint32_t n = std::min<std::uint32_t>(floats - at, 2 * MaxSamples) & ~1u;
        if (n == 0)
            break;
        // Each frame has its own scale, while all frames of one call share the time and tuning set
        // above.
        message.scale = PackSamples(iq + at, n, message.samples);
        const auto frame = std::make_shared<const std::vector<std::uint8_t>>(Encode(message));
        for (ClientSession* session : self->_iqSessions)
            session->SendMedia(frame);
    }
}

// Returned receivers are reused, last one first, before the device is asked for another; 0 also
// covers a closed device or a refusal.
std::uint64_t ServedSource::TakeReceiver()
{
    if (!_device)
        return 0;
    if (!_idleReceivers.empty()) {
        const std::uint64_t id = _idleReceivers.back();
        _idleReceivers.pop_back();
        return id;
    }
    std::uint64_t id = 0;
    return _device->AddReceiver(&id) ? id : 0;
}

void ServedSource::ReturnReceiver(std::uint64_t id)
{
    if (_device && id != 0)
        _idleReceivers.push_back(id);
}

SourceLimits ServedSource::Limits(const DeviceState& state) const
{
    SourceLimits limits;
    if (!_device)
        return limits;
    limits.frontEnd = _device->FrontEndFor(state);
    return limits;
}

bool ServedSource::TakePlaybackStats(PlaybackStats& stats)
{
    if (!_device || !_device->PlaybackStats(stats.totalSeconds, stats.currentSeconds))
        return false;
    const bool atEnd = _device->AtEnd();
    // True only on the step into the end: polls that find atEnd false, true, true, false, true
    // report stop as false, true, false, false, true. Each call uses up the report, so one caller
    // must pass it on to all clients.
    stats.stop = atEnd && !_endReported;
    _endReported = atEnd;
    return true;
}

} // namespace tessaro

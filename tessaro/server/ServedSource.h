#pragma once

#include "tessaro/core/CallbackPeer.h"
#include "tessaro/core/EventDispatcher.h"
#include "tessaro/device/Device.h"
#include "tessaro/protocol/Messages.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tessaro {

class ClientSession;

// One local source that the server offers: the Test Signal Receiver or an IQ recording. Its device
// is opened for the first client and closed after the last, and every client shares it: the first
// to come holds the controls (exclusive control) until it leaves, then the next in line.
// Everything here runs on the server's loop but the IQ fan-out, which the device's stream thread
// calls; the sessions it feeds are guarded by its own lock.
class ServedSource
{
public:
    // An empty `iqFile` serves the Test Signal Receiver.
    ServedSource(std::string iqFile, EventDispatcher& dispatcher);
    ~ServedSource();

    const std::string& Name() const { return _name; }
    bool IsFile() const { return !_iqFile.empty(); }
    // The shared device, opened when needed; null when it cannot be (the file went away).
    Device* Acquire(std::string& why);
    Device* GetDevice() const { return _device.get(); }

    void Join(ClientSession* session);
    // Takes the session out; the device closes with the last one. Returns who holds control now
    // when that changed.
    ClientSession* Leave(ClientSession* session);
    ClientSession* Controller() const { return _members.empty() ? nullptr : _members.front(); }
    const std::vector<ClientSession*>& Members() const { return _members; }
    std::uint32_t QueuePosition(const ClientSession* session) const;

    // Starts the device while any client streams, with its samples for the full-IQ ones.
    void UpdateStreaming();

    // A receiver of the shared device, reused once a client is done with it; 0 when none.
    std::uint64_t TakeReceiver();
    void ReturnReceiver(std::uint64_t id);

    // The settings' limits and front end as a client sees them.
    protocol::SourceLimits Limits(const DeviceState& state) const;

    // The playback figures of a recording, and whether they include the end (once per end).
    bool TakePlaybackStats(protocol::PlaybackStats& stats);

    // The longest pause between two reads of the source over the current period of the server's log.
    std::chrono::nanoseconds longestReadGap{0};

private:
    static void OnIq(void* context, const float* iq, std::uint32_t floats);
    void CloseDevice();

    const std::string _iqFile;
    std::string _name;
    EventDispatcher& _dispatcher;
    std::unique_ptr<Device> _device;
    std::shared_ptr<DeviceIqPeer> _iqPeer;
    std::vector<ClientSession*> _members;
    std::vector<std::uint64_t> _idleReceivers;
    bool _endReported = false;

    std::mutex _fanoutMutex;
    std::vector<ClientSession*> _iqSessions;
};

} // namespace tessaro

#pragma once

#include "tessaro/audio/AudioMaster.h"

#include "tessaro/core/AbiList.h"
#include "tessaro/core/EventDispatcher.h"
#include "tessaro/core/Records.h"
#include "tessaro/device/Device.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/settings/SettingsStore.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tessaro {

using DeviceList = AbiList<DeviceRecord>;
using ServerList = AbiList<ServerRecord>;
using StringList = AbiList<std::string>;

// The engine's root: the sources, the open devices, the settings store. Devices are addressed by id;
// a closed device frees what it used and leaves a small inert record until the root goes, so that a
// stale address is harmless.
class Engine
{
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    bool Start();
    void Stop();

    OpenResult OpenDevice(const std::string& type, std::int32_t deviceType, const std::string& id,
                          std::uint32_t breadcrum, std::uint64_t& outId);
    bool CloseDevice(std::uint64_t id);
    Device* GetDevice(std::uint64_t id) const;

    // Each rescan makes a new list; the list handed to a thread stays alive until that thread asks
    // again (or ends), so a reader walking it is never disturbed by another rescan.
    bool RefreshDeviceList(bool useAutoDiscovery);
    const DeviceList* GetDeviceList();

    SettingsStore& Store() { return _store; }

    // Where a rescan asks for servers on the local network, and how long it listens.
    void SetDiscovery(std::uint16_t port, int windowMs);

    bool AudioMasterMute() const { return _audioMaster->mute; }
    void SetAudioMasterMute(bool mute) { _audioMaster->mute = mute; }
    std::uint32_t AudioMasterGain() const { return _audioMaster->gainPercent; }
    void SetAudioMasterGain(std::uint32_t percent) { _audioMaster->gainPercent = percent; }
    // The most audio any receiver's output holds on its way to the speaker.
    std::uint32_t AudioBufferMs() const { return _audioMaster->BufferMs(); }

private:
    std::shared_ptr<DeviceList> BuildDeviceList(bool discover) const;
    bool DiscoveryEnabled() const;
    OpenResult OpenNetworkDevice(std::int32_t deviceType, const std::string& id, std::uint64_t& outId);

    EventDispatcher _dispatcher; // first in, last out: devices purge it while they close
    SettingsStore _store;
    mutable std::mutex _mutex;
    std::map<std::uint64_t, std::unique_ptr<Device>> _devices;
    std::vector<std::unique_ptr<Device>> _closedDevices;
    // The open devices of the two-tuner entry and the tuner each one has.
    std::map<std::uint64_t, TestSignalSource::Tuner> _dualTuners;
    std::shared_ptr<DeviceList> _deviceList;
    std::shared_ptr<AudioMaster> _audioMaster = std::make_shared<AudioMaster>();
    std::atomic<std::uint16_t> _discoveryPort;
    // Three queries (at 0, 50 and 100 ms), each with 50 ms for its answers: a server on the local
    // network answers within milliseconds, so two lost datagrams still lose none.
    std::atomic<int> _discoveryWindowMs{150};
};

} // namespace tessaro

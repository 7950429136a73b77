/*
 * Lists the receivers that can be opened and turns a chosen entry into a running Device, known
 * from then on by its numeric id. OpenDevice picks a sample source by type, with network types
 * going through a connection first, and a finished device enters _devices under _mutex. Closing
 * moves the device to _closedDevices instead of destroying it, which is what lets GetDevice and
 * Stop work with plain pointers after the lock is released. Connecting, scanning the network and
 * closing devices happen without _mutex, so they do not hold up other callers.
 */
#include "tessaro/engine/Engine.h"

#include "tessaro/core/Errors.h"
#include "tessaro/device/IqFileSource.h"
#include "tessaro/device/ReceiverDsp.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/display/MainDisplay.h"
#include "tessaro/dsp/WarmUp.h"
#include "tessaro/protocol/Discovery.h"
#include "tessaro/remote/NetworkSource.h"
#include "tessaro/remote/RemoteId.h"
#include "tessaro/remote/ServerDiscovery.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace tessaro {

namespace {

// Shared by all engines in the process, so two engines do not hand out the same id. Counting
// starts at 1, and an open that fails after taking a number leaves a gap.
std::atomic<std::uint64_t> nextDeviceId{1};

// The lists handed out, per thread and root.
thread_local std::map<const Engine*, std::shared_ptr<DeviceList>> heldDeviceLists;

struct ModeEntry
{
    DeviceType type;
    std::uint8_t bit;
    const char* name;
};
// The order here is the order in which one server's entries appear in the list.
constexpr ModeEntry Modes[] = {
    {DeviceType::NetworkIqDevice, protocol::FullIqMode, "Full IQ"},
    {DeviceType::NetworkChannelIqDevice, protocol::ChannelIqMode, "IQ Lite"},
    {DeviceType::NetworkAudioDevice, protocol::AudioMode, "Compact"},
};

std::string ServerHost(const ServerRecord& server)
{
    return server.ip_address.empty() ? server.host_name : server.ip_address;
}

// One entry per mode the server offers.
void AddNetworkEntries(DeviceList& list, const std::string& type, const std::string& name, const std::string& id,
                       std::uint8_t modes, std::uint32_t breadcrum, bool discovered)
{
    // Entries made from one server share the same id and differ in deviceType, so an open needs
    // both. A server with two of the mode bits set yields two entries, and one with none of them
    // yields nothing.
    for (const ModeEntry& mode : Modes) {
        if (!(modes & mode.bit))
            continue;
        DeviceRecord entry;
        entry.type = type;
        entry.deviceType = static_cast<std::int32_t>(mode.type);
        entry.displayName = name + " (" + mode.name + ")";
        entry.id = id;
        entry.breadcrum = breadcrum;
        entry.autoDiscovered = discovered;
        entry.nZeph = type == NetworkDeviceType;
        entry.readOnly = true;
        list.AddLast(std::move(entry));
    }
}

} // namespace

Engine::Engine() : _discoveryPort(protocol::DefaultDiscoveryPort)
{
    // Every receiver of every device gets the demodulation chain.
    InstallReceiverDsp(_audioMaster);
}

Engine::~Engine()
{
    // The devices are moved to a local map so that Close runs with _mutex free. The map goes at
    // the end of this body, before the members are destroyed, so _dispatcher still exists while
    // the devices are torn down.
    std::map<std::uint64_t, std::unique_ptr<Device>> devices;
    {
        std::lock_guard lock(_mutex);
        devices.swap(_devices);
    }
    for (auto& [id, device] : devices)
        device->Close();
    // The map is thread-local, so this drops only the destroying thread's hold on its list.
    heldDeviceLists.erase(this);
}

bool Engine::Start()
{
    std::lock_guard lock(_mutex);
    // Beside the program's own start, so that the first device start finds it made; once a process,
    // on a thread that holds nothing of this engine.
    static std::once_flag warmUp;
    std::call_once(warmUp, [] {
        std::thread([] {
            dsp::WarmUp();
            MainDisplay::WarmUp();
        }).detach();
    });
    // A list that already exists is kept, so a repeated start does not discard a scan. Discovery
    // is left out because it would make the start wait for the network.
    if (!_deviceList)
        _deviceList = BuildDeviceList(false);
    return true;
}

void Engine::Stop()
{
    // Pointers are collected under the lock and used after it. A CloseDevice running in between
    // leaves them valid, since it keeps the device object alive in _closedDevices.
    std::vector<Device*> devices;
    {
        std::lock_guard lock(_mutex);
        for (auto& [id, device] : _devices)
            devices.push_back(device.get());
    }
    for (Device* device : devices)
        device->Stop();
}

std::shared_ptr<DeviceList> Engine::BuildDeviceList(bool discover) const
{
    // Takes no lock itself: Start and GetDeviceList call it while holding _mutex, and locking that
    // again here would deadlock.
    auto list = std::make_shared<DeviceList>();
    list->readOnly = true;
    DeviceRecord test;
    test.type = TestDeviceType;
    test.displayName = TestDeviceName;
    test.id = TestDeviceId;
    test.readOnly = true;
    list->AddLast(test);
    // No id is set for this entry, because for a file OpenDevice expects the path as the id.
    DeviceRecord file;
    file.type = FileDeviceType;
    file.displayName = FileDeviceName;
    file.readOnly = true;
    list->AddLast(file);
    DeviceRecord dual;
    dual.type = TestDeviceType;
    dual.displayName = TestDualDeviceName;
    dual.id = TestDualDeviceId;
    dual.hasSecondaryReceiver = true;
    dual.readOnly = true;
    list->AddLast(dual);
    const std::vector<ServerRecord> servers = _store.ReadServers();
    std::uint32_t index = 0;
    for (const ServerRecord& server : servers) {
        const std::string host = ServerHost(server);
        const std::string name =
            server.display_name.empty() ? host + ":" + std::to_string(server.port) : server.display_name;
        // Stored servers are offered in AllModes without being asked, and their breadcrum is their
        // position in the store. For discovered servers the same field carries the source number.
        AddNetworkEntries(*list, server.nzeph ? NetworkDeviceType : ServerDeviceType, name,
                          RemoteId(host, server.port, 0), protocol::AllModes, index++, false);
    }
    if (!discover)
        return list;
    for (const DiscoveredServer& found : DiscoverServers(_discoveryPort, _discoveryWindowMs)) {
        // If a configured server announces three sources, source 0 is skipped as already listed,
        // while 1 and 2 are still added.
        for (std::uint32_t source = 0; source < found.sources.size(); ++source) {
            // A configured server stands for its own first source.
            const bool configured = source == 0 && std::any_of(servers.begin(), servers.end(), [&](const auto& s) {
                                        return ServerHost(s) == found.address && s.port == found.port;
                                    });
            if (!configured)
                AddNetworkEntries(*list, NetworkDeviceType, found.name + ": " + found.sources[source].name,
                                  RemoteId(found.address, found.port, source), found.sources[source].modes, source,
                                  true);
        }
    }
    return list;
}

bool Engine::DiscoveryEnabled() const
{
    // The program's global settings decide; a document never stored or unreadable keeps it on.
    const nlohmann::json settings = nlohmann::json::parse(_store.ReadDocument(GlobalSettingsDocument), nullptr, false);
    if (settings.is_object() && settings.contains("DeviceDiscoveryEnabled") &&
        settings["DeviceDiscoveryEnabled"].is_boolean())
        return settings["DeviceDiscoveryEnabled"].get<bool>();
    return true;
}

void Engine::SetDiscovery(std::uint16_t port, int windowMs)
{
    _discoveryPort = port;
    _discoveryWindowMs = windowMs;
}

bool Engine::RefreshDeviceList(bool useAutoDiscovery)
{
    // Built before the lock is taken, since a scan can listen for the whole discovery window. Only
    // the pointer swap needs _mutex.
    auto list = BuildDeviceList(useAutoDiscovery && DiscoveryEnabled());
    std::lock_guard lock(_mutex);
    _deviceList = std::move(list);
    return true;
}

const DeviceList* Engine::GetDeviceList()
{
    std::shared_ptr<DeviceList> list;
    {
        std::lock_guard lock(_mutex);
        if (!_deviceList)
            _deviceList = BuildDeviceList(false);
        list = _deviceList;
    }
    // Storing the list here keeps the returned raw pointer valid. It may also release the thread's
    // previous list, so a pointer from an earlier call must not be used afterwards.
    heldDeviceLists[this] = list;
    return list.get();
}

OpenResult Engine::OpenDevice(const std::string& type, std::int32_t deviceType, const std::string& id, std::uint32_t,
                              std::uint64_t& outId)
{
    // deviceType matters only on this path; local sources are chosen by type and id alone.
    if (type == ServerDeviceType || type == NetworkDeviceType)
        return OpenNetworkDevice(deviceType, id, outId);
    // Taken before the source is made, because the tuner reservation below is keyed by it.
    const std::uint64_t deviceId = nextDeviceId++;
    std::unique_ptr<IqSource> source;
    const bool twoTuners = type == TestDeviceType && id == TestDualDeviceId;
    if (twoTuners) {
        // A free tuner is taken at once, so that two opens at the same time never share one.
        std::lock_guard lock(_mutex);
        bool aTaken = false;
        bool bTaken = false;
        // With A open, the next open gets B and a third is refused. Once A is closed its entry is
        // gone, and A is handed out again.
        for (const auto& [openId, tuner] : _dualTuners)
            (tuner == TestSignalSource::Tuner::A ? aTaken : bTaken) = true;
        if (aTaken && bTaken)
            return OpenResult::SourceAlreadyOpen;
        const auto tuner = aTaken ? TestSignalSource::Tuner::B : TestSignalSource::Tuner::A;
        _dualTuners.emplace(deviceId, tuner);
        source = std::make_unique<TestSignalSource>(tuner);
    } else if (type == TestDeviceType) {
        if (id != TestDeviceId)
            return OpenResult::SourceInvalidAddress;
        source = std::make_unique<TestSignalSource>();
    } else if (type == FileDeviceType) {
        std::unique_ptr<WavIqFile> file;
        std::string why;
        switch (WavIqFile::Open(id, file, why)) {
        case WavIqFile::OpenStatus::IoError:
            return OpenResult::SourceFileIoError;
        case WavIqFile::OpenStatus::FormatError:
            return OpenResult::SourceFileFormatError;
        case WavIqFile::OpenStatus::Ok:
            break;
        }
        // The frequency is 0 when the file name does not carry one.
        source = std::make_unique<IqFileSource>(std::move(file), WavIqFile::CenterFrequencyFromName(id), id);
    } else {
        return OpenResult::InvalidParameter;
    }
    auto device = std::make_unique<Device>(deviceId, id, std::move(source), _dispatcher);
    // Declared after device, so on a refusal below the lock is released first and the unused
    // device is then destroyed without it.
    std::lock_guard lock(_mutex);
    // One receiver of hardware can be open once (once per tuner); a file can be played by several devices.
    if (type != FileDeviceType && !twoTuners)
        for (const auto& [openId, open] : _devices)
            if (open->Identifier() == id)
                return OpenResult::SourceAlreadyOpen;
    _devices.emplace(deviceId, std::move(device));
    outId = deviceId;
    return OpenResult::NoFailure;
}

OpenResult Engine::OpenNetworkDevice(std::int32_t deviceType, const std::string& id, std::uint64_t& outId)
{
    // A range check on the enum's numeric values: a network type numbered outside these two bounds
    // would be refused.
    if (deviceType < static_cast<std::int32_t>(DeviceType::NetworkIqDevice) ||
        deviceType > static_cast<std::int32_t>(DeviceType::NetworkChannelIqDevice))
        return OpenResult::InvalidParameter;
    RemoteEndpoint endpoint;
    std::string plainId;
    if (!ParseRemoteId(id, endpoint, plainId))
        return OpenResult::SourceInvalidAddress;
    // Without credentials in the id, those stored with the configured server.
    if (endpoint.user.empty()) {
        for (const ServerRecord& server : _store.ReadServers()) {
            // The first matching record with both a user name and a password wins; a match lacking
            // either is passed over. The stored password is used directly as the digest.
            if ((server.ip_address == endpoint.host || server.host_name == endpoint.host) &&
                server.port == endpoint.port && !server.user_name.empty() && !server.password.empty()) {
                endpoint.user = server.user_name;
                endpoint.passwordDigest = server.password;
                break;
            }
        }
    }
    NetworkSource::Options options;
    options.master = _audioMaster;
    std::unique_ptr<NetworkSource> source;
    // Connecting comes before any registration, so a failure leaves no trace in the engine.
    const OpenResult result = NetworkSource::Connect(endpoint, deviceType, options, source);
    if (result != OpenResult::NoFailure)
        return result;
    // Attach needs the Device, which exists only once it has taken over the source, so a plain
    // pointer is kept across the move.
    NetworkSource* network = source.get();
    auto device = std::make_unique<Device>(nextDeviceId++, plainId, std::move(source), _dispatcher);
    network->Attach(*device);
    // Several clients of one server are the server's to limit.
    std::lock_guard lock(_mutex);
    outId = device->Id();
    _devices.emplace(outId, std::move(device));
    return OpenResult::NoFailure;
}

bool Engine::CloseDevice(std::uint64_t id)
{
    Device* device = nullptr;
    {
        std::lock_guard lock(_mutex);
        auto found = _devices.find(id);
        if (found == _devices.end())
            return false;
        device = found->second.get();
        // Ownership moves before the map entry is erased. A second close of the same id then finds
        // nothing and returns false, so Close is called from here once per device.
        _closedDevices.push_back(std::move(found->second));
        _devices.erase(found);
        // Does nothing for devices that hold no tuner.
        _dualTuners.erase(id);
    }
    device->Close();
    return true;
}

Device* Engine::GetDevice(std::uint64_t id) const
{
    std::lock_guard lock(_mutex);
    auto found = _devices.find(id);
    return found == _devices.end() ? nullptr : found->second.get();
}

} // namespace tessaro

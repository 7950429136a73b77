#include "tessaro/engine/Engine.h"

#include "tessaro/core/Errors.h"
#include "tessaro/device/IqFileSource.h"
#include "tessaro/device/ReceiverDsp.h"
#include "tessaro/device/TestSignalSource.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaro {

namespace {

std::atomic<std::uint64_t> nextDeviceId{1};

// The lists handed out, per thread and root.
thread_local std::map<const Engine*, std::shared_ptr<DeviceList>> heldDeviceLists;

std::string ServerId(const ServerRecord& server)
{
    const std::string& host = server.ip_address.empty() ? server.host_name : server.ip_address;
    return host + ":" + std::to_string(server.port);
}

// Tries a TCP connection for up to two seconds.
bool Reachable(const std::string& id)
{
    const std::size_t colon = id.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    const std::string host = id.substr(0, colon), port = id.substr(colon + 1);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return false;
    bool ok = false;
    const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0) {
        if (connect(fd, found->ai_addr, found->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            ok = poll(&p, 1, 2000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

} // namespace

Engine::Engine()
{
    // Every receiver of every device gets the demodulation chain.
    InstallReceiverDsp(_audioMaster);
}

Engine::~Engine()
{
    std::map<std::uint64_t, std::unique_ptr<Device>> devices;
    {
        std::lock_guard lock(_mutex);
        devices.swap(_devices);
    }
    for (auto& [id, device] : devices)
        device->Close();
    heldDeviceLists.erase(this);
}

bool Engine::Start()
{
    std::lock_guard lock(_mutex);
    if (!_deviceList)
        _deviceList = BuildDeviceList();
    return true;
}

void Engine::Stop()
{
    std::vector<Device*> devices;
    {
        std::lock_guard lock(_mutex);
        for (auto& [id, device] : _devices)
            devices.push_back(device.get());
    }
    for (Device* device : devices)
        device->Stop();
}

std::shared_ptr<DeviceList> Engine::BuildDeviceList() const
{
    auto list = std::make_shared<DeviceList>();
    list->readOnly = true;
    DeviceRecord test;
    test.type = TestDeviceType;
    test.displayName = TestDeviceName;
    test.id = TestDeviceId;
    test.readOnly = true;
    list->AddLast(test);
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
    std::uint32_t index = 0;
    for (const ServerRecord& server : _store.ReadServers()) {
        DeviceRecord entry;
        entry.type = ServerDeviceType;
        entry.deviceType = static_cast<std::int32_t>(DeviceType::NetworkIqDevice);
        entry.displayName = server.display_name.empty() ? ServerId(server) : server.display_name;
        entry.id = ServerId(server);
        entry.breadcrum = index++;
        entry.nZeph = server.nzeph;
        entry.readOnly = true;
        list->AddLast(std::move(entry));
    }
    return list;
}

bool Engine::RefreshDeviceList(bool)
{
    auto list = BuildDeviceList();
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
            _deviceList = BuildDeviceList();
        list = _deviceList;
    }
    heldDeviceLists[this] = list;
    return list.get();
}

OpenResult Engine::OpenDevice(const std::string& type, std::int32_t, const std::string& id, std::uint32_t,
                              std::uint64_t& outId)
{
    const std::uint64_t deviceId = nextDeviceId++;
    std::unique_ptr<IqSource> source;
    const bool twoTuners = type == TestDeviceType && id == TestDualDeviceId;
    if (twoTuners) {
        // A free tuner is taken at once, so that two opens at the same time never share one.
        std::lock_guard lock(_mutex);
        bool aTaken = false;
        bool bTaken = false;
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
        source = std::make_unique<IqFileSource>(std::move(file), WavIqFile::CenterFrequencyFromName(id));
    } else if (type == ServerDeviceType) {
        // Streaming from a remote server is not part of this engine: say whether it answers at all.
        return Reachable(id) ? OpenResult::SourceRemoteServerProtocolError
                             : OpenResult::SourceRemoteServerNotResponding;
    } else {
        return OpenResult::InvalidParameter;
    }
    auto device = std::make_unique<Device>(deviceId, id, std::move(source), _dispatcher);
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

bool Engine::CloseDevice(std::uint64_t id)
{
    Device* device = nullptr;
    {
        std::lock_guard lock(_mutex);
        auto found = _devices.find(id);
        if (found == _devices.end())
            return false;
        device = found->second.get();
        _closedDevices.push_back(std::move(found->second));
        _devices.erase(found);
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

/*
 * Runs a server and client engines inside one test process, so that tests go through real sockets.
 * RunningServer opens the server on a free port and runs its loop in a thread; Client opens a
 * device by the server's id and, on Start, connects callbacks that write into its Reports. These
 * callbacks may run on other threads while the test polls through WaitFor, which is why the
 * counters are atomic and the list of changes has a lock. The order is to build the server, then
 * Open and Start the client; Stop or Close, or the destructors, end each side.
 */
#pragma once

#include "support/WaitUntil.h"
#include "tessaro/engine/Engine.h"
#include "tessaro/remote/RemoteId.h"
#include "tessaro/server/NetworkServer.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

// A server of the engine on loopback in a thread of the test, and a client engine with what its
// device and receiver report, for tests that open network receivers for real.
namespace loopback {

using namespace std::chrono_literals;

// Generous, and longer under the sanitizers: their build on a loaded machine is slow.
inline bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 30s)
{
    // Running out of time only shows in the result, so callers have to check it.
    return TestWait::WaitUntil(condition, timeout);
}

// The server is already open when the constructor returns, so Port() and Id() can be used at once.
// If opening fails, the test is marked as failed and no thread is started.
class RunningServer
{
public:
    explicit RunningServer(tessaro::ServerOptions options, tessaro::UserAccounts accounts = {})
        : _server(Prepare(std::move(options)), std::move(accounts))
    {
        std::string why;
        _open = _server.Open(why);
        EXPECT_TRUE(_open) << why;
        if (_open)
            _thread = std::thread([this] { _server.Run(); });
    }
    ~RunningServer() { Stop(); }

    // Can be called by a test and again by the destructor: the second time the thread is no longer
    // joinable. The server has to be told to stop before the join, or Run would not return.
    void Stop()
    {
        _server.Stop();
        if (_thread.joinable())
            _thread.join();
    }
    std::uint16_t Port() const { return _server.Port(); }
    tessaro::NetworkServer& Server() { return _server; }
    std::string Id(std::uint32_t source = 0) const { return tessaro::RemoteId("127.0.0.1", Port(), source); }

private:
    // Static, because it runs in the initializer list, before there is a server. Port 0 makes the
    // system choose a free port, so tests running side by side do not collide; any port set by the
    // caller is overwritten.
    static tessaro::ServerOptions Prepare(tessaro::ServerOptions options)
    {
        options.port = 0;
        return options;
    }

    tessaro::NetworkServer _server;
    bool _open = false;
    std::thread _thread;
};

// Everything but the discovery port keeps its default, so limits and delays that a test leaves
// alone are the ones a server has by default.
inline tessaro::ServerOptions QuietOptions()
{
    tessaro::ServerOptions options;
    options.discoveryPort = 0;
    return options;
}

// Everything one client's device and receiver report.
struct Reports
{
    std::atomic<int> mainRows{0};
    std::atomic<std::uint32_t> mainWidth{0};
    std::atomic<int> audioBlocks{0};
    std::atomic<int> loudAudioBlocks{0};
    std::atomic<int> disconnections{0};
    // All bits set means that no reason has been reported yet.
    std::atomic<std::uint32_t> reason{~0u};
    std::atomic<int> statistics{0};
    std::atomic<std::uint64_t> bitrate{0};
    std::atomic<int> remoteInformation{0};
    std::atomic<std::uint32_t> users{0};
    // Guards changes only; the other members are atomics.
    std::mutex mutex;
    std::vector<std::int32_t> changes;

    bool Changed(tessaro::ChangedParamType type)
    {
        // Entries are only added, so once this is true for a type it stays true, and a test can
        // wait for it without missing the moment.
        std::lock_guard lock(mutex);
        return std::find(changes.begin(), changes.end(), static_cast<std::int32_t>(type)) != changes.end();
    }
};

inline void OnMainRow(void* c, std::uint64_t, const std::uint8_t*, std::uint32_t length)
{
    auto* r = static_cast<Reports*>(c);
    // Stored before the count goes up, so a test that has seen the row counted also sees its
    // width. The handlers below keep the same order: value first, counter last.
    r->mainWidth = length;
    ++r->mainRows;
}

inline void OnAudio(void* c, std::uint64_t, const float* samples, std::uint32_t floats, std::int32_t)
{
    auto* r = static_cast<Reports*>(c);
    double sum = 0.0;
    for (std::uint32_t i = 0; i < floats; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    ++r->audioBlocks;
    // Loud means a root mean square above 0.001. Four samples of 0.01 give a sum of 0.0004, a mean
    // of 0.0001 and a root of 0.01, so they count; silence does not. The test for zero floats
    // avoids a division by zero on an empty block.
    if (floats > 0 && std::sqrt(sum / floats) > 1e-3)
        ++r->loudAudioBlocks;
}

inline void OnDisconnected(void* c, std::uint32_t reason)
{
    auto* r = static_cast<Reports*>(c);
    // A test that waits for disconnections to rise can then read the reason that goes with it.
    r->reason = reason;
    ++r->disconnections;
}

inline void OnParamsChanged(void* c, std::int32_t type)
{
    auto* r = static_cast<Reports*>(c);
    std::lock_guard lock(r->mutex);
    r->changes.push_back(type);
}

inline void OnStatistics(void* c, std::uint64_t bitrate, std::uint32_t)
{
    auto* r = static_cast<Reports*>(c);
    r->bitrate = bitrate;
    ++r->statistics;
}

inline void OnRemoteInformation(void* c, std::uint32_t users, std::uint32_t, std::uint32_t, std::int32_t)
{
    auto* r = static_cast<Reports*>(c);
    r->users = users;
    ++r->remoteInformation;
}

template <typename Peer, typename Handler> std::shared_ptr<Peer> PeerFor(Handler handler, Reports& reports)
{
    auto peer = std::make_shared<Peer>();
    // The cast to void* drops the handler's signature, so the compiler cannot check it against
    // Peer; a mismatch would only show when it is called. The peer keeps the bare address of
    // reports, which therefore has to outlive the callbacks.
    peer->Connect(reinterpret_cast<void*>(handler), &reports);
    return peer;
}

// A client engine with its own settings folder.
class Client
{
public:
    Client()
    {
        EXPECT_TRUE(_config.isValid());
        // Set before the engine is made, so that it finds this folder. The variable belongs to the
        // whole process: with several clients it names the folder of the newest.
        setenv("XDG_CONFIG_HOME", _config.path().toUtf8().constData(), 1);
        _engine = std::make_unique<tessaro::Engine>();
    }
    ~Client()
    {
        // Done here because _reports is declared after _engine and so is destroyed before it,
        // while the peers still hold its address.
        if (_id)
            _engine->CloseDevice(_id);
    }

    tessaro::Engine& Engine() { return *_engine; }
    tessaro::Device* Device() { return _engine->GetDevice(_id); }
    std::uint64_t ReceiverId() const { return _receiver; }
    Reports& Got() { return _reports; }

    tessaro::OpenResult Open(const std::string& id, std::int32_t deviceType)
    {
        // Fills _id, which is zero while nothing is open; the destructor and Close go by that.
        return _engine->OpenDevice(tessaro::NetworkDeviceType, deviceType, id, 0, _id);
    }
    // A local IQ file, to compare with a network receiver.
    tessaro::OpenResult OpenFile(const std::string& path)
    {
        return _engine->OpenDevice(tessaro::FileDeviceType, 1, path, 0, _id);
    }
    tessaro::OpenResult Open(const tessaro::DeviceRecord& entry)
    {
        return _engine->OpenDevice(entry.type, entry.deviceType, entry.id, entry.breadcrum, _id);
    }

    // Registers every report, starts the device and one receiver tuned to `frequency`.
    void Start(std::int64_t frequency, tessaro::Demodulator demodulator = tessaro::Demodulator::AM)
    {
        // The ASSERT macros only leave this method, not the test that called it, which goes on
        // after a failure here.
        tessaro::Device* device = Device();
        ASSERT_NE(device, nullptr);
        // The device's peers are set before it starts and the receiver's before StartReceiver, so
        // the first reports are not missed.
        device->paramsChanged.Set(PeerFor<tessaro::ParamsChangedPeer>(&OnParamsChanged, _reports));
        device->disconnected.Set(PeerFor<tessaro::DisconnectedPeer>(&OnDisconnected, _reports));
        device->networkStatistics.Set(PeerFor<tessaro::NetworkStatisticsPeer>(&OnStatistics, _reports));
        device->remoteInformation.Set(PeerFor<tessaro::RemoteInformationPeer>(&OnRemoteInformation, _reports));
        ASSERT_TRUE(device->Start());
        ASSERT_TRUE(device->AddReceiver(&_receiver));
        auto receiver = device->FindReceiver(_receiver);
        receiver->Callbacks().mainDisplayFft.Set(PeerFor<tessaro::MainDisplayFftPeer>(&OnMainRow, _reports));
        receiver->Callbacks().audio.Set(PeerFor<tessaro::AudioPeer>(&OnAudio, _reports));
        // A plain set of values: the filter from -4000 to 4000 spans exactly the bandwidth of
        // 8000.
        device->UpdateReceiver(_receiver, [&](tessaro::ReceiverSettings& s) {
            s.tuneFrequency = frequency;
            s.demodulator = static_cast<std::int32_t>(demodulator);
            s.bandwidth = 8000;
            s.filterLower = -4000;
            s.filterUpper = 4000;
            s.mainOutputWidth = 640;
            s.audioOutputDevice = -1;
            s.volume = 100;
        });
        device->StartReceiver(_receiver);
    }

    void Close()
    {
        if (_id)
            _engine->CloseDevice(_id);
        // Keeps the destructor from closing the device again and lets the same client open
        // another. The counts in _reports carry on; they are not reset.
        _id = 0;
    }

private:
    // Declared first and so destroyed last: the settings folder is still there while the engine
    // shuts down.
    QTemporaryDir _config;
    std::unique_ptr<tessaro::Engine> _engine;
    std::uint64_t _id = 0;
    std::uint64_t _receiver = 0;
    Reports _reports;
};

} // namespace loopback

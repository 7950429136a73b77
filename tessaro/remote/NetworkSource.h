#pragma once

#include "tessaro/audio/AudioMaster.h"
#include "tessaro/audio/AudioOutput.h"
#include "tessaro/core/Records.h"
#include "tessaro/device/Device.h"
#include "tessaro/device/IqSource.h"
#include "tessaro/protocol/Frame.h"
#include "tessaro/protocol/Messages.h"
#include "tessaro/protocol/SendQueue.h"
#include "tessaro/protocol/Socket.h"
#include "tessaro/remote/RemoteId.h"

#include <atomic>
#include <chrono>
#include <complex>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessaro {

// A source on another machine's server, so that an opened network receiver behaves like a local one
// through the same device and receiver operations. In full-IQ mode the server streams the device's
// samples and the receivers demodulate here; in channel-IQ mode it streams each receiver's channel
// and the main-display rows; in audio mode it demodulates too and streams audio, rows and meters.
//
// Two threads of its own: the socket thread only moves bytes (and answers waiting limit queries, so
// that a device call waiting for one never waits for the device); the worker hands what arrived to
// the device and its receivers, sends their settings when they change and reports the network
// statistics and the disconnection.
class NetworkSource final : public IqSource
{
public:
    struct Options
    {
        int timeoutMs = 5000;
        std::shared_ptr<AudioMaster> master;
    };

    // Connects, signs in and opens `deviceType` (2 full IQ, 3 audio, 4 channel IQ).
    static OpenResult Connect(const RemoteEndpoint& endpoint, std::int32_t deviceType, const Options& options,
                              std::unique_ptr<NetworkSource>& source);
    ~NetworkSource() override;

    // Starts the threads for `device`, which owns this source.
    void Attach(Device& device);
    const std::string& SourceName() const { return _sourceName; }

    DeviceCapabilities Capabilities() const override { return _capabilities; }
    DeviceState InitialState() const override { return _initialState; }
    std::uint8_t AntennaMax(std::uint64_t centerFrequency) const override;
    std::uint32_t LnaStateMax(std::uint64_t centerFrequency) const override;
    std::int32_t SetPointMin(double sampleRate) const override;
    std::int32_t SetPointMax() const override;
    bool AcceptsSampleRate(double sampleRate) const override;
    bool AcceptsCenterFrequency(std::uint64_t centerFrequency) const override;
    FrontEnd FrontEndFor(const DeviceState& state) const override;
    std::size_t Read(std::complex<float>* out, std::size_t count, const DeviceState& state) override;
    bool Seek(std::uint32_t seconds) override;
    bool HaveExclusiveControl() const override { return _control.load(); }
    void Close() override;

private:
    NetworkSource(protocol::FileDescriptor fd, std::int32_t deviceType, const Options& options,
                  const protocol::Opened& opened);

    struct OwnFrame
    {
        protocol::FrameType type;
        std::vector<std::uint8_t> payload;
    };
    struct IqChunk
    {
        double sampleRate;
        std::uint64_t centerFrequency;
        std::vector<std::complex<float>> samples;
        std::size_t taken = 0;
    };
    // What was last sent of a receiver.
    struct Mirror
    {
        std::uint64_t version = 0;
        bool started = false;
        std::int32_t outputIndex = 0;
        std::uint64_t firstSample = 0;
        std::unique_ptr<AudioOutput> output;
        std::int32_t openIndex = -2;
    };

    bool FullIq() const { return _deviceType == 2; }
    std::int64_t Ask(protocol::QueryKind kind, std::uint64_t frequency, double sampleRate, std::int64_t fallback) const;
    // Sends the request that `build` makes for a token and waits for the answer; none when it does
    // not come in time or the connection is gone. Called with the limits lock held.
    template <typename Build>
    std::optional<std::int64_t> Exchange(std::unique_lock<std::mutex>& lock, Build&& build) const;
    void Remember(protocol::QueryKind kind, std::uint64_t frequency, double sampleRate, std::int64_t value) const;
    void TakeLimits(const DeviceState& state, const protocol::SourceLimits& limits);
    void Send(std::vector<std::uint8_t> frame) const;

    void RunSocket();
    void OnSocketFrame(const protocol::Frame& frame);
    void Lose();

    void RunWorker();
    void OnFrame(const OwnFrame& frame);
    void Sync();
    void SyncReceivers();
    void ReportStatistics();
    void ReportDisconnect(std::uint32_t reason);

    const std::int32_t _deviceType;
    const std::shared_ptr<AudioMaster> _master;
    protocol::FileDescriptor _fd;
    protocol::WakeEvent _wake;
    mutable protocol::SendQueue _send;
    DeviceCapabilities _capabilities;
    DeviceState _initialState;
    std::string _sourceName;
    Device* _device = nullptr;

    std::atomic<bool> _control{false};
    std::atomic<bool> _stop{false};
    std::atomic<bool> _lost{false};
    std::atomic<std::uint64_t> _received{0};
    std::atomic<std::uint32_t> _rttMs{0};
    std::thread _socketThread;
    std::thread _workerThread;

    // The source's answers: the front end for the current settings, and a cache of limit queries.
    mutable std::mutex _limitsMutex;
    FrontEnd _frontEnd;
    mutable std::condition_variable _answered;
    mutable std::map<std::pair<std::uint8_t, std::uint64_t>, std::int64_t> _cache;
    mutable std::map<std::uint32_t, std::optional<std::int64_t>> _pending;
    mutable std::uint32_t _nextToken = 0;

    // Frames for the worker, and full-IQ samples for the device's stream thread.
    std::mutex _inboundMutex;
    std::condition_variable _inboundReady;
    std::deque<OwnFrame> _inbound;
    std::size_t _inboundBytes = 0;
    std::mutex _iqMutex;
    std::condition_variable _iqReady;
    std::deque<IqChunk> _iq;
    std::size_t _iqSamples = 0;

    // The worker's own.
    bool _sentStreaming = false;
    DeviceState _sentState;
    std::uint32_t _sequence = 0;
    protocol::Display _sentDisplay;
    std::map<std::uint64_t, Mirror> _mirrors;
    bool _reported = false;
    std::uint64_t _statisticsBytes = 0;
    std::chrono::steady_clock::time_point _statisticsTime;
    std::vector<float> _unpacked;
    std::vector<std::complex<float>> _channel;
};

} // namespace tessaro

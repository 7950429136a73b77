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
#include "tessaro/remote/ServerMessageChecks.h"

#include <array>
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
// Nothing a server sends is taken unchecked (ServerMessageChecks): a server that breaks a limit is
// disconnected with reason 105 and a line in the log. The source's limits and descriptions come once,
// when it opens, and every query answers from that copy: no call waits for the network. A stream that
// arrives more than a second late (by the times the server stamps on it) is dropped until it is live
// again.
//
// Two threads of its own: the socket thread moves bytes, checks what arrives and hands full-IQ
// samples to the device's stream thread; the worker hands the rest to the device and its receivers,
// sends their settings when they change and reports the network statistics and the disconnection.
class NetworkSource final : public IqSource
{
public:
    struct Options
    {
        int timeoutMs = 5000;    // to connect
        int handshakeMs = 10000; // from the connection to the opened source, in all
        std::shared_ptr<AudioMaster> master;
    };
    static constexpr auto FrameDeadline = std::chrono::seconds(10); // for a frame begun to end
    static constexpr auto SilenceLimit = std::chrono::seconds(15);
    static constexpr auto LateLimit = std::chrono::seconds(1);
    static constexpr auto LateLogInterval = std::chrono::seconds(10);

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
    SourceLimitTable LimitTable() const override { return _table; }
    FrontEnd FrontEndFor(const DeviceState& state) const override;
    std::size_t Read(std::complex<float>* out, std::size_t count, const DeviceState& state) override;
    bool Seek(std::uint32_t seconds) override;
    bool HaveExclusiveControl() const override { return _control.load(); }
    void Close() override;

    // Media frames dropped for arriving more than LateLimit late.
    std::uint64_t LateFramesDropped() const { return _lateDropped.load(); }

private:
    NetworkSource(protocol::FileDescriptor fd, std::string where, std::int32_t deviceType, const Options& options,
                  const protocol::Opened& opened);

    struct OwnFrame
    {
        protocol::FrameType type;
        std::vector<std::uint8_t> payload;
        std::chrono::steady_clock::time_point arrival;
        bool media = false;
        std::int64_t lateNs = 0; // at its arrival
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
        // The row widths of the last few updates, by row kind: a row in flight may be of an older one.
        std::array<std::vector<std::uint32_t>, 4> widths;
    };

    bool FullIq() const { return _deviceType == 2; }
    void Send(std::vector<std::uint8_t> frame) const;

    void RunSocket();
    void OnSocketFrame(const protocol::Frame& frame);
    // How late a media frame stamped `stamp` arrives at `now`, by the earliest any has arrived.
    std::int64_t Lateness(std::uint64_t stamp, std::chrono::steady_clock::time_point now);
    bool DropWhenLate(std::int64_t lateNs);
    void Lose();
    // A server that broke the protocol: logged, and disconnected with reason 105.
    void Fail(const std::string& why);

    void RunWorker();
    void OnFrame(const OwnFrame& frame);
    void Sync();
    void SyncReceivers();
    void ReportStatistics();
    void ReportDisconnect(std::uint32_t reason);

    const std::string _where; // host:port, for the log
    const std::int32_t _deviceType;
    const std::shared_ptr<AudioMaster> _master;
    protocol::FileDescriptor _fd;
    protocol::WakeEvent _wake;
    mutable protocol::SendQueue _send;
    DeviceCapabilities _capabilities;
    const SourceLimitTable _table;
    const ServerMessageChecks _checks;
    DeviceState _initialState;
    std::string _sourceName;
    Device* _device = nullptr;

    std::atomic<bool> _control{false};
    std::atomic<bool> _stop{false};
    std::atomic<bool> _lost{false};
    std::atomic<std::uint32_t> _lostReason{0};
    std::atomic<std::uint64_t> _received{0};
    std::atomic<std::uint32_t> _rttMs{0};
    std::atomic<std::int64_t> _playbackTotal{-1}; // seconds, once known
    std::atomic<std::uint64_t> _lateDropped{0};
    std::thread _socketThread;
    std::thread _workerThread;

    // The front end for the current settings.
    mutable std::mutex _frontEndMutex;
    FrontEnd _frontEnd;

    // The socket thread's view of how late the stream is.
    std::optional<std::int64_t> _earliest; // arrival less stamp, ns, drifting up by 100 ppm
    std::chrono::steady_clock::time_point _earliestAt;
    bool _late = false;
    bool _lateLogged = false;
    std::chrono::steady_clock::time_point _lateLoggedAt;
    std::uint64_t _lateEpisodeDropped = 0;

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

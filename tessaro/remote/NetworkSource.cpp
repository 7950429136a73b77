#include "tessaro/remote/NetworkSource.h"

#include "tessaro/core/Errors.h"
#include "tessaro/protocol/Authentication.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <set>
#include <sys/socket.h>

namespace tessaro {

using namespace protocol;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t HandshakeFrameLimit = 65536;
constexpr std::size_t SendLimit = 4u << 20;
constexpr std::size_t InboundLimit = 32u << 20;
constexpr int QueryTimeoutMs = 2000;
constexpr auto SilenceLimit = std::chrono::seconds(15);
constexpr std::size_t CacheLimit = 1024;

// One frame of the opening exchange, read with a deadline.
bool ReadHandshakeFrame(int fd, int timeoutMs, FrameType& type, std::vector<std::uint8_t>& payload)
{
    std::uint8_t header[FrameHeaderSize];
    if (!ReadFully(fd, header, sizeof header, timeoutMs))
        return false;
    const std::uint32_t length = static_cast<std::uint32_t>(header[0]) | static_cast<std::uint32_t>(header[1]) << 8 |
                                 static_cast<std::uint32_t>(header[2]) << 16 |
                                 static_cast<std::uint32_t>(header[3]) << 24;
    if (length == 0 || length > HandshakeFrameLimit || !IsServerFrame(header[4]))
        return false;
    type = static_cast<FrameType>(header[4]);
    payload.resize(length - 1);
    return payload.empty() || ReadFully(fd, payload.data(), payload.size(), timeoutMs);
}

OpenResult RefusalOf(const std::vector<std::uint8_t>& payload)
{
    Refused refused;
    return ReadMessage(payload.data(), payload.size(), refused) ? static_cast<OpenResult>(refused.result)
                                                                : OpenResult::SourceRemoteServerProtocolError;
}

std::uint64_t RateKey(double rate)
{
    return std::bit_cast<std::uint64_t>(rate);
}

} // namespace

OpenResult NetworkSource::Connect(const RemoteEndpoint& endpoint, std::int32_t deviceType, const Options& options,
                                  std::unique_ptr<NetworkSource>& source)
{
    if (ModeBit(deviceType) == 0)
        return OpenResult::InvalidParameter;
    if (endpoint.source >= MaxSources)
        return OpenResult::SourceInvalidAddress;
    std::string why;
    FileDescriptor fd = ConnectTcp(endpoint.host, endpoint.port, options.timeoutMs, why);
    if (!fd.Valid())
        return OpenResult::SourceRemoteServerNotResponding;

    FrameType type;
    std::vector<std::uint8_t> payload;
    if (!ReadHandshakeFrame(fd.Get(), options.timeoutMs, type, payload))
        return OpenResult::SourceRemoteServerProtocolError;
    if (type == FrameType::Refused)
        return RefusalOf(payload);
    ServerHello hello;
    if (type != FrameType::ServerHello || !ReadMessage(payload.data(), payload.size(), hello) ||
        hello.magic != ProtocolMagic || hello.version != ProtocolVersion)
        return OpenResult::SourceRemoteServerProtocolError;

    Open open;
    open.deviceType = deviceType;
    open.source = endpoint.source;
    open.user = endpoint.user;
    Digest256 digest{};
    if (!endpoint.user.empty() && DigestFromHex(endpoint.passwordDigest, digest)) {
        const Digest256 proof = AuthenticationProof(digest, hello.nonce, deviceType, endpoint.source, endpoint.user);
        open.proof.assign(proof.begin(), proof.end());
    }
    const auto request = Encode(open);
    if (!WriteFully(fd.Get(), request.data(), request.size(), options.timeoutMs) ||
        !ReadHandshakeFrame(fd.Get(), options.timeoutMs, type, payload))
        return OpenResult::SourceRemoteServerProtocolError;
    if (type == FrameType::Refused)
        return RefusalOf(payload);
    Opened opened;
    if (type != FrameType::Opened || !ReadMessage(payload.data(), payload.size(), opened))
        return OpenResult::SourceRemoteServerProtocolError;
    if (!SetNonBlocking(fd.Get()))
        return OpenResult::SourceError;
    source.reset(new NetworkSource(std::move(fd), deviceType, options, opened));
    return OpenResult::NoFailure;
}

NetworkSource::NetworkSource(FileDescriptor fd, std::int32_t deviceType, const Options& options, const Opened& opened)
    : _deviceType(deviceType), _master(options.master), _fd(std::move(fd)), _send(SendLimit),
      _capabilities(opened.capabilities), _initialState(opened.state), _sourceName(opened.sourceName),
      _control(opened.control), _sentState(opened.state)
{
    _capabilities.networkStatistics = true;
    _capabilities.remoteInformation = true;
    _capabilities.fullIq = FullIq();
    TakeLimits(opened.state, opened.limits);
}

NetworkSource::~NetworkSource()
{
    Close();
}

void NetworkSource::Attach(Device& device)
{
    if (_device)
        return;
    _device = &device;
    _socketThread = std::thread([this] { RunSocket(); });
    _workerThread = std::thread([this] { RunWorker(); });
}

void NetworkSource::Close()
{
    if (_stop.exchange(true))
        return;
    _wake.Signal();
    _inboundReady.notify_all();
    _iqReady.notify_all();
    {
        std::lock_guard lock(_limitsMutex);
        _answered.notify_all();
    }
    if (_socketThread.joinable())
        _socketThread.join();
    if (_workerThread.joinable())
        _workerThread.join();
    _mirrors.clear();
    _fd.Reset();
}

void NetworkSource::Send(std::vector<std::uint8_t> frame) const
{
    _send.Push(std::move(frame));
    _wake.Signal();
}

// Limits.

void NetworkSource::Remember(QueryKind kind, std::uint64_t frequency, double sampleRate, std::int64_t value) const
{
    const std::uint8_t k = static_cast<std::uint8_t>(kind);
    const bool byRate = kind == QueryKind::SetPointMin || kind == QueryKind::AcceptsSampleRate;
    if (_cache.size() >= CacheLimit)
        _cache.clear();
    _cache[{k, byRate ? RateKey(sampleRate) : frequency}] = value;
}

void NetworkSource::TakeLimits(const DeviceState& state, const SourceLimits& limits)
{
    std::lock_guard lock(_limitsMutex);
    _frontEnd = limits.frontEnd;
    Remember(QueryKind::AntennaMax, state.centerFrequency, 0.0, limits.antennaMax);
    Remember(QueryKind::LnaStateMax, state.centerFrequency, 0.0, limits.lnaStateMax);
    Remember(QueryKind::SetPointMin, 0, state.sampleRate, limits.setPointMin);
    Remember(QueryKind::SetPointMax, 0, 0.0, limits.setPointMax);
    Remember(QueryKind::AcceptsSampleRate, 0, state.sampleRate, 1);
    Remember(QueryKind::AcceptsCenterFrequency, state.centerFrequency, 0.0, 1);
}

template <typename Build>
std::optional<std::int64_t> NetworkSource::Exchange(std::unique_lock<std::mutex>& lock, Build&& build) const
{
    if (_lost || _stop || !_device)
        return std::nullopt;
    const std::uint32_t token = ++_nextToken;
    _pending[token];
    Send(build(token));
    _answered.wait_for(lock, std::chrono::milliseconds(QueryTimeoutMs),
                       [&] { return _pending[token].has_value() || _lost || _stop; });
    const std::optional<std::int64_t> answer = _pending[token];
    _pending.erase(token);
    return answer;
}

std::int64_t NetworkSource::Ask(QueryKind kind, std::uint64_t frequency, double sampleRate, std::int64_t fallback) const
{
    const std::uint8_t k = static_cast<std::uint8_t>(kind);
    const bool byRate = kind == QueryKind::SetPointMin || kind == QueryKind::AcceptsSampleRate;
    const std::pair<std::uint8_t, std::uint64_t> key{k, byRate ? RateKey(sampleRate) : frequency};
    std::unique_lock lock(_limitsMutex);
    if (auto found = _cache.find(key); found != _cache.end())
        return found->second;
    const std::optional<std::int64_t> answer = Exchange(lock, [&](std::uint32_t token) {
        Query query;
        query.token = token;
        query.kind = k;
        query.frequency = frequency;
        query.sampleRate = sampleRate;
        return Encode(query);
    });
    if (!answer)
        return fallback;
    Remember(kind, frequency, sampleRate, *answer);
    return *answer;
}

std::uint8_t NetworkSource::AntennaMax(std::uint64_t centerFrequency) const
{
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(Ask(QueryKind::AntennaMax, centerFrequency, 0.0, 0), 0,
                                                              static_cast<std::int64_t>(MaxAntennas - 1)));
}

std::uint32_t NetworkSource::LnaStateMax(std::uint64_t centerFrequency) const
{
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(Ask(QueryKind::LnaStateMax, centerFrequency, 0.0, 0), 0, 0xffffffffll));
}

std::int32_t NetworkSource::SetPointMin(double sampleRate) const
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(Ask(QueryKind::SetPointMin, 0, sampleRate, 0), INT32_MIN, INT32_MAX));
}

std::int32_t NetworkSource::SetPointMax() const
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(Ask(QueryKind::SetPointMax, 0, 0.0, 0), INT32_MIN, INT32_MAX));
}

bool NetworkSource::AcceptsSampleRate(double sampleRate) const
{
    // Only the client in control changes the shared settings.
    return _control && Ask(QueryKind::AcceptsSampleRate, 0, sampleRate, 0) != 0;
}

bool NetworkSource::AcceptsCenterFrequency(std::uint64_t centerFrequency) const
{
    return _control && Ask(QueryKind::AcceptsCenterFrequency, centerFrequency, 0.0, 0) != 0;
}

FrontEnd NetworkSource::FrontEndFor(const DeviceState&) const
{
    std::lock_guard lock(_limitsMutex);
    return _frontEnd;
}

bool NetworkSource::Seek(std::uint32_t seconds)
{
    if (!_control || _lost || !_capabilities.streamSeeking)
        return false;
    std::unique_lock lock(_limitsMutex);
    const auto answer = Exchange(lock, [&](std::uint32_t token) {
        protocol::Seek message;
        message.token = token;
        message.seconds = seconds;
        return Encode(message);
    });
    return answer.value_or(0) != 0;
}

std::size_t NetworkSource::Read(std::complex<float>* out, std::size_t count, const DeviceState& state)
{
    if (!FullIq())
        return 0;
    std::unique_lock lock(_iqMutex);
    _iqReady.wait_for(lock, std::chrono::milliseconds(50), [&] { return !_iq.empty() || _stop || _lost; });
    std::size_t given = 0;
    while (given < count && !_iq.empty()) {
        IqChunk& chunk = _iq.front();
        // Samples made for other settings (a retune on the way) are dropped.
        const bool current = chunk.sampleRate == state.sampleRate && chunk.centerFrequency == state.centerFrequency;
        const std::size_t n = current ? std::min(count - given, chunk.samples.size() - chunk.taken) : 0;
        std::copy_n(chunk.samples.begin() + static_cast<std::ptrdiff_t>(chunk.taken), n, out + given);
        given += n;
        chunk.taken += n;
        if (!current || chunk.taken == chunk.samples.size()) {
            _iqSamples -= chunk.samples.size();
            _iq.pop_front();
        }
    }
    return given;
}

// The socket thread.

void NetworkSource::RunSocket()
{
    FrameParser parser(&IsServerFrame);
    std::vector<std::uint8_t> buffer(1 << 16);
    auto lastHeard = Clock::now();
    while (!_stop && !_lost) {
        bool roomInbound;
        {
            std::lock_guard lock(_inboundMutex);
            roomInbound = _inboundBytes < InboundLimit;
        }
        pollfd fds[2] = {{_fd.Get(), static_cast<short>((roomInbound ? POLLIN : 0) | (_send.Empty() ? 0 : POLLOUT)), 0},
                         {_wake.Fd(), POLLIN, 0}};
        if (poll(fds, 2, 100) < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN)
            _wake.Drain();
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            for (int reads = 0; reads < 16; ++reads) {
                const ssize_t n = recv(_fd.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    Lose();
                    break;
                }
                if (n < 0)
                    break;
                lastHeard = Clock::now();
                _received += static_cast<std::uint64_t>(n);
                parser.Feed(buffer.data(), static_cast<std::size_t>(n));
                Frame frame;
                while (parser.Next(frame))
                    OnSocketFrame(frame);
                if (parser.Failed()) {
                    Lose();
                    break;
                }
            }
        }
        if (!_lost && _send.Flush(_fd.Get()) == SendQueue::FlushResult::Failed)
            Lose();
        if (Clock::now() - lastHeard > SilenceLimit)
            Lose();
    }
}

void NetworkSource::Lose()
{
    if (_lost.exchange(true))
        return;
    shutdown(_fd.Get(), SHUT_RDWR);
    _inboundReady.notify_all();
    _iqReady.notify_all();
    std::lock_guard lock(_limitsMutex);
    _answered.notify_all();
}

void NetworkSource::OnSocketFrame(const Frame& frame)
{
    switch (frame.type) {
    case FrameType::QueryReply: {
        QueryReply reply;
        if (!Decode(frame, reply))
            return Lose();
        std::lock_guard lock(_limitsMutex);
        if (auto waiting = _pending.find(reply.token); waiting != _pending.end()) {
            waiting->second = reply.value;
            _answered.notify_all();
        }
        return;
    }
    case FrameType::Pong: {
        Pong pong;
        if (!Decode(frame, pong))
            return Lose();
        const std::uint64_t now = MonotonicNanoseconds();
        if (pong.time <= now)
            _rttMs = static_cast<std::uint32_t>(std::min<std::uint64_t>((now - pong.time) / 1'000'000, 60'000));
        return;
    }
    case FrameType::Iq: {
        Iq iq;
        if (!Decode(frame, iq) || iq.samples.size() % 2 != 0 || !(iq.scale > 0.0f) || !(iq.sampleRate > 0.0))
            return Lose();
        if (!FullIq())
            return;
        IqChunk chunk{iq.sampleRate, iq.centerFrequency, {}, 0};
        chunk.samples.resize(iq.samples.size() / 2);
        const float toFloat = iq.scale / 32767.0f;
        for (std::size_t i = 0; i < chunk.samples.size(); ++i)
            chunk.samples[i] = {static_cast<float>(iq.samples[2 * i]) * toFloat,
                                static_cast<float>(iq.samples[2 * i + 1]) * toFloat};
        std::lock_guard lock(_iqMutex);
        _iqSamples += chunk.samples.size();
        _iq.push_back(std::move(chunk));
        // Half a second waits at most: older samples go when the device reads slower than they come.
        const auto keep = static_cast<std::size_t>(std::max(iq.sampleRate / 2.0, 65536.0));
        while (_iqSamples > keep && _iq.size() > 1) {
            _iqSamples -= _iq.front().samples.size();
            _iq.pop_front();
        }
        _iqReady.notify_one();
        return;
    }
    case FrameType::State: {
        State state;
        if (!Decode(frame, state))
            return Lose();
        TakeLimits(state.state, state.limits);
        break;
    }
    default:
        break;
    }
    std::lock_guard lock(_inboundMutex);
    _inbound.push_back({frame.type, std::vector<std::uint8_t>(frame.payload, frame.payload + frame.size)});
    _inboundBytes += frame.size;
    _inboundReady.notify_one();
}

// The worker.

void NetworkSource::RunWorker()
{
    auto lastReport = Clock::now();
    _statisticsTime = lastReport;
    std::deque<OwnFrame> frames;
    while (!_stop) {
        const bool lost = _lost;
        {
            std::unique_lock lock(_inboundMutex);
            _inboundReady.wait_for(lock, std::chrono::milliseconds(10),
                                   [&] { return !_inbound.empty() || _stop || (_lost && !lost); });
            frames.swap(_inbound);
            _inboundBytes = 0;
        }
        if (!frames.empty())
            _wake.Signal(); // there is room to read again
        for (const OwnFrame& frame : frames)
            OnFrame(frame);
        frames.clear();
        if (lost) {
            ReportDisconnect(0);
            continue;
        }
        Sync();
        if (Clock::now() - lastReport >= std::chrono::seconds(1)) {
            lastReport = Clock::now();
            ReportStatistics();
        }
    }
    // Outputs stop with the worker, which is their only writer.
    for (auto& [id, mirror] : _mirrors)
        if (mirror.output)
            mirror.output->Close();
}

void NetworkSource::ReportDisconnect(std::uint32_t reason)
{
    if (_reported)
        return;
    _reported = true;
    _device->disconnected.Invoke(reason);
}

void NetworkSource::ReportStatistics()
{
    const auto now = Clock::now();
    const std::uint64_t bytes = _received;
    const double seconds = std::chrono::duration<double>(now - _statisticsTime).count();
    const auto kbits =
        seconds > 0.0
            ? static_cast<std::uint64_t>(static_cast<double>(bytes - _statisticsBytes) * 8.0 / 1000.0 / seconds)
            : 0;
    _statisticsBytes = bytes;
    _statisticsTime = now;
    _device->networkStatistics.Invoke(kbits, _rttMs.load());
    Ping ping;
    ping.time = MonotonicNanoseconds();
    Send(Encode(ping));
}

void NetworkSource::Sync()
{
    const bool streaming = _device->Streaming();
    if (streaming != _sentStreaming) {
        _sentStreaming = streaming;
        Stream stream;
        stream.on = streaming;
        Send(Encode(stream));
    }
    const DeviceState state = _device->State();
    if (!(state == _sentState)) {
        _sentState = state;
        SetState message;
        message.sequence = ++_sequence;
        message.state = state;
        Send(Encode(message));
    }
    if (FullIq())
        return;
    Display display;
    display.fftSize = std::clamp<std::uint32_t>(_device->Display().FftSize(), 16, 1u << 20);
    display.rowsPerSecond = std::clamp<std::uint32_t>(_device->Display().Rate(), 1, 1000);
    display.window = std::clamp(_device->Display().Window(), 0, 4);
    if (display.fftSize != _sentDisplay.fftSize || display.rowsPerSecond != _sentDisplay.rowsPerSecond ||
        display.window != _sentDisplay.window) {
        _sentDisplay = display;
        Send(Encode(display));
    }
    SyncReceivers();
}

void NetworkSource::SyncReceivers()
{
    std::set<std::uint64_t> present;
    for (const auto& receiver : _device->Receivers()) {
        const std::uint64_t id = receiver->Id();
        present.insert(id);
        auto [found, added] = _mirrors.try_emplace(id);
        Mirror& mirror = found->second;
        if (added) {
            ReceiverAdd add;
            add.receiver = id;
            Send(Encode(add));
        }
        const std::uint64_t version = receiver->SettingsVersion();
        const bool started = receiver->Started();
        if (added || version != mirror.version || started != mirror.started) {
            ReceiverUpdate update;
            update.receiver = id;
            update.started = started;
            update.settings = receiver->Settings();
            mirror.version = version;
            mirror.started = started;
            mirror.outputIndex = update.settings.audioOutputDevice;
            Send(Encode(update));
        }
        if (_deviceType != 3)
            continue;
        // Audio mode plays what arrives on the receiver's own output device.
        if (started && mirror.openIndex != mirror.outputIndex) {
            if (!mirror.output) {
                mirror.output = std::make_unique<AudioOutput>();
                mirror.output->SetMaster(_master);
                mirror.output->SetErrorHandler([](const std::string& message) { ReportError(ErrorKind::IO, message); });
            }
            mirror.output->Open(mirror.outputIndex);
            mirror.openIndex = mirror.outputIndex;
        } else if (!started && mirror.output && mirror.openIndex != -2) {
            mirror.output->Close();
            mirror.openIndex = -2;
        }
    }
    for (auto it = _mirrors.begin(); it != _mirrors.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        ReceiverRemove remove;
        remove.receiver = it->first;
        Send(Encode(remove));
        if (it->second.output)
            it->second.output->Close();
        it = _mirrors.erase(it);
    }
}

void NetworkSource::OnFrame(const OwnFrame& own)
{
    const Frame frame{own.type, own.payload.data(), own.payload.size()};
    auto receiverOf = [&](std::uint64_t id) { return _device->FindReceiver(id); };
    switch (own.type) {
    case FrameType::State: {
        State message;
        if (Decode(frame, message) && message.ack == _sequence && _device->ApplyRemoteState(_sentState, message.state))
            _sentState = message.state;
        break;
    }
    case FrameType::Control: {
        Control control;
        if (Decode(frame, control) && control.have != _control.exchange(control.have))
            _device->ReportParamChanged(ChangedParamType::ExclusiveControl);
        break;
    }
    case FrameType::ChannelIq: {
        ChannelIq message;
        if (!Decode(frame, message) || message.samples.size() % 2 != 0 || !(message.scale > 0.0f) ||
            !(message.sampleRate > 0.0))
            break;
        auto receiver = receiverOf(message.receiver);
        auto mirror = _mirrors.find(message.receiver);
        if (!receiver || mirror == _mirrors.end())
            break;
        UnpackSamples(message.samples, message.scale, _unpacked);
        _channel.resize(_unpacked.size() / 2);
        std::memcpy(static_cast<void*>(_channel.data()), _unpacked.data(), _unpacked.size() * sizeof(float));
        IqBlock block;
        block.samples = _channel.data();
        block.count = _channel.size();
        block.sampleRate = message.sampleRate;
        block.centerFrequency = static_cast<std::uint64_t>(std::max<std::int64_t>(message.centerFrequency, 0));
        block.firstSample = mirror->second.firstSample;
        mirror->second.firstSample += block.count;
        receiver->OnIq(block);
        break;
    }
    case FrameType::Row: {
        Row row;
        auto receiver = Decode(frame, row) ? receiverOf(row.receiver) : nullptr;
        if (!receiver)
            break;
        const auto length = static_cast<std::uint32_t>(row.bins.size());
        switch (static_cast<RowKind>(row.kind)) {
        case RowKind::Main:
            receiver->DeliverMainDisplayRow(row.bins.data(), length);
            break;
        case RowKind::Aux:
            receiver->DeliverAuxFft(row.bins.data(), length);
            break;
        case RowKind::Audio:
            receiver->DeliverAudioFft(row.bins.data(), length);
            break;
        case RowKind::Mpx:
            receiver->DeliverMpxFft(row.bins.data(), length);
            break;
        }
        break;
    }
    case FrameType::Audio: {
        protocol::Audio audio;
        auto receiver = Decode(frame, audio) && audio.samples.size() % 2 == 0 ? receiverOf(audio.receiver) : nullptr;
        if (!receiver)
            break;
        UnpackSamples(audio.samples, 1.0f, _unpacked);
        receiver->DeliverAudio(_unpacked.data(), static_cast<std::uint32_t>(_unpacked.size()), audio.squelchMuted);
        auto mirror = _mirrors.find(audio.receiver);
        if (mirror != _mirrors.end() && mirror->second.output && mirror->second.openIndex != -2)
            mirror->second.output->Write(_unpacked.data(), _unpacked.size() / 2);
        break;
    }
    case FrameType::Power: {
        Power power;
        if (auto receiver = Decode(frame, power) ? receiverOf(power.receiver) : nullptr)
            receiver->DeliverPowerMeasurement(power.smeter, power.power, power.snr);
        break;
    }
    case FrameType::Flag: {
        Flag flag;
        if (auto receiver = Decode(frame, flag) ? receiverOf(flag.receiver) : nullptr) {
            if (static_cast<FlagKind>(flag.kind) == FlagKind::Overload)
                receiver->DeliverOverload(flag.value);
            else
                receiver->DeliverWfmStereo(flag.value);
        }
        break;
    }
    case FrameType::RdsUpdate: {
        RdsUpdate rds;
        if (auto receiver = Decode(frame, rds) ? receiverOf(rds.receiver) : nullptr)
            receiver->DeliverRdsUpdate(rds.updateType, rds.piCode, rds.ps.c_str(), rds.radioText.c_str(),
                                       rds.pty.c_str(), rds.isAText);
        break;
    }
    case FrameType::RdsPoints: {
        RdsPoints points;
        if (auto receiver = Decode(frame, points) ? receiverOf(points.receiver) : nullptr)
            receiver->DeliverRdsConstellation(points.points.data(), static_cast<std::uint32_t>(points.points.size()));
        break;
    }
    case FrameType::SamOffset: {
        SamOffset offset;
        if (auto receiver = Decode(frame, offset) ? receiverOf(offset.receiver) : nullptr)
            receiver->DeliverSamOffset(offset.offset);
        break;
    }
    case FrameType::PlaybackStats: {
        protocol::PlaybackStats stats;
        if (Decode(frame, stats))
            for (const auto& receiver : _device->Receivers())
                receiver->DeliverPlaybackStats(stats.totalSeconds, stats.currentSeconds, stats.stop);
        break;
    }
    case FrameType::RemoteInfo: {
        RemoteInfo info;
        if (Decode(frame, info))
            _device->remoteInformation.Invoke(info.users, info.queuePosition, info.linkSpeed, info.wifiRssi);
        break;
    }
    case FrameType::Disconnect: {
        Disconnect message;
        if (Decode(frame, message))
            ReportDisconnect(message.reason);
        break;
    }
    default:
        break;
    }
}

} // namespace tessaro

/*
 * Opens a receiver that runs on another machine and makes it work as the source of a local device.
 * Connect goes through the blocking handshake and creates the object only when the server has
 * accepted; Attach then starts two threads. The socket thread parses, times and checks the frames,
 * keeps full IQ in _iq for Read and queues most of the rest in _inbound. The worker delivers that
 * queue to the device and its receivers, and sends local changes back through _send. Either thread
 * may end the connection through _lost, but the descriptor stays open until Close has joined both.
 */
#include "tessaro/remote/NetworkSource.h"

#include "tessaro/core/EngineLog.h"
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

// Bounds what one frame of the handshake can make this side allocate, before the server has been
// accepted.
constexpr std::size_t HandshakeFrameLimit = 65536;
constexpr std::size_t SendLimit = 4u << 20;
constexpr std::size_t InboundLimit = 32u << 20;
// A change of width takes time to reach the server, so rows of a few earlier widths must still
// pass the check in OnFrame.
constexpr std::size_t WidthsKept = 4;
// How far apart two machines' clocks may drift: the earliest arrival creeps up by this much.
constexpr double ClockDrift = 1e-4;

// One frame of the opening exchange, read by `deadline`.
bool ReadHandshakeFrame(int fd, Clock::time_point deadline, FrameType& type, std::vector<std::uint8_t>& payload)
{
    // Header and payload share the one deadline: whatever the header used up is missing from the
    // payload's time.
    auto left = [&] {
        return static_cast<int>(std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    };
    std::uint8_t header[FrameHeaderSize];
    if (!ReadFully(fd, header, sizeof header, left()))
        return false;
    // The length is little-endian and counts the type byte, which has already been read as
    // header[4]. Bytes 05 00 00 00 mean a type and 4 bytes of payload.
    const std::uint32_t length = static_cast<std::uint32_t>(header[0]) | static_cast<std::uint32_t>(header[1]) << 8 |
                                 static_cast<std::uint32_t>(header[2]) << 16 |
                                 static_cast<std::uint32_t>(header[3]) << 24;
    // A length of 0 would leave no room for the type and make length - 1 wrap around, so it has to
    // be refused before the resize.
    if (length == 0 || length > HandshakeFrameLimit || !IsServerFrame(header[4]))
        return false;
    type = static_cast<FrameType>(header[4]);
    payload.resize(length - 1);
    return payload.empty() || ReadFully(fd, payload.data(), payload.size(), left());
}

// Passes on the server's own result code; a refusal that does not read counts as a protocol error.
OpenResult RefusalOf(const std::vector<std::uint8_t>& payload)
{
    Refused refused;
    return ReadMessage(payload.data(), payload.size(), refused) ? static_cast<OpenResult>(refused.result)
                                                                : OpenResult::SourceRemoteServerProtocolError;
}

// The time a media frame was made: the first field of every media message.
bool MediaTime(const Frame& frame, std::uint64_t& time)
{
    // Other types carry no time and are not subject to dropping. A media frame too short for its
    // time also gives false, so it goes on to be decoded and is not taken for a late one.
    switch (frame.type) {
    case FrameType::Iq:
    case FrameType::ChannelIq:
    case FrameType::Row:
    case FrameType::Audio:
        break;
    default:
        return false;
    }
    WireReader reader(frame.payload, frame.size);
    reader(time);
    return reader.Ok();
}

} // namespace

// Each failure returns early, which closes the socket through `fd` and leaves `source` untouched.
// The order is fixed: greeting, opening, an optional challenge with its proof, then the final
// answer. A refusal may take the place of any of the server's frames.
OpenResult NetworkSource::Connect(const RemoteEndpoint& endpoint, std::int32_t deviceType, const Options& options,
                                  std::unique_ptr<NetworkSource>& source)
{
    // Both parameters are checked before any network traffic.
    if (ModeBit(deviceType) == 0)
        return OpenResult::InvalidParameter;
    if (endpoint.source >= MaxSources)
        return OpenResult::SourceInvalidAddress;
    std::string why;
    FileDescriptor fd = ConnectTcp(endpoint.host, endpoint.port, options.timeoutMs, why);
    if (!fd.Valid())
        return OpenResult::SourceRemoteServerNotResponding;
    const std::string where = LogSafe(endpoint.host) + ":" + std::to_string(endpoint.port);
    auto protocolError = [&](const std::string& what) {
        Log(LogLevel::Warning, "network receiver", where + ": " + what + "; not opened");
        return OpenResult::SourceRemoteServerProtocolError;
    };
    // One deadline covers all steps of the handshake, and each step gets only what the earlier
    // ones left. It starts after the TCP connection, which has a time-out of its own.
    const auto deadline = Clock::now() + std::chrono::milliseconds(options.handshakeMs);

    FrameType type;
    std::vector<std::uint8_t> payload;
    if (!ReadHandshakeFrame(fd.Get(), deadline, type, payload))
        return protocolError("no greeting of this protocol in time");
    if (type == FrameType::Refused)
        return RefusalOf(payload);
    ServerHello hello;
    // The magic number is compared before the version, since the version of some other protocol
    // would mean nothing.
    if (type != FrameType::ServerHello || !ReadMessage(payload.data(), payload.size(), hello) ||
        hello.magic != ProtocolMagic)
        return protocolError("not a server of this protocol");
    if (hello.version != ProtocolVersion)
        return protocolError("protocol version " + std::to_string(hello.version) + ", this one speaks " +
                             std::to_string(ProtocolVersion));

    Open open;
    open.deviceType = deviceType;
    open.source = endpoint.source;
    // The user name leaves this machine only when the server asks for a sign-in. An empty name
    // later marks that no challenge is expected.
    open.user = hello.authenticationRequired ? endpoint.user : std::string();
    // A new nonce for each attempt ties the proof and the server's signature to this one exchange.
    open.clientNonce = RandomNonce();
    auto request = Encode(open);
    auto left = [&] {
        return static_cast<int>(std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    };
    if (!WriteFully(fd.Get(), request.data(), request.size(), left()) ||
        !ReadHandshakeFrame(fd.Get(), deadline, type, payload))
        return protocolError("no answer to the opening in time");
    if (type == FrameType::Refused)
        return RefusalOf(payload);

    // Stays empty without a sign-in; once set, the final answer must carry this very signature.
    std::optional<Digest256> expectedSignature;
    if (type == FrameType::Challenge) {
        Challenge challenge;
        if (open.user.empty() || !ReadMessage(payload.data(), payload.size(), challenge))
            return protocolError("a sign-in challenge that does not read");
        Digest256 digest{};
        // A stored digest that is not valid hex cannot yield a proof, so the sign-in ends here
        // without sending one.
        if (!DigestFromHex(endpoint.passwordDigest, digest))
            return OpenResult::SourceAuthenticationFailure;
        const ScramClientKeys keys = DeriveScramKeys(ScramPassword(digest), challenge.salt, challenge.iterations);
        // Both ends build this message from their own view of the exchange. If the nonces, salt,
        // iterations, device type or source differ between them, the proof and the signature do
        // not match.
        const auto authMessage = ScramAuthMessage(open.user, open.clientNonce, challenge.serverNonce, challenge.salt,
                                                  challenge.iterations, deviceType, endpoint.source);
        Proof proof;
        proof.proof = ScramClientProof(keys, authMessage);
        // Worked out from the server key before the answer comes, and compared with it further
        // down. The password itself does not go over the wire.
        expectedSignature = ScramServerSignature(keys.serverKey, authMessage);
        request = Encode(proof);
        if (!WriteFully(fd.Get(), request.data(), request.size(), left()) ||
            !ReadHandshakeFrame(fd.Get(), deadline, type, payload))
            return protocolError("no answer to the sign-in in time");
        if (type == FrameType::Refused)
            return RefusalOf(payload);
    } else if (hello.authenticationRequired) {
        // Without a challenge there is no expected signature and the check below would be skipped,
        // so a server that announced a sign-in has to go through with it.
        return protocolError("asked for a sign-in and then opened without one");
    }
    Opened opened;
    if (type != FrameType::Opened || !ReadMessage(payload.data(), payload.size(), opened))
        return protocolError("an answer to the opening that does not read");
    if (expectedSignature) {
        // The copy is made only when the sizes agree, as the digest has a fixed size. A signature
        // of another length is refused by the size test before the comparison.
        Digest256 signature{};
        if (opened.serverSignature.size() == signature.size())
            std::copy(opened.serverSignature.begin(), opened.serverSignature.end(), signature.begin());
        if (opened.serverSignature.size() != signature.size() || !SameDigest(signature, *expectedSignature))
            return protocolError("the server did not prove that it holds the user's account");
    }
    // The constructor copies capabilities, limits and state out of this message, so it is checked
    // first.
    if (!ServerMessageChecks::CheckOpened(opened, why))
        return protocolError(why);
    // The socket thread does its reading, writing and time checks in one loop, and a blocking
    // write would hold up all of them.
    if (!SetNonBlocking(fd.Get()))
        return OpenResult::SourceError;
    // No thread runs yet; frames that arrive before Attach wait in the kernel's socket buffer.
    source.reset(new NetworkSource(std::move(fd), where, deviceType, options, opened));
    return OpenResult::NoFailure;
}

// _sentState starts as the server's own state, so Sync sends a SetState only once the device
// differs from it.
NetworkSource::NetworkSource(FileDescriptor fd, std::string where, std::int32_t deviceType, const Options& options,
                             const Opened& opened)
    : _where(std::move(where)), _deviceType(deviceType), _master(options.master), _fd(std::move(fd)), _send(SendLimit),
      _capabilities(opened.capabilities), _table(opened.table), _checks(opened), _initialState(opened.state),
      _sourceName(opened.sourceName), _control(opened.control), _frontEnd(opened.limits.frontEnd),
      _sentState(opened.state)
{
    // These do not depend on what the server announced: the statistics are measured here, and full
    // IQ follows from the mode this source was opened in.
    _capabilities.networkStatistics = true;
    _capabilities.remoteInformation = true;
    _capabilities.fullIq = FullIq();
}

NetworkSource::~NetworkSource()
{
    Close();
}

// The first device stays; later calls do nothing. _device is set before the threads start because
// the worker uses it without a check.
void NetworkSource::Attach(Device& device)
{
    if (_device)
        return;
    _device = &device;
    _socketThread = std::thread([this] { RunSocket(); });
    _workerThread = std::thread([this] { RunWorker(); });
}

// Safe to repeat, as the exchange lets only the first call through, and the destructor relies on
// that. It must not run on the socket or the worker thread, for instance from a device handler,
// since a thread cannot join itself.
void NetworkSource::Close()
{
    if (_stop.exchange(true))
        return;
    // Ends the waits early. A notification that comes just before a wait begins is lost, but each
    // wait has a time-out (100 ms in poll, 10 ms in the worker, 50 ms in Read) and then sees
    // _stop.
    _wake.Signal();
    _inboundReady.notify_all();
    _iqReady.notify_all();
    if (_socketThread.joinable())
        _socketThread.join();
    if (_workerThread.joinable())
        _workerThread.join();
    // Mirrors and descriptor are used by the threads without a lock, so they go only after both
    // joins.
    _mirrors.clear();
    _fd.Reset();
}

// The signal matters as much as the push: a poll that began with an empty queue does not watch for
// POLLOUT and would leave the frame waiting for up to 100 ms.
void NetworkSource::Send(std::vector<std::uint8_t> frame) const
{
    _send.Push(std::move(frame));
    _wake.Signal();
}

// Limits: from the copy that came with the opening.

std::uint8_t NetworkSource::AntennaMax(std::uint64_t centerFrequency) const
{
    return _table.AntennaMax(centerFrequency);
}

std::uint32_t NetworkSource::LnaStateMax(std::uint64_t centerFrequency) const
{
    return _table.LnaStateMax(centerFrequency);
}

std::int32_t NetworkSource::SetPointMin(double sampleRate) const
{
    return _table.SetPointMin(sampleRate);
}

std::int32_t NetworkSource::SetPointMax() const
{
    return _table.setPointMax;
}

bool NetworkSource::AcceptsSampleRate(double sampleRate) const
{
    // Only the client in control changes the shared settings.
    return _control && _table.AcceptsSampleRate(sampleRate);
}

bool NetworkSource::AcceptsCenterFrequency(std::uint64_t centerFrequency) const
{
    return _control && _table.AcceptsCenterFrequency(centerFrequency);
}

// The state passed in plays no part. The result is the front end of the latest State frame, copied
// under the lock because the socket thread replaces it.
FrontEnd NetworkSource::FrontEndFor(const DeviceState&) const
{
    std::lock_guard lock(_frontEndMutex);
    return _frontEnd;
}

bool NetworkSource::Seek(std::uint32_t seconds)
{
    // Asked without waiting: the position the server reports next shows where it went.
    const std::int64_t total = _playbackTotal;
    // The target must lie before the end: with a total of 60 seconds, 59 is accepted and 60 is
    // not. A negative total refuses every seek.
    if (!_control || _lost || !_capabilities.streamSeeking || total < 0 || seconds >= total)
        return false;
    protocol::Seek message;
    message.seconds = seconds;
    Send(Encode(message));
    return true;
}

// Fills `out` from as many chunks as needed and may return fewer than `count`, or 0 after 50 ms
// without samples. The short wait lets the caller come back to look at its own state. Samples
// already queued are still handed out after the connection is lost.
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
        // With a count of 1000 and chunks of 600 samples, the first gives 600 and the second 400;
        // its `taken` then says 400, where the next call goes on. An outdated chunk gives 0 and is
        // removed below.
        const std::size_t n = current ? std::min(count - given, chunk.samples.size() - chunk.taken) : 0;
        std::copy_n(chunk.samples.begin() + static_cast<std::ptrdiff_t>(chunk.taken), n, out + given);
        given += n;
        chunk.taken += n;
        if (!current || chunk.taken == chunk.samples.size()) {
            // _iqSamples counts a chunk at its full size until it leaves the queue, however much
            // of it was taken, so the full size comes off here.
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
    bool partial = false; // a frame begun and not yet whole, since partialSince
    Clock::time_point partialSince;
    while (!_stop && !_lost) {
        bool roomInbound;
        {
            std::lock_guard lock(_inboundMutex);
            // When the worker falls behind, the socket is no longer polled for input, its buffer
            // fills and TCP slows the server down. The limit is tested once a round, so the reads
            // of that round may go past it.
            roomInbound = _inboundBytes < InboundLimit;
        }
        // POLLOUT is asked for only while something waits; an idle socket is nearly always
        // writable and poll would return at once, round after round.
        pollfd fds[2] = {{_fd.Get(), static_cast<short>((roomInbound ? POLLIN : 0) | (_send.Empty() ? 0 : POLLOUT)), 0},
                         {_wake.Fd(), POLLIN, 0}};
        // The 100 ms let the time limits below be checked even when nothing arrives. An
        // interrupted poll leaves revents at 0, so the round goes on without reading.
        if (poll(fds, 2, 100) < 0 && errno != EINTR)
            break;
        // Drained before the flush below: a frame pushed earlier is found by that flush, and one
        // pushed later signals again.
        if (fds[1].revents & POLLIN)
            _wake.Drain();
        // POLLHUP and POLLERR are reported without being asked for, so a broken connection is
        // noticed even while reading is held back.
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            // At most 16 reads of 64 KiB, 1 MiB a round, so a fast server cannot keep the loop
            // from writing and checking the time.
            for (int reads = 0; reads < 16 && !_lost; ++reads) {
                const ssize_t n = recv(_fd.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    Lose();
                    break;
                }
                if (n < 0)
                    break;
                const auto now = Clock::now();
                lastHeard = now;
                _received += static_cast<std::uint64_t>(n);
                parser.Feed(buffer.data(), static_cast<std::size_t>(n));
                Frame frame;
                bool whole = false;
                // One read may complete several frames or none. A frame that breaks the protocol
                // sets _lost, and the frames after it are left alone.
                while (!_lost && parser.Next(frame)) {
                    whole = true;
                    OnSocketFrame(frame);
                }
                if (parser.Failed()) {
                    Fail(parser.Error());
                    break;
                }
                if (parser.Buffered() == 0) {
                    partial = false;
                } else if (whole || !partial) {
                    // The time starts when a frame begins. A read that completes nothing leaves it
                    // as it is, so a frame sent in dribbles cannot keep extending its own
                    // deadline; a read that completed a frame and began another starts it anew.
                    partial = true;
                    partialSince = now;
                }
            }
        }
        if (!_lost && _send.Flush(_fd.Get()) == SendQueue::FlushResult::Failed)
            Lose();
        const auto now = Clock::now();
        // A frame held up midway breaks the protocol, while plain silence is a lost connection.
        // The ping that ReportStatistics sends about once a second gives a live server something
        // to answer.
        if (partial && now - partialSince > FrameDeadline)
            Fail("a frame not completed within " + std::to_string(FrameDeadline.count()) + " s");
        else if (now - lastHeard > SilenceLimit)
            Lose();
    }
}

// Only the first call acts. It may come from either thread, so it just marks the loss and wakes
// the waiters; the worker reports it to the device.
void NetworkSource::Lose()
{
    if (_lost.exchange(true))
        return;
    // A shutdown rather than a close: the socket thread may still be using the descriptor, and a
    // closed number could be given to another file meanwhile.
    shutdown(_fd.Get(), SHUT_RDWR);
    _inboundReady.notify_all();
    _iqReady.notify_all();
}

void NetworkSource::Fail(const std::string& why)
{
    if (_lost)
        return;
    // Stored before Lose sets _lost, so a worker that sees the loss also finds the right reason.
    _lostReason = ProtocolErrorReason;
    Log(LogLevel::Warning, "network receiver", _where + ": protocol error (" + why + "); disconnected");
    Lose();
}

// Arrival time minus stamp is the travel time plus the unknown difference between the clocks. The
// smallest value so far stands for "on time", and the rest is lateness: offsets of 500, 520 and
// 505 ms give 0, 20 and 5 ms. The first frame is therefore on time by definition.
std::int64_t NetworkSource::Lateness(std::uint64_t stamp, Clock::time_point now)
{
    // Another machine's clock: only differences between its stamps mean anything. Any stamp keeps
    // the arithmetic within range (a fortnight either way).
    constexpr std::int64_t Bound = std::int64_t{1} << 50;
    // The unsigned subtraction wraps and the cast makes it signed, so a stamp ahead of this clock
    // gives a negative offset.
    const std::int64_t offset = std::clamp(static_cast<std::int64_t>(MonotonicNanoseconds() - stamp), -Bound, Bound);
    if (_earliest) {
        const double since = std::chrono::duration<double, std::nano>(now - _earliestAt).count();
        // If the other clock runs slower, every offset grows a little and the stream would seem
        // ever later. The creep absorbs this: 10 seconds move the earliest arrival by 1 ms.
        _earliest = *_earliest + static_cast<std::int64_t>(since * ClockDrift);
    }
    if (!_earliest || offset < *_earliest)
        _earliest = offset;
    _earliestAt = now;
    return offset - *_earliest;
}

bool NetworkSource::DropWhenLate(std::int64_t lateNs)
{
    // What is later than the limit goes, what is not is played: a backlog goes at once, and a stream
    // that keeps within the limit is never starved. The log hears of it once in a while.
    const bool late = lateNs > std::chrono::nanoseconds(LateLimit).count();
    const auto now = Clock::now();
    // _late still holds the verdict on the previous frame here, so this is true only where a late
    // stretch begins, and then only if the last warning is old enough.
    if (late && !_late && (!_lateLogged || now - _lateLoggedAt > LateLogInterval)) {
        Log(LogLevel::Warning, "network receiver",
            _where + ": the stream arrives " + std::to_string(lateNs / 1'000'000) + " ms late; dropping back to live");
        _lateLogged = true;
        _lateLoggedAt = now;
        _lateEpisodeDropped = 0;
    } else if (!late && _late && _lateLogged && _lateEpisodeDropped > 0) {
        Log(LogLevel::Info, "network receiver",
            _where + ": live again after dropping " + std::to_string(_lateEpisodeDropped) + " late frames");
        _lateEpisodeDropped = 0;
    }
    // Updated after the messages, which compare it with the new verdict. The counters follow the
    // reset above, so the frame that opens a late stretch is counted too.
    _late = late;
    if (late) {
        ++_lateDropped;
        ++_lateEpisodeDropped;
    }
    return late;
}

// In the switch below, a `return` means the frame is dealt with on this thread or refused, and a
// `break` lets it go on to the worker's queue.
void NetworkSource::OnSocketFrame(const Frame& frame)
{
    const auto now = Clock::now();
    std::int64_t lateNs = 0;
    std::uint64_t stamp = 0;
    const bool media = MediaTime(frame, stamp);
    if (media) {
        // Every stamp goes into the estimate, including those of frames that are then dropped.
        // Dropping comes before decoding, so a backlog costs little work.
        lateNs = Lateness(stamp, now);
        if (DropWhenLate(lateNs))
            return;
    }
    std::string why;
    switch (frame.type) {
    case FrameType::Iq: {
        Iq iq;
        if (!Decode(frame, iq))
            return Fail("an IQ frame that does not read");
        if (!_checks.Check(iq, why))
            return Fail(why);
        // Checked but not kept when the device does not take full IQ, as Read would not empty the
        // queue.
        if (!FullIq())
            return;
        IqChunk chunk{iq.sampleRate, iq.centerFrequency, {}, 0};
        chunk.samples.resize(iq.samples.size() / 2);
        // The integers are interleaved pairs with full scale at 32767: with a scale of 0.5, the
        // value 32767 becomes 0.5.
        const float toFloat = iq.scale / 32767.0f;
        for (std::size_t i = 0; i < chunk.samples.size(); ++i)
            chunk.samples[i] = {static_cast<float>(iq.samples[2 * i]) * toFloat,
                                static_cast<float>(iq.samples[2 * i + 1]) * toFloat};
        std::lock_guard lock(_iqMutex);
        _iqSamples += chunk.samples.size();
        _iq.push_back(std::move(chunk));
        // Half a second waits at most: older samples go when the device reads slower than they come.
        const auto keep = static_cast<std::size_t>(std::max(iq.sampleRate / 2.0, 65536.0));
        // At 2,000,000 samples a second 1,000,000 are kept; at 48,000 the floor of 65,536 applies.
        // The newest chunk stays even when it is larger than that by itself.
        while (_iqSamples > keep && _iq.size() > 1) {
            _iqSamples -= _iq.front().samples.size();
            _iq.pop_front();
        }
        _iqReady.notify_one();
        return;
    }
    case FrameType::QueryReply:
        // What a seek did shows in the playback position.
        if (!_checks.DecodeAndCheck(frame, why))
            return Fail(why);
        return;
    case FrameType::Pong: {
        Pong pong;
        if (!Decode(frame, pong))
            return Fail("a pong that does not read");
        // The time in the pong is compared with this machine's clock, the one that stamped the
        // ping. A time in the future is ignored, since the unsigned difference would wrap, and a
        // round trip is capped at one minute.
        const std::uint64_t nowNs = MonotonicNanoseconds();
        if (pong.time <= nowNs)
            _rttMs = static_cast<std::uint32_t>(std::min<std::uint64_t>((nowNs - pong.time) / 1'000'000, 60'000));
        return;
    }
    case FrameType::State: {
        State state;
        if (!Decode(frame, state))
            return Fail("a state that does not read");
        if (!_checks.Check(state, why))
            return Fail(why);
        // Taken over here so that FrontEndFor has it at once; the worker still gets the frame for
        // the settings in it.
        std::lock_guard lock(_frontEndMutex);
        _frontEnd = state.limits.frontEnd;
        break;
    }
    case FrameType::PlaybackStats: {
        protocol::PlaybackStats stats;
        // Decode gives no text, so an empty `why` means that the frame did not read.
        if (!Decode(frame, stats) || !_checks.Check(stats, why))
            return Fail(why.empty() ? "playback figures that do not read" : why);
        // Kept for Seek, which compares its target with it; the worker passes the figures on to
        // the receivers.
        _playbackTotal = stats.totalSeconds;
        break;
    }
    default:
        // The decoded message is used for the check alone. The worker receives the raw bytes and
        // decodes them again.
        if (!_checks.DecodeAndCheck(frame, why))
            return Fail(why);
        break;
    }
    std::lock_guard lock(_inboundMutex);
    // The payload is copied because a Frame only points at its bytes, while the worker reads them
    // later. The arrival and lateness go along so that it can add its own waiting time.
    _inbound.push_back(
        {frame.type, std::vector<std::uint8_t>(frame.payload, frame.payload + frame.size), now, media, lateNs});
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
        // Read before the queue is taken. A loss seen here came before the swap below, so the
        // frames queued ahead of it are delivered before the disconnect is reported.
        const bool lost = _lost;
        {
            std::unique_lock lock(_inboundMutex);
            // The 10 ms set how soon Sync notices a change on the device. A loss ends the wait
            // only while it is news, otherwise the loop would spin until Close.
            _inboundReady.wait_for(lock, std::chrono::milliseconds(10),
                                   [&] { return !_inbound.empty() || _stop || (_lost && !lost); });
            // `frames` is empty at this point, so the swap empties the queue and the lock is not
            // held during delivery.
            frames.swap(_inbound);
            _inboundBytes = 0;
        }
        if (!frames.empty())
            _wake.Signal(); // there is room to read again
        const auto now = Clock::now();
        for (const OwnFrame& frame : frames) {
            // What arrived before the connection went still counts, unless it broke the protocol.
            if (_lostReason == ProtocolErrorReason)
                break;
            // Media that waited here until it is late goes too.
            if (frame.media && frame.lateNs + std::chrono::nanoseconds(now - frame.arrival).count() >
                                   std::chrono::nanoseconds(LateLimit).count()) {
                // The two delays add up: 100 ms late on arrival and 150 ms in this queue count as
                // 250 ms.
                ++_lateDropped;
                continue;
            }
            OnFrame(frame);
        }
        frames.clear();
        // No Sync any more: there is no one left to send to.
        if (lost) {
            ReportDisconnect(_lostReason);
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

// A server may announce a disconnect and then close, which would report twice; the first reason
// stands. Both callers run on the worker.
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
    // Bytes since the last report, over the time that really passed: 250,000 bytes in 1 second are
    // 2000 kbit/s. No elapsed time gives 0 instead of a division by zero.
    const auto kbits =
        seconds > 0.0
            ? static_cast<std::uint64_t>(static_cast<double>(bytes - _statisticsBytes) * 8.0 / 1000.0 / seconds)
            : 0;
    _statisticsBytes = bytes;
    _statisticsTime = now;
    _device->networkStatistics.Invoke(kbits, _rttMs.load());
    Ping ping;
    // The pong brings this time back, so the round trip reported above belongs to an earlier ping.
    ping.time = MonotonicNanoseconds();
    Send(Encode(ping));
}

// Compares the device with what was last sent and sends the differences, so a pass without changes
// sends nothing. Several changes between two passes go out as one message with the latest values.
void NetworkSource::Sync()
{
    const bool streaming = _device->Streaming();
    if (streaming != _sentStreaming) {
        _sentStreaming = streaming;
        Stream stream;
        stream.on = streaming;
        Send(Encode(stream));
    }
    // Read once, so that the message and _sentState hold the same values even if the device
    // changes meanwhile.
    const DeviceState state = _device->State();
    if (!(state == _sentState)) {
        _sentState = state;
        SetState message;
        // OnFrame accepts a state from the server only when it acknowledges this newest number.
        message.sequence = ++_sequence;
        message.state = state;
        Send(Encode(message));
    }
    // In this mode the device takes its samples through Read, and no display or receiver settings
    // are sent.
    if (FullIq())
        return;
    Display display;
    // Clamped before the comparison: an FFT size of 8 is sent once as 16 and then matches.
    // Comparing the raw value would send the message again in every pass.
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

// Keeps one mirror for each receiver of the device, holding what the server was last told. New
// receivers are announced, changed ones updated, and mirrors whose receiver is gone are removed at
// the end.
void NetworkSource::SyncReceivers()
{
    std::set<std::uint64_t> present;
    for (const auto& receiver : _device->Receivers()) {
        const std::uint64_t id = receiver->Id();
        present.insert(id);
        // A new mirror sends the add first and then, because of `added`, an update in the same
        // pass, so the server knows the receiver before its settings arrive.
        auto [found, added] = _mirrors.try_emplace(id);
        Mirror& mirror = found->second;
        if (added) {
            ReceiverAdd add;
            add.receiver = id;
            Send(Encode(add));
        }
        // Read before the settings. A change in between is then sent with the old version number
        // and simply sent again in the next pass; the other way round it could be missed.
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
            const ReceiverSettings& s = update.settings;
            // The order has to match the row kinds, because OnFrame picks the list of widths by
            // row.kind.
            const std::uint32_t widths[] = {s.mainOutputWidth, s.auxOutputWidth, s.audioFftOutputWidth,
                                            s.mpxFftOutputWidth};
            for (std::size_t kind = 0; kind < mirror.widths.size(); ++kind) {
                auto& kept = mirror.widths[kind];
                // As the wire sends it: a width it cannot carry goes as its fallback.
                const std::uint32_t width = widths[kind] <= MaxRowBins ? widths[kind] : (kind == 0 ? 1024u : 512u);
                if (kept.empty() || kept.back() != width) {
                    // The list runs from oldest to newest without duplicates: 1024, 2048 and then
                    // 1024 again gives 2048, 1024. A fifth width pushes out the oldest.
                    std::erase(kept, width);
                    kept.push_back(width);
                    if (kept.size() > WidthsKept)
                        kept.erase(kept.begin());
                }
            }
            Send(Encode(update));
        }
        if (_deviceType != 3)
            continue;
        // Audio mode plays what arrives on the receiver's own output device.
        if (started && mirror.openIndex != mirror.outputIndex) {
            // The output is made when first needed and reopened only when the device index
            // changes. Its master and error handler are in place before it opens.
            if (!mirror.output) {
                mirror.output = std::make_unique<AudioOutput>();
                mirror.output->SetMaster(_master);
                mirror.output->SetErrorHandler([](const std::string& message) { ReportError(ErrorKind::IO, message); });
            }
            mirror.output->Open(mirror.outputIndex);
            mirror.openIndex = mirror.outputIndex;
        } else if (!started && mirror.output && mirror.openIndex != -2) {
            // -2 marks the output as closed: OnFrame writes nothing to it, and a later start opens
            // it again.
            mirror.output->Close();
            mirror.openIndex = -2;
        }
    }
    // The iterator moves on by itself only past mirrors that stay; erase returns the next one for
    // those that go.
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

// Turns a checked frame into calls on the device or one receiver, on the worker thread. A receiver
// may be removed here while its frames are still on the way, so an unknown id is skipped and is no
// error.
void NetworkSource::OnFrame(const OwnFrame& own)
{
    const Frame frame{own.type, own.payload.data(), own.payload.size()};
    auto receiverOf = [&](std::uint64_t id) { return _device->FindReceiver(id); };
    switch (own.type) {
    case FrameType::State: {
        State message;
        // An answer to an older SetState would undo a newer local change, so its number must
        // match. _sentState follows only when the device took the state over; otherwise Sync would
        // send the server its own values back.
        if (Decode(frame, message) && message.ack == _sequence && _device->ApplyRemoteState(_sentState, message.state))
            _sentState = message.state;
        break;
    }
    case FrameType::Control: {
        Control control;
        // Reported only when it changes, not for each message that repeats the same answer.
        if (Decode(frame, control) && control.have != _control.exchange(control.have))
            _device->ReportParamChanged(ChangedParamType::ExclusiveControl);
        break;
    }
    case FrameType::ChannelIq: {
        ChannelIq message;
        // An odd number of values cannot form I/Q pairs, and a scale or rate that is not positive
        // gives nothing usable.
        if (!Decode(frame, message) || message.samples.size() % 2 != 0 || !(message.scale > 0.0f) ||
            !(message.sampleRate > 0.0))
            break;
        auto receiver = receiverOf(message.receiver);
        auto mirror = _mirrors.find(message.receiver);
        if (!receiver || mirror == _mirrors.end())
            break;
        // The two buffers are members so that their memory is reused from frame to frame; just the
        // worker touches them.
        UnpackSamples(message.samples, message.scale, _unpacked);
        _channel.resize(_unpacked.size() / 2);
        // A std::complex<float> is laid out as two floats, real part first, so the interleaved
        // values can be copied as they are.
        std::memcpy(static_cast<void*>(_channel.data()), _unpacked.data(), _unpacked.size() * sizeof(float));
        IqBlock block;
        block.samples = _channel.data();
        block.count = _channel.size();
        block.sampleRate = message.sampleRate;
        // The block holds an unsigned frequency; a negative one goes as 0 instead of wrapping to a
        // huge value.
        block.centerFrequency = static_cast<std::uint64_t>(std::max<std::int64_t>(message.centerFrequency, 0));
        // Numbers the samples delivered to this receiver without gaps: blocks of 480 start at 0,
        // 480, 960. Dropped frames do not advance it.
        block.firstSample = mirror->second.firstSample;
        mirror->second.firstSample += block.count;
        receiver->OnIq(block);
        break;
    }
    case FrameType::Row: {
        Row row;
        auto receiver = Decode(frame, row) ? receiverOf(row.receiver) : nullptr;
        const auto mirror = _mirrors.find(row.receiver);
        if (!receiver || mirror == _mirrors.end())
            break;
        // The width can be checked only here, since the mirrors belong to the worker. A row of a
        // width that was not asked for lately ends the connection.
        if (std::string why; !_checks.Check(row, &mirror->second.widths[row.kind], why))
            return Fail(why);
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
        // The receiver gets the number of floats, the output the number of stereo pairs: 960
        // floats are 480 pairs. The output takes nothing while it is closed.
        if (mirror != _mirrors.end() && mirror->second.output && mirror->second.openIndex != -2)
            mirror->second.output->Write(_unpacked.data(), _unpacked.size() / 2);
        break;
    }
    case FrameType::Power: {
        Power power;
        // A frame that does not decode gives a null receiver, the same as an unknown id, so one
        // test covers both. The cases below use the same form.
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
        // The text pointers belong to `rds` and are valid only during this call.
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
        // Playback belongs to the source and names no receiver, so every receiver of the device is
        // told.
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
        // The server's own reason gets in first; the loss that follows finds _reported set and
        // adds nothing.
        if (Decode(frame, message))
            ReportDisconnect(message.reason);
        break;
    }
    default:
        break;
    }
}

} // namespace tessaro

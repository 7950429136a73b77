/*
 * Serves radio sources to network clients from one poll loop that accepts connections, reads
 * frames, flushes send queues, answers discovery and keeps the timers. A client moves through
 * phases: greeting, then with accounts a challenge and a judged proof, then open, and at last
 * closing; its phase decides what a frame may do. Open has to succeed before Run. A session lost
 * during a turn stays in the list, marked as gone, until the turn ends, so references to it hold
 * until then, and Detach takes it off its source before it is destroyed.
 */
#include "tessaro/server/NetworkServer.h"

#include "tessaro/core/EngineLog.h"
#include "tessaro/file/WavIqFile.h"
#include "tessaro/protocol/Authentication.h"
#include "tessaro/protocol/Discovery.h"
#include "tessaro/protocol/Messages.h"
#include "tessaro/server/ClientMessageChecks.h"
#include "tessaro/server/HostLink.h"
#include "tessaro/server/SignInSecret.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaro {

using namespace protocol;

namespace {

// An open client that sends nothing at all for this long is dropped without a message; any bytes,
// a ping's too, start the time again.
constexpr auto SilenceLimit = std::chrono::seconds(30);
constexpr std::size_t ReadBudget = 256 * 1024; // per client and turn, so that no client starves the others
constexpr auto ReadGapPeriod = std::chrono::seconds(60);
// A gap from this length on gets its own warning at the next once-a-second check, besides its part
// in the summary every ReadGapPeriod.
constexpr auto ReadPauseWorthTelling = std::chrono::milliseconds(500);

std::string Milliseconds(std::chrono::nanoseconds duration)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()) + " ms";
}

std::string Seconds(SignInThrottle::Clock::duration duration)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", std::chrono::duration<double>(duration).count());
    return text;
}

bool IsLoopback(const std::string& address)
{
    in_addr a{};
    return inet_pton(AF_INET, address.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

// The port is left out on purpose of the key: connections from one host share this text, and the
// per-address limits and the sign-in throttle count by it. An address that is not IPv4 gives an
// empty text.
std::string PeerName(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&address)->sin_addr, text, sizeof text);
    return text;
}

// Picks the refusal that names the mode the client asked for, so that it can tell a mode switched
// off here from other failures. Types other than 2 and 4 are answered as audio.
OpenResult ModeRefusal(std::int32_t deviceType)
{
    switch (deviceType) {
    case 2:
        return OpenResult::FullIqStreamingDisabled;
    case 4:
        return OpenResult::ChannelIqStreamingDisabled;
    default:
        return OpenResult::AudioModeStreamingDisabled;
    }
}

} // namespace

// Takes over the whole state a controlling client sends. A field with a setter reaches it only
// when it differs from the snapshot taken at the start, so a client that sends everything back
// with one change causes one device call. The fields without a setter here are stored together in
// a single update at the end.
void ApplyRequestedState(Device& device, const DeviceState& wanted)
{
    const DeviceState current = device.State();
    if (wanted.sampleRate != current.sampleRate)
        device.SetSampleRate(wanted.sampleRate);
    if (wanted.centerFrequency != current.centerFrequency)
        device.SetCenterFrequency(wanted.centerFrequency);
    if (wanted.ppmCorrection != current.ppmCorrection)
        device.SetPpmCorrection(wanted.ppmCorrection);
    if (wanted.antennaInput != current.antennaInput)
        device.SetAntennaInput(wanted.antennaInput);
    if (wanted.lnaState != current.lnaState)
        device.SetLnaState(wanted.lnaState);
    if (wanted.setPoint != current.setPoint)
        device.SetSetPoint(wanted.setPoint);
    if (wanted.ifGainReduction != current.ifGainReduction)
        device.SetIfGainReduction(wanted.ifGainReduction);
    if (wanted.agcEnable != current.agcEnable)
        device.SetAgcEnable(wanted.agcEnable);
    if (wanted.hdrMode != current.hdrMode)
        device.SetHdrEnable(wanted.hdrMode);
    if (wanted.diversity != current.diversity)
        device.SetDiversityEnable(wanted.diversity);
    if (wanted.diversityAmplitude != current.diversityAmplitude)
        device.SetDiversityAmplitude(wanted.diversityAmplitude);
    if (wanted.diversityPhase != current.diversityPhase)
        device.SetDiversityPhase(wanted.diversityPhase);
    // These capabilities mask the switches stored last: a request for biasT on a source without it
    // stores false, and the state sent back afterwards shows the client that it stayed off.
    const DeviceCapabilities& can = device.Capabilities();
    device.UpdateState([&](DeviceState& s) {
        s.ifAgcAttack = wanted.ifAgcAttack;
        s.ifAgcDecay = wanted.ifAgcDecay;
        s.ifAgcDecayDelay = wanted.ifAgcDecayDelay;
        s.ifAgcDecayThreshold = wanted.ifAgcDecayThreshold;
        s.repeat = wanted.repeat;
        s.widebandNoiseBlanker = wanted.widebandNoiseBlanker;
        s.widebandNoiseBlankerThreshold = wanted.widebandNoiseBlankerThreshold;
        // Options the source lacks stay off.
        s.rfNotch = wanted.rfNotch && can.rfNotch;
        s.dabNotch = wanted.dabNotch && can.dabNotch;
        s.biasT = wanted.biasT && can.biasT;
        s.refClkOutput = wanted.refClkOutput && can.refClkOutput;
    });
}

// The throttle is built from the member, because the parameter has already been moved from by
// then.
NetworkServer::NetworkServer(ServerOptions options, UserAccounts accounts)
    : _options(std::move(options)), _accounts(std::move(accounts)), _throttle(_options.signInDelays)
{}

// Sessions go before sources, since Detach calls into the source a session belongs to. After a
// finished Run the list is empty and the loop does nothing.
NetworkServer::~NetworkServer()
{
    for (auto& session : _sessions)
        Detach(*session);
    _sessions.clear();
    _sources.clear();
}

// Prepares what Run needs: the name and instance number, the sign-in secret, the sources and the
// sockets. The first step that fails ends it with false and the reason in `why`.
bool NetworkServer::Open(std::string& why)
{
    _name = _options.name;
    if (_name.empty()) {
        char host[256] = {};
        // The last byte is kept out of the call and stays zero, because gethostname need not
        // terminate a name that it had to cut.
        _name = gethostname(host, sizeof host - 1) == 0 && host[0] ? host : "Orvanta";
    }
    const Digest256 random = RandomNonce();
    std::memcpy(&_instance, random.data(), sizeof _instance);
    // The secret keys the challenges made up for unknown users. Without accounts no challenge is
    // sent, so a random one will do.
    _secret = _accounts.Empty() ? RandomNonce() : KeepSignInSecret(_options.accountsPath);
    _gapReportDue = Clock::now() + ReadGapPeriod;
    _sources.clear();
    // Source 0 has an empty path, and the IQ files follow in the order of the options: the first
    // file is source 1. Clients ask for a source by this index, so the order must not change while
    // they are connected.
    _sources.push_back(std::make_unique<ServedSource>(std::string(), _dispatcher));
    for (const std::string& path : _options.iqFiles) {
        // Opened just to see that it reads, and closed again at the end of the turn; the served
        // source gets the path. A bad file thus stops the start instead of failing the first
        // client that asks for it.
        std::unique_ptr<WavIqFile> file;
        std::string reason;
        if (WavIqFile::Open(path, file, reason) != WavIqFile::OpenStatus::Ok) {
            why = "Cannot serve the IQ file " + path + ": " + reason;
            return false;
        }
        _sources.push_back(std::make_unique<ServedSource>(path, _dispatcher));
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(_options.port);
    inet_pton(AF_INET, _options.bind.c_str(), &address.sin_addr);
    FileDescriptor listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const int yes = 1;
    // SO_REUSEADDR lets a restarted server bind its port while connections of the previous run are
    // still in TIME_WAIT.
    if (!listener.Valid() || setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener.Get(), 16) != 0) {
        why = "Cannot listen on " + _options.bind + ":" + std::to_string(_options.port) + ": " + std::strerror(errno);
        return false;
    }
    // With port 0 the system picks a port. The socket is asked for the real one, which the
    // discovery answers have to announce.
    socklen_t length = sizeof address;
    getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _listener = std::move(listener);

    if (_options.discoveryPort != 0) {
        // A server that only this machine reaches answers only this machine's queries.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(_options.discoveryPort);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (IsLoopback(_options.bind))
            inet_pton(AF_INET, _options.bind.c_str(), &local.sin_addr);
        FileDescriptor udp(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        // Both options are set so that several servers on one machine can bind the same discovery
        // port; on Linux each of the sockets has to ask for SO_REUSEPORT.
        if (!udp.Valid() || setsockopt(udp.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
            setsockopt(udp.Get(), SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes) != 0 ||
            bind(udp.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            why = "Cannot answer discovery on UDP port " + std::to_string(_options.discoveryPort) + ": " +
                  std::strerror(errno);
            return false;
        }
        _discovery = std::move(udp);
        _discoveryPort = _options.discoveryPort;
    }
    if (_options.firmwareEndpoint && !_firmware.Open(_options.bind, _options.firmwarePort, why))
        return false;
    return true;
}

// The flag is set before the wake. The other way round, the loop could wake, drain the signal,
// find no flag and go back to sleep.
void NetworkServer::Stop()
{
    _stopRequested = true;
    _wake.Signal();
}

// A session lost earlier in the same turn is still in the list and must not take up a place, or a
// client that reconnects at once could be refused by its own dead connection.
std::size_t NetworkServer::SignedInSessions() const
{
    return static_cast<std::size_t>(
        std::count_if(_sessions.begin(), _sessions.end(), [](const auto& s) { return s->SignedIn() && !s->Gone(); }));
}

// One turn builds the poll set, waits, reads, flushes, accepts and runs the timers. Reading comes
// before flushing, so answers to what was read leave in the same turn. Accepting comes after both,
// because a new session has no entry in this turn's poll set. The run ends on Stop, on the
// caller's flag, at `until` or when poll fails.
void NetworkServer::Run(const std::atomic<bool>* stopFlag, std::optional<Clock::time_point> until)
{
    std::vector<pollfd> fds;
    auto lastSecond = Clock::now();
    while (!_stopRequested && !(stopFlag && *stopFlag)) {
        auto now = Clock::now();
        if (until && now >= *until)
            break;
        fds.clear();
        // The wake descriptor is entry 0 and the listener entry 1; the code after poll relies on
        // these two places, while later groups are found by the index noted before they are added.
        fds.push_back({_wake.Fd(), POLLIN, 0});
        // Out of file descriptors, the listener stays readable: it rests instead of spinning.
        fds.push_back({_listener.Get(), static_cast<short>(now >= _acceptResumes ? POLLIN : 0), 0});
        const std::size_t discoveryAt = fds.size();
        // The entry is there without discovery too, with no events asked for, so that
        // fds[discoveryAt] can be read without a separate case.
        fds.push_back({_discovery.Get(), static_cast<short>(_discovery.Valid() ? POLLIN : 0), 0});
        const std::size_t firmwareAt = fds.size();
        _firmware.AddPolls(fds);
        const std::size_t sessionsAt = fds.size();
        // Just the sessions counted here have an entry, and session i belongs to entry sessionsAt
        // + i. The list must therefore not be reordered or shortened before the reads are done.
        const std::size_t polledSessions = _sessions.size();
        for (const auto& session : _sessions) {
            short events = POLLIN;
            // Asked for only while something is queued: an idle socket is nearly always writable,
            // and poll would return at once in every turn.
            if (!session->Queue().Empty())
                events |= POLLOUT;
            fds.push_back({session->Fd(), events, 0});
        }
        // Awake for the listener's rest to end and for every answer that waits, at the latest.
        auto wakeBy = now + std::chrono::milliseconds(50);
        if (now < _acceptResumes)
            wakeBy = std::min(wakeBy, _acceptResumes);
        for (const auto& session : _sessions)
            if (session->phase == ClientSession::Phase::Judging)
                wakeBy = std::min(wakeBy, session->answerAt);
        // Rounded up, since 0.4 ms cut to 0 would make poll return at once, again and again, until
        // the awaited moment came.
        const int timeoutMs = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wakeBy - now).count());
        // An interrupted poll is no error: the entries were built with revents 0, so the turn goes
        // on to its timers, and the loop's head then sees a flag that the signal handler set.
        if (poll(fds.data(), fds.size(), timeoutMs) < 0 && errno != EINTR)
            break;
        // Read again because poll may have waited; the deadlines below would otherwise be judged
        // by an old time.
        now = Clock::now();
        if (fds[0].revents & POLLIN)
            _wake.Drain();
        if (fds[discoveryAt].revents & POLLIN)
            AnswerDiscovery();
        _firmware.OnPolled(fds.data() + firmwareAt);
        for (std::size_t i = 0; i < polledSessions; ++i) {
            ClientSession& session = *_sessions[i];
            // A hang-up or an error goes to the read as well, since it is recv that reports the
            // end of the connection and leads to Lose.
            if (!session.Gone() && (fds[sessionsAt + i].revents & (POLLIN | POLLHUP | POLLERR)))
                ReadFrom(session, now);
        }
        // Tried whenever something is queued, whatever poll said about the socket, because the
        // reads above may just have queued answers. The sockets do not block, so a full one costs
        // one failed attempt.
        for (auto& session : _sessions) {
            if (session->Gone() || session->Queue().Empty())
                continue;
            // A client that fell behind gets live media: what waited too long goes before it is sent.
            if (session->SignedIn())
                session->Queue().DropMediaOlderThan(now - _options.mediaMaxAge);
            if (session->Queue().Flush(session->Fd()) == SendQueue::FlushResult::Failed)
                Lose(*session);
        }
        if (fds[1].revents & POLLIN)
            Accept(now);
        // True at most once a second. The mark is set to the present time rather than moved on by
        // one second, so a late turn is not followed by a burst to catch up.
        const bool second = now - lastSecond >= std::chrono::seconds(1);
        if (second)
            lastSecond = now;
        Tick(now, second);
        // Done last, when no index or reference from this turn is in use any more.
        std::erase_if(_sessions, [](const auto& session) { return session->Gone(); });
    }
    // All sessions are detached before any is destroyed: Detach can pass control to another
    // session and write to it, so that one must still exist.
    for (auto& session : _sessions)
        Detach(*session);
    _sessions.clear();
    _firmware.Close();
    _listener.Reset();
    _discovery.Reset();
}

// Takes up to 16 connections a turn so that a burst does not hold up the clients being served; the
// rest wait in the listen queue and make the next poll return. Running out of descriptors or
// memory sets _acceptResumes, until which Run asks nothing of the listener, and _outOfDescriptors
// keeps the log to one warning per spell.
void NetworkServer::Accept(Clock::time_point now)
{
    for (int accepted = 0; accepted < 16; ++accepted) {
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        FileDescriptor fd(
            accept4(_listener.Get(), reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC | SOCK_NONBLOCK));
        // Other errors, such as EAGAIN when nobody is left waiting, just end the accepting for
        // this turn.
        if (!fd.Valid()) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                _acceptResumes = now + _options.acceptPause;
                if (!_outOfDescriptors)
                    Log(LogLevel::Warning, "server",
                        std::string("Cannot accept connections (") + std::strerror(errno) + "); trying again every " +
                            std::to_string(_options.acceptPause.count()) + " ms");
                _outOfDescriptors = true;
            }
            return;
        }
        if (_outOfDescriptors) {
            _outOfDescriptors = false;
            Log(LogLevel::Info, "server", "Accepting connections again");
        }
        // Small frames such as a pong or a state would otherwise be held back by Nagle's algorithm
        // while earlier data awaits its acknowledgement.
        const int yes = 1;
        setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const std::string peer = PeerName(from);
        // Asked before the session joins the list, so the newcomer is not in the counts and is
        // added there as the +1.
        if (!MakeRoomForSignIn(peer, now)) {
            // Told at once (the new connection's buffer takes the frame whole) and closed.
            Refused refused;
            refused.result = static_cast<std::int32_t>(OpenResult::MaximumNumberOfClientsExceeded);
            const auto frame = Encode(refused);
            [[maybe_unused]] const ssize_t sent =
                send(fd.Get(), frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            continue;
        }
        auto session = std::make_unique<ClientSession>(std::move(fd), peer, _options.sendQueueLimit, _wake);
        // The server speaks first. The greeting says which modes are on and whether a sign-in is
        // needed, which is so as soon as one account exists.
        ServerHello hello;
        hello.name = _name;
        hello.modes = _options.modes;
        hello.authenticationRequired = !_accounts.Empty();
        session->Send(Encode(hello));
        _sessions.push_back(std::move(session));
    }
}

// Enforces two limits on connections that are still signing in, one per address and one in all,
// with the newcomer counted as +1. If an address may have 4 and has 4, then 4 + 1 > 4 and its
// oldest greeting may have to go. Returns false when the total is reached and nobody can be
// displaced.
bool NetworkServer::MakeRoomForSignIn(const std::string& address, Clock::time_point now)
{
    // The oldest connection that has not asked for its challenge yet goes: first one of the same
    // address, once it has had the time to answer its greeting (until then the newcomer comes in
    // beyond the limit), then one of the address that has most, so that a newer one (a user's) gets
    // its chance. One that has been sent its challenge never goes: with none other, the newcomer is
    // refused.
    auto oldestOf = [&](const std::string& of) {
        ClientSession* oldest = nullptr;
        for (const auto& s : _sessions)
            if (!s->Gone() && s->phase == ClientSession::Phase::Greeting && s->Peer() == of &&
                (!oldest || s->connected < oldest->connected))
                oldest = s.get();
        return oldest;
    };
    std::map<std::string, std::size_t> counts;
    std::size_t all = 0;
    for (const auto& s : _sessions)
        if (!s->Gone() && s->SigningIn()) {
            ++counts[s->Peer()];
            ++all;
        }
    if (counts[address] + 1 > _options.unsignedPerAddress)
        if (ClientSession* oldest = oldestOf(address); oldest && now - oldest->connected >= _options.greetingTime) {
            Lose(*oldest);
            // The counts follow the loss, so that the second limit sees the freed place: with 64
            // allowed and 64 there, one lost leaves 63 + 1, and nobody else has to go.
            --counts[address];
            --all;
        }
    if (all + 1 > _options.unsignedInAll) {
        ClientSession* oldest = nullptr;
        std::size_t most = 0;
        // An address counts only if one of its connections is still in the greeting phase. If A
        // has 5, all challenged, and B has 3 with one greeting, A yields no candidate, `most`
        // stays 0 and B's connection goes. An entry of 0, which the lookup above adds for a new
        // address, is never picked.
        for (const auto& [peer, count] : counts)
            if (count > most)
                if (ClientSession* candidate = oldestOf(peer)) {
                    oldest = candidate;
                    most = count;
                }
        if (!oldest)
            return false;
        Lose(*oldest);
    }
    return true;
}

// Reads until the socket is empty or the budget is used up, and passes on whole frames as they
// complete. With full buffers the budget allows four reads of 65536 bytes; what remains stays in
// the socket and makes the next poll return at once. A recv of 0 bytes is the client's close and
// loses the session.
void NetworkServer::ReadFrom(ClientSession& session, Clock::time_point now)
{
    std::uint8_t buffer[65536];
    std::size_t taken = 0;
    while (taken < ReadBudget && !session.Gone()) {
        const ssize_t n = recv(session.Fd(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        if (n <= 0)
            return Lose(session);
        taken += static_cast<std::size_t>(n);
        // What a closing session still sends is thrown away, but it has to be read: closing a
        // socket with unread input makes TCP reset the connection, and the client could miss the
        // last message.
        if (session.phase == ClientSession::Phase::Closing)
            continue;
        session.lastHeard = now;
        FrameParser& parser = session.Parser();
        parser.Feed(buffer, static_cast<std::size_t>(n));
        Frame frame;
        bool whole = false;
        // One read may hold several frames, and handling one may end the session. The phase is
        // therefore checked before each frame, and what follows a fatal one is not acted on.
        while (session.phase != ClientSession::Phase::Closing && !session.Gone() && parser.Next(frame)) {
            whole = true;
            OnFrame(session, frame, now);
        }
        if (parser.Failed())
            return Lose(session);
        // The clock of a frame's arrival starts with its first byte.
        if (parser.Buffered() == 0)
            session.partialSince.reset();
        else if (whole || !session.partialSince)
            session.partialSince = now;
    }
}

// The phase decides which frames may come. During the sign-in exactly one type is expected, and
// anything else loses the connection without an answer. Past the sign-in, pings are answered here
// and the rest goes to OnMessage, where a false result is a protocol error.
void NetworkServer::OnFrame(ClientSession& session, const Frame& frame, Clock::time_point now)
{
    switch (session.phase) {
    case ClientSession::Phase::Greeting:
        return frame.type == FrameType::Open ? OnOpen(session, frame, now) : Lose(session);
    case ClientSession::Phase::Challenged:
        return frame.type == FrameType::Proof ? OnProof(session, frame, now) : Lose(session);
    case ClientSession::Phase::Judging:
        return Lose(session); // nothing is said while the answer waits
    default:
        break;
    }
    if (frame.type == FrameType::Ping) {
        Ping ping;
        if (!Decode(frame, ping))
            return ProtocolError(session, "a ping that does not read", now);
        Pong pong;
        pong.time = ping.time;
        return session.Send(Encode(pong));
    }
    // Pings have returned above and do not get here: they hold off SilenceLimit through lastHeard,
    // but a client that does nothing else still counts as inactive.
    session.lastActivity = now;
    std::string why;
    if (!OnMessage(session, frame, why))
        ProtocolError(session, why, now);
}

void NetworkServer::ProtocolError(ClientSession& session, const std::string& why, Clock::time_point now)
{
    Log(LogLevel::Warning, "server", "Client " + session.Peer() + ": protocol error (" + why + "); disconnected");
    Disconnect(session, ProtocolErrorReason, now);
}

// Handles the request that follows the greeting. Without accounts it leads straight to Admit with
// an empty signature. With accounts it starts a SCRAM exchange, in which the client proves that it
// knows the password without sending it: the verifier and the text to be signed are kept in the
// session until the proof arrives.
void NetworkServer::OnOpen(ClientSession& session, const Frame& frame, Clock::time_point now)
{
    protocol::Open open;
    if (!Decode(frame, open))
        return Lose(session);
    if (open.version != ProtocolVersion)
        return Refuse(session, OpenResult::SourceRemoteServerProtocolError, now);
    // Admit uses this index without another check. With one IQ file there are sources 0 and 1, and
    // a request for 2 ends here.
    if (open.source >= _sources.size())
        return Refuse(session, OpenResult::SourceInvalidAddress, now);
    session.request = open;
    if (_accounts.Empty())
        return Admit(session, now, {});
    if (open.user.empty())
        return Refuse(session, OpenResult::SourceAuthenticationRequired, now);
    // However many connections an address keeps, only so many of its sign-ins are under way at once.
    const auto underWay = std::count_if(_sessions.begin(), _sessions.end(), [&](const auto& s) {
        return !s->Gone() && s->Peer() == session.Peer() &&
               (s->phase == ClientSession::Phase::Challenged || s->phase == ClientSession::Phase::Judging);
    });
    // This session is still in its greeting phase and not among those counted, hence >= here: with
    // a limit of 4, four sign-ins may be under way and a fifth is refused.
    if (static_cast<std::size_t>(underWay) >= _options.unsignedPerAddress)
        return Refuse(session, OpenResult::MaximumNumberOfClientsExceeded, now);
    // A user it does not know (or whose entry is of the old form) gets a challenge made up from the
    // name, the same at every try, and a sign-in that takes as long and fails.
    const auto entry = _accounts.Find(open.user, session.verifier);
    session.knownUser = entry == UserAccounts::Entry::Verifier;
    session.oldFormEntry = entry == UserAccounts::Entry::OldForm;
    if (!session.knownUser) {
        // An HMAC of the name under the server's secret: the same name always gives the same salt,
        // as a real account would, and nobody without the secret can work it out. The prefixes
        // make the salt and the two keys differ from one another.
        auto made = [&](const char* what) {
            const std::string text = what + open.user;
            return HmacSha256(_secret.data(), _secret.size(), reinterpret_cast<const std::uint8_t*>(text.data()),
                              text.size());
        };
        const Digest256 salt = made("salt:");
        session.verifier.salt.assign(salt.begin(), salt.begin() + MinSaltSize);
        session.verifier.iterations = DefaultIterations;
        session.verifier.storedKey = made("stored:");
        session.verifier.serverKey = made("server:");
    }
    Challenge challenge;
    // A new nonce for each sign-in, so that a proof recorded from an earlier one does not match
    // this exchange.
    challenge.serverNonce = RandomNonce();
    challenge.salt = session.verifier.salt;
    challenge.iterations = session.verifier.iterations;
    // The signed text covers the device type and the source besides the SCRAM values, so a proof
    // holds for this very request and not for another mode or source. Judge needs the same text
    // later.
    session.authMessage = ScramAuthMessage(open.user, open.clientNonce, challenge.serverNonce, challenge.salt,
                                           challenge.iterations, open.deviceType, open.source);
    session.phase = ClientSession::Phase::Challenged;
    session.Send(Encode(challenge));
}

// Stores the proof and fixes the moment of its answer from the throttle. If no wait is due it is
// judged here; otherwise the session stays in Judging, Run shortens its poll to wake for it and
// Tick judges it. A frame sent meanwhile loses the connection.
void NetworkServer::OnProof(ClientSession& session, const Frame& frame, Clock::time_point now)
{
    protocol::Proof proof;
    if (!Decode(frame, proof))
        return Lose(session);
    session.proof = proof.proof;
    session.phase = ClientSession::Phase::Judging;
    // Failures after this one came in hold it back no further.
    session.answerAt = _throttle.AnswerAt(session.Peer(), now);
    if (session.answerAt <= now)
        Judge(session, now);
}

void NetworkServer::Judge(ClientSession& session, Clock::time_point now)
{
    const std::string& user = session.request.user;
    // Worked out before knownUser is looked at, so that an unknown name costs the same calculation
    // as a wrong password.
    const bool matches = ScramProofMatches(session.verifier.storedKey, session.authMessage, session.proof);
    if (!matches || !session.knownUser) {
        // The failure is recorded before the log line is put together, so the count and the wait
        // it shows include this one.
        const auto wait = _throttle.Failed(session.Peer(), now);
        if (session.oldFormEntry)
            Log(LogLevel::Warning, "server",
                "Sign-in as \"" + LogSafe(user) + "\" from " + session.Peer() +
                    " refused: the account file holds this user's password in the old form; add "
                    "the user again with --add-user");
        else
            Log(LogLevel::Warning, "server",
                "Failed sign-in as \"" + LogSafe(user) + "\" from " + session.Peer() + " (" +
                    std::to_string(_throttle.Failures(session.Peer())) + " in a row; its next answer waits " +
                    Seconds(wait) + ")");
        return Refuse(session, OpenResult::SourceAuthenticationFailure, now);
    }
    _throttle.Succeeded(session.Peer());
    // With this signature the client can check that the server holds the user's key as well, and
    // is not merely claiming to accept the password.
    const Digest256 signature = ScramServerSignature(session.verifier.serverKey, session.authMessage);
    Log(LogLevel::Info, "server", "\"" + LogSafe(user) + "\" signed in from " + session.Peer());
    Admit(session, now, std::vector<std::uint8_t>(signature.begin(), signature.end()));
}

// The last step of the sign-in, reached from OnOpen without accounts or from Judge after a
// matching proof. Whatever can refuse the client comes before the session is tied to the source,
// so a refused session has nothing to detach.
void NetworkServer::Admit(ClientSession& session, Clock::time_point now, const std::vector<std::uint8_t>& signature)
{
    const protocol::Open& open = session.request;
    if (!(_options.modes & ModeBit(open.deviceType)))
        return Refuse(session, ModeRefusal(open.deviceType), now);
    // Only signed-in clients count toward the limit.
    if (SignedInSessions() >= static_cast<std::size_t>(_options.maxClients))
        return Refuse(session, OpenResult::MaximumNumberOfClientsExceeded, now);
    ServedSource& source = *_sources[open.source];
    std::string why;
    Device* device = source.Acquire(why);
    if (!device)
        return Refuse(session, source.IsFile() ? OpenResult::SourceFileIoError : OpenResult::SourceError, now);
    session.source = &source;
    session.deviceType = open.deviceType;
    session.phase = ClientSession::Phase::Open;
    session.opened = now;
    session.lastActivity = now;
    // Joined before the answer is built, because the `control` flag below asks the source whether
    // this session has become its controller.
    source.Join(&session);
    Opened opened;
    opened.sourceName = source.Name();
    opened.capabilities = device->Capabilities();
    opened.table = device->LimitTable();
    opened.state = device->State();
    // Worked out from the copy of the state in this same message, so that the two agree even if
    // the device changes meanwhile.
    opened.limits = source.Limits(opened.state);
    opened.control = source.Controller() == &session;
    opened.serverSignature = signature;
    session.Send(Encode(opened));
    // Queued after Opened, so that the client learns first that it is in; the other members get
    // the new number of users.
    SendRemoteInfo(source);
}

// Handles a frame of an open session, which always has its source set. False means that the frame
// is broken or out of place and ends the connection with `why`. A well-formed request that is not
// granted returns true: it is ignored or answered, and the client stays.
bool NetworkServer::OnMessage(ClientSession& session, const Frame& frame, std::string& why)
{
    ServedSource& source = *session.source;
    Device* device = source.GetDevice();
    if (!device) {
        why = "no source";
        return false;
    }
    why = "a message that does not read or does not belong here";
    const bool control = source.Controller() == &session;
    const bool receivers = session.deviceType != 2;
    switch (frame.type) {
    case FrameType::Stream: {
        Stream stream;
        if (!Decode(frame, stream))
            return false;
        session.streaming = stream.on;
        source.UpdateStreaming();
        return true;
    }
    case FrameType::SetState: {
        SetState message;
        if (!Decode(frame, message))
            return false;
        // Kept for a refused request too: SendState returns it as `ack`, which tells the client
        // which of its requests the state already takes into account.
        session.lastSequence = message.sequence;
        if (!control) {
            // Refused: the client takes the settings back from what it is told.
            SendState(session);
            return true;
        }
        ApplyRequestedState(*device, message.state);
        // Everyone gets the state that resulted, which can differ from the one asked for, as
        // switches that the source lacks stay off.
        for (ClientSession* member : source.Members())
            SendState(*member);
        return true;
    }
    case FrameType::Display: {
        Display display;
        if (!Decode(frame, display))
            return false;
        // The display belongs to the source and its members share it, so requests from others than
        // the controller are dropped. A rate outside the source's range is brought to the nearest
        // limit instead of being refused.
        if (control) {
            const DeviceCapabilities& can = device->Capabilities();
            device->Display().SetFftSize(display.fftSize);
            device->Display().SetRate(std::clamp(display.rowsPerSecond, can.displayFftRateMin, can.displayFftRateMax));
            device->Display().SetWindow(display.window);
        }
        return true;
    }
    case FrameType::ReceiverAdd: {
        ReceiverAdd add;
        if (!Decode(frame, add))
            return false;
        // A number already in use, a client at MaxReceivers or a session of type 2 gets nothing,
        // but it is not disconnected for asking.
        if (!receivers || session.receivers.count(add.receiver) ||
            session.receivers.size() >= ClientSession::MaxReceivers)
            return true;
        // Clients number their receivers themselves. The map ties that number to one taken from
        // the source, so two clients can both have a receiver 1.
        ClientSession::RemoteReceiver& remote = session.receivers[add.receiver];
        remote.serverId = source.TakeReceiver();
        session.Connect(add.receiver, remote);
        return true;
    }
    case FrameType::ReceiverRemove: {
        ReceiverRemove remove;
        if (!Decode(frame, remove))
            return false;
        session.ReleaseReceiver(remove.receiver);
        return true;
    }
    case FrameType::ReceiverUpdate: {
        ReceiverUpdate update;
        if (!Decode(frame, update) ||
            !ClientMessageChecks::CheckReceiverSettings(update.settings, device->State(), why))
            return false;
        const auto found = session.receivers.find(update.receiver);
        auto receiver = found != session.receivers.end() ? device->FindReceiver(found->second.serverId) : nullptr;
        // The client may name a receiver that was never added, for instance because its request
        // was over the limit; such an update is ignored.
        if (!receiver)
            return true;
        // Nothing of a client's receiver plays on the server's own outputs.
        update.settings.audioOutputDevice = -1;
        // The settings go in before the start or stop, so that a receiver begins with the new
        // ones.
        receiver->Update([&](ReceiverSettings& s) { s = update.settings; });
        if (update.started && !receiver->Started())
            device->StartReceiver(receiver->Id());
        else if (!update.started && receiver->Started())
            device->StopReceiver(receiver->Id());
        return true;
    }
    case FrameType::Seek: {
        protocol::Seek seek;
        if (!Decode(frame, seek))
            return false;
        QueryReply reply;
        reply.token = seek.token;
        // A client without control gets 0, as for a failed seek, rather than no answer, since it
        // may be waiting for its token.
        reply.value = control && device->SetSeek(seek.seconds) ? 1 : 0;
        session.Send(Encode(reply));
        return true;
    }
    case FrameType::Query: {
        Query query;
        if (!Decode(frame, query))
            return false;
        QueryReply reply;
        reply.token = query.token;
        // A kind that matches no case is answered too, with the value the reply was created with,
        // so the token does not stay open.
        switch (static_cast<QueryKind>(query.kind)) {
        case QueryKind::AntennaMax:
            reply.value = device->AntennaMax(query.frequency);
            break;
        case QueryKind::LnaStateMax:
            reply.value = device->LnaStateMax(query.frequency);
            break;
        case QueryKind::SetPointMin:
            reply.value = device->SetPointMin(query.sampleRate);
            break;
        case QueryKind::SetPointMax:
            reply.value = device->SetPointMax();
            break;
        case QueryKind::AcceptsSampleRate:
            reply.value = device->AcceptsSampleRate(query.sampleRate) ? 1 : 0;
            break;
        case QueryKind::AcceptsCenterFrequency:
            reply.value = device->AcceptsCenterFrequency(query.frequency) ? 1 : 0;
            break;
        }
        session.Send(Encode(reply));
        return true;
    }
    default:
        return false;
    }
}

// Tells one client the device's present state, the limits that go with it and the last request of
// its own that was seen. A session without a source or device gets nothing.
void NetworkServer::SendState(ClientSession& session)
{
    Device* device = session.source ? session.source->GetDevice() : nullptr;
    if (!device)
        return;
    State state;
    state.ack = session.lastSequence;
    state.state = device->State();
    state.limits = session.source->Limits(state.state);
    session.Send(Encode(state));
}

// Each member gets its own message, because its place in the queue and the link it is connected
// over are its own. Sent when someone joins or leaves and once a second, as a link's speed and
// signal change by themselves.
void NetworkServer::SendRemoteInfo(ServedSource& source)
{
    for (ClientSession* member : source.Members()) {
        const HostLink link = LinkOf(member->Fd());
        RemoteInfo info;
        info.users = static_cast<std::uint32_t>(source.Members().size());
        info.queuePosition = source.QueuePosition(member);
        info.linkSpeed = link.speedMbps;
        info.wifiRssi = link.wifiRssi;
        member->Send(Encode(info));
    }
}

// Ends through Finish and not through Drop, so that the queued refusal still has the grace time to
// reach the client.
void NetworkServer::Refuse(ClientSession& session, OpenResult result, Clock::time_point now)
{
    Refused refused;
    refused.result = static_cast<std::int32_t>(result);
    session.Send(Encode(refused));
    session.Finish(now, _options.finishGrace);
}

// The order matters: detaching first stops the source from adding more, then the backlog is
// dropped, and only then is the reason queued. Otherwise a client that is cut off for falling
// behind would have to take in all the old media before it.
void NetworkServer::Disconnect(ClientSession& session, std::uint32_t reason, Clock::time_point now)
{
    Detach(session);
    session.Queue().DropPending();
    protocol::Disconnect message;
    message.reason = reason;
    session.Send(Encode(message));
    session.Finish(now, _options.finishGrace);
}

// Ends a connection at once and without a word, for a client that broke the rules early or can no
// longer be reached.
void NetworkServer::Lose(ClientSession& session)
{
    Detach(session);
    session.Drop();
}

// Takes a session off its source; a second call finds no source and does nothing, so Lose may
// follow Disconnect. If the session had control, Leave returns the member that has it now, and
// that one is told. The remaining members then get their new queue positions.
void NetworkServer::Detach(ClientSession& session)
{
    ServedSource* source = session.source;
    if (!source)
        return;
    session.ReleaseReceivers();
    session.streaming = false;
    ClientSession* newController = source->Leave(&session);
    session.source = nullptr;
    if (newController) {
        Control control;
        control.have = true;
        newController->Send(Encode(control));
    }
    if (!source->Members().empty())
        SendRemoteInfo(*source);
}

// Applies the time limits to the sessions in every turn, and once a second also sends the members
// of each source their figures.
void NetworkServer::Tick(Clock::time_point now, bool second)
{
    for (auto& s : _sessions) {
        ClientSession& session = *s;
        if (session.Gone())
            continue;
        // A sender that dribbles a frame out goes like one that stopped.
        if (session.phase != ClientSession::Phase::Closing && session.partialSince &&
            now - *session.partialSince > std::chrono::seconds(_options.frameSeconds)) {
            Lose(session);
            continue;
        }
        switch (session.phase) {
        case ClientSession::Phase::Greeting:
        case ClientSession::Phase::Challenged:
            // The whole sign-in has its time, however the client dribbles it.
            if (now - session.connected > _options.handshakeTime)
                Lose(session);
            break;
        case ClientSession::Phase::Judging:
            if (session.answerAt <= now)
                Judge(session, now);
            break;
        case ClientSession::Phase::Open:
            // The first condition that holds gives the client its reason: 3 for a full queue, 2
            // for the session's time limit, 1 for inactivity. A limit of 0 is switched off. A
            // silent client is lost without a reason, since it seems to be gone.
            if (session.Queue().Overflowed())
                Disconnect(session, 3, now);
            else if (_options.sessionLimitSeconds > 0 &&
                     now - session.opened >= std::chrono::seconds(_options.sessionLimitSeconds))
                Disconnect(session, 2, now);
            else if (_options.inactivitySeconds > 0 &&
                     now - session.lastActivity >= std::chrono::seconds(_options.inactivitySeconds))
                Disconnect(session, 1, now);
            else if (now - session.lastHeard > SilenceLimit)
                Lose(session);
            break;
        case ClientSession::Phase::Closing:
            // Read (and dropped) until the client closes, so that the end reaches it whole.
            if (session.Queue().Empty())
                session.EndWriting();
            // The grace time is final: the session goes even if its queue is not empty or the
            // client never closes its side.
            if (now > session.finishBy)
                session.Drop();
            break;
        }
    }
    if (!second)
        return;
    ReportReadGaps(now);
    for (auto& source : _sources) {
        if (source->Members().empty())
            continue;
        SendRemoteInfo(*source);
        PlaybackStats stats;
        // Taken once per source and shared out, so that all its streaming members see the same
        // figures.
        if (source->TakePlaybackStats(stats))
            for (ClientSession* member : source->Members())
                if (member->streaming)
                    member->Send(Encode(stats));
    }
}

// Called once a second. Each check fetches the longest gap from the device, and the largest is
// kept per source until the summary is due. With gaps of 20, 700 and 30 ms in three checks, the
// second gives a warning at once, and the summary later names 700 ms.
void NetworkServer::ReportReadGaps(Clock::time_point now)
{
    // Decided once before the loop, so that all sources report in the same check although the due
    // time has already been moved on.
    const bool due = now >= _gapReportDue;
    if (due)
        _gapReportDue = now + ReadGapPeriod;
    for (auto& source : _sources) {
        Device* device = source->GetDevice();
        const std::chrono::nanoseconds gap = device ? device->TakeLongestReadGap() : std::chrono::nanoseconds(0);
        if (gap >= ReadPauseWorthTelling)
            Log(LogLevel::Warning, "server", source->Name() + ": the reads of the source paused " + Milliseconds(gap));
        source->longestReadGap = std::max(source->longestReadGap, gap);
        if (due && source->longestReadGap.count() > 0) {
            Log(LogLevel::Info, "server",
                source->Name() + ": longest gap between reads of the source in the last " +
                    std::to_string(ReadGapPeriod.count()) + " s: " + Milliseconds(source->longestReadGap));
            source->longestReadGap = std::chrono::nanoseconds(0);
        }
    }
}

// Answers up to 16 queries a turn, so that a flood of datagrams cannot keep the loop from its
// clients. A datagram that does not read as a query is passed over without an answer.
void NetworkServer::AnswerDiscovery()
{
    for (int answered = 0; answered < 16; ++answered) {
        // One byte more than the largest datagram allowed: a longer one is cut to MaxDatagram + 1
        // bytes and so still shows that it is too long.
        std::uint8_t buffer[MaxDatagram + 1];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(_discovery.Get(), buffer, sizeof buffer, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 0)
            return;
        DiscoveryQuery query;
        if (!ReadQuery(buffer, static_cast<std::size_t>(n), query))
            continue;
        Announcement announcement;
        // The token goes back unchanged, so that the asker can match the answer to its query.
        announcement.token = query.token;
        announcement.instance = _instance;
        announcement.port = _port;
        announcement.name = _name;
        // The number of sources and the length of their names are both capped, which bounds the
        // answer's size. Sources beyond the cap are left out but can still be opened by index.
        for (const auto& source : _sources)
            if (announcement.sources.size() < MaxAnnouncedSources)
                announcement.sources.push_back({source->Name().substr(0, 64), _options.modes});
        std::vector<std::uint8_t> datagram;
        WriteMessage(datagram, announcement);
        sendto(_discovery.Get(), datagram.data(), datagram.size(), MSG_DONTWAIT,
               reinterpret_cast<const sockaddr*>(&from), length);
    }
}

} // namespace tessaro

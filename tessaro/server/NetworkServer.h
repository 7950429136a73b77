#pragma once

#include "tessaro/core/EventDispatcher.h"
#include "tessaro/core/Records.h"
#include "tessaro/protocol/Frame.h"
#include "tessaro/protocol/Socket.h"
#include "tessaro/server/ClientSession.h"
#include "tessaro/server/FirmwareEndpoint.h"
#include "tessaro/server/ServedSource.h"
#include "tessaro/server/ServerOptions.h"
#include "tessaro/server/SignInThrottle.h"
#include "tessaro/server/UserAccounts.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessaro {

// The engine's server: serves this machine's sources to other instances over the engine's own
// protocol. One thread runs it all (accepting, reading, writing, discovery answers, the firmware
// endpoint, time-outs) without ever waiting for a peer: every socket is non-blocking, every client
// has a bounded queue of what waits for it, and a client that misbehaves or cannot keep up is
// dropped while the others go on. Samples, rows and audio are made on the devices' own threads.
//
// Nobody idle or guessing locks anyone out: a connection that has not signed in has a few seconds for
// the whole sign-in, takes no client slot, and, once it has had the time to answer its greeting, makes
// room for a newer one when its address (or the server) has many of them; one that has been sent its
// challenge never does, and an address has only so many sign-ins under way at once. Failed sign-ins
// slow the answers to their address, never beyond what a client waits (SignInThrottle). Every
// message of a client is checked before use; one that breaks the protocol ends its session with
// reason 105. Out of file descriptors, the listener rests a while instead of spinning.
class NetworkServer
{
public:
    using Clock = std::chrono::steady_clock;

    NetworkServer(ServerOptions options, UserAccounts accounts);
    ~NetworkServer();
    NetworkServer(const NetworkServer&) = delete;
    NetworkServer& operator=(const NetworkServer&) = delete;

    // Checks the sources and opens the sockets; false with `why`.
    bool Open(std::string& why);
    std::uint16_t Port() const { return _port; }
    std::uint16_t DiscoveryPort() const { return _discoveryPort; }
    std::uint16_t FirmwarePort() const { return _firmware.Port(); }
    const std::string& Name() const { return _name; }

    // Serves until Stop, `stopFlag` turning true or `until`; then drops every client.
    void Run(const std::atomic<bool>* stopFlag = nullptr, std::optional<Clock::time_point> until = std::nullopt);
    // From any thread.
    void Stop();
    const protocol::WakeEvent& Wake() const { return _wake; }

private:
    void Accept(Clock::time_point now);
    void ReadFrom(ClientSession& session, Clock::time_point now);
    void OnFrame(ClientSession& session, const protocol::Frame& frame, Clock::time_point now);
    void OnOpen(ClientSession& session, const protocol::Frame& frame, Clock::time_point now);
    void OnProof(ClientSession& session, const protocol::Frame& frame, Clock::time_point now);
    void Judge(ClientSession& session, Clock::time_point now);
    void Admit(ClientSession& session, Clock::time_point now, const std::vector<std::uint8_t>& signature);
    // False with `why` for a message that does not read or breaks a limit.
    bool OnMessage(ClientSession& session, const protocol::Frame& frame, std::string& why);
    void ProtocolError(ClientSession& session, const std::string& why, Clock::time_point now);
    // False when the newcomer from `address` is to be refused instead.
    bool MakeRoomForSignIn(const std::string& address, Clock::time_point now);
    void Refuse(ClientSession& session, OpenResult result, Clock::time_point now);
    void Disconnect(ClientSession& session, std::uint32_t reason, Clock::time_point now);
    void Detach(ClientSession& session);
    void Lose(ClientSession& session);
    void SendState(ClientSession& session);
    void SendRemoteInfo(ServedSource& source);
    void Tick(Clock::time_point now, bool second);
    void AnswerDiscovery();
    void ReportReadGaps(Clock::time_point now);
    std::size_t SignedInSessions() const;

    ServerOptions _options;
    UserAccounts _accounts;
    std::string _name;
    EventDispatcher _dispatcher; // before the sources: their devices purge it as they close
    std::vector<std::unique_ptr<ServedSource>> _sources;
    std::vector<std::unique_ptr<ClientSession>> _sessions;
    protocol::FileDescriptor _listener;
    protocol::FileDescriptor _discovery;
    FirmwareEndpoint _firmware;
    protocol::WakeEvent _wake;
    std::atomic<bool> _stopRequested{false};
    std::uint16_t _port = 0;
    std::uint16_t _discoveryPort = 0;
    std::uint64_t _instance = 0;
    Digest256 _secret{}; // makes up the salt of users it does not know, the same after a restart
    SignInThrottle _throttle;
    Clock::time_point _acceptResumes;
    bool _outOfDescriptors = false;
    Clock::time_point _gapReportDue;
};

// Applies the settings a client in control asks for through the device's own checks.
void ApplyRequestedState(Device& device, const DeviceState& wanted);

} // namespace tessaro

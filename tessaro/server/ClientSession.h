#pragma once

#include "tessaro/core/CallbackPeer.h"
#include "tessaro/core/Sha256.h"
#include "tessaro/protocol/Authentication.h"
#include "tessaro/protocol/Frame.h"
#include "tessaro/protocol/Messages.h"
#include "tessaro/protocol/SendQueue.h"
#include "tessaro/protocol/Socket.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tessaro {

class ServedSource;

// One connected client of the server. The server's loop owns it and does everything with it but
// what the engine delivers for it: those deliveries (samples, rows, audio, meters) arrive on the
// engine's threads and only ever push frames into its send queue.
class ClientSession
{
public:
    using Clock = std::chrono::steady_clock;
    // Greeting: waits for Open. Challenged: for the proof of a sign-in. Judging: the proof is in and
    // waits for its answer (failed sign-ins from the address slow it). Open: signed in and served.
    enum class Phase { Greeting, Challenged, Judging, Open, Closing };

    ClientSession(protocol::FileDescriptor fd, std::string peer, std::size_t queueLimit,
                  const protocol::WakeEvent& wake);
    ~ClientSession();
    ClientSession(const ClientSession&) = delete;
    ClientSession& operator=(const ClientSession&) = delete;

    int Fd() const { return _fd.Get(); }
    const std::string& Peer() const { return _peer; }
    protocol::FrameParser& Parser() { return _parser; }
    protocol::SendQueue& Queue() { return _queue; }

    void Send(std::vector<std::uint8_t> frame);
    // From any thread; refused (and remembered as an overflow) when the client does not keep up.
    void SendMedia(protocol::SharedFrame frame);
    void SendMedia(std::vector<std::uint8_t> frame);

    // Ends the session: what waits still goes out, then the end of the stream, within `grace`.
    void Finish(Clock::time_point now, std::chrono::milliseconds grace);
    void EndWriting();
    void Drop() { _fd.Reset(); }
    bool Gone() const { return !_fd.Valid(); }

    Phase phase = Phase::Greeting;
    bool SignedIn() const { return phase == Phase::Open; }
    bool SigningIn() const { return phase == Phase::Greeting || phase == Phase::Challenged || phase == Phase::Judging; }

    // While signing in.
    protocol::Open request;
    protocol::ScramVerifier verifier; // of the user, or made up for one the server does not know
    bool knownUser = false;
    bool oldFormEntry = false;
    std::vector<std::uint8_t> authMessage;
    Digest256 proof{};
    Clock::time_point answerAt; // of the proof

    Clock::time_point connected;
    Clock::time_point lastHeard;
    Clock::time_point lastActivity;
    Clock::time_point opened;
    Clock::time_point finishBy;
    std::optional<Clock::time_point> partialSince; // a frame begun and not yet whole

    // Once open.
    ServedSource* source = nullptr;
    std::int32_t deviceType = 0;
    bool streaming = false;
    std::uint32_t lastSequence = 0;

    // The receivers the client runs here (channel-IQ and audio modes), by the client's receiver id.
    struct Peers;
    struct RemoteReceiver
    {
        RemoteReceiver();
        ~RemoteReceiver();
        RemoteReceiver(RemoteReceiver&&) noexcept;
        RemoteReceiver& operator=(RemoteReceiver&&) noexcept;

        std::uint64_t serverId = 0;
        std::unique_ptr<Peers> peers;
    };
    std::map<std::uint64_t, RemoteReceiver> receivers;
    static constexpr std::size_t MaxReceivers = 10;

    // Registers this session's deliveries of `clientId` on the server's receiver `serverId`.
    void Connect(std::uint64_t clientId, RemoteReceiver& receiver);
    // Stops the server's receivers and hands them back to the source.
    void ReleaseReceiver(std::uint64_t clientId);
    void ReleaseReceivers();

private:
    void Release(RemoteReceiver& receiver);

    protocol::FileDescriptor _fd;
    std::string _peer;
    protocol::FrameParser _parser;
    protocol::SendQueue _queue;
    const protocol::WakeEvent& _wake;
    bool _writingEnded = false;
};

} // namespace tessaro

#pragma once

#include "../protocol/LoopbackSocket.h"
#include "tessaro/core/EngineLog.h"
#include "tessaro/core/Records.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/protocol/Frame.h"
#include "tessaro/protocol/Messages.h"
#include "tessaro/protocol/Socket.h"

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

// A server of our own, written against the protocol, that says what a test makes it say: on loopback,
// one connection at a time, each handed to the test's script on the server's thread.
namespace hostile {

using Script = std::function<void(int fd)>;

class HostileServer
{
public:
    explicit HostileServer(Script script) : _script(std::move(script))
    {
        _listener = loopback::Bound(SOCK_STREAM, _port);
        listen(_listener.Get(), 4);
        _thread = std::thread([this] { Run(); });
    }
    ~HostileServer()
    {
        _stop = true;
        _thread.join();
    }
    std::uint16_t Port() const { return _port; }
    bool Stopping() const { return _stop.load(); }

private:
    void Run()
    {
        while (!_stop) {
            pollfd fds{_listener.Get(), POLLIN, 0};
            if (poll(&fds, 1, 20) <= 0)
                continue;
            tessaro::protocol::FileDescriptor client(accept(_listener.Get(), nullptr, nullptr));
            if (client.Valid())
                _script(client.Get());
        }
    }

    Script _script;
    tessaro::protocol::FileDescriptor _listener;
    std::uint16_t _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

inline bool SendBytes(int fd, const std::vector<std::uint8_t>& bytes)
{
    return tessaro::protocol::WriteFully(fd, bytes.data(), bytes.size(), 2000);
}

template <typename Message> bool SendMessage(int fd, const Message& message)
{
    return SendBytes(fd, tessaro::protocol::Encode(message));
}

// The next frame of the client; false at its end or after `timeoutMs`.
inline bool ReadFrame(int fd, tessaro::protocol::FrameType& type, std::vector<std::uint8_t>& payload,
                      int timeoutMs = 5000)
{
    std::uint8_t header[tessaro::protocol::FrameHeaderSize];
    if (!tessaro::protocol::ReadFully(fd, header, sizeof header, timeoutMs))
        return false;
    const std::uint32_t length =
        header[0] | header[1] << 8 | header[2] << 16 | static_cast<std::uint32_t>(header[3]) << 24;
    if (length == 0 || length > tessaro::protocol::MaxFrameSize)
        return false;
    type = static_cast<tessaro::protocol::FrameType>(header[4]);
    payload.resize(length - 1);
    return payload.empty() || tessaro::protocol::ReadFully(fd, payload.data(), payload.size(), timeoutMs);
}

// What a real server of the Test Signal Receiver opens with.
inline tessaro::protocol::Opened GoodOpened()
{
    const tessaro::TestSignalSource source;
    tessaro::protocol::Opened opened;
    opened.sourceName = tessaro::TestDeviceName;
    opened.capabilities = source.Capabilities();
    opened.table = source.LimitTable();
    opened.state = source.InitialState();
    opened.limits.frontEnd = source.FrontEndFor(opened.state);
    opened.control = true;
    return opened;
}

// Greets, takes the Open and answers it with `opened`; false when the client went away.
inline bool OpenWith(int fd, const tessaro::protocol::Opened& opened)
{
    tessaro::protocol::FrameType type;
    std::vector<std::uint8_t> payload;
    return SendMessage(fd, tessaro::protocol::ServerHello{}) && ReadFrame(fd, type, payload) &&
           type == tessaro::protocol::FrameType::Open && SendMessage(fd, opened);
}

// Reads what the client says until `heard` takes a frame as the one it waits for: false after
// `seconds`, once `stop` is set or when the client went away.
inline bool
ListenUntil(int fd, double seconds, const std::atomic<bool>* stop,
            const std::function<bool(tessaro::protocol::FrameType, const std::vector<std::uint8_t>&)>& heard)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    tessaro::protocol::FrameType type;
    std::vector<std::uint8_t> payload;
    while (std::chrono::steady_clock::now() < until && !(stop && *stop)) {
        pollfd fds{fd, POLLIN, 0};
        if (poll(&fds, 1, 20) <= 0)
            continue;
        if (!ReadFrame(fd, type, payload))
            return false;
        if (heard(type, payload))
            return true;
    }
    return false;
}

// Reads what the client says until it has said it for `seconds` or went away; returns the first
// receiver id it added (0 for none).
inline std::uint64_t ListenFor(int fd, double seconds, const std::atomic<bool>* stop = nullptr)
{
    std::uint64_t receiver = 0;
    ListenUntil(fd, seconds, stop, [&](tessaro::protocol::FrameType type, const std::vector<std::uint8_t>& payload) {
        tessaro::protocol::ReceiverAdd add;
        if (type != tessaro::protocol::FrameType::ReceiverAdd ||
            !tessaro::protocol::ReadMessage(payload.data(), payload.size(), add))
            return false;
        receiver = add.receiver;
        return true;
    });
    return receiver;
}

// Reads what the client says until it asks `receiver`'s main rows `width` bins wide, as a server
// must hear before it sends rows of that width; false after `seconds` or when the client went away.
inline bool ListenForWidth(int fd, std::uint64_t receiver, std::uint32_t width, double seconds,
                           const std::atomic<bool>* stop = nullptr)
{
    return ListenUntil(fd, seconds, stop,
                       [&](tessaro::protocol::FrameType type, const std::vector<std::uint8_t>& payload) {
                           tessaro::protocol::ReceiverUpdate update;
                           return type == tessaro::protocol::FrameType::ReceiverUpdate &&
                                  tessaro::protocol::ReadMessage(payload.data(), payload.size(), update) &&
                                  update.receiver == receiver && update.settings.mainOutputWidth == width;
                       });
}

// Collects the engine's log while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        _previous = tessaro::SetLogSink([this](tessaro::LogLevel, std::string_view source, std::string_view message) {
            std::lock_guard lock(_mutex);
            _lines.push_back(std::string(source) + ": " + std::string(message));
        });
    }
    ~LogCapture() { tessaro::SetLogSink(_previous); }
    bool Has(const std::string& part) const
    {
        std::lock_guard lock(_mutex);
        for (const auto& line : _lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard lock(_mutex);
        return _lines;
    }

private:
    tessaro::LogSink _previous;
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

} // namespace hostile

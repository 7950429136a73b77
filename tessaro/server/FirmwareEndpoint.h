#pragma once

#include "tessaro/protocol/Socket.h"

#include <chrono>
#include <cstdint>
#include <poll.h>
#include <string>
#include <vector>

namespace tessaro {

// A small HTTP responder for the firmware query of network receivers: GET "/config/get_version"
// answers {"firmware": {"version", "date", "build_type", "os_hash", "build"}}. Runs inside the
// server's loop: it adds its sockets to the poll set and handles what poll found, never blocking.
class FirmwareEndpoint
{
public:
    bool Open(const std::string& bind, std::uint16_t port, std::string& why);
    bool IsOpen() const { return _listener.Valid(); }
    std::uint16_t Port() const { return _port; }

    void AddPolls(std::vector<pollfd>& fds);
    // `fds` from the index AddPolls started at.
    void OnPolled(const pollfd* fds);
    void Close();

    // The answer's JSON text.
    static std::string VersionDocument();

private:
    struct Connection
    {
        protocol::FileDescriptor fd;
        std::string request;
        std::string response;
        std::size_t sent = 0;
        std::chrono::steady_clock::time_point deadline;
    };

    static std::string Respond(const std::string& request);

    protocol::FileDescriptor _listener;
    std::chrono::steady_clock::time_point _acceptResumes;
    std::uint16_t _port = 0;
    std::vector<Connection> _connections;
    std::size_t _polled = 0;
};

} // namespace tessaro

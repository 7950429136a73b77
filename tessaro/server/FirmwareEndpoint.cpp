/*
 * Answers version queries over a small non-blocking HTTP server driven by the caller's poll loop.
 * Open sets up the listener; in each round AddPolls appends the listener and the connections to
 * the poll list, and OnPolled must then get a pointer to the first entry it added. A connection
 * collects its request until the blank line, gets one response and is closed. Connections are
 * removed only in AddPolls or Close, which keeps the indexes of a round valid while OnPolled
 * works.
 */
#include "tessaro/server/FirmwareEndpoint.h"

#include "tessaro/core/BuildInfo.h"
#include "tessaro/core/Sha256.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <sys/utsname.h>

namespace tessaro {

namespace {

constexpr std::size_t MaxRequest = 8192;
constexpr std::size_t MaxConnections = 16;
constexpr auto RequestTime = std::chrono::seconds(5);
constexpr auto AcceptPause = std::chrono::milliseconds(250);

// The body's length is counted in bytes, and the connection is announced as closing because no
// second request is read from it.
std::string Answer(int status, const char* reason, const std::string& type, const std::string& body)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

// The descriptor becomes the listener only once all steps have succeeded; on failure it closes
// itself and any earlier listener stays.
bool FirmwareEndpoint::Open(const std::string& bind, std::uint16_t port, std::string& why)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    protocol::FileDescriptor fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const int yes = 1;
    if (inet_pton(AF_INET, bind.c_str(), &address.sin_addr) != 1 || !fd.Valid() ||
        setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd.Get(), 8) != 0) {
        why = "Cannot answer firmware queries on " + bind + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    // Reads the port back from the socket, because with port 0 the system chooses one.
    socklen_t length = sizeof address;
    getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _listener = std::move(fd);
    return true;
}

void FirmwareEndpoint::Close()
{
    _connections.clear();
    _listener.Reset();
}

std::string FirmwareEndpoint::VersionDocument()
{
    std::string build = BuildHash();
    // The version is what follows the last dash: a build of "abc-1234" gives "1234", and one
    // without a dash is used whole.
    const std::size_t dash = build.rfind('-');
    const std::string version = dash == std::string::npos ? build : build.substr(dash + 1);
    utsname system{};
    std::string os = "unknown";
    if (uname(&system) == 0)
        os = std::string(system.sysname) + " " + system.release + " " + system.version + " " + system.machine;
    const nlohmann::json document = {{"firmware",
                                      {{"version", version},
                                       {"date", __DATE__},
                                       {"build_type", "release"},
                                       {"os_hash", Sha256Hex(os).substr(0, 16)},
                                       {"build", build}}}};
    return document.dump();
}

// Judges the request line alone and ignores the headers. The path is checked before the method, so
// a POST to an unknown path gets 404, and only one to the known path gets 405.
std::string FirmwareEndpoint::Respond(const std::string& request)
{
    const std::size_t lineEnd = request.find("\r\n");
    const std::string line = request.substr(0, lineEnd);
    const std::size_t space = line.find(' '), second = line.find(' ', space + 1);
    if (space == std::string::npos || second == std::string::npos || line.compare(second + 1, 5, "HTTP/") != 0)
        return Answer(400, "Bad Request", "text/plain", "Bad Request\n");
    const std::string method = line.substr(0, space);
    std::string target = line.substr(space + 1, second - space - 1);
    // Drops the query, so "/config/get_version?x=1" matches too.
    target = target.substr(0, target.find('?'));
    if (target != "/config/get_version")
        return Answer(404, "Not Found", "text/plain", "Not Found\n");
    if (method != "GET")
        return Answer(405, "Method Not Allowed", "text/plain", "Method Not Allowed\n");
    return Answer(200, "OK", "application/json", VersionDocument());
}

void FirmwareEndpoint::AddPolls(std::vector<pollfd>& fds)
{
    if (!IsOpen())
        return;
    const auto now = std::chrono::steady_clock::now();
    // The deadline is set on accepting and never extended, so a slow client has five seconds for
    // request and answer together.
    std::erase_if(_connections, [&](const Connection& c) { return !c.fd.Valid() || now > c.deadline; });
    // Out of file descriptors, the listener stays readable: it rests instead of spinning.
    fds.push_back({_listener.Get(), static_cast<short>(now >= _acceptResumes ? POLLIN : 0), 0});
    for (const Connection& c : _connections)
        fds.push_back({c.fd.Get(), static_cast<short>(c.response.empty() ? POLLIN : POLLOUT), 0});
    // Remembers how many connections have poll entries, so that OnPolled reads no entry that was
    // not added.
    _polled = _connections.size();
}

// Serves the existing connections first and accepts afterwards, since new ones have no entry in
// this round's list.
void FirmwareEndpoint::OnPolled(const pollfd* fds)
{
    if (!IsOpen())
        return;
    for (std::size_t i = 0; i < _polled && i < _connections.size(); ++i) {
        Connection& c = _connections[i];
        const short events = fds[1 + i].revents;
        if (c.response.empty() && (events & (POLLIN | POLLHUP | POLLERR))) {
            char buffer[2048];
            const ssize_t n = recv(c.fd.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
            // Zero bytes mean the client has closed its side; a read that would block or was
            // interrupted just waits for the next round.
            if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) {
                c.fd.Reset();
                continue;
            }
            if (n > 0)
                c.request.append(buffer, static_cast<std::size_t>(n));
            // The end of the headers is looked for before the size, so a complete request is
            // answered even if its last read took it past MaxRequest.
            if (c.request.find("\r\n\r\n") != std::string::npos)
                c.response = Respond(c.request);
            else if (c.request.size() > MaxRequest)
                c.response = Answer(431, "Request Header Fields Too Large", "text/plain", "Too Large\n");
        }
        // Tries to send at once, without waiting for a poll to report room. What does not fit goes
        // out in later rounds from the sent count on, and MSG_NOSIGNAL keeps a vanished client
        // from raising SIGPIPE.
        if (!c.response.empty() && c.fd.Valid()) {
            const ssize_t n =
                send(c.fd.Get(), c.response.data() + c.sent, c.response.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0)
                c.sent += static_cast<std::size_t>(n);
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || c.sent == c.response.size())
                c.fd.Reset();
        }
    }
    if (fds[0].revents & POLLIN) {
        // Accepts until nothing is waiting; the non-blocking listener then fails the call and ends
        // the loop.
        for (;;) {
            protocol::FileDescriptor fd(accept4(_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (!fd.Valid()) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    _acceptResumes = std::chrono::steady_clock::now() + AcceptPause;
                break;
            }
            // Accepting and closing takes the surplus client off the backlog. Connections closed
            // earlier in this round still count until AddPolls removes them.
            if (_connections.size() >= MaxConnections)
                continue; // closed at once
            _connections.push_back({std::move(fd), {}, {}, 0, std::chrono::steady_clock::now() + RequestTime});
        }
    }
}

} // namespace tessaro

/*
 * Wraps the POSIX calls that open, read, write and wait on sockets. Each timed call turns its
 * time-out into one deadline at the start, tries the socket first and waits in poll() only when
 * the socket would block, so retries and partial transfers cannot stretch the total wait. The
 * waiting relies on non-blocking descriptors, which ConnectTcp makes from the start.
 */
#include "tessaro/protocol/Socket.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessaro::protocol {

namespace {

using Clock = std::chrono::steady_clock;

// Gives 0 once the deadline has passed, since poll() takes a negative time as "wait for ever".
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// True means only that poll() reported something, which may also be an error or a hang-up; the
// caller's next socket call finds out which. A signal restarts the wait with the time that is
// left.
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, RemainingMs(deadline));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

void FileDescriptor::Reset(int fd)
{
    if (_fd >= 0)
        close(_fd);
    _fd = fd;
}

WakeEvent::WakeEvent() : _fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void WakeEvent::Signal() const
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(_fd.Get(), &one, sizeof one);
}

// One read sets the eventfd counter back to 0, so five signals before a drain cause one wake-up.
// With nothing signalled the read returns at once.
void WakeEvent::Drain() const
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = read(_fd.Get(), &count, sizeof count);
}

bool SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

FileDescriptor ConnectTcp(const std::string& host, std::uint16_t port, int timeoutMs, std::string& why)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int lookup = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0 || !found) {
        why = lookup != 0 ? gai_strerror(lookup) : "no address";
        return {};
    }
    // The addresses are tried in the resolver's order until one connects, all against the same
    // deadline. A descriptor that failed closes as it leaves the loop body.
    FileDescriptor result;
    why = "no address answered";
    for (addrinfo* a = found; a && !result.Valid(); a = a->ai_next) {
        FileDescriptor fd(socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd.Valid())
            continue;
        bool connected = connect(fd.Get(), a->ai_addr, a->ai_addrlen) == 0;
        if (!connected && errno == EINPROGRESS && WaitFor(fd.Get(), POLLOUT, deadline)) {
            // A socket that became writable has finished connecting but may have failed; SO_ERROR
            // tells which.
            int error = 0;
            socklen_t length = sizeof error;
            connected = getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
            if (!connected)
                why = std::strerror(error);
        } else if (!connected) {
            why = std::strerror(errno);
        }
        if (connected) {
            const int yes = 1;
            setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            result = std::move(fd);
        }
    }
    freeaddrinfo(found);
    return result;
}

bool ReadFully(int fd, void* data, std::size_t size, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    auto* at = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = recv(fd, at, size, 0);
        if (n > 0) {
            at += n;
            size -= static_cast<std::size_t>(n);
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ||
                   !WaitFor(fd, POLLIN, deadline)) {
            return false;
        }
    }
    return true;
}

bool WriteFully(int fd, const void* data, std::size_t size, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end
        // the process.
        const ssize_t n = send(fd, at, size, MSG_NOSIGNAL);
        if (n > 0) {
            at += n;
            size -= static_cast<std::size_t>(n);
        } else if ((n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ||
                   !WaitFor(fd, POLLOUT, deadline)) {
            return false;
        }
    }
    return true;
}

std::uint64_t MonotonicNanoseconds()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

} // namespace tessaro::protocol

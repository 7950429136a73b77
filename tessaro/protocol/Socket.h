#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Small pieces of POSIX networking that the server and the client share.
namespace tessaro::protocol {

// Owns one file descriptor.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _fd = std::exchange(other._fd, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return _fd; }
    bool Valid() const { return _fd >= 0; }
    void Reset(int fd = -1);

private:
    int _fd = -1;
};

// Wakes a thread that waits in poll(): Signal from any thread (and from a signal handler).
class WakeEvent
{
public:
    WakeEvent();
    int Fd() const { return _fd.Get(); }
    void Signal() const;
    void Drain() const;

private:
    FileDescriptor _fd;
};

bool SetNonBlocking(int fd);

// A TCP connection to `host` (a name or an address) within `timeoutMs`; not valid, with `why` set,
// when none could be made.
FileDescriptor ConnectTcp(const std::string& host, std::uint16_t port, int timeoutMs, std::string& why);

// Reads or writes within `timeoutMs` in all; false on an error, an end of stream or the time-out.
bool ReadFully(int fd, void* data, std::size_t size, int timeoutMs);
bool WriteFully(int fd, const void* data, std::size_t size, int timeoutMs);

// Nanoseconds of the monotonic clock.
std::uint64_t MonotonicNanoseconds();

} // namespace tessaro::protocol

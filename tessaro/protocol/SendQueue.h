#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace tessaro::protocol {

using SharedFrame = std::shared_ptr<const std::vector<std::uint8_t>>;

// The frames waiting for one peer's socket. Producers on any thread push; the connection's own
// thread writes what the socket takes without ever blocking. Media (samples, rows, audio) is
// refused once `limit` bytes wait, anything once twice that wait (a peer that asks without
// reading), and the queue remembers that it overflowed.
class SendQueue
{
public:
    explicit SendQueue(std::size_t limit) : _limit(limit) {}

    bool Push(SharedFrame frame, bool media = false);
    bool Push(std::vector<std::uint8_t> frame, bool media = false);

    enum class FlushResult { Done, More, Failed };
    // Writes until the socket would block or nothing waits.
    FlushResult Flush(int fd);

    // Drops what has not started to go out.
    void DropPending();
    // Drops media pushed before `limit` that has not started to go out; returns how many frames.
    std::size_t DropMediaOlderThan(std::chrono::steady_clock::time_point limit);

    bool Empty() const;
    std::size_t Bytes() const;
    bool Overflowed() const;
    std::size_t Limit() const { return _limit; }

private:
    const std::size_t _limit;
    struct Entry
    {
        SharedFrame frame;
        bool media;
        std::chrono::steady_clock::time_point pushed;
    };
    mutable std::mutex _mutex;
    std::deque<Entry> _frames;
    std::size_t _offset = 0; // of the front frame, already written
    std::size_t _bytes = 0;
    bool _overflowed = false;
};

} // namespace tessaro::protocol

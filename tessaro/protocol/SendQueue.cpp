/*
 * Queues whole frames for a socket and sends as much as it will take. Push adds frames, Flush
 * sends from the front and remembers in `_offset` how far the first one got, and the drop methods
 * shed what has not been started. One mutex guards all of it, and `_bytes` is the full size of the
 * queued frames.
 */
#include "tessaro/protocol/SendQueue.h"

#include <cerrno>
#include <sys/socket.h>

namespace tessaro::protocol {

bool SendQueue::Push(SharedFrame frame, bool media)
{
    if (!frame || frame->empty())
        return true;
    std::lock_guard lock(_mutex);
    // Other frames may fill twice the limit, so they still get in when media has used up its
    // share.
    if (_bytes + frame->size() > (media ? _limit : 2 * _limit)) {
        _overflowed = true;
        return false;
    }
    // Counted before the move below, which leaves `frame` null.
    _bytes += frame->size();
    _frames.push_back({std::move(frame), media, std::chrono::steady_clock::now()});
    return true;
}

bool SendQueue::Push(std::vector<std::uint8_t> frame, bool media)
{
    return Push(std::make_shared<const std::vector<std::uint8_t>>(std::move(frame)), media);
}

SendQueue::FlushResult SendQueue::Flush(int fd)
{
    std::lock_guard lock(_mutex);
    while (!_frames.empty()) {
        const auto& frame = *_frames.front().frame;
        // MSG_DONTWAIT keeps a slow peer from blocking while the lock is held; MSG_NOSIGNAL turns
        // a closed connection into an error instead of SIGPIPE.
        const ssize_t n = send(fd, frame.data() + _offset, frame.size() - _offset, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? FlushResult::More : FlushResult::Failed;
        }
        _offset += static_cast<std::size_t>(n);
        if (_offset == frame.size()) {
            // A frame counts in full until its last byte is out: after 400 of 1000 bytes, `_bytes`
            // still holds 1000.
            _bytes -= frame.size();
            _frames.pop_front();
            _offset = 0;
        }
    }
    return FlushResult::Done;
}

void SendQueue::DropPending()
{
    std::lock_guard lock(_mutex);
    // A frame begun has to stay, or the peer would take the next frame's bytes for its rest.
    const std::size_t keep = _offset > 0 ? 1 : 0;
    while (_frames.size() > keep) {
        _bytes -= _frames.back().frame->size();
        _frames.pop_back();
    }
}

std::size_t SendQueue::DropMediaOlderThan(std::chrono::steady_clock::time_point limit)
{
    std::lock_guard lock(_mutex);
    // Pushed in order of time: only the front can be old enough. A frame begun goes out whole.
    std::size_t end = 0;
    while (end < _frames.size() && _frames[end].pushed < limit)
        ++end;
    auto goes = [&](std::size_t i) { return i < end && _frames[i].media && !(i == 0 && _offset > 0); };
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < end; ++i)
        dropped += goes(i) ? 1 : 0;
    if (dropped == 0)
        return 0;
    std::deque<Entry> kept;
    for (std::size_t i = 0; i < _frames.size(); ++i) {
        if (goes(i))
            _bytes -= _frames[i].frame->size();
        else
            kept.push_back(std::move(_frames[i]));
    }
    _frames.swap(kept);
    return dropped;
}

bool SendQueue::Empty() const
{
    std::lock_guard lock(_mutex);
    return _frames.empty();
}

std::size_t SendQueue::Bytes() const
{
    std::lock_guard lock(_mutex);
    return _bytes;
}

bool SendQueue::Overflowed() const
{
    std::lock_guard lock(_mutex);
    return _overflowed;
}

} // namespace tessaro::protocol

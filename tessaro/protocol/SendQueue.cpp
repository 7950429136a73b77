#include "tessaro/protocol/SendQueue.h"

#include <cerrno>
#include <sys/socket.h>

namespace tessaro::protocol {

bool SendQueue::Push(SharedFrame frame, bool media)
{
    if (!frame || frame->empty())
        return true;
    std::lock_guard lock(_mutex);
    if (media && _bytes + frame->size() > _limit) {
        _overflowed = true;
        return false;
    }
    _bytes += frame->size();
    _frames.push_back({std::move(frame), media});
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
        const ssize_t n = send(fd, frame.data() + _offset, frame.size() - _offset, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? FlushResult::More : FlushResult::Failed;
        }
        _offset += static_cast<std::size_t>(n);
        if (_offset == frame.size()) {
            _bytes -= frame.size();
            _frames.pop_front();
            _offset = 0;
        }
    }
    return FlushResult::Done;
}

void SendQueue::DropMedia()
{
    std::lock_guard lock(_mutex);
    std::deque<Entry> kept;
    for (std::size_t i = 0; i < _frames.size(); ++i) {
        Entry& entry = _frames[i];
        if (entry.media && !(i == 0 && _offset > 0))
            _bytes -= entry.frame->size();
        else
            kept.push_back(std::move(entry));
    }
    _frames.swap(kept);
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

#include "tessaro/protocol/SendQueue.h"

#include <cerrno>
#include <sys/socket.h>

namespace tessaro::protocol {

bool SendQueue::Push(SharedFrame frame, bool media)
{
    if (!frame || frame->empty())
        return true;
    std::lock_guard lock(_mutex);
    if (_bytes + frame->size() > (media ? _limit : 2 * _limit)) {
        _overflowed = true;
        return false;
    }
    _bytes += frame->size();
    _frames.push_back(std::move(frame));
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
        const auto& frame = *_frames.front();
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

void SendQueue::DropPending()
{
    std::lock_guard lock(_mutex);
    const std::size_t keep = _offset > 0 ? 1 : 0;
    while (_frames.size() > keep) {
        _bytes -= _frames.back()->size();
        _frames.pop_back();
    }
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

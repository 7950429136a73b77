/*
 * Sorts frame types by direction and cuts a byte stream into frames. Feed appends what was read,
 * then Next is called until it returns false. A bad header sets `_error`, after which neither does
 * anything more.
 */
#include "tessaro/protocol/Frame.h"

#include <algorithm>

namespace tessaro::protocol {

// Works as a range test because the server's types run without a gap from 1 to 20; a new last one
// has to become the bound here.
bool IsServerFrame(std::uint8_t type)
{
    return type >= static_cast<std::uint8_t>(FrameType::ServerHello) &&
           type <= static_cast<std::uint8_t>(FrameType::Challenge);
}

bool IsClientFrame(std::uint8_t type)
{
    return type >= static_cast<std::uint8_t>(FrameType::Open) && type <= static_cast<std::uint8_t>(FrameType::Proof);
}

void FrameParser::Feed(const std::uint8_t* data, std::size_t size)
{
    if (Failed() || size == 0)
        return;
    // Moves the rest to the front only once at least half the buffer is used up, so small frames
    // don't each cost a move.
    if (_start > 0 && _start >= _buffer.size() / 2) {
        _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(_start));
        _start = 0;
    }
    _buffer.insert(_buffer.end(), data, data + size);
}

bool FrameParser::Next(Frame& frame)
{
    if (Failed())
        return false;
    const std::size_t available = _buffer.size() - _start;
    if (available < FrameHeaderSize)
        return false;
    const std::uint8_t* at = _buffer.data() + _start;
    const std::uint32_t length = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                                 static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    if (length == 0 || length > MaxFrameSize) {
        _error = "frame length " + std::to_string(length) + " out of range";
        return false;
    }
    // Tested before the payload is complete, so a wrong type fails at once instead of waiting for
    // up to 1 MiB.
    if (!_accepts(at[4])) {
        _error = "unexpected frame type " + std::to_string(at[4]);
        return false;
    }
    // The length counts the type byte but not itself: a payload of 3 bytes has length 4 and takes
    // 8 bytes of the stream.
    if (available < 4 + static_cast<std::size_t>(length))
        return false;
    frame.type = static_cast<FrameType>(at[4]);
    frame.payload = at + FrameHeaderSize;
    frame.size = length - 1;
    _start += 4 + static_cast<std::size_t>(length);
    return true;
}

} // namespace tessaro::protocol

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Frames of the engine's network protocol: a 32-bit little-endian length of what follows, one byte
// of frame type, then the payload. A frame is never longer than MaxFrameSize, so a peer's length
// is checked before a byte of it is kept.
namespace tessaro::protocol {

inline constexpr std::uint32_t ProtocolMagic = 0x4f525354; // "TSRO"
inline constexpr std::uint16_t ProtocolVersion = 2;
inline constexpr std::size_t FrameHeaderSize = 5;
inline constexpr std::uint32_t MaxFrameSize = 1u << 20; // type byte and payload

enum class FrameType : std::uint8_t {
    // Server to client.
    ServerHello = 1,
    Refused = 2,
    Opened = 3,
    State = 4,
    Control = 5,
    Iq = 6,
    ChannelIq = 7,
    Row = 8,
    Audio = 9,
    Power = 10,
    Flag = 11,
    RdsUpdate = 12,
    RdsPoints = 13,
    SamOffset = 14,
    PlaybackStats = 15,
    RemoteInfo = 16,
    QueryReply = 17,
    Pong = 18,
    Disconnect = 19,
    Challenge = 20,
    // Client to server.
    Open = 32,
    Stream = 33,
    SetState = 34,
    Display = 35,
    ReceiverAdd = 36,
    ReceiverRemove = 37,
    ReceiverUpdate = 38,
    Seek = 39,
    Query = 40,
    Ping = 41,
    Proof = 42,
};

bool IsServerFrame(std::uint8_t type);
bool IsClientFrame(std::uint8_t type);

// A frame taken from the stream; `payload` points into the parser and stays valid until the
// parser is fed or asked again.
struct Frame
{
    FrameType type = FrameType::Ping;
    const std::uint8_t* payload = nullptr;
    std::size_t size = 0;
};

// Cuts a byte stream into frames of the types one side accepts. Anything that cannot start a valid
// frame (a length of 0 or above MaxFrameSize, an unknown type) fails the parser for good; it keeps
// at most one frame and one read's worth of bytes.
class FrameParser
{
public:
    using TypeFilter = bool (*)(std::uint8_t);
    explicit FrameParser(TypeFilter accepts) : _accepts(accepts) {}

    void Feed(const std::uint8_t* data, std::size_t size);
    // The next whole frame; false when none is complete yet or the parser failed.
    bool Next(Frame& frame);

    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    std::size_t Buffered() const { return _buffer.size() - _start; }

private:
    TypeFilter _accepts;
    std::vector<std::uint8_t> _buffer;
    std::size_t _start = 0;
    std::string _error;
};

// A whole frame of `type` around a payload built by `body(out)`.
template <typename Body> std::vector<std::uint8_t> BuildFrame(FrameType type, Body&& body)
{
    std::vector<std::uint8_t> out(FrameHeaderSize);
    out[4] = static_cast<std::uint8_t>(type);
    body(out);
    const auto length = static_cast<std::uint32_t>(out.size() - 4);
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    return out;
}

} // namespace tessaro::protocol

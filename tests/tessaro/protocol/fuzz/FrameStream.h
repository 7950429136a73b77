#pragma once

#include "fuzz/FuzzSupport.h"
#include "tessaro/protocol/Frame.h"
#include "tessaro/protocol/Messages.h"

#include <algorithm>
#include <utility>
#include <vector>

// A byte stream from a peer as one side of the connection takes it: cut into frames by the parser
// however the bytes arrive, each frame decoded as its type's message. A message that decodes is
// written again to the very payload it came from, so that no value is read other than it travels.
namespace FrameStream {

using namespace tessaro::protocol;

struct Outcome
{
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> frames;
    bool failed = false;
};

// Feeds `data` in pieces of the sizes `pieces` gives in turn (0: all at once) and takes every frame.
inline Outcome Cut(FrameParser::TypeFilter accepts, const std::uint8_t* data, std::size_t size,
                   const std::vector<std::size_t>& pieces)
{
    FrameParser parser(accepts);
    Outcome outcome;
    std::size_t at = 0, turn = 0;
    while (at < size) {
        const std::size_t piece = pieces.empty() ? size : std::min(size - at, pieces[turn++ % pieces.size()]);
        parser.Feed(data + at, piece);
        at += piece;
        Frame frame;
        while (parser.Next(frame))
            outcome.frames.emplace_back(static_cast<std::uint8_t>(frame.type),
                                        std::vector<std::uint8_t>(frame.payload, frame.payload + frame.size));
        // What waits for the rest of a frame is one frame and one piece at most.
        FUZZ_CHECK(parser.Buffered() <= 4 + MaxFrameSize + piece, "the parser keeps more than a frame");
        if (parser.Failed()) {
            FUZZ_CHECK(!parser.Error().empty(), "a failure without a reason");
            outcome.failed = true;
            break;
        }
    }
    return outcome;
}

template <typename Message> bool DecodeAndWriteBack(std::uint8_t type, const std::vector<std::uint8_t>& payload)
{
    if (type != static_cast<std::uint8_t>(Message::Type))
        return false;
    Message message;
    const Frame frame{Message::Type, payload.data(), payload.size()};
    if (!Decode(frame, message))
        return true;
    const std::vector<std::uint8_t> again = Encode(message);
    FUZZ_CHECK(again.size() == payload.size() + FrameHeaderSize &&
                   std::equal(payload.begin(), payload.end(), again.begin() + FrameHeaderSize),
               "a message of type " + std::to_string(type) + " is read otherwise than it is written");
    return true;
}

// Every message a side takes, by its frame type.
template <typename... Messages> void DecodeEach(const Outcome& outcome)
{
    for (const auto& [type, payload] : outcome.frames) {
        const bool known = (DecodeAndWriteBack<Messages>(type, payload) || ...);
        FUZZ_CHECK(known, "a frame of type " + std::to_string(type) + " that no message reads");
    }
}

// The frames must not depend on how the bytes arrive.
inline Outcome CutEveryWay(FrameParser::TypeFilter accepts, const std::uint8_t* data, std::size_t size)
{
    const Outcome whole = Cut(accepts, data, size, {});
    for (const std::vector<std::size_t>& pieces : {std::vector<std::size_t>{1}, std::vector<std::size_t>{7, 2, 4096}}) {
        const Outcome cut = Cut(accepts, data, size, pieces);
        FUZZ_CHECK(cut.frames == whole.frames && cut.failed == whole.failed, "frames change with how bytes arrive");
    }
    return whole;
}

} // namespace FrameStream

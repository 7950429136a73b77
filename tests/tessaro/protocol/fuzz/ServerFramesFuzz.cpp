// What a server sends, as a client takes it: frames of the server's types and their messages, and
// the client's checks of every value against the limits of a local source: the opening on its own,
// what follows it against what the opening said.

#include "FrameStream.h"
#include "tessaro/remote/ServerMessageChecks.h"

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessaro::protocol;
    const FrameStream::Outcome outcome = FrameStream::CutEveryWay(&IsServerFrame, data, size);
    FrameStream::DecodeEach<ServerHello, Refused, Challenge, Opened, State, Control, Iq, ChannelIq, Row, Audio, Power,
                            Flag, RdsUpdate, RdsPoints, SamOffset, PlaybackStats, RemoteInfo, QueryReply, Pong,
                            Disconnect>(outcome);
    std::optional<tessaro::ServerMessageChecks> checks;
    for (const auto& [type, payload] : outcome.frames) {
        const Frame frame{static_cast<FrameType>(type), payload.data(), payload.size()};
        std::string why;
        if (!checks) {
            Opened opened;
            if (!Decode(frame, opened))
                continue;
            if (tessaro::ServerMessageChecks::CheckOpened(opened, why))
                checks.emplace(opened);
            else
                FUZZ_CHECK(!why.empty(), "an opening refused without a reason");
            continue;
        }
        if (!checks->DecodeAndCheck(frame, why))
            FUZZ_CHECK(!why.empty(), "a message refused without a reason");
    }
    return 0;
}

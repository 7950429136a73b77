// What a server sends, as a client takes it: frames of the server's types and their messages.

#include "FrameStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessaro::protocol;
    const FrameStream::Outcome outcome = FrameStream::CutEveryWay(&IsServerFrame, data, size);
    FrameStream::DecodeEach<ServerHello, Refused, Opened, State, Control, Iq, ChannelIq, Row, Audio, Power, Flag,
                            RdsUpdate, RdsPoints, SamOffset, PlaybackStats, RemoteInfo, QueryReply, Pong, Disconnect>(
        outcome);
    return 0;
}

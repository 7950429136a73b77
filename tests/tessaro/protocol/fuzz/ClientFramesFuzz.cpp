// What a client sends, as a server takes it: frames of the client's types and their messages.

#include "FrameStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessaro::protocol;
    const FrameStream::Outcome outcome = FrameStream::CutEveryWay(&IsClientFrame, data, size);
    FrameStream::DecodeEach<Open, Stream, SetState, Display, ReceiverAdd, ReceiverRemove, ReceiverUpdate, Seek, Query,
                            Ping>(outcome);
    return 0;
}

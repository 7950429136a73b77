// What a client sends, as a server takes it: frames of the client's types and their messages, and
// the server's check of the receiver settings they carry against what any program could set.

#include "FrameStream.h"
#include "tessaro/server/ClientMessageChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessaro::protocol;
    const FrameStream::Outcome outcome = FrameStream::CutEveryWay(&IsClientFrame, data, size);
    FrameStream::DecodeEach<Open, Proof, Stream, SetState, Display, ReceiverAdd, ReceiverRemove, ReceiverUpdate, Seek,
                            Query, Ping>(outcome);
    // The device runs as the last settings the client asked for, as a server's does once it took them.
    tessaro::DeviceState device;
    for (const auto& [type, payload] : outcome.frames) {
        const Frame frame{static_cast<FrameType>(type), payload.data(), payload.size()};
        SetState state;
        if (Decode(frame, state))
            device = state.state;
        ReceiverUpdate update;
        if (!Decode(frame, update))
            continue;
        std::string why;
        if (!tessaro::ClientMessageChecks::CheckReceiverSettings(update.settings, device, why)) {
            FUZZ_CHECK(!why.empty(), "settings refused without a reason");
            continue;
        }
        // Settings made fit pass again as they are.
        const std::vector<std::uint8_t> fitted = Encode(update);
        FUZZ_CHECK(tessaro::ClientMessageChecks::CheckReceiverSettings(update.settings, device, why),
                   "settings made fit are refused: " + why);
        FUZZ_CHECK(Encode(update) == fitted, "settings made fit change when checked again");
    }
    return 0;
}

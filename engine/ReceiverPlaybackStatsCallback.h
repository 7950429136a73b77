#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>

// Passes each playback report to its listener on the engine's thread, both times zero-extended to 64 bits.
class ReceiverPlaybackStatsCallback : public ITessaroReceiverPlaybackStatsCallback
{
public:
    explicit ReceiverPlaybackStatsCallback(IPlaybackStatsListener* listener);
    ~ReceiverPlaybackStatsCallback() override;

    void Execute(std::uint64_t id, std::uint32_t totalTimeSeconds, std::uint32_t currentTimeSeconds,
                 bool stopPlayback) override;

private:
    IPlaybackStatsListener* _listener;
};

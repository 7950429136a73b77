/*
 * Widens both playback times and forwards them to the listener with the stop flag.
 */
#include "engine/ReceiverPlaybackStatsCallback.h"

ReceiverPlaybackStatsCallback::ReceiverPlaybackStatsCallback(IPlaybackStatsListener* listener)
    : ITessaroReceiverPlaybackStatsCallback(this), _listener(listener)
{}

ReceiverPlaybackStatsCallback::~ReceiverPlaybackStatsCallback()
{
    Release();
}

void ReceiverPlaybackStatsCallback::Execute(std::uint64_t id, std::uint32_t totalTimeSeconds,
                                            std::uint32_t currentTimeSeconds, bool stopPlayback)
{
    // The braces reject narrowing: if a time parameter became signed, this would stop compiling
    // instead of wrapping negative values.
    if (_listener)
        _listener->OnPlaybackStatsReady(id, std::uint64_t{totalTimeSeconds}, std::uint64_t{currentTimeSeconds},
                                        stopPlayback);
}

#pragma once

#include "engine/EngineProxy.h"
#include "engine/TessaroLists.h"

#include <cstdint>

// The engine's audio mixer, borrowed from the root.
class TessaroAudioManager : public EngineProxy
{
public:
    TessaroAudioManager(void* cPtr, bool cMemoryOwn) : EngineProxy(cPtr, cMemoryOwn, nullptr) {}

    // The names of the audio output devices: a copy the caller owns.
    TessaroStringList GetDeviceList();
    std::uint32_t GetBufferMs();
    void SetMasterMute(bool mute);
    bool GetMasterMute();
    void SetMasterOutputGain(std::uint32_t percent);
};

/*
 * Forwards the audio and server managers' methods to the engine's tessaro_ functions, passing the
 * wrapped cPtr and turning flags between bool and integer.
 */
#include "engine/TessaroAudioManager.h"
#include "engine/TessaroServerManager.h"
#include "engine/tessarobackendImports.h"
#include "tessaro/api/TessaroApi.h"

TessaroStringList TessaroAudioManager::GetDeviceList()
{
    // The true makes this wrapper the owner of the list the engine returns.
    return TessaroStringList(TESSARO_CALL(tessaro_TessaroAudioManager_GetDeviceList, cPtr), true);
}

std::uint32_t TessaroAudioManager::GetBufferMs()
{
    return TESSARO_CALL(tessaro_TessaroAudioManager_GetBufferMs, cPtr);
}

void TessaroAudioManager::SetMasterMute(bool mute)
{
    TESSARO_CALL(tessaro_TessaroAudioManager_SetMasterMute, cPtr, mute ? 1 : 0);
}

bool TessaroAudioManager::GetMasterMute()
{
    return TESSARO_CALL(tessaro_TessaroAudioManager_GetMasterMute, cPtr) != 0;
}

void TessaroAudioManager::SetMasterOutputGain(std::uint32_t percent)
{
    TESSARO_CALL(tessaro_TessaroAudioManager_SetMasterOutputGain, cPtr, percent);
}

void TessaroServerManager::Execute(const TessaroStringList& args)
{
    TESSARO_CALL(tessaro_TessaroServerManager_Execute, cPtr, EngineProxy::getCPtr(&args));
    // An error left pending by the call above is raised here as an exception.
    tessarobackendImports::RaiseIfPending();
}

/*
 * Wraps the engine's root object, turning C++ calls into C calls on the handle cPtr kept by
 * EngineProxy. Strings go in through Utf8Argument and come back through TakeString, and flags
 * cross as int32_t 0 or 1. Guarded calls also run RaiseIfPending straight after the engine call,
 * before their result is used. Objects handed out are proxies whose second argument says whether
 * they own what they point to.
 */
#include "engine/Tessaro.h"

#include "engine/tessarobackendImports.h"
#include "tessaro/api/TessaroApi.h"

namespace {

// Deleter given to EngineProxy by both constructors, as a plain function because it is passed by
// pointer.
void ReleaseRoot(void* cPtr)
{
    TESSARO_CALL(tessaro_delete_Tessaro, cPtr);
}

// Finishes a guarded call that returns a flag. The engine call is the argument, so it has already
// run when the pending error is looked for, and an error raised here takes the place of the
// result.
bool Checked(int32_t result)
{
    tessarobackendImports::RaiseIfPending();
    return result != 0;
}

} // namespace

// `true` makes this proxy the owner of the new root.
Tessaro::Tessaro() : EngineProxy(TESSARO_CALL(tessaro_new_Tessaro), true, &ReleaseRoot) {}

// Wraps an existing root; `cMemoryOwn` decides whether this proxy is its owner.
Tessaro::Tessaro(void* cPtr, bool cMemoryOwn) : EngineProxy(cPtr, cMemoryOwn, &ReleaseRoot) {}

bool Tessaro::Start()
{
    return TESSARO_CALL(tessaro_Tessaro_Start, cPtr) != 0;
}

void Tessaro::Stop()
{
    TESSARO_CALL(tessaro_Tessaro_Stop, cPtr);
}

ITessaroDevice::OpenResult Tessaro::OpenDevice(const QString& type, TessaroDeviceType deviceType, const QString& id,
                                               std::uint32_t breadcrum, std::uint64_t& outId)
{
    // Named locals keep both UTF-8 buffers alive until the engine call has returned.
    Utf8Argument typeText(type);
    Utf8Argument idText(id);
    const int32_t result = TESSARO_CALL(tessaro_Tessaro_OpenDevice, cPtr, typeText.get(),
                                        static_cast<int32_t>(deviceType), idText.get(), breadcrum, &outId);
    // Checked before the cast, so an error raised by the call is not mistaken for an ordinary
    // OpenResult.
    tessarobackendImports::RaiseIfPending();
    return static_cast<ITessaroDevice::OpenResult>(result);
}

bool Tessaro::CloseDevice(std::uint64_t device)
{
    return TESSARO_CALL(tessaro_Tessaro_CloseDevice, cPtr, device) != 0;
}

ITessaroDevice Tessaro::GetDevice(std::uint64_t deviceId)
{
    // `false` leaves the device with the engine; destroying the proxy does not delete it.
    return ITessaroDevice(TESSARO_CALL(tessaro_Tessaro_GetDevice, cPtr, deviceId), false);
}

double Tessaro::GetDeviceSampleRate(std::uint64_t device)
{
    return TESSARO_CALL(tessaro_Tessaro_GetDeviceSampleRate, cPtr, device);
}

bool Tessaro::RefreshDeviceList(bool useAutoDiscovery)
{
    return TESSARO_CALL(tessaro_Tessaro_RefreshDeviceList, cPtr, useAutoDiscovery ? 1 : 0) != 0;
}

TessaroDeviceList Tessaro::GetDeviceList()
{
    // Not owned, unlike the list from GetConfigServerList.
    return TessaroDeviceList(TESSARO_CALL(tessaro_Tessaro_GetDeviceList, cPtr), false);
}

void Tessaro::SetAudioMasterMute(bool mute)
{
    TESSARO_CALL(tessaro_Tessaro_SetAudioMasterMute, cPtr, mute ? 1 : 0);
}

bool Tessaro::GetAudioMasterMute()
{
    return TESSARO_CALL(tessaro_Tessaro_GetAudioMasterMute, cPtr) != 0;
}

void Tessaro::SetAudioMasterGain(std::uint32_t percent)
{
    TESSARO_CALL(tessaro_Tessaro_SetAudioMasterGain, cPtr, percent);
}

TessaroAudioManager Tessaro::GetAudioManager()
{
    // Borrowed from this root, so the proxy must not be used after the root is deleted.
    return TessaroAudioManager(TESSARO_CALL(tessaro_Tessaro_GetAudioManager, cPtr), false);
}

TessaroServerManager Tessaro::GetServerManager()
{
    return TessaroServerManager(TESSARO_CALL(tessaro_Tessaro_GetServerManager, cPtr), false);
}

TessaroServerList Tessaro::GetConfigServerList()
{
    // `true` because the caller gets its own copy, which the returned proxy has to delete.
    return TessaroServerList(TESSARO_CALL(tessaro_Tessaro_GetConfigServerList, cPtr), true);
}

bool Tessaro::SetConfigServerList(const TessaroServerList& serverList)
{
    // Passes the handle inside the proxy; the list stays owned by the caller's object.
    return Checked(TESSARO_CALL(tessaro_Tessaro_SetConfigServerList, cPtr, EngineProxy::getCPtr(&serverList)));
}

QString Tessaro::StoreConfigServerListAsRead()
{
    return tessarobackendImports::TakeString(TESSARO_CALL(tessaro_Tessaro_StoreConfigServerListAsRead, cPtr));
}

// Defines a getter and a guarded setter for one JSON document. DOCUMENT(GlobalSettingsConfig), for
// example, gives GetGlobalSettingsConfig and SetGlobalSettingsConfig, each calling the engine
// function whose name ends the same way. The setter's `text` has to outlive the call, hence the
// named local.
#define DOCUMENT(Name)                                                                                                 \
    QString Tessaro::Get##Name()                                                                                       \
    {                                                                                                                  \
        return tessarobackendImports::TakeString(TESSARO_CALL(tessaro_Tessaro_Get##Name, cPtr));                       \
    }                                                                                                                  \
    bool Tessaro::Set##Name(const QString& json)                                                                       \
    {                                                                                                                  \
        Utf8Argument text(json);                                                                                       \
        return Checked(TESSARO_CALL(tessaro_Tessaro_Set##Name, cPtr, text.get()));                                     \
    }
// Only documents with a plain getter and a setter taking one string fit the macro; the dock window
// and device state pairs below take further arguments and are written out.
DOCUMENT(ApplicationStateConfig)
DOCUMENT(ApplicationWindowConfig)
DOCUMENT(GlobalSettingsConfig)
DOCUMENT(ModuleSettingsConfig)
#undef DOCUMENT

QString Tessaro::GetDockWindowConfig()
{
    return tessarobackendImports::TakeString(TESSARO_CALL(tessaro_Tessaro_GetDockWindowConfig, cPtr));
}

bool Tessaro::SetDockWindowConfig(const QString& json, const QString& version)
{
    Utf8Argument jsonText(json);
    Utf8Argument versionText(version);
    // Document first, then version: both are plain text pointers, so a swap would compile.
    return Checked(TESSARO_CALL(tessaro_Tessaro_SetDockWindowConfig, cPtr, jsonText.get(), versionText.get()));
}

QString Tessaro::GetDeviceStateConfig(const QString& identifier)
{
    Utf8Argument text(identifier);
    QString document =
        tessarobackendImports::TakeString(TESSARO_CALL(tessaro_Tessaro_GetDeviceStateConfig, cPtr, text.get()));
    // This getter takes an argument and is guarded, unlike the other string getters here. The
    // returned text is taken over first, then the pending error is raised if there is one.
    tessarobackendImports::RaiseIfPending();
    return document;
}

bool Tessaro::SetDeviceStateConfig(const QString& identifier, const QString& json)
{
    Utf8Argument identifierText(identifier);
    Utf8Argument jsonText(json);
    // Identifier first, then the document; the compiler cannot tell the two apart.
    return Checked(TESSARO_CALL(tessaro_Tessaro_SetDeviceStateConfig, cPtr, identifierText.get(), jsonText.get()));
}

QString Tessaro::GetSettingsPath()
{
    return tessarobackendImports::TakeString(TESSARO_CALL(tessaro_Tessaro_GetSettingsPath, cPtr));
}

QString Tessaro::GetBuildHash()
{
    return tessarobackendImports::TakeString(TESSARO_CALL(tessaro_Tessaro_GetBuildHash, cPtr));
}

QString Tessaro::GetBuildType()
{
    return tessarobackendImports::TakeString(TESSARO_CALL(tessaro_Tessaro_GetBuildType, cPtr));
}

#pragma once

#include "engine/EngineProxy.h"
#include "engine/ITessaroDevice.h"
#include "engine/TessaroAudioManager.h"
#include "engine/TessaroEngineTypes.h"
#include "engine/TessaroLists.h"
#include "engine/TessaroServerManager.h"

#include <QString>
#include <cstdint>

// The engine's root object: one per process, owned by the program and kept until it ends.
class Tessaro : public EngineProxy
{
public:
    Tessaro(); // creates the engine root (loading the library on the first use)
    Tessaro(void* cPtr, bool cMemoryOwn);

    bool Start();
    void Stop();

    // Guarded. The engine writes the new device's id into `outId` on NoFailure and leaves it at 0
    // otherwise.
    ITessaroDevice::OpenResult OpenDevice(const QString& type, TessaroDeviceType deviceType, const QString& id,
                                          std::uint32_t breadcrum, std::uint64_t& outId);
    bool CloseDevice(std::uint64_t device);
    // Borrowed; a device proxy without address when the id names nothing open.
    ITessaroDevice GetDevice(std::uint64_t deviceId);
    double GetDeviceSampleRate(std::uint64_t device);

    bool RefreshDeviceList(bool useAutoDiscovery);
    // The engine's own list, borrowed: read it at once, on this thread.
    TessaroDeviceList GetDeviceList();

    void SetAudioMasterMute(bool mute);
    bool GetAudioMasterMute();
    void SetAudioMasterGain(std::uint32_t percent);
    TessaroAudioManager GetAudioManager();
    TessaroServerManager GetServerManager();

    // A copy owned by the caller.
    TessaroServerList GetConfigServerList();
    bool SetConfigServerList(const TessaroServerList& serverList); // guarded
    // Once, at the start: what the user is told of the list (read with repairs and stored as read, or
    // unreadable); empty when nothing is to be told.
    QString StoreConfigServerListAsRead();

    QString GetApplicationStateConfig();
    bool SetApplicationStateConfig(const QString& json); // guarded
    QString GetApplicationWindowConfig();
    bool SetApplicationWindowConfig(const QString& json); // guarded
    QString GetDockWindowConfig();
    bool SetDockWindowConfig(const QString& json, const QString& version); // guarded
    QString GetGlobalSettingsConfig();
    bool SetGlobalSettingsConfig(const QString& json); // guarded
    QString GetModuleSettingsConfig();
    bool SetModuleSettingsConfig(const QString& json);                         // guarded
    QString GetDeviceStateConfig(const QString& identifier);                   // guarded
    bool SetDeviceStateConfig(const QString& identifier, const QString& json); // guarded

    QString GetSettingsPath();
    QString GetBuildHash();
    QString GetBuildType();
};

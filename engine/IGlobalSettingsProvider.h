#pragma once

#include "engine/AudioAgcProfileModel.h"
#include "engine/IARU.h"
#include "engine/ObservableObject.h"

#include <QString>

// The global settings as properties. The three AGC profiles notify on every write, even of the
// same profile; every other property only when it changes.
class IGlobalSettingsProvider : public ObservableObject
{
    Q_OBJECT

public:
    using ObservableObject::ObservableObject;
    ~IGlobalSettingsProvider() override = default;

    // What reading the stored settings found, for the user once; empty when they read as stored.
    virtual QString LoadNotice() const { return QString(); }

    // Raises OnRequestRequestDockLayout.
    virtual void ResetLayout() = 0;
    virtual void SaveGlobalSettings() = 0;
    virtual QString GetSettingsPath() = 0;

    virtual AudioAgcProfileModel AudioAgcFastProfile() const = 0;
    virtual void SetAudioAgcFastProfile(const AudioAgcProfileModel& value) = 0;
    virtual AudioAgcProfileModel AudioAgcMediumProfile() const = 0;
    virtual void SetAudioAgcMediumProfile(const AudioAgcProfileModel& value) = 0;
    virtual AudioAgcProfileModel AudioAgcSlowProfile() const = 0;
    virtual void SetAudioAgcSlowProfile(const AudioAgcProfileModel& value) = 0;
    virtual bool DeviceDiscoveryEnabled() const = 0;
    virtual void SetDeviceDiscoveryEnabled(bool value) = 0;
    virtual bool RdsStandardIsRbds() const = 0;
    virtual void SetRdsStandardIsRbds(bool value) = 0;
    virtual QString RecordingFolder() const = 0;
    virtual void SetRecordingFolder(const QString& value) = 0;
    virtual IARU::Region IARURegion() const = 0;
    virtual void SetIARURegion(IARU::Region value) = 0;
    virtual bool ShowSidebarDeviceControls() const = 0;
    virtual void SetShowSidebarDeviceControls(bool value) = 0;

signals:
    void OnRequestRequestDockLayout();
};

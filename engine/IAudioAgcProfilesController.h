#pragma once

#include "engine/AudioAgcProfileModel.h"
#include "engine/IRadioDeviceController.h"

#include <QObject>

// The three audio AGC profiles, kept in the global settings.
class IAudioAgcProfilesController : public QObject
{
    Q_OBJECT

public:
    using AudioAgcProfileType = IRadioDeviceController::AudioAgcProfileType;

    using QObject::QObject;
    ~IAudioAgcProfilesController() override = default;

    // Medium and Fast select those profiles, every other value the Slow one.
    virtual AudioAgcProfileModel Profile(AudioAgcProfileType type) const = 0;
    // Stores into the global settings, which notify, then raises OnProfileChanged.
    virtual void SetProfile(AudioAgcProfileType type, const AudioAgcProfileModel& profile) = 0;

signals:
    void OnProfileChanged(IRadioDeviceController::AudioAgcProfileType profile);
};

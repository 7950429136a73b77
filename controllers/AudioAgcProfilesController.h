#pragma once

#include "engine/IAudioAgcProfilesController.h"

class IGlobalSettingsProvider;

// The three audio AGC profiles by type. They live in the global settings; a change is stored there
// (which announces it under the profile's property name) and then raised as OnProfileChanged.
class AudioAgcProfilesController : public IAudioAgcProfilesController
{
    Q_OBJECT

public:
    // Without a provider, the global settings single instance, taken on first use.
    explicit AudioAgcProfilesController(IGlobalSettingsProvider* globalSettings = nullptr, QObject* parent = nullptr);

    AudioAgcProfileModel Profile(AudioAgcProfileType type) const override;
    void SetProfile(AudioAgcProfileType type, const AudioAgcProfileModel& profile) override;

private:
    IGlobalSettingsProvider* GlobalSettings() const;

    IGlobalSettingsProvider* _globalSettings;
};

/*
 * Maps each AGC type to its own entry in the settings provider, for reading and writing alike, and
 * keeps no copy of a profile here.
 */
#include "controllers/AudioAgcProfilesController.h"

#include "controllers/GlobalSettingsProviderSingleton.h"

AudioAgcProfilesController::AudioAgcProfilesController(IGlobalSettingsProvider* globalSettings, QObject* parent)
    : IAudioAgcProfilesController(parent), _globalSettings(globalSettings)
{}

IGlobalSettingsProvider* AudioAgcProfilesController::GlobalSettings() const
{
    // Resolved on each call, not in the constructor, so the single instance is not touched before
    // a profile is read or set.
    return _globalSettings ? _globalSettings : &GlobalSettingsProviderSingleton::Instance();
}

AudioAgcProfileModel AudioAgcProfilesController::Profile(AudioAgcProfileType type) const
{
    switch (type) {
    case AudioAgcProfileType::Medium:
        return GlobalSettings()->AudioAgcMediumProfile();
    case AudioAgcProfileType::Fast:
        return GlobalSettings()->AudioAgcFastProfile();
    default:
        return GlobalSettings()->AudioAgcSlowProfile();
    }
}

void AudioAgcProfilesController::SetProfile(AudioAgcProfileType type, const AudioAgcProfileModel& profile)
{
    switch (type) {
    case AudioAgcProfileType::Medium:
        GlobalSettings()->SetAudioAgcMediumProfile(profile);
        break;
    case AudioAgcProfileType::Fast:
        GlobalSettings()->SetAudioAgcFastProfile(profile);
        break;
    // Slow and any value not listed above end here, matching the default branch of Profile.
    default:
        GlobalSettings()->SetAudioAgcSlowProfile(profile);
        break;
    }
    // Comes after the store, and is raised even when the profile equals the old one.
    emit OnProfileChanged(type);
}

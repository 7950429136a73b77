/*
 * Checks that the AGC profile controller is a thin layer over the global settings: Profile reads
 * the setting that belongs to a type, and SetProfile writes it and then emits OnProfileChanged.
 * Types outside the three named ones fall back to the slow profile in both directions.
 */
#include "controllers/AudioAgcProfilesController.h"

#include "controllers/GlobalSettingsProvider.h"
#include "support/RecordingTessaroBackend.h"

#include <gtest/gtest.h>

using ProfileType = IRadioDeviceController::AudioAgcProfileType;

namespace {

class AgcProfiles : public ::testing::Test
{
protected:
    // The order of the members matters: each takes the address of the one before it, so they are
    // built downwards and destroyed upwards.
    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings{&backend};
    AudioAgcProfilesController profiles{&settings};
};

} // namespace

TEST_F(AgcProfiles, EachTypeReadsItsProfileAndAnyOtherValueTheSlowOne)
{
    EXPECT_EQ(profiles.Profile(ProfileType::Slow), settings.AudioAgcSlowProfile());
    EXPECT_EQ(profiles.Profile(ProfileType::Medium), settings.AudioAgcMediumProfile());
    EXPECT_EQ(profiles.Profile(ProfileType::Fast), settings.AudioAgcFastProfile());
    // Fast is 2, so 3 is the first value past the named types, and -1 lies before them.
    EXPECT_EQ(profiles.Profile(static_cast<ProfileType>(3)).Name, "Slow");
    EXPECT_EQ(profiles.Profile(static_cast<ProfileType>(-1)).Name, "Slow");
}

TEST_F(AgcProfiles, SettingStoresIntoTheGlobalSettingsThenNotifies)
{
    // Both signals append to one list, which makes their order relative to each other visible.
    QStringList order;
    QObject::connect(&settings, &ObservableObject::PropertyChanged,
                     [&order](const QString& name) { order.append(name); });
    QObject::connect(&profiles, &IAudioAgcProfilesController::OnProfileChanged, [&order](ProfileType type) {
        order.append(QStringLiteral("OnProfileChanged(%1)").arg(static_cast<int>(type)));
    });

    const AudioAgcProfileModel quick(QStringLiteral("Quick"), 2, 50, 100);
    profiles.SetProfile(ProfileType::Fast, quick);
    // Stores the value already there: both signals are still expected, so neither layer may drop
    // an unchanged profile.
    profiles.SetProfile(ProfileType::Medium, profiles.Profile(ProfileType::Medium));
    // The unknown type 7 is stored as the slow profile, yet the signal carries the 7 it was given,
    // not the number of Slow.
    profiles.SetProfile(static_cast<ProfileType>(7), AudioAgcProfileModel(QStringLiteral("Odd"), 1, 1, 1));

    EXPECT_EQ(order, QStringList({"AudioAgcFastProfile", "OnProfileChanged(2)", "AudioAgcMediumProfile",
                                  "OnProfileChanged(1)", "AudioAgcSlowProfile", "OnProfileChanged(7)"}));
    EXPECT_EQ(profiles.Profile(ProfileType::Fast), quick);
    EXPECT_EQ(settings.AudioAgcFastProfile(), quick);
    EXPECT_EQ(settings.AudioAgcSlowProfile().Name, "Odd");
}

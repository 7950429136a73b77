#include "controllers/GlobalSettingsProvider.h"

#include "models/UserDirectories.h"
#include "support/RecordingTessaroBackend.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using ProfileType = IRadioDeviceController::AudioAgcProfileType;

namespace {

QStringList Changes(const QSignalSpy& spy)
{
    QStringList names;
    for (const auto& arguments : spy)
        names.append(arguments.at(0).toString());
    return names;
}

void ExpectDefaults(const GlobalSettingsProvider& settings)
{
    EXPECT_EQ(settings.IARURegion(), IARU::Region::None);
    EXPECT_EQ(settings.RecordingFolder(), UserDirectories::DocumentsFolder());
    EXPECT_FALSE(settings.RdsStandardIsRbds());
    EXPECT_TRUE(settings.DeviceDiscoveryEnabled());
    EXPECT_FALSE(settings.ShowSidebarDeviceControls());
    EXPECT_EQ(settings.AudioAgcSlowProfile(), AudioAgcProfileModel(QStringLiteral("Slow"), 10.1f, 0.0f, 4000.0f));
    EXPECT_EQ(settings.AudioAgcMediumProfile(), AudioAgcProfileModel(QStringLiteral("Medium"), 10.1f, 0.0f, 2200.0f));
    EXPECT_EQ(settings.AudioAgcFastProfile(), AudioAgcProfileModel(QStringLiteral("Fast"), 10.1f, 496.0f, 603.0f));
}

} // namespace

TEST(GlobalSettingsProvider, ANullDocumentGivesTheDefaults)
{
    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings(&backend);
    ExpectDefaults(settings);
    EXPECT_TRUE(settings.LoadError().isEmpty());
    EXPECT_EQ(backend.CallCount(QStringLiteral("GetGlobalSettingsConfig")), 1);

    settings.SaveGlobalSettings();
    const auto saved = GlobalSettingsModel::FromJson(backend.GlobalSettingsConfig);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, GlobalSettingsModel());
}

TEST(GlobalSettingsProvider, AStoredDocumentIsReadAndWrittenBack)
{
    RecordingTessaroBackend backend;
    backend.GlobalSettingsConfig = QStringLiteral(R"({
        "IARURegion": 2,
        "RecordingFolder": "/srv/recordings",
        "RdsStandardIsRbds": true,
        "DeviceDiscoveryEnabled": false,
        "ShowSidebarDeviceControls": true,
        "AudioAgcFastProfile": {"Name": "Quick", "Attack": 5, "Hold": 100, "Release": 300},
        "Unknown": [1, 2]
    })");
    GlobalSettingsProvider settings(&backend);

    EXPECT_EQ(settings.IARURegion(), IARU::Region::Americas);
    EXPECT_EQ(settings.RecordingFolder(), "/srv/recordings");
    EXPECT_TRUE(settings.RdsStandardIsRbds());
    EXPECT_FALSE(settings.DeviceDiscoveryEnabled());
    EXPECT_TRUE(settings.ShowSidebarDeviceControls());
    EXPECT_EQ(settings.AudioAgcFastProfile(), AudioAgcProfileModel(QStringLiteral("Quick"), 5, 100, 300));
    EXPECT_EQ(settings.AudioAgcSlowProfile().Name, "Slow");

    settings.SetIARURegion(IARU::Region::Africa);
    settings.SaveGlobalSettings();
    const auto saved = GlobalSettingsModel::FromJson(backend.GlobalSettingsConfig);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->IARURegion, IARU::Region::Africa);
    EXPECT_EQ(saved->RecordingFolder, "/srv/recordings");
    EXPECT_EQ(saved->AudioAgcFastProfile, AudioAgcProfileModel(QStringLiteral("Quick"), 5, 100, 300));
}

TEST(GlobalSettingsProvider, AnUnreadableDocumentKeepsTheDefaultsAndIsNotWrittenOver)
{
    for (const char* text : {R"({"IARURegion": 1, "RecordingFolder": )", R"({"IARURegion": "two"})", "[]", ""}) {
        RecordingTessaroBackend backend;
        backend.GlobalSettingsConfig = QString::fromLatin1(text);
        GlobalSettingsProvider settings(&backend);
        ExpectDefaults(settings);
        EXPECT_FALSE(settings.LoadError().isEmpty()) << text;

        settings.SaveGlobalSettings();
        EXPECT_EQ(backend.CallCount(QStringLiteral("SetGlobalSettingsConfig")), 0) << text;
        EXPECT_EQ(backend.GlobalSettingsConfig, QString::fromLatin1(text));

        // A change of the user's is stored, also over the unreadable text.
        settings.SetShowSidebarDeviceControls(true);
        settings.SaveGlobalSettings();
        const auto saved = GlobalSettingsModel::FromJson(backend.GlobalSettingsConfig);
        ASSERT_TRUE(saved) << text;
        EXPECT_TRUE(saved->ShowSidebarDeviceControls);
    }
}

TEST(GlobalSettingsProvider, PlainSettingsNotifyOnChangeAndProfilesOnEveryWrite)
{
    RecordingTessaroBackend backend;
    GlobalSettingsProvider settings(&backend);
    QSignalSpy changes(&settings, &ObservableObject::PropertyChanged);

    settings.SetRecordingFolder(settings.RecordingFolder());
    settings.SetIARURegion(IARU::Region::None);
    settings.SetDeviceDiscoveryEnabled(true);
    EXPECT_EQ(changes.count(), 0);

    settings.SetRecordingFolder(QStringLiteral("/tmp/rec"));
    settings.SetRecordingFolder(QStringLiteral("/tmp/rec"));
    settings.SetIARURegion(IARU::Region::Australia);
    settings.SetRdsStandardIsRbds(true);
    settings.SetDeviceDiscoveryEnabled(false);
    settings.SetShowSidebarDeviceControls(true);
    settings.SetAudioAgcFastProfile(settings.AudioAgcFastProfile());
    settings.SetAudioAgcFastProfile(settings.AudioAgcFastProfile());
    settings.SetAudioAgcSlowProfile(AudioAgcProfileModel(QStringLiteral("Slow"), 1, 2, 3));
    settings.SetAudioAgcMediumProfile(settings.AudioAgcMediumProfile());

    EXPECT_EQ(Changes(changes),
              QStringList({"RecordingFolder", "IARURegion", "RdsStandardIsRbds", "DeviceDiscoveryEnabled",
                           "ShowSidebarDeviceControls", "AudioAgcFastProfile", "AudioAgcFastProfile",
                           "AudioAgcSlowProfile", "AudioAgcMediumProfile"}));
    EXPECT_EQ(settings.AudioAgcSlowProfile(), AudioAgcProfileModel(QStringLiteral("Slow"), 1, 2, 3));
    // Nothing is saved on a change.
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetGlobalSettingsConfig")), 0);
}

TEST(GlobalSettingsProvider, ResetLayoutOnlyRaisesTheRequest)
{
    RecordingTessaroBackend backend;
    backend.SettingsPath = QStringLiteral("/home/user/.config/orvanta/");
    GlobalSettingsProvider settings(&backend);
    QSignalSpy requests(&settings, &IGlobalSettingsProvider::OnRequestRequestDockLayout);
    QSignalSpy changes(&settings, &ObservableObject::PropertyChanged);

    settings.ResetLayout();

    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    ExpectDefaults(settings);
    EXPECT_EQ(settings.GetSettingsPath(), "/home/user/.config/orvanta/");
}

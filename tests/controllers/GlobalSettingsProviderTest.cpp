/*
 * Exercises a provider that loads the global settings from the backend as JSON, serves them from
 * memory, announces changes and writes them back when SaveGlobalSettings is called. The recording
 * backend holds the document as a string and counts the calls, so the tests can tell a save that
 * wrote from one that held back. A damaged value is replaced by its default on its own, while a
 * document that does not parse is rejected as a whole. In the tests with a settings file on disk,
 * the original is kept beside it before new settings take its place.
 */
#include "controllers/GlobalSettingsProvider.h"

#include "models/UserDirectories.h"
#include "support/RecordingTessaroBackend.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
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

// The state expected when no document could be used. The numbers in a profile are attack, hold and
// release, in that order. The recording folder is taken from UserDirectories because it depends on
// the machine.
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
    // Counted after the getters have run, so the 1 shows that the document is fetched once and
    // later reads come from memory.
    EXPECT_EQ(backend.CallCount(QStringLiteral("GetGlobalSettingsConfig")), 1);

    // No setter was called, yet the defaults are written out here, unlike after an unreadable
    // document. Parsing the stored text back keeps the check independent of its formatting.
    settings.SaveGlobalSettings();
    const auto saved = GlobalSettingsModel::FromJson(backend.GlobalSettingsConfig);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, GlobalSettingsModel());
}

TEST(GlobalSettingsProvider, AStoredDocumentIsReadAndWrittenBack)
{
    RecordingTessaroBackend backend;
    // Unknown is not a member the model reads, and it has to be passed over without spoiling the
    // rest. The slow profile is absent, so it keeps its default name Slow.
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

    // Changing one value shows both sides of the next save: the new region is written, while the
    // folder and the fast profile are carried through from the loaded document.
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
    // The first text breaks off after a complete region 1, and the second is valid JSON but not an
    // object. Both are rejected as a whole, so the region stays None and is not taken from the
    // part that did parse.
    for (const char* text : {R"({"IARURegion": 1, "RecordingFolder": )", "[]", ""}) {
        RecordingTessaroBackend backend;
        backend.GlobalSettingsConfig = QString::fromLatin1(text);
        GlobalSettingsProvider settings(&backend);
        ExpectDefaults(settings);
        EXPECT_FALSE(settings.LoadError().isEmpty()) << text;

        // A save with nothing changed must not write, or the defaults would replace text that the
        // user might still recover.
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

TEST(GlobalSettingsProvider, AValueThatDoesNotReadTakesItsDefaultAloneAndTheOriginalIsKeptAsideBeforeTheSave)
{
    const QByteArray stored =
        "{\n"
        "  \"IARURegion\": 2,\n"
        "  \"RecordingFolder\": \"/srv/recordings\",\n"
        "  \"AudioAgcSlowProfile\": {\"Name\": \"Slow\", \"Attack\": 5, \"Hold\": 1, \"Release\": 3000}\n"
        "}";
    // Each case swaps one piece of the stored text and lists the folder and slow profile expected
    // after loading, plus a part of the notice. 1e39 is a valid JSON number but exceeds the
    // largest float, about 3.4e38. The Latin-1 literal is split after its hex escape, which would
    // otherwise take in the c that follows. The doubled region ends as 2, since the later one
    // counts.
    const struct
    {
        const char* what;
        QByteArray from, to;
        QString folder;
        AudioAgcProfileModel slow;
        const char* told;
    } cases[] = {
        {"a number as text", "\"Attack\": 5", "\"Attack\": \"7\"", QStringLiteral("/srv/recordings"),
         AudioAgcProfileModel(QStringLiteral("Slow"), 10.1f, 1, 3000),
         "line 4: \"Attack\" of \"AudioAgcSlowProfile\" is \"7\": expected a number; its default is used."},
        {"a number out of range", "\"Attack\": 5", "\"Attack\": 1e39", QStringLiteral("/srv/recordings"),
         AudioAgcProfileModel(QStringLiteral("Slow"), 10.1f, 1, 3000),
         "line 4: \"Attack\" of \"AudioAgcSlowProfile\" is 1e39: the number 1e39 does not fit"},
        {"a Latin-1 byte", "/srv/recordings",
         "/srv/r\xE9"
         "cordings",
         QStringLiteral("/srv/r\uFFFDcordings"), AudioAgcProfileModel(QStringLiteral("Slow"), 5, 1, 3000),
         "line 3: 1 byte that is not UTF-8"},
        {"a member given twice", "\"IARURegion\": 2,", "\"IARURegion\": 1, \"IARURegion\": 2,",
         QStringLiteral("/srv/recordings"), AudioAgcProfileModel(QStringLiteral("Slow"), 5, 1, 3000),
         "line 2: \"IARURegion\" is given twice; the later one is used."},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        QByteArray hostile = stored;
        hostile.replace(c.from, c.to);
        {
            // The inner scope closes the file, so its bytes are flushed to disk before the
            // provider is created.
            QFile file(folder.filePath(QStringLiteral("GlobalSettings.json")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(hostile);
        }
        RecordingTessaroBackend backend;
        backend.SettingsPath = folder.path();
        // Decoding turns the invalid byte into U+FFFD, which is why that character appears in the
        // expected folder. The original byte remains only in the file.
        backend.GlobalSettingsConfig = QString::fromUtf8(hostile); // as the engine hands it over
        GlobalSettingsProvider settings(&backend);
        EXPECT_EQ(settings.IARURegion(), IARU::Region::Americas) << c.what;
        EXPECT_EQ(settings.RecordingFolder(), c.folder) << c.what;
        EXPECT_EQ(settings.AudioAgcSlowProfile(), c.slow) << c.what;
        EXPECT_EQ(settings.AudioAgcFastProfile().Name, "Fast") << c.what;
        // A repaired document counts as loaded: LoadError stays empty, and the replacement is told
        // in LoadNotice alone.
        EXPECT_TRUE(settings.LoadError().isEmpty()) << c.what;
        EXPECT_TRUE(settings.LoadNotice().startsWith("\"GlobalSettings.json\" was read with 1 repair:\n")) << c.what;
        EXPECT_TRUE(settings.LoadNotice().contains(QLatin1String(c.told))) << settings.LoadNotice().toStdString();

        settings.SaveGlobalSettings();
        const QStringList aside = QDir(folder.path()).entryList({"GlobalSettings.json.corrupt-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << c.what;
        QFile kept(folder.filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Compared with the raw bytes and not with the decoded string, so a copy rewritten from
        // the text in memory would fail in the Latin-1 case.
        EXPECT_EQ(kept.readAll(), hostile) << c.what;
        const auto saved = GlobalSettingsModel::FromJson(backend.GlobalSettingsConfig);
        ASSERT_TRUE(saved) << c.what;
        EXPECT_EQ(saved->RecordingFolder, c.folder) << c.what;
        EXPECT_EQ(saved->IARURegion, IARU::Region::Americas) << c.what;
    }
}

TEST(GlobalSettingsProvider, AnUnreadableDocumentIsToldAndKeptAsideBeforeAChangeIsSaved)
{
    QTemporaryDir folder;
    // The second comma is the character at column 18 that the notice names: the brace is 1, the
    // quoted name 2 to 13, the colon 14, the space 15, the digit 16 and the first comma 17.
    const QByteArray broken = "{\"IARURegion\": 1,, }";
    {
        QFile file(folder.filePath(QStringLiteral("GlobalSettings.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken);
    }
    RecordingTessaroBackend backend;
    backend.SettingsPath = folder.path();
    backend.GlobalSettingsConfig = QString::fromUtf8(broken);
    GlobalSettingsProvider settings(&backend);
    ExpectDefaults(settings);
    EXPECT_TRUE(settings.LoadNotice().startsWith(
        "\"GlobalSettings.json\" could not be read (line 1, column 18: unexpected ','; expected string literal). The "
        "global settings start from their defaults; the file is kept as \"GlobalSettings.json.corrupt-<time>\""))
        << settings.LoadNotice().toStdString();
    // Nothing has been changed yet, so the broken file is left alone, with neither a write nor a
    // copy. The copy is tied to the later save that does replace the settings.
    settings.SaveGlobalSettings();
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetGlobalSettingsConfig")), 0);
    EXPECT_TRUE(QDir(folder.path()).entryList({"GlobalSettings.json.corrupt-*"}, QDir::Files).isEmpty());

    settings.SetIARURegion(IARU::Region::Australia);
    settings.SaveGlobalSettings();
    const QStringList aside = QDir(folder.path()).entryList({"GlobalSettings.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder.filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), broken);
    EXPECT_EQ(backend.CallCount(QStringLiteral("SetGlobalSettingsConfig")), 1);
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
    // A profile setter raises the change without comparing, so writing the same profile back twice
    // gives two entries, whereas the repeated /tmp/rec gives one. The ten calls therefore lead to
    // nine names.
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

    // The provider only passes the request on as a signal; its own values stay at their defaults
    // and no property change is raised, so the layout work is left to whoever listens.
    settings.ResetLayout();

    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    ExpectDefaults(settings);
    EXPECT_EQ(settings.GetSettingsPath(), "/home/user/.config/orvanta/");
}

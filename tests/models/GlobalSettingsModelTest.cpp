/*
 * Tests two linked things: how the documents folder is looked up, and how the global settings
 * record, whose recording folder defaults to that lookup, is written to and read from JSON. The
 * folder tests run in a fixture that points HOME at a temporary directory and then adds
 * configuration files or variables step by step, so later expectations in a test depend on what
 * earlier steps left behind. The record tests compare a new record with a stored document, then
 * feed partial and malformed texts to the reader.
 */
#include "models/GlobalSettingsModel.h"
#include "ModelTestSupport.h"
#include "models/UserDirectories.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using ModelTestSupport::Fixture;
using ModelTestSupport::ScopedEnvironment;

namespace {

// Creates missing parent folders and replaces an existing file, so a test can rewrite the same
// path. The assertion returns only from this helper; the calling test runs on after a failed open.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Documents folder lookups against a temporary home; nothing of the real user's is read.
class DocumentsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a valid temporary folder HOME would point at nothing useful, so the test stops
        // here. The two XDG variables are cleared because either would override what the tests
        // place under this home.
        ASSERT_TRUE(_home.isValid());
        _environment.Set("HOME", _home.path());
        _environment.Unset("XDG_CONFIG_HOME");
        _environment.Unset("XDG_DOCUMENTS_DIR");
    }

    QString Home() const { return _home.path(); }

    QTemporaryDir _home;
    // Declared after _home and so destroyed first: the variables are restored before the temporary
    // folder is deleted.
    ScopedEnvironment _environment;
};

} // namespace

TEST_F(DocumentsFolder, FallsBackToDocumentsUnderTheHomeFolder)
{
    EXPECT_EQ(UserDirectories::DocumentsFolder(), Home() + QStringLiteral("/Documents"));
    EXPECT_EQ(GlobalSettingsModel().RecordingFolder, Home() + QStringLiteral("/Documents"));
}

TEST_F(DocumentsFolder, ReadsTheQuotedEntryOfUserDirsInTheConfigurationFolder)
{
    WriteFile(Home() + QStringLiteral("/.config/user-dirs.dirs"), "# written by xdg-user-dirs-update\n"
                                                                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                                  "XDG_DOCUMENTS_DIR=\"$HOME/Meine Dokumente\"\n");
    EXPECT_EQ(UserDirectories::DocumentsFolder(), Home() + QStringLiteral("/Meine Dokumente"));

    // XDG_CONFIG_HOME now takes the place of ~/.config, whose file still exists with another
    // answer. The new entry has spaces around the equals sign and escaped quotes, which must come
    // out as plain quotes.
    QTemporaryDir config;
    _environment.Set("XDG_CONFIG_HOME", config.path());
    WriteFile(config.path() + QStringLiteral("/user-dirs.dirs"),
              "XDG_DOCUMENTS_DIR = \"/srv/shared/Docs \\\"A\\\"\"\n");
    EXPECT_EQ(UserDirectories::DocumentsFolder(), QStringLiteral("/srv/shared/Docs \"A\""));

    // A relative entry is ignored, not resolved against the home folder, and the default applies.
    WriteFile(config.path() + QStringLiteral("/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=relative/Docs\n");
    EXPECT_EQ(UserDirectories::DocumentsFolder(), Home() + QStringLiteral("/Documents"));

    // The environment variable is consulted before the file. A relative value there is refused as
    // well, and since the file still holds its relative entry, the result is again the default.
    _environment.Set("XDG_DOCUMENTS_DIR", QStringLiteral("/from/environment"));
    EXPECT_EQ(UserDirectories::DocumentsFolder(), QStringLiteral("/from/environment"));
    _environment.Set("XDG_DOCUMENTS_DIR", QStringLiteral("not/absolute"));
    EXPECT_EQ(UserDirectories::DocumentsFolder(), Home() + QStringLiteral("/Documents"));
}

TEST_F(DocumentsFolder, TakesTheHomeFolderFromThePasswordDatabaseWithoutHome)
{
    QTemporaryDir config;
    _environment.Set("XDG_CONFIG_HOME", config.path());
    // A null QString becomes an empty value here, so HOME stays set but names no folder. The real
    // home path is unknown to the test, hence the loose checks below.
    _environment.Set("HOME", QString());
    EXPECT_FALSE(UserDirectories::HomeFolder().isEmpty());
    EXPECT_TRUE(UserDirectories::DocumentsFolder().endsWith(QStringLiteral("/Documents")));
}

TEST(GlobalSettingsModel, NewRecordWritesTheGoldenDocument)
{
    ScopedEnvironment environment;
    // Fixes the default recording folder; otherwise the output would differ between machines and
    // miss the stored document.
    environment.Set("XDG_DOCUMENTS_DIR", QStringLiteral("/home/listener/Documents"));
    const auto json = GlobalSettingsModel::ToJson(GlobalSettingsModel());
    ASSERT_TRUE(json);
    EXPECT_EQ(*json, Fixture("global-settings-default.json"));

    const auto read = GlobalSettingsModel::FromJson(*json);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, GlobalSettingsModel());
    EXPECT_EQ(GlobalSettingsModel::ToJson(*read), json);
}

TEST(GlobalSettingsModel, ReadsProfilesWholeAndKeepsDefaultsForAbsentMembers)
{
    // Member names match by exact case, so "iaruregion" is skipped. A profile that is present
    // replaces the default whole: Attack becomes 5 and the two numbers not given become 0, not the
    // defaults of the slow profile. An explicit null clears a member, while an absent one keeps
    // its default.
    const auto read = GlobalSettingsModel::FromJson(QStringLiteral(R"({
        "iaruregion": 2, "AudioAgcSlowProfile": {"Name": "Slow", "Attack": 5, "Extra": [1]},
        "AudioAgcMediumProfile": null, "RecordingFolder": null
    })"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->IARURegion, IARU::Region::None);
    EXPECT_EQ(read->AudioAgcSlowProfile, AudioAgcProfileModel(QStringLiteral("Slow"), 5.0f, 0.0f, 0.0f));
    EXPECT_FALSE(read->AudioAgcMediumProfile);
    EXPECT_EQ(read->AudioAgcFastProfile, AudioAgcProfileModel(QStringLiteral("Fast"), 10.1f, 496.0f, 603.0f));
    EXPECT_TRUE(read->RecordingFolder.isNull());
    const auto json = GlobalSettingsModel::ToJson(*read);
    EXPECT_TRUE(json->contains(QStringLiteral("\"RecordingFolder\": null,")));
    EXPECT_TRUE(json->contains(QStringLiteral("\"AudioAgcMediumProfile\": null,")));

    const auto nameless = GlobalSettingsModel::FromJson(QStringLiteral("{\"AudioAgcFastProfile\": {}}"));
    ASSERT_TRUE(nameless && nameless->AudioAgcFastProfile);
    EXPECT_TRUE(nameless->AudioAgcFastProfile->Name.isNull());

    // A region number is kept even when it is as unexpected as 7, so reading does not fail on it.
    const auto region = GlobalSettingsModel::FromJson(QStringLiteral("{\"IARURegion\": 7}"));
    ASSERT_TRUE(region);
    EXPECT_EQ(static_cast<int>(region->IARURegion), 7);

    EXPECT_EQ(*GlobalSettingsModel::FromJson(QStringLiteral("{}")), GlobalSettingsModel());
}

TEST(GlobalSettingsModel, RejectsValuesOfTheWrongKind)
{
    const char* texts[] = {
        R"({"RdsStandardIsRbds": "true"})",
        R"({"IARURegion": "Africa"})",
        R"({"IARURegion": 1.0})",
        R"({"AudioAgcSlowProfile": []})",
        R"({"AudioAgcSlowProfile": {"Attack": "1"}})",
        R"({"RecordingFolder": 1})",
        "",
    };
    for (const char* text : texts) {
        QString error;
        EXPECT_FALSE(GlobalSettingsModel::FromJson(QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
    // A literal null gives no record but leaves the error empty, which lets a caller tell it from
    // malformed text such as the empty string above.
    QString error;
    EXPECT_FALSE(GlobalSettingsModel::FromJson(QStringLiteral("null"), &error));
    EXPECT_TRUE(error.isEmpty());

    GlobalSettingsModel model;
    // JSON has no spelling for infinity, so the whole write gives no text.
    model.AudioAgcFastProfile->Release = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(GlobalSettingsModel::ToJson(model));
}

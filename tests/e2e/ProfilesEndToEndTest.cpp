/*
 * Checks the profiles document from outside after driver scenarios: what two stored profiles leave
 * on disk for a second run in the same settings folder, and what becomes of a file that does not
 * parse.
 */
#include "EndToEndFixture.h"

#include <QDir>
#include <QFileInfo>

using namespace EndToEndFixture;

// A new user stores two profiles and switches between them, restarts the program and switches again.
TEST_F(EndToEnd, TwoStoredProfilesSwitchBeforeAndAfterARestart)
{
    Play("profiles");
    const QByteArray stored = settings.Read("profiles.json");
    EXPECT_TRUE(stored.contains("\"Name\": \"Broadcast\"")) << stored.constData();
    EXPECT_TRUE(stored.contains("\"Name\": \"Ham \\u003CUSB\\u003E\"")) << stored.constData();
    EXPECT_FALSE(stored.endsWith('\n'));
    EXPECT_TRUE(settings.Read("ModuleSettings.json").contains("\"Profiles.LastSelectedIndex\""));
    EXPECT_TRUE(settings.Read("GlobalSettings.json").contains("\"Release\": 604"));

    Play("profiles-again");
}

// An unreadable profiles file is reported, and set aside untouched when the program ends.
TEST_F(EndToEnd, AnUnreadableProfilesFileIsKeptAside)
{
    // The comma before the closing brace is what makes this invalid JSON.
    const QByteArray unreadable = "{\"Version\": 1, \"StoredProfiles\": [{\"Name\": \"Mine\",}]}";
    // QFile creates no folders, and nothing has run yet that could have made this one.
    QDir().mkpath(QFileInfo(settings.Document("profiles.json")).absolutePath());
    {
        // The inner scope closes the file, and so flushes it, before the driver reads it.
        QFile file(settings.Document("profiles.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(unreadable);
    }
    Play("profiles-unreadable");
    const QStringList aside = QFileInfo(settings.Document("profiles.json"))
                                  .dir()
                                  .entryList({QStringLiteral("profiles.json.corrupt-*")}, QDir::Files);
    // Exactly one copy is expected, and first() below needs a list that is not empty.
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QFileInfo(settings.Document("profiles.json")).dir().filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), unreadable);
    // An empty list has taken the place of the unreadable file under its old name.
    EXPECT_EQ(settings.Read("profiles.json"), "{\n  \"Version\": 0,\n  \"StoredProfiles\": []\n}");
}

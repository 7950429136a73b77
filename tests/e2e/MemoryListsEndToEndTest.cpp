/*
 * Plays driver scenarios on the memory lists and looks for their traces in the stored JSON.
 * Scenarios of one test share its settings folder, so a later one starts from what the earlier one
 * left there.
 */
#include "EndToEndFixture.h"

#include <QTemporaryDir>

using namespace EndToEndFixture;

// The end-to-end fixture on a display with a window manager, which the pop-ups and menus expect.
using MemoryListsEndToEnd = EndToEndManaged;

TEST_F(MemoryListsEndToEnd, AUserStoresRecallsEditsAndKeepsChannelsAcrossARestart)
{
    QTemporaryDir folder;
    const QString bank = folder.filePath("bank.qvbk");
    QFile file(bank);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second title is quoted because it holds a comma, which would otherwise split it into two
    // fields.
    file.write("7030000,Y,CW,CW calling,0000,,500,AntA,-100\r\n"
               "7074000,Y,USB,\"FT8, 40m\",0000,,3K,AntB,-100\r\n"
               "7200000,Y,LSB,Net,0000,,2700,HiZ,-100\r\n");
    // Closing flushes the buffered rows, so the driver finds the bank whole.
    file.close();
    Play("memory-lists", {bank});
    const QByteArray stored = settings.Read("frequencies.json");
    EXPECT_TRUE(stored.contains("\"Title\": \"Shortwave\"")) << stored.left(400).constData();
    EXPECT_TRUE(stored.contains("\\u003Cb\\u003Ex\\u003C/b\\u003E\\u003Cimg src=x\\u003E"));
    EXPECT_TRUE(stored.contains("\"FrequencyHz\": 7074000"));
    EXPECT_FALSE(stored.endsWith('\n'));
    EXPECT_TRUE(settings.Read("ModuleSettings.json").contains("Frequency.ColumnVisibleEnable[5]"));
    Play("memory-lists-again");
}

TEST_F(MemoryListsEndToEnd, EntriesCutFromAListThatIsThenDeletedArePastedIntoAnother)
{
    Play("memory-lists-cut-delete-paste");
    const QByteArray stored = settings.Read("frequencies.json");
    EXPECT_TRUE(stored.contains("\"FrequencyHz\": 7010000")) << stored.constData();
    EXPECT_TRUE(stored.contains("\"FrequencyHz\": 7020000")) << stored.constData();
}

// A recorded IQ file played twice, and another one chosen from the selected entry, under a window
// manager.
#include "WindowManagerFixture.h"

#include <QStandardPaths>
#include <QTemporaryDir>

using namespace EndToEndFixture;

namespace {

using IqReplay = UnderWindowManager;

// A stereo 16-bit WAV file of a tone, as a recording of a band at 7.1 MHz.
bool WriteRecording(const QString& path, const char* seconds)
{
    return QProcess::execute(QStringLiteral("sox"), {"-q", "-n", "-r", "64000", "-c", "2", "-b", "16", "-e",
                                                     "signed-integer", path, "synth", seconds, "sine", "3000"}) == 0;
}

} // namespace

TEST_F(IqReplay, AFilePlayedToItsEndPlaysAgainAndPickingItsEntryAgainAsksForAFile)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) << "sox (scripts/setup.sh)";
    QTemporaryDir recordings;
    const QString first = recordings.filePath(QStringLiteral("first_7100000HZ.wav"));
    const QString second = recordings.filePath(QStringLiteral("second_7100000HZ.wav"));
    // Three seconds: the driver checks that each play goes through the file's middle seconds.
    ASSERT_TRUE(WriteRecording(first, "3") && WriteRecording(second, "3"));
    Play("iq-replay", {first, second});
}

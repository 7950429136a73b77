/*
 * Plays driver scenarios under a broken environment, one with no sound server to reach and one
 * where no file can grow past a limit, and checks that the driver still exits cleanly and the
 * settings are stored. Both tests start the driver by hand instead of through Play, since its
 * environment or its process has to be changed before it runs. The second learns the recording's
 * path and error from the driver's output.
 */
#include "EndToEndFixture.h"

#include <QFile>
#include <csignal>
#include <sys/resource.h>

using namespace EndToEndFixture;

namespace {

constexpr qint64 FileLimit = 1 << 20; // the disk is full once a file reaches 1 MiB

// Reads a little-endian number whatever the host's byte order, starting from the highest address:
// 00 00 10 00 gives 0x00100000. The cast keeps bytes from 0x80 up from sign-extending over the
// higher bits. All four bytes from `at` must exist.
std::uint32_t U32(const QByteArray& bytes, int at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// The rest of the line after the first `prefix`, or an empty text without one. In "error: File too
// large\n" the newline is at 21, so 21 - 0 - 7 = 14 characters are taken.
QByteArray Line(const QByteArray& output, const QByteArray& prefix)
{
    const qsizetype at = output.indexOf(prefix);
    return at < 0 ? QByteArray() : output.mid(at + prefix.size(), output.indexOf('\n', at) - at - prefix.size());
}

} // namespace

// No sound server to reach and, on a machine without a sound card, no audio output at all.
TEST_F(EndToEnd, WithoutAnAudioOutputTheReceiversPlayOnSilentlyAndTheProgramQuitsAsUsual)
{
    QProcessEnvironment environment = display.Environment(settings.ConfigPath());
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + settings.ConfigPath() + "/no-server");
    environment.remove(QStringLiteral("PULSE_CLIENTCONFIG"));
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.start(Program("OrvantaDriver"), {"no-audio", QStringLiteral(ORVANTA_E2E_SCREENSHOTS "/no-audio")});
    const Ended played = Finish(driver);
    EXPECT_TRUE(played.normally);
    EXPECT_EQ(played.code, 0) << played.output.constData();
    EXPECT_TRUE(played.output.contains("audio outputs: ")) << played.output.constData();
    for (const char* document : Documents)
        EXPECT_TRUE(settings.Read(document).startsWith("{")) << document << " is stored";
}

TEST_F(EndToEnd, ADiskThatFillsUpEndsTheRecordingWithAReasonAndLeavesAFileThatPlaysToItsLastBlock)
{
    QTemporaryDir folder;
    QProcess driver;
    driver.setProcessEnvironment(display.Environment(settings.ConfigPath()));
    // Runs in the child between fork and exec. Ignored signals and resource limits both survive
    // exec, so the driver inherits them while the test process keeps its own.
    driver.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN); // writes past the limit fail as on a full disk
        const rlimit limit{FileLimit, FileLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    driver.start(Program("OrvantaDriver"),
                 {"record-full", QStringLiteral(ORVANTA_E2E_SCREENSHOTS "/record-full"), folder.path()});
    const Ended played = Finish(driver);
    EXPECT_TRUE(played.normally);
    EXPECT_EQ(played.code, 0) << played.output.constData();
    // This is the system's text for EFBIG, the error of a write past RLIMIT_FSIZE once SIGXFSZ is
    // ignored.
    EXPECT_TRUE(Line(played.output, "error: ").contains("File too large")) << played.output.constData();

    // The header tells every whole block that reached the disk, and sox reads the file.
    const QString path = QString::fromLocal8Bit(Line(played.output, "file: "));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray header = file.read(80);
    ASSERT_EQ(header.left(4), "RIFF");
    EXPECT_LE(file.size(), FileLimit);
    EXPECT_GT(file.size(), FileLimit / 2);
    // The RIFF size leaves out its own first 8 bytes, the data size the whole 80-byte header: a
    // file of 1048576 bytes must say 1048568 and 1048496.
    EXPECT_EQ(U32(header, 4), file.size() - 8);
    EXPECT_EQ(U32(header, 76), file.size() - 80);
    QProcess sox;
    sox.start(QStringLiteral("sox"), {path, QStringLiteral("-n")});
    ASSERT_TRUE(sox.waitForFinished(60000));
    EXPECT_EQ(sox.exitCode(), 0) << sox.readAllStandardError().constData();
    // The settings, small, still fit.
    for (const char* document : Documents)
        EXPECT_TRUE(settings.Read(document).startsWith("{")) << document << " is stored";
}

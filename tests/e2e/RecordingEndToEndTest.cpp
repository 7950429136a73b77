#include "EndToEndFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdint>

using namespace EndToEndFixture;

namespace {

// What `soxi <option>` prints for the file, trimmed.
QString Soxi(const QString& path, const char* option)
{
    QProcess soxi;
    soxi.start(QStringLiteral("soxi"), {QString::fromLatin1(option), path});
    if (!soxi.waitForFinished(30000) || soxi.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(soxi.readAllStandardOutput()).trimmed();
}

// The one file in `folder`, or an empty text.
QString OnlyFile(const QString& folder)
{
    const QStringList files = QDir(folder).entryList(QDir::Files);
    return files.size() == 1 ? QDir(folder).filePath(files.first()) : QString();
}

std::uint32_t U32(const QByteArray& bytes, int at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

} // namespace

TEST_F(EndToEnd, TenSecondsOfAudioAreAWavFileThatSoxReads)
{
    QTemporaryDir folder;
    Play("record", {folder.path(), QStringLiteral("audio"), QStringLiteral("10")});
    const QString file = OnlyFile(folder.path());
    ASSERT_FALSE(file.isEmpty()) << QDir(folder.path()).entryList().join(' ').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Orvanta_Audio_\\d{8}_\\d{6}_\\d+HZ\\.wav$"))
                    .match(QFileInfo(file).fileName())
                    .hasMatch())
        << file.toStdString();
    EXPECT_EQ(Soxi(file, "-c"), "2");
    EXPECT_EQ(Soxi(file, "-r"), "48000");
    EXPECT_EQ(Soxi(file, "-b"), "16");
    // Ten seconds of the stream and the pre-roll gathered before the start, at most ten seconds of it.
    // The driver records until the recorder was handed ten seconds, and checks that the file holds
    // every value it was handed.
    const double seconds = Soxi(file, "-D").toDouble();
    EXPECT_GE(seconds, 10.0);
    EXPECT_LE(seconds, 21.0);
}

TEST_F(EndToEnd, AnIqRecordingPlaysBackInThePlaybackPaneWhereItSeeksAndRepeats)
{
    QTemporaryDir folder;
    Play("record", {folder.path(), QStringLiteral("iq"), QStringLiteral("6")});
    const QString file = OnlyFile(folder.path());
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Orvanta_IQ_\\d{8}_\\d{6}_\\d+HZ\\.wav$"))
                    .match(QFileInfo(file).fileName())
                    .hasMatch())
        << file.toStdString();
    EXPECT_EQ(Soxi(file, "-r").toDouble(), 2e6); // the device's 2000000.7 Hz, truncated
    EXPECT_EQ(Soxi(file, "-c"), "2");
    // Six seconds of the stream, fewer only where the disk fell behind and blocks were dropped.
    const double seconds = Soxi(file, "-D").toDouble();
    EXPECT_GE(seconds, 2.0);
    EXPECT_LE(seconds, 6.6);

    QTemporaryDir other;
    QFile notes(other.filePath(QStringLiteral("notes.wav")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a recording\n");
    notes.close();
    Play("play", {file, notes.fileName()});
}

TEST_F(EndToEnd, AnIqRecordingPlaysBackWithThePowerAndTheSMeterWhereTheyWereLive)
{
    QTemporaryDir folder;
    Play("iq-levels", {folder.path()});
}

TEST_F(EndToEnd, AnIqRecordingOfAProgramKilledMidwayPlaysToWhatReachedTheDisk)
{
    QTemporaryDir folder;
    QProcess driver;
    driver.setProcessEnvironment(display.Environment(settings.ConfigPath()));
    driver.start(Program("OrvantaDriver"), {QStringLiteral("record-hold"),
                                            QStringLiteral(ORVANTA_E2E_SCREENSHOTS "/record-hold"), folder.path()});
    ASSERT_TRUE(driver.waitForStarted(Generous));
    QString file;
    QElapsedTimer waited;
    waited.start();
    QByteArray output;
    while (file.isEmpty() && waited.elapsed() < Generous && driver.state() == QProcess::Running) {
        driver.waitForReadyRead(1000);
        output += driver.readAllStandardOutput();
        const qsizetype at = output.indexOf("recording: ");
        const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
        if (end > at)
            file = QString::fromLocal8Bit(output.mid(at + 11, end - at - 11));
    }
    ASSERT_FALSE(file.isEmpty()) << output.constData();
    // Four seconds of IQ on the disk, however long a loaded machine takes to write them: enough to
    // seek to half of and to turn repeat on before the end.
    const qint64 fourSeconds = 80 + 4 * 4ll * 2000000;
    QDeadlineTimer deadline(Generous);
    while (QFileInfo(file).size() < fourSeconds && !deadline.hasExpired() && driver.state() == QProcess::Running)
        QThread::msleep(50);
    EXPECT_GE(QFileInfo(file).size(), fourSeconds);
    driver.kill(); // SIGKILL: no close, no final header
    driver.waitForFinished();
    ASSERT_EQ(driver.exitStatus(), QProcess::CrashExit);

    // The header counts every whole block that reached the disk.
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray header = written.read(80);
    const qint64 size = written.size();
    ASSERT_EQ(header.left(4), "RIFF");
    const std::uint32_t rate = U32(header, 60);
    EXPECT_EQ(rate, 2000000u);
    // Killed between a block and its header update, the header is one block (65536 frames) behind.
    const qint64 counted = U32(header, 76);
    EXPECT_LE(counted, size - 80);
    EXPECT_GE(counted, size - 80 - 65536 * 4);
    EXPECT_GT(size - 80, 4ll * rate); // a second at least, however slow the machine
    written.close();

    // Played back, its length is what reached the disk.
    Play("play", {file});
}

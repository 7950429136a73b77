#include "EndToEndFixture.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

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

// "events.json" with one event of `seconds` from `start` (the local clock's reading, to the second): the
// file takes any span, the window whole minutes only.
QByteArray EventsFile(const char* title, const QDateTime& start, int seconds, int endEvent)
{
    const QString format = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
    return QStringLiteral("{\n  \"Version\": 0,\n  \"StoredEvents\": [\n    {\n      \"Title\": \"%1\",\n"
                          "      \"StartDateTime\": \"%2\",\n      \"EndDateTime\": \"%3\",\n"
                          "      \"Duration\": \"00:00:%4\",\n      \"Recurrences\": 0,\n"
                          "      \"RecurrenceInterval\": \"00:00:00\",\n      \"RecurrenceFrequency\": 0,\n"
                          "      \"StartEvent\": 0,\n      \"EndEvent\": %5,\n      \"ProfileName\": \"None\",\n"
                          "      \"Source\": \"Primary SP\"\n    }\n  ]\n}")
        .arg(QLatin1String(title), start.toString(format), start.addSecs(seconds).toString(format))
        .arg(seconds, 2, 10, QLatin1Char('0'))
        .arg(endEvent)
        .toUtf8();
}

} // namespace

// A user adds the event "Net" in the window and leaves the Test Signal Receiver stopped: it is started
// 5 s ahead, records the minute and is stopped again; after a restart the event is still listed.
TEST_F(EndToEnd, ATimedRecordingStartsTheStoppedReceiverRecordsAndStopsIt)
{
    QTemporaryDir recordings;
    ASSERT_TRUE(recordings.isValid());
    const QByteArray output = Play("timed-recording", {recordings.path()});
    const QStringList files = QDir(recordings.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Orvanta_Audio_\\d{8}_\\d{6}_\\d+HZ_Net\\.wav$"))
                    .match(files.first())
                    .hasMatch())
        << files.first().toStdString();
    // The minute, from the tick at its start to the tick at its end, after the recorder's pre-roll (on by
    // default) of the 5 s the receiver ran before: all the recorder was handed in the minute, however
    // little a loaded machine's stream gave, and at most 5 s of pre-roll (in half-second slots) before.
    const double seconds = Soxi(recordings.filePath(files.first()), "-D").toDouble();
    const qsizetype at = output.indexOf("handed: ");
    ASSERT_GE(at, 0) << output.constData();
    const double handed = output.mid(at + 8, output.indexOf(' ', at + 8) - at - 8).toDouble();
    EXPECT_GT(handed, 0.0);
    EXPECT_GE(seconds, handed - 0.01);
    EXPECT_LE(seconds, handed + 5.5);
    EXPECT_LE(seconds, 66.5);
    const QByteArray stored = settings.Read("events.json");
    EXPECT_TRUE(stored.contains("\"Title\": \"Net\"")) << stored.constData();
    EXPECT_TRUE(stored.contains("\"Duration\": \"00:01:00\"")) << stored.constData();
    EXPECT_TRUE(stored.contains("\"ProfileName\": \"None\"")) << stored.constData();
    EXPECT_FALSE(stored.endsWith('\n'));

    Play("timed-recording-again");
    EXPECT_EQ(settings.Read("events.json"), stored) << "stored again as it was read";
}

// An event ending in "Close Application" ends the program by itself, which stores its documents.
TEST_F(EndToEnd, ACloseApplicationEventEndsTheProgramWithItsDocumentsStored)
{
    QDateTime start = QDateTime::currentDateTime().addSecs(30);
    start.setTime(QTime(start.time().hour(), start.time().minute(), start.time().second()));
    const QByteArray events = EventsFile("Bye", start, 6, 1);
    settings.Write("events.json", events);
    QTemporaryDir recordings;
    ASSERT_TRUE(recordings.isValid());
    settings.Write("GlobalSettings.json",
                   QStringLiteral("{\"RecordingFolder\": \"%1\"}").arg(recordings.path()).toUtf8());
    QElapsedTimer running;
    running.start();
    QProcess program;
    program.setProcessEnvironment(display.Environment(settings.ConfigPath()));
    program.start(Program("orvanta"), {});
    ASSERT_TRUE(program.waitForStarted(Generous));
    ASSERT_TRUE(display.WaitForWindow(QStringLiteral("Orvanta ("), Generous)) << "no main window";

    const Ended ended = Finish(program, Generous);
    EXPECT_TRUE(ended.normally) << "the program did not end by itself";
    EXPECT_EQ(ended.code, 0) << ended.output.constData();
    EXPECT_GE(QDateTime::currentDateTime(), start.addSecs(6)) << "not before the event's end";
    for (const char* document : Documents)
        EXPECT_TRUE(QFile::exists(settings.Document(document))) << document;
    EXPECT_EQ(settings.Read("events.json"), events) << "the list is stored at the end as it was read";
    EXPECT_TRUE(settings.Read("ApplicationState.json").startsWith("{"));
    // The event's recording, ended with the receiver: its seconds and a pre-roll of at most 5 s.
    const QStringList files = QDir(recordings.path()).entryList({QStringLiteral("*_Bye.wav")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << QDir(recordings.path()).entryList().join(' ').toStdString();
    const double seconds = Soxi(recordings.filePath(files.first()), "-D").toDouble();
    EXPECT_GT(seconds, 1.0);
    EXPECT_LE(seconds, 13.0);
}

// An unreadable events file is told at the start and left as it is by a run that changes nothing.
TEST_F(EndToEnd, AnUnreadableEventsFileIsKept)
{
    const QByteArray unreadable = "{\"Version\": 1, \"StoredEvents\": [{\"Title\": \"Kept\", \"StartEvent\": 1,}]}";
    settings.Write("events.json", unreadable);
    QProcess program;
    program.setProcessEnvironment(display.Environment(settings.ConfigPath()));
    program.start(Program("orvanta"), {});
    ASSERT_TRUE(program.waitForStarted(Generous));
    ASSERT_TRUE(display.WaitForWindow(QStringLiteral("Orvanta ("), Generous));
    program.terminate();
    const Ended ended = Finish(program);
    EXPECT_EQ(ended.code, 0) << ended.output.constData();
    EXPECT_TRUE(ended.output.contains("orvanta: \"events.json\" could not be read (line 1, column 67: ") &&
                ended.output.contains("No timed recording will run"))
        << ended.output.constData();
    EXPECT_EQ(settings.Read("events.json"), unreadable);
    EXPECT_TRUE(QFileInfo(settings.Document("events.json")).dir().entryList({"events.json.*"}).isEmpty());
}

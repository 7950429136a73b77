/*
 * Checks the view model of the playback pane against a fake radio source. The fixture registers
 * the source with a module controller, and a pane attached to that controller follows it: changes
 * made on the source come back as property changes with the texts derived from them, and requests
 * made on the pane end up in the source's Calls list. A chosen file goes through a format check
 * before it reaches the source. The last test runs that check alone on hand-built WAV headers.
 */
#include "modules/recording/IqPlaybackViewModel.h"

#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "modules/recording/IqFileCheck.h"
#include "support/FakeRadioDeviceController.h"
#include "support/RecordingTessaroBackend.h"

#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

using Fake = FakeRadioDeviceController;

namespace {

// modules is built from pointers to the backend, the settings, the router and agc, so it is
// declared after them and destroyed before them. Panes live inside the test bodies and are gone
// before these members.
class PlaybackPane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Month names follow the default locale, which belongs to the whole process; TearDown
        // resets it so that later tests do not inherit it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        settings = std::make_unique<GlobalSettingsProvider>(&backend);
        modules = std::make_unique<ModuleController>(&backend, settings.get(), &router, &agc);
        modules->RegisterSource(primary.DisplayName(), &primary);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    std::unique_ptr<IqPlaybackViewModel> Attach()
    {
        auto pane = std::make_unique<IqPlaybackViewModel>();
        pane->SetModuleController(modules.get());
        return pane;
    }

    // A playable two-channel 16-bit file made by sox.
    QString IqFile(const QString& name, const char* options = "-c 2 -b 16 -e signed-integer")
    {
        const QString path = files.filePath(name);
        // The options go in unquoted so that the shell splits them into words, while the path is
        // quoted as one. Both are filled in by one arg call, so a % in the path is not taken for a
        // placeholder.
        const QString command =
            QStringLiteral("sox -V0 -n -r 48000 %1 '%2' synth 0.2 sine 1000").arg(QString::fromLatin1(options), path);
        // sox must be on the path. A failure is recorded but the path is still returned, as ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_EQ(std::system(command.toLocal8Bit().constData()), 0);
        return path;
    }

    QTemporaryDir files;
    RecordingTessaroBackend backend;
    std::unique_ptr<GlobalSettingsProvider> settings;
    DisplayRouterController router;
    AudioAgcProfilesController agc{nullptr};
    std::unique_ptr<ModuleController> modules;
    Fake primary{DeviceIdentifier::Primary};
};

} // namespace

TEST_F(PlaybackPane, DateAndTimeAreReadFromTheRecordingsFileName)
{
    // Split at "_", the third part of the name is the date and the fourth the time. They are
    // judged apart: month 13 spoils the date but leaves 14:15:30 readable, and 246000 spoils only
    // the time.
    const struct
    {
        const char* file;
        const char* date;
        const char* time;
    } cases[] = {
        {"/rec/Orvanta_IQ_20240305_141530_100000000HZ.wav", "05 March 2024", "14:15:30"},
        // A folder with "_" in its name shifts nothing: only the file's own name is read.
        {"/rec/my_files/Orvanta_IQ_20240305_141530_100000000HZ.wav", "05 March 2024", "14:15:30"},
        {"Orvanta_IQ_20250102_060504_100000000HZ_Net_2.wav", "02 January 2025", "06:05:04"},
        {"a_b.wav", "Unknown", "Unknown"},
        {"a_b_20240305.wav", "Unknown", "Unknown"}, // "20240305.wav" is no date
        {"", "Unknown", "Unknown"},
        {"Orvanta_IQ_20241305_141530_1HZ.wav", "Unknown", "14:15:30"},
        {"Orvanta_IQ_20240305_246000_1HZ.wav", "05 March 2024", "Unknown"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IqPlaybackViewModel::GetDate(QString::fromLatin1(c.file)), c.date) << c.file;
        EXPECT_EQ(IqPlaybackViewModel::GetTime(QString::fromLatin1(c.file)), c.time) << c.file;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(IqPlaybackViewModel::GetDate("Orvanta_IQ_20240305_141530_1HZ.wav"), "05 März 2024");
}

TEST_F(PlaybackPane, TimeTextsCountFromZeroOrFromTheRecordingsStart)
{
    // Set before attaching: the pane must pick up what the source already has, not only later
    // changes.
    primary.SetIQFilename(QStringLiteral("/rec/Orvanta_IQ_20240305_141530_100000000HZ.wav"));
    auto pane = Attach();
    EXPECT_EQ(pane->IQFilename(), "Orvanta_IQ_20240305_141530_100000000HZ.wav");
    EXPECT_EQ(pane->IQStartDate(), "05 March 2024");
    EXPECT_EQ(pane->IQStartTime(), "14:15:30");

    // Without the option the texts count from zero and start again after a day: 90000 seconds are
    // 25 hours, shown as 01:00:00. With it they are clock times: 14:15:30 plus 90 seconds is
    // 14:17:00, and 23:30 plus 2700 seconds passes midnight to 00:15:00. A name without a time
    // counts from zero even then.
    const struct
    {
        bool recordedStart;
        const char* file;
        std::uint64_t current, total;
        const char* currentText;
        const char* totalText;
    } cases[] = {
        {false, "Orvanta_IQ_20240305_141530_1HZ.wav", 3725, 90000, "01:02:05", "01:00:00"},
        {true, "Orvanta_IQ_20240305_141530_1HZ.wav", 90, 600, "14:17:00", "14:25:30"},
        {true, "Orvanta_IQ_20240305_233000_1HZ.wav", 2700, 7200, "00:15:00", "01:30:00"},
        {true, "not_a_recording.wav", 61, 120, "00:01:01", "00:02:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The option is set before the position, because switching it while stopped does not by
        // itself refresh the texts.
        pane->SetUseRecordedStartTime(c.recordedStart);
        primary.SetIQFilename(QString::fromLatin1(c.file));
        primary.SetTotalTimeSeconds(c.total);
        primary.SetCurrentTimeSeconds(c.current);
        EXPECT_EQ(pane->CurrentTime(), c.currentText);
        EXPECT_EQ(pane->TotalTime(), c.totalText);
    }
    EXPECT_EQ(modules->Get(QStringLiteral("IQPlayback.UseRecordedStartTime"), QStringLiteral("")), "True");
}

TEST_F(PlaybackPane, SourceChangesComeThroughWithTheTextsThatFollowThem)
{
    auto pane = Attach();
    QStringList raised;
    QObject::connect(pane.get(), &ObservableObject::PropertyChanged, [&](const QString& name) { raised << name; });
    primary.SetIQFilename(QStringLiteral("/rec/Orvanta_IQ_20240305_141530_1HZ.wav"));
    primary.SetTotalTimeSeconds(60);
    primary.SetCurrentTimeSeconds(30);
    primary.SetStarted(true);
    // The order counts: a source property is followed at once by the texts derived from it. The
    // new file name brings the date, the time and the start offset with it.
    EXPECT_EQ(raised, QStringList({"IQFilename", "IQStartDate", "IQStartTime", "StartTimeSpan", "TotalTimeSeconds",
                                   "TotalTime", "CurrentTimeSeconds", "CurrentTime", "Started"}));

    // Switching the option while stopped leaves the texts until the next position.
    primary.SetStarted(false);
    raised.clear();
    pane->SetUseRecordedStartTime(true);
    EXPECT_EQ(raised, QStringList({"StartTimeSpan"}));
    EXPECT_EQ(pane->StartTimeSpan(), 14 * 3600 + 15 * 60 + 30);
    EXPECT_EQ(pane->IsMainReceiver(), true);
}

TEST_F(PlaybackPane, SeekAndRepeatReachTheSourceOnlyWhenTheyChangeSomething)
{
    auto pane = Attach();
    pane->SetSeek(300);
    EXPECT_EQ(primary.Calls, QStringList({"SetSeek(300)"}));
    QStringList raised;
    QObject::connect(pane.get(), &ObservableObject::PropertyChanged, [&](const QString& name) { raised << name; });
    pane->SetRepeatEnabled(false); // as the source has it
    EXPECT_TRUE(raised.isEmpty());
    pane->SetRepeatEnabled(true);
    EXPECT_TRUE(primary.RepeatEnabled());
    EXPECT_EQ(raised, QStringList({"RepeatEnabled", "RepeatEnabled"})); // the source's, then the pane's
}

TEST_F(PlaybackPane, APickedFileIsHandedOverOnlyWhenItCanBePlayed)
{
    auto pane = Attach();
    QSignalSpy refused(pane.get(), &IqPlaybackViewModel::OnIqFileRefused);
    const QString good = IqFile(QStringLiteral("Orvanta_IQ_20240305_141530_7100000HZ.wav"));
    pane->UpdateIQFile(good);
    EXPECT_EQ(primary.Calls, QStringList({"UpdateIqFileName(" + good + ")"}));
    EXPECT_EQ(refused.count(), 0);

    const QString mono = IqFile(QStringLiteral("mono.wav"), "-c 1 -b 16 -e signed-integer");
    const QString deep = IqFile(QStringLiteral("deep.wav"), "-c 2 -b 24 -e signed-integer");
    QFile text(files.filePath(QStringLiteral("notes.wav")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are notes, not samples\n");
    // Closed so that the text is on disk before the check opens the file.
    text.close();
    const struct
    {
        QString path;
        const char* reason;
    } bad[] = {
        {mono, "It has 1 channel where an IQ file has two (I and Q)."},
        {deep, "It holds 24-bit PCM samples; only 16-bit PCM and 32-bit float IQ files can be played."},
        {text.fileName(), "It is not a WAV file."},
        {files.filePath(QStringLiteral("gone.wav")), "The file does not exist."},
        {files.path(), "It is a folder, not a file."},
    };
    // Forgets the good file's call, so that the list can show at the end that no bad file got
    // through.
    primary.Calls.clear();
    for (const auto& file : bad) {
        SCOPED_TRACE(file.reason);
        refused.clear();
        pane->UpdateIQFile(file.path);
        ASSERT_EQ(refused.count(), 1);
        EXPECT_EQ(refused[0][0].toString(), file.path);
        EXPECT_EQ(refused[0][1].toString(), file.reason);
    }
    EXPECT_TRUE(primary.Calls.isEmpty()); // the playback that runs goes on
}

TEST(IqFileCheck, CutShortRecordingsPassAndBrokenHeadersAreNamed)
{
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its bytes are written out before the check
    // opens it.
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    // WAV sizes are stored lowest byte first: 2000000 (0x1E8480) becomes 80 84 1E 00.
    const auto le32 = [](std::uint32_t v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>(v >> (8 * i));
        return b;
    };
    // The recorder's own 80-byte header with the sizes it had when it was cut short.
    const auto recording = [&](std::uint32_t riff, std::uint32_t data, int frames) {
        // 12 bytes of RIFF header, 8 + 28 of JUNK and 8 + 16 of format make 72; the data header
        // brings it to 80. Cutting at 72 therefore removes the data chunk entirely.
        QByteArray h = "RIFF" + le32(riff) + "WAVEJUNK" + le32(28) + QByteArray(28, '\0') + "fmt " + le32(16);
        h += QByteArray::fromHex("01000200") + le32(2000000) + le32(8000000) + QByteArray::fromHex("04001000");
        return h + "data" + le32(data) + QByteArray(4 * frames, '\x01');
    };
    const struct
    {
        const char* name;
        QByteArray bytes;
        // No value means the file can be played. Sizes of 0, of 0xFFFFFFFF or beyond the end of
        // the file are tolerated as long as samples follow: beyond.wav claims 4000 bytes and holds
        // 10 frames of 4 bytes, 40 in all.
        std::optional<QString> problem;
    } cases[] = {
        {"sizes0.wav", recording(0, 0, 10), std::nullopt},
        {"unknown.wav", recording(0xFFFFFFFF, 0xFFFFFFFF, 10), std::nullopt},
        {"beyond.wav", recording(1000, 4000, 10), std::nullopt},
        {"empty-data.wav", recording(72, 0, 0), QStringLiteral("It holds no samples.")},
        {"short.wav", QByteArray("RIFF"), QStringLiteral("It is not a WAV file.")},
        {"nodata.wav", recording(0, 0, 0).left(72), QStringLiteral("It holds no data.")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IqFileCheck::Problem(write(c.name, c.bytes)), c.problem) << c.name;
}

/*
 * Tests the recorder that turns blocks of float samples into 16-bit WAV files. Start opens a
 * recording with a writer thread, Write queues blocks for that thread through a ring, and Stop
 * lets it finish the queue before the file is read back. Most inputs are ramps whose values tell
 * their own position, so a lost, repeated or swapped block shows at the first wrong sample. Size
 * and abort notifications are posted to the event loop, so tests either pump it to receive them or
 * hold it still to see what is queued. The disk-full test runs this same program as a child under
 * a file-size limit.
 */
#include "modules/recording/Recording.h"

#include "WavFileBytes.h"
#include "support/TestEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <semaphore>
#include <signal.h>
#include <sys/resource.h>
#include <thread>
#include <utility>
#include <vector>

using namespace WavFileBytes;

// Reaches into a recorder: a hook on its writer thread, and whether a writer thread is left.
struct RecordingSeam
{
    // The hook runs on the writer thread, so it is set before Start creates that thread.
    static void BeforeBlockWrite(Recording& recording, std::function<void()> hook)
    {
        recording._beforeBlockWrite = std::move(hook);
    }
    // A std::thread stays joinable after its function has returned, until it is joined. False
    // therefore means that no writer was started or that the last one was joined.
    static bool HasWriterThread(const Recording& recording) { return recording._workerThread.joinable(); }
};

namespace {

// Upper limit in milliseconds for one wait. Waits end as soon as their condition holds, so a large
// value costs time only when a test fails.
constexpr int Patience = 30000;

// Values that come back from the file as the 16-bit numbers first, first + 1, ... (modulo 65536).
std::vector<float> Ramp(std::uint32_t first, std::size_t length)
{
    // Dividing by 32768 is exact in float, so the conversion back to 16 bits has nothing to round.
    // Index 0 gives -1.0, 32768 gives 0.0 and 65535 gives 32767/32768; index 65536 starts again at
    // -1.0.
    std::vector<float> block(length);
    for (std::size_t i = 0; i < length; ++i)
        block[i] = static_cast<float>(static_cast<int>((first + i) % 65536) - 32768) / 32768.0f;
    return block;
}

// The 16-bit number that Ramp's value at this index becomes in the file: -32768 for index 0, 0 for
// 32768, and -32768 again for 65536.
std::int16_t RampValue(std::uint64_t index)
{
    return static_cast<std::int16_t>(static_cast<int>(index % 65536) - 32768);
}

// Waits without running the event loop, so that posted notifications stay queued.
bool WaitQuietly(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < Patience)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked once more, so a condition that comes true right at the time limit still counts. The
    // condition must therefore bear being evaluated repeatedly.
    return done();
}

// The folder is declared before the recorder, so the recorder is destroyed first and has closed
// its file when the folder is removed.
class RecordingTest : public ::testing::Test
{
protected:
    QString PathOf(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    Recording recording;
};

TEST_F(RecordingTest, BlocksOfAnyLengthAreWrittenInOrder)
{
    // A mix of lengths, among them an empty block and one of 1024 values, repeated in turn over
    // the 1000 blocks.
    const std::size_t lengths[] = {256, 300, 2, 0, 1024, 256};
    const QString path = PathOf(QStringLiteral("ramp.wav"));
    recording.Start(path, 2, 48000, true);
    std::vector<std::uint64_t> sent; // values sent after each block
    std::uint64_t total = 0;
    for (int block = 0; block < 1000; ++block) {
        // Never more than a few blocks ahead of the writer, so that the ring never fills.
        if (block >= 8) {
            // Sizes are in bytes and two bytes make a value. Before block 8 is sent, for example,
            // block 0 with its 256 values must be in the file, which keeps the backlog at about
            // eight blocks.
            ASSERT_TRUE(TestEvents::WaitFor([&] { return recording.OutputSize() / 2 >= sent[block - 8]; }, Patience));
        }
        const std::size_t length = lengths[block % std::size(lengths)];
        // Cutting the running total to 32 bits does not disturb the ramp, because 65536 divides
        // 2^32.
        recording.Write(Ramp(static_cast<std::uint32_t>(total), length));
        total += length;
        sent.push_back(total);
    }
    recording.Stop();

    EXPECT_FALSE(recording.IsRecording());
    EXPECT_EQ(recording.Overflows(), 0u);
    EXPECT_EQ(recording.OutputSize(), 2 * total);
    const QByteArray bytes = Read(path);
    EXPECT_EQ(U32(bytes, 76), 2 * total);
    const std::vector<std::int16_t> samples = Samples(bytes);
    // 166 rounds of 1838 values plus 558 from the last four blocks make 305666 values, so the ramp
    // wraps four times. The length check catches a loss of exactly one period, which the values
    // alone would not show.
    ASSERT_EQ(samples.size(), total);
    for (std::uint64_t i = 0; i < total; ++i)
        ASSERT_EQ(samples[i], RampValue(i)) << "value " << i;
}

TEST_F(RecordingTest, DurationCountsWholeSecondsOfFrames)
{
    struct Case
    {
        std::size_t values;
        std::uint16_t channels;
        std::uint32_t sampleRate;
        std::chrono::seconds duration;
    };
    // Frames are values divided by channels, and started seconds do not count: 96000 / 2 / 48000
    // is 1, one value less leaves 47999 whole frames and gives 0, and 400000 / 2 / 100000 is 2.
    const Case cases[] = {
        {96000, 2, 48000, std::chrono::seconds(1)},
        {95999, 2, 48000, std::chrono::seconds(0)},
        {400000, 2, 100000, std::chrono::seconds(2)},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        recording.Start(PathOf(QStringLiteral("duration%1.wav").arg(index++)), c.channels, c.sampleRate, false);
        // The recorder is reused, so from the second case on this also shows that a start clears
        // the duration left by the previous recording.
        EXPECT_EQ(recording.Duration(), std::chrono::seconds(0));
        recording.Write(std::vector<float>(c.values, 0.1f));
        recording.Stop();
        // Checked straight after Stop without waiting: Stop returns once the queued block is in
        // the file.
        EXPECT_EQ(recording.OutputSize(), 2 * c.values);
        EXPECT_EQ(recording.Duration(), c.duration);
    }
}

TEST_F(RecordingTest, AStopStraightAfterTheStartLeavesTheHeader)
{
    const QString path = PathOf(QStringLiteral("first.wav"));
    recording.Start(path, 2, 48000, true);
    // A start during a recording is ignored. The first name and rate stay, and no second file
    // appears in the folder.
    recording.Start(PathOf(QStringLiteral("second.wav")), 2, 96000, true);
    EXPECT_TRUE(recording.IsRecording());
    EXPECT_EQ(recording.FileName(), path);
    recording.Stop();

    EXPECT_FALSE(recording.IsRecording());
    EXPECT_FALSE(RecordingSeam::HasWriterThread(recording));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("first.wav")});
    const QByteArray bytes = Read(path);
    ASSERT_EQ(bytes.size(), 80);
    // The RIFF size leaves out its own first 8 bytes, so a file that is all header, 80 bytes long,
    // states 72.
    EXPECT_EQ(U32(bytes, 4), 72u);
    EXPECT_EQ(U32(bytes, 60), 48000u);
    // Stopping with nothing recording is allowed.
    recording.Stop();
}

TEST_F(RecordingTest, PrerollHoldsTheMostRecentSlotsAndOpensTheNextRecording)
{
    // Fed outside a recording with the pre-roll off, blocks are dropped.
    recording.Write(Ramp(0, 1000));
    EXPECT_EQ(recording.PrerollFillCount(), 0u);

    recording.SetPrerollEnabled(true);
    QSignalSpy filled(&recording, &Recording::OnPrerollFillLevelChanged);
    std::uint32_t total = 0;
    for (int block = 1; block <= 48; ++block) {
        recording.Write(Ramp(total, 1000));
        total += 1000;
        // A slot holds 48000 values, so the 48th block of 1000 completes the first one. A partly
        // filled slot is not counted.
        EXPECT_EQ(recording.PrerollFillCount(), block < 48 ? 0u : 1u);
    }
    EXPECT_EQ(filled.count(), 1);
    // Twenty-one slots and a bit: the count stops at 20, and so do the notifications.
    for (int block = 49; block <= 21 * 48 + 5; ++block) {
        recording.Write(Ramp(total, 1000));
        total += 1000;
    }
    EXPECT_EQ(recording.PrerollFillCount(), 20u);
    EXPECT_EQ(recording.PrerollFillMax(), 20u);
    // One notification for each change of the count from 0 to 20. Slots that replace older ones
    // leave the count alone and stay silent.
    EXPECT_EQ(filled.count(), 20);

    const QString path = PathOf(QStringLiteral("preroll.wav"));
    QSignalSpy sizeChanged(&recording, &Recording::OnOutputSizeChanged);
    recording.Start(path, 2, 48000, true);
    ASSERT_TRUE(TestEvents::WaitFor([&] { return sizeChanged.count() > 0; }, Patience));
    // The slot being filled has taken the place of the oldest one, so 19 full slots and its 5000
    // values remain: 917000 of 1013000. The first value in the file is therefore number 96000, the
    // start of the third slot.
    const std::uint64_t kept = 19 * 48000 + 5000;
    // By the time the first size notification arrives, the whole pre-roll has been written and its
    // slots are empty.
    EXPECT_EQ(recording.OutputSize(), 2 * kept);
    EXPECT_EQ(recording.PrerollFillCount(), 0u);
    recording.Stop();

    const std::vector<std::int16_t> samples = Samples(Read(path));
    ASSERT_EQ(samples.size(), kept);
    for (std::uint64_t i = 0; i < kept; ++i)
        ASSERT_EQ(samples[i], RampValue(total - kept + i)) << "value " << i;
    EXPECT_EQ(recording.PrerollFillCount(), 0u);
}

TEST_F(RecordingTest, ResettingOrSwitchingThePrerollEmptiesIt)
{
    struct Case
    {
        const char* change;
        std::function<void(Recording&)> apply;
        std::uint32_t fillCount;
    };
    // Switching the pre-roll on when it is already on must keep the two slots; the other two
    // changes drop them.
    const Case cases[] = {
        {"reset", [](Recording& r) { r.ResetPreroll(); }, 0},
        {"enabled again", [](Recording& r) { r.SetPrerollEnabled(true); }, 2},
        {"disabled", [](Recording& r) { r.SetPrerollEnabled(false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // Brings the recorder to the same state for each case, whatever the case before left
        // behind.
        recording.SetPrerollEnabled(true);
        recording.ResetPreroll();
        recording.Write(std::vector<float>(2 * Recording::PrerollSlotSize, 0.1f));
        ASSERT_EQ(recording.PrerollFillCount(), 2u);
        c.apply(recording);
        EXPECT_EQ(recording.PrerollFillCount(), c.fillCount);
    }

    // Emptied and off, the next recording starts with nothing of what came before.
    const QString path = PathOf(QStringLiteral("nothing-before.wav"));
    recording.Write(std::vector<float>(5000, 0.1f));
    recording.Start(path, 2, 48000, true);
    recording.Stop();
    // The 5000 values are less than a slot and would not show in the fill count, so the test looks
    // for them in the file, which must hold the header alone.
    EXPECT_EQ(Read(path).size(), 80);
}

TEST_F(RecordingTest, AFullRingDropsAndCountsTheNewBlocks)
{
    // The writer signals "entered" when it has taken the first block, then waits for "released".
    // In between the ring cannot drain, which makes the number of dropped blocks exact.
    std::binary_semaphore entered(0);
    std::binary_semaphore released(0);
    bool first = true;
    RecordingSeam::BeforeBlockWrite(recording, [&] {
        // exchange returns the old value: true on the first block, which goes on to wait, and
        // false on later ones, which pass straight through.
        if (!std::exchange(first, false))
            return;
        entered.release();
        released.acquire();
    });
    const QString path = PathOf(QStringLiteral("overflow.wav"));
    constexpr std::size_t Length = 64;
    recording.Start(path, 2, 48000, true);
    recording.Write(Ramp(0, Length));
    // Without this wait the writer might not have taken block 0 yet, and the ring would have a
    // different amount of room for the blocks below.
    ASSERT_TRUE(entered.try_acquire_for(std::chrono::milliseconds(Patience)));

    // The writer holds block 0; fourteen more fill the ring up to the one slot kept free.
    for (std::uint32_t block = 1; block < 20; ++block)
        recording.Write(Ramp(block * Length, Length));
    // Of the 19 blocks sent, 1 to 14 fit and 15 to 19 are dropped. A full ring refuses the new
    // block and keeps the queued ones.
    EXPECT_EQ(recording.Overflows(), 5u);
    released.release();
    ASSERT_TRUE(TestEvents::WaitFor([&] { return recording.OutputSize() == 2 * 15 * Length; }, Patience));
    // The ring has room again after the backlog of 15 blocks is written, so this block is accepted
    // and the overflow count stays at 5.
    recording.Write(Ramp(20 * Length, Length));
    recording.Stop();

    EXPECT_EQ(recording.Overflows(), 5u);
    const std::vector<std::int16_t> samples = Samples(Read(path));
    ASSERT_EQ(samples.size(), 16 * Length);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The file holds blocks 0 to 14 and then block 20. Sample 960, the first of the sixteenth
        // block, must therefore be ramp value 1280.
        const std::size_t block = i / Length < 15 ? i / Length : 20;
        ASSERT_EQ(samples[i], RampValue(block * Length + i % Length)) << "value " << i;
    }
}

TEST_F(RecordingTest, PeaksAreThoseOfTheLastBlockWhenMeasured)
{
    struct Case
    {
        bool measured;
        float left;
        float right;
    };
    // Peaks are absolute linear values, so -0.5 on the right gives 0.5. The louder first block
    // must not linger, and a recording started without measuring keeps the -100 it starts with.
    const Case cases[] = {{true, 0.25f, 0.5f}, {false, -100.0f, -100.0f}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.measured);
        recording.Start(PathOf(QStringLiteral("peaks%1.wav").arg(index++)), 2, 48000, c.measured);
        EXPECT_EQ(recording.LeftPeak(), -100.0f);
        EXPECT_EQ(recording.RightPeak(), -100.0f);
        recording.Write(std::vector<float>{0.75f, -0.75f, 0.1f, 0.1f});
        // Four values make 8 bytes. Waiting here keeps the two blocks apart, so the second one
        // alone decides the peaks.
        ASSERT_TRUE(TestEvents::WaitFor([&] { return recording.OutputSize() == 8; }, Patience));
        recording.Write(std::vector<float>{0.25f, -0.5f});
        ASSERT_TRUE(TestEvents::WaitFor([&] { return recording.OutputSize() == 12; }, Patience));
        // Read as soon as the size has grown, so the writer has to store the peaks of a block
        // before it counts its bytes.
        EXPECT_EQ(recording.LeftPeak(), c.left);
        EXPECT_EQ(recording.RightPeak(), c.right);
        recording.Stop();
    }
}

TEST_F(RecordingTest, AMissingFolderAbortsOnceAndTheStopInTheHandlerJoins)
{
    QStringList messages;
    // The handler stops the recorder from inside its own signal, as an owner would. The recording
    // still counts as running at that point, and Stop has to join the writer that gave up.
    QObject::connect(&recording, &Recording::OnRecordingAborted, [&](const QString& message) {
        messages.append(message);
        EXPECT_TRUE(recording.IsRecording());
        recording.Stop();
    });
    const QString path = PathOf(QStringLiteral("missing/take.wav"));
    recording.Start(path, 2, 48000, true);
    recording.Write(std::vector<float>(100, 0.1f));
    ASSERT_TRUE(TestEvents::WaitFor([&] { return !messages.isEmpty(); }, Patience));
    // Leaves time for a second abort, which would show as a second message.
    TestEvents::Pump(100);

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(path));
    EXPECT_TRUE(messages.front().contains(QStringLiteral("No such file or directory")));
    EXPECT_FALSE(recording.IsRecording());
    EXPECT_FALSE(RecordingSeam::HasWriterThread(recording));
}

TEST_F(RecordingTest, TheAbortOfAnEndedRecordingNeverReachesTheNextOne)
{
    QSignalSpy aborted(&recording, &Recording::OnRecordingAborted);
    recording.Start(PathOf(QStringLiteral("missing/take.wav")), 2, 48000, true);
    recording.Stop(); // the writer has given up and posted its abort by the time this returns
    // The event loop has not run since the first start, so the old abort is still queued when the
    // next recording begins. Pumping delivers it, and it must not be taken for an abort of the new
    // recording.
    recording.Start(PathOf(QStringLiteral("next.wav")), 2, 48000, true);
    TestEvents::Pump(100);

    EXPECT_EQ(aborted.count(), 0);
    EXPECT_TRUE(recording.IsRecording());
    recording.Stop();
}

TEST_F(RecordingTest, AStopOnTheWriterThreadLeavesNoThreadBehind)
{
    bool stopped = false; // read and written by the writer threads only, one after the other
    RecordingSeam::BeforeBlockWrite(recording, [&] {
        // A thread cannot join itself, so a stop made here has to leave the writer joinable. The
        // flag limits the hook to one stop; the second recording runs through.
        if (!std::exchange(stopped, true))
            recording.Stop();
    });
    const QString path = PathOf(QStringLiteral("self-stop.wav"));
    recording.Start(path, 2, 48000, true);
    recording.Write(std::vector<float>(8, 0.5f));
    ASSERT_TRUE(TestEvents::WaitFor([&] { return !recording.IsRecording(); }, Patience));

    // The next start joins the writer that stopped itself.
    recording.Start(PathOf(QStringLiteral("after.wav")), 2, 48000, true);
    recording.Write(std::vector<float>(8, 0.5f));
    recording.Stop();
    EXPECT_FALSE(RecordingSeam::HasWriterThread(recording));
    // 80 bytes of header and 8 values of 2 bytes. The block whose hook called Stop is still
    // written.
    EXPECT_EQ(Read(path).size(), 96);
    EXPECT_EQ(Read(PathOf(QStringLiteral("after.wav"))).size(), 96);
}

TEST_F(RecordingTest, DestroyingTheRecorderMidRecordingLeavesAValidFile)
{
    const QString path = PathOf(QStringLiteral("destroyed.wav"));
    {
        // The inner scope destroys the recorder without a Stop, so its destructor has to write the
        // queued blocks and complete the header.
        Recording owner;
        owner.Start(path, 2, 48000, true);
        for (std::uint32_t block = 0; block < 5; ++block)
            owner.Write(Ramp(block * 1000, 1000));
    }
    const QByteArray bytes = Read(path);
    EXPECT_EQ(bytes.size(), 80 + 10000);
    EXPECT_EQ(U32(bytes, 76), 10000u);
    // An independent reader agrees with the header: 5000 values on two channels are 2500 samples
    // per channel.
    EXPECT_EQ(Soxi(path, QStringLiteral("-s")), QStringLiteral("2500"));
}

TEST_F(RecordingTest, OutputSizeNotificationsWaitInTheQueueOneAtATime)
{
    QSignalSpy sizeChanged(&recording, &Recording::OnOutputSizeChanged);
    recording.Start(PathOf(QStringLiteral("coalesced.wav")), 2, 48000, true);
    for (std::uint64_t block = 1; block <= 10; ++block) {
        recording.Write(std::vector<float>(100, 0.1f));
        // Waiting without the event loop lets ten size changes gather while the first notification
        // is still queued, so the loop afterwards delivers one.
        ASSERT_TRUE(WaitQuietly([&] { return recording.OutputSize() == 200 * block; }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(sizeChanged.count(), 1);

    // Once the queued notification is delivered, the next change has to post a new one.
    recording.Write(std::vector<float>(100, 0.1f));
    ASSERT_TRUE(WaitQuietly([&] { return recording.OutputSize() == 200 * 11; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(sizeChanged.count(), 2);
    recording.Stop();
}

// The disk-full case runs in a child: this program again, under a file-size limit.
constexpr char DiskFullFile[] = "ORVANTA_RECORDING_DISK_FULL_FILE";
constexpr rlim_t DiskFullLimit = 200000;
constexpr std::size_t DiskFullBlock = 4096;

// Records blocks until the abort; exits 0 when there was exactly one and the stop in its handler ended
// the recording. The abort message is the last line of the standard output.
int RecordUntilTheDiskIsFull(const QString& path)
{
    Recording recording;
    int aborts = 0;
    QObject::connect(&recording, &Recording::OnRecordingAborted, [&](const QString& message) {
        ++aborts;
        std::printf("%s\n", message.toLocal8Bit().constData());
        recording.Stop();
    });
    recording.Start(path, 2, 48000, true);
    // 200 blocks of 8192 bytes are far beyond the limit, so the loop normally ends through the
    // abort and the count merely bounds it.
    for (std::uint32_t block = 0; block < 200 && aborts == 0; ++block) {
        // Read before the block is sent. A fast writer could otherwise finish first, and the wait
        // for growth would run to its time limit.
        const std::uint64_t before = recording.OutputSize();
        recording.Write(Ramp(block * DiskFullBlock, DiskFullBlock));
        TestEvents::WaitFor([&] { return aborts > 0 || recording.OutputSize() > before; }, Patience);
    }
    TestEvents::Pump(100);
    std::fflush(stdout);
    return aborts == 1 && !recording.IsRecording() ? 0 : 1;
}

// Global environments are set up before the first test. In the child the variable is set, so the
// process records and exits here without running a test; in the parent this does nothing.
class DiskFullChild : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(DiskFullFile))
            std::_Exit(RecordUntilTheDiskIsFull(qEnvironmentVariable(DiskFullFile)));
    }
};

// Registered during static initialization, because gtest needs its environments before the tests
// start. gtest owns the object from then on.
[[maybe_unused]] ::testing::Environment* const diskFullChild = ::testing::AddGlobalTestEnvironment(new DiskFullChild);

TEST(RecordingDiskFull, OneClearAbortAndAFilePlayableToItsLastWholeBlock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.wav"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(DiskFullFile), path);
    child.setProcessEnvironment(environment);
    // Runs in the child between fork and exec, and both settings survive the exec. Ignoring
    // SIGXFSZ matters: its default action ends the process, whereas an ignored signal lets the
    // write fail with "File too large".
    child.setChildProcessModifier([] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Changes the soft limit alone; the hard limit stays as it was read.
        limit.rlim_cur = DiskFullLimit;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RecordingDiskFull.OneClearAbortAndAFilePlayableToItsLastWholeBlock")});
    ASSERT_TRUE(child.waitForFinished(120000));
    // gtest prints its own lines before the environment is set up, so the abort message is taken
    // from the last line.
    const QString output =
        QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.startsWith(QStringLiteral("Writing the recording file \"%1\" failed: ").arg(path)))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("File too large"))) << output.toStdString();

    const std::uint64_t blockBytes = 2 * DiskFullBlock;
    // (200000 - 80) / 8192 gives 24 whole blocks. The file must end after them at 80 + 196608 =
    // 196688 bytes, with the part of the 25th block that still fitted cut off.
    const std::uint64_t wholeBlocks = (DiskFullLimit - 80) / blockBytes;
    const QByteArray bytes = Read(path);
    ASSERT_EQ(static_cast<std::uint64_t>(bytes.size()), 80 + wholeBlocks * blockBytes);
    EXPECT_EQ(U32(bytes, 4), wholeBlocks * blockBytes + 72);
    EXPECT_EQ(U32(bytes, 76), wholeBlocks * blockBytes);
    const std::vector<std::int16_t> samples = Samples(bytes);
    for (std::uint64_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], RampValue(i)) << "value " << i;
    EXPECT_EQ(Soxi(path, QStringLiteral("-s")).toULongLong(), wholeBlocks * DiskFullBlock / 2);

    QProcess sox;
    // Decodes the file into sox's null output. A header that disagreed with the data would show as
    // a warning or an error.
    sox.start(QStringLiteral("sox"), {path, QStringLiteral("-n")});
    ASSERT_TRUE(sox.waitForFinished(60000));
    EXPECT_EQ(sox.exitCode(), 0);
    EXPECT_EQ(sox.readAllStandardError(), QByteArray());
}

} // namespace

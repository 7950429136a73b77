/*
 * Plays a 2.5 second recording through the engine and follows it from start over a seek to the end
 * and into a repeat, then checks that a named pipe is refused. Display rows serve as the clock: at
 * 10 rows a second, their number tells how much of the file has played. Callbacks deliver while
 * the test thread polls, so the reports sit behind a mutex and the row count is atomic.
 */
#include "tessaro/engine/Engine.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace std::chrono_literals;
using namespace tessaro;

namespace {

// Each report holds the total seconds, the current second and the stop flag, in the order they
// came. Hold the mutex for any access to the list.
struct Stats
{
    std::mutex mutex;
    std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>> reports;
};

void OnStats(void* context, std::uint64_t, std::uint32_t total, std::uint32_t current, std::int32_t stop)
{
    auto* stats = static_cast<Stats*>(context);
    std::lock_guard lock(stats->mutex);
    stats->reports.emplace_back(total, current, stop != 0);
}

struct Rows
{
    std::atomic<int> count{0};
};

void OnRow(void* context, std::uint64_t, const std::uint8_t*, std::uint32_t)
{
    ++static_cast<Rows*>(context)->count;
}

// Waits for `done`, at most a minute: long enough for any loaded machine.
template <typename Done> bool WaitUntil(Done done)
{
    for (int i = 0; i < 60000 && !done(); ++i)
        std::this_thread::sleep_for(1ms);
    // Asked once more after the loop, so that a condition that comes true during the last sleep
    // still counts.
    return done();
}

} // namespace

TEST(IqFilePlayback, PlaysInRealTimeReportsStatsSeeksAndStopsAtTheEnd)
{
    QTemporaryDir dir;
    setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
    const std::string path = dir.path().toStdString() + "/pass_7100000HZ.wav";
    // 2.5 seconds at 64 kS/s.
    ASSERT_EQ(
        std::system(("sox -q -n -r 64000 -c 2 -b 16 -e signed-integer '" + path + "' synth 2.5 sine 3000").c_str()), 0);

    Engine engine;
    std::uint64_t id = 0;
    ASSERT_EQ(engine.OpenDevice(FileDeviceType, 1, path, 0, id), OpenResult::NoFailure);
    Device* device = engine.GetDevice(id);
    ASSERT_NE(device, nullptr);
    // The rate comes from the file's header and the centre frequency from the "_7100000HZ" in its
    // name.
    EXPECT_EQ(device->State().sampleRate, 64000.0);
    EXPECT_EQ(device->State().centerFrequency, 7'100'000u);
    EXPECT_TRUE(device->Capabilities().streamSeeking);
    // A recording has the one rate it was made at, so another is refused.
    EXPECT_FALSE(device->SetSampleRate(2'000'000.0));

    std::uint64_t receiverId = 0;
    ASSERT_TRUE(device->AddReceiver(&receiverId));
    Stats stats;
    Rows rows;
    auto statsPeer = std::make_shared<PlaybackStatsPeer>();
    statsPeer->Connect(reinterpret_cast<void*>(&OnStats), &stats);
    auto rowPeer = std::make_shared<MainDisplayFftPeer>();
    rowPeer->Connect(reinterpret_cast<void*>(&OnRow), &rows);
    auto receiver = device->FindReceiver(receiverId);
    receiver->Callbacks().playbackStats.Set(statsPeer);
    receiver->Callbacks().mainDisplayFft.Set(rowPeer);
    device->Display().SetFftSize(1024);
    device->Display().SetRate(10);

    // Paced: 1.2 s of the file take at least a second, however long a loaded machine needs for them.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(device->Start());
    device->StartReceiver(receiverId);
    // 12 rows at 10 a second are 1.2 s of signal. The check after it asks for only 1 s, which
    // leaves room for rows that come a little early.
    ASSERT_TRUE(WaitUntil([&] { return rows.count.load() >= 12; }));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1000ms);
    {
        std::lock_guard lock(stats.mutex);
        ASSERT_FALSE(stats.reports.empty());
        const auto [total, current, stop] = stats.reports.back();
        // Reports count whole seconds, rounded down: 2.5 s gives 2.
        EXPECT_EQ(total, 2u);
        EXPECT_GE(current, 1u);
    }

    EXPECT_FALSE(device->SetSeek(3)); // beyond the end
    // Read before the seek, so no row that follows it is missed in the count below.
    const int atSeek = rows.count.load();
    // The last whole second of the file is still a valid target, while 3 lies past its 2.5 s.
    EXPECT_TRUE(device->SetSeek(2));
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(stats.mutex);
        // Looks at the newest report only, since the stop has to be the last thing reported.
        return !stats.reports.empty() && std::get<2>(stats.reports.back());
    }));
    {
        std::lock_guard lock(stats.mutex);
        const auto [total, current, stop] = stats.reports.back();
        EXPECT_TRUE(stop);
        EXPECT_EQ(current, 2u);
        EXPECT_EQ(total, 2u);
    }
    // The last half second after the seek: about 5 rows, where playing on from 1.2 s would give 13.
    EXPECT_LE(rows.count.load() - atSeek, 8);

    // With repeat the stream starts over instead of stopping.
    device->UpdateState([](DeviceState& s) { s.repeat = true; });
    // The stream has already stopped here and Start is not called again, so new rows can only come
    // from the repeat setting.
    const int before = rows.count.load();
    EXPECT_TRUE(WaitUntil([&] { return rows.count.load() > before; }));
    // The engine was declared before stats and rows and so outlives them. The device has to be
    // closed while they still exist, because its callbacks write to them.
    EXPECT_TRUE(engine.CloseDevice(id));
}

TEST(IqFilePlayback, AFifoIsRefusedAsAFileFormatError)
{
    QTemporaryDir dir;
    setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
    const std::string fifo = dir.path().toStdString() + "/pipe_7100000HZ.wav";
    // Nothing ever writes to this pipe. A plain blocking open for reading would wait for a writer,
    // so the test would hang instead of fail.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Engine engine;
    std::uint64_t id = 0;
    EXPECT_EQ(engine.OpenDevice(FileDeviceType, 1, fifo, 0, id), OpenResult::SourceFileFormatError);
    EXPECT_EQ(id, 0u);
}

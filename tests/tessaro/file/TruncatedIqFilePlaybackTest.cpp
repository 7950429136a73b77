/*
 * Cuts a recording on disk while the engine plays it, and checks that playback ends with a single
 * stop report and a single log line. It then opens the shortened file again and expects its new
 * length and no further log line. Log lines and reports arrive through callbacks, each kept under
 * a mutex of its own. The log sink refers to locals of the test, so the previous sink has to be
 * put back before they go.
 */
#include "tessaro/core/EngineLog.h"
#include "tessaro/engine/Engine.h"

#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using namespace tessaro;

namespace {

struct Stats
{
    std::mutex mutex;
    std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>> reports;

    // Counts every stop so far, not just the latest, so a repeated stop shows up. It takes the
    // mutex itself, which is not recursive, so never call it with the mutex held.
    int Stops()
    {
        std::lock_guard lock(mutex);
        int stops = 0;
        for (const auto& report : reports)
            stops += std::get<2>(report) ? 1 : 0;
        return stops;
    }
};

void OnStats(void* context, std::uint64_t, std::uint32_t total, std::uint32_t current, std::int32_t stop)
{
    auto* stats = static_cast<Stats*>(context);
    std::lock_guard lock(stats->mutex);
    stats->reports.emplace_back(total, current, stop != 0);
}

template <typename Done> bool WaitUntil(Done done)
{
    for (int i = 0; i < 60000 && !done(); ++i)
        std::this_thread::sleep_for(1ms);
    return done();
}

} // namespace

TEST(TruncatedIqFilePlayback, AFileCutWhilePlayingEndsAtItsLastWholeFrameSaysSoOnceAndPlaysAgainAsItIsNow)
{
    std::mutex logMutex;
    std::vector<std::string> log;
    // Keeps only lines from the file reader, so that the exact counts below do not depend on what
    // else the engine logs. The text is copied because the views need not outlive the call.
    const LogSink previous = SetLogSink([&](LogLevel, std::string_view source, std::string_view message) {
        std::lock_guard lock(logMutex);
        if (source == "iq file")
            log.push_back(std::string(source) + ": " + std::string(message));
    });
    QTemporaryDir dir;
    setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
    const std::string path = dir.path().toStdString() + "/cut_7100000HZ.wav";
    // 4 seconds at 64 kS/s, cut to 1 s and half a frame once it plays.
    ASSERT_EQ(std::system(("sox -q -n -r 64000 -c 2 -b 16 -e signed-integer '" + path + "' synth 4 sine 3000").c_str()),
              0);
    Engine engine;
    std::uint64_t id = 0;
    ASSERT_EQ(engine.OpenDevice(FileDeviceType, 1, path, 0, id), OpenResult::NoFailure);
    Device* device = engine.GetDevice(id);
    std::uint64_t receiverId = 0;
    ASSERT_TRUE(device->AddReceiver(&receiverId));
    Stats stats;
    auto statsPeer = std::make_shared<PlaybackStatsPeer>();
    statsPeer->Connect(reinterpret_cast<void*>(&OnStats), &stats);
    device->FindReceiver(receiverId)->Callbacks().playbackStats.Set(statsPeer);
    ASSERT_TRUE(device->Start());
    device->StartReceiver(receiverId);
    // The first report shows that playback is under way, so the cut below hits a file that is open
    // and being read.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(stats.mutex);
        return !stats.reports.empty();
    }));
    // 44 bytes of header, 64000 frames of 4 bytes and 2 bytes more make 256046. The last 2 bytes
    // are half a frame and must not be played.
    ASSERT_EQ(truncate(path.c_str(), 44 + 64000 * 4 + 2), 0);

    ASSERT_TRUE(WaitUntil([&] { return stats.Stops() > 0; }));
    std::this_thread::sleep_for(300ms); // no second stop follows
    EXPECT_EQ(stats.Stops(), 1);
    {
        std::lock_guard lock(stats.mutex);
        const auto [total, current, stop] = stats.reports.back();
        EXPECT_TRUE(stop);
        EXPECT_EQ(total, 4u); // the length it was opened with
        // The stop report puts the position at the full length known at opening, not at the 1 s
        // where the samples ran out.
        EXPECT_EQ(current, 4u);
    }
    {
        std::lock_guard lock(logMutex);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0],
                  "iq file: " + path +
                      ": the file was cut while it played; it ends at 1 s of the 4 s it had when it was opened");
    }
    EXPECT_TRUE(engine.CloseDevice(id));

    // What is left of the file opens and plays to its new end.
    ASSERT_EQ(engine.OpenDevice(FileDeviceType, 1, path, 0, id), OpenResult::NoFailure);
    device = engine.GetDevice(id);
    ASSERT_TRUE(device->AddReceiver(&receiverId));
    // A fresh list is needed: the old one already holds a stop and would end the wait below at
    // once.
    Stats again;
    auto againPeer = std::make_shared<PlaybackStatsPeer>();
    againPeer->Connect(reinterpret_cast<void*>(&OnStats), &again);
    device->FindReceiver(receiverId)->Callbacks().playbackStats.Set(againPeer);
    ASSERT_TRUE(device->Start());
    device->StartReceiver(receiverId);
    ASSERT_TRUE(WaitUntil([&] { return again.Stops() > 0; }));
    {
        std::lock_guard lock(again.mutex);
        // The header still claims 4 s, but the length now comes from the bytes present: 256000 / 4
        // / 64000 = 1 s, with the half frame dropped.
        EXPECT_EQ(std::get<0>(again.reports.back()), 1u);
    }
    EXPECT_TRUE(engine.CloseDevice(id));
    {
        std::lock_guard lock(logMutex);
        // The file no longer changes during this second run, so reaching its end is ordinary and
        // adds no line.
        EXPECT_EQ(log.size(), 1u);
    }
    // Not under the list's lock: the sink takes it under the log's own.
    SetLogSink(previous);
}

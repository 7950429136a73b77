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

TEST(TruncatedIqFilePlayback, AFileCutWhilePlayingEndsAtItsLastWholeFrameAndStopsOnce)
{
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
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(stats.mutex);
        return !stats.reports.empty();
    }));
    ASSERT_EQ(truncate(path.c_str(), 44 + 64000 * 4 + 2), 0);

    ASSERT_TRUE(WaitUntil([&] { return stats.Stops() > 0; }));
    std::this_thread::sleep_for(300ms); // no second stop follows
    EXPECT_EQ(stats.Stops(), 1);
    {
        std::lock_guard lock(stats.mutex);
        const auto [total, current, stop] = stats.reports.back();
        EXPECT_TRUE(stop);
        EXPECT_EQ(total, 4u); // the length it was opened with
        EXPECT_EQ(current, 4u);
    }
    EXPECT_TRUE(engine.CloseDevice(id));
}

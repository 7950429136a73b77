/*
 * Opens, plays and closes a device 40 times for each of two sources, the test device and a
 * recording made with sox, and checks that open descriptors and resident memory do not grow. Every
 * cycle ends by calling through pointers it took before the close, which must still lead to live
 * objects. The callbacks count into atomics on the cycle's stack, so none may arrive once the
 * cycle has returned.
 */
#include "tessaro/engine/Engine.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace tessaro;

namespace {

// The second field of statm is the resident size in pages, so it is scaled by the page size: 256
// pages of 4096 bytes are 1 MB.
double ResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The count includes ".", ".." and the descriptor opendir itself holds. These are the same in each
// call, so two counts can be compared.
int OpenFiles()
{
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (readdir(dir))
        ++count;
    closedir(dir);
    return count;
}

void OnAudio(void* context, std::uint64_t, const float*, std::uint32_t floats, std::int32_t)
{
    *static_cast<std::atomic<std::uint64_t>*>(context) += floats;
}

void OnRow(void* context, std::uint64_t, const std::uint8_t*, std::uint32_t)
{
    ++*static_cast<std::atomic<int>*>(context);
}

// Gives up after 30 seconds, so a stream that never delivers fails the test instead of hanging it.
template <typename Condition> bool WaitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Opens the source, plays two receivers (one shown on the main display) until both have delivered,
// removes one, closes the device, then uses the stale addresses.
void Cycle(Engine& engine, const char* type, const std::string& id)
{
    std::uint64_t deviceId = 0;
    ASSERT_EQ(engine.OpenDevice(type, 1, id, 0, deviceId), OpenResult::NoFailure);
    Device* device = engine.GetDevice(deviceId);
    std::atomic<std::uint64_t> floats{0};
    std::atomic<int> rows{0};
    auto audio = std::make_shared<AudioPeer>();
    // The callback goes in as an untyped pointer, so the compiler cannot check that its signature
    // is the one the peer calls.
    audio->Connect(reinterpret_cast<void*>(&OnAudio), &floats);
    auto row = std::make_shared<MainDisplayFftPeer>();
    row->Connect(reinterpret_cast<void*>(&OnRow), &rows);
    std::uint64_t kept = 0, removed = 0;
    ASSERT_TRUE(device->AddReceiver(&kept));
    ASSERT_TRUE(device->AddReceiver(&removed));
    // Taken while the receiver exists and used again after both its removal and the close of the
    // device.
    Receiver* staleReceiver = device->GetReceiver(removed);
    device->FindReceiver(kept)->Callbacks().audio.Set(audio);
    device->FindReceiver(kept)->Callbacks().mainDisplayFft.Set(row);
    device->FindReceiver(removed)->Callbacks().audio.Set(audio);
    device->Display().SetFftSize(32768);
    ASSERT_TRUE(device->Start());
    device->StartReceiver(kept);
    device->StartReceiver(removed);
    ASSERT_TRUE(WaitFor([&] { return floats > 2 * 9600 && rows > 0; }));
    ASSERT_TRUE(device->RemoveReceiver(removed));
    // The kept receiver was started and never stopped, so the close happens in the middle of
    // streaming.
    ASSERT_TRUE(engine.CloseDevice(deviceId));

    // The id no longer finds the device, but the old pointer is still called below: each call that
    // returns a result must refuse or give null or 0.
    EXPECT_EQ(engine.GetDevice(deviceId), nullptr);
    EXPECT_FALSE(device->Start());
    EXPECT_FALSE(device->SetCenterFrequency(7'000'000));
    EXPECT_FALSE(device->SetLnaState(1));
    EXPECT_FALSE(device->AddReceiver(&kept));
    EXPECT_EQ(device->GetReceiver(kept), nullptr);
    EXPECT_EQ(device->AntennaMax(7'000'000), 0);
    device->StartReceiver(kept);
    staleReceiver->Update([](ReceiverSettings& s) { s.volume = 10; });
    staleReceiver->Start();
    EXPECT_FALSE(staleReceiver->Started());
    EXPECT_GT(staleReceiver->MaxDemodBandwidth(), 0.0);
}

} // namespace

TEST(ClosedDevices, OpenCloseCyclesKeepNeitherMemoryNorFilesAndStaleAddressesStayHarmless)
{
    QTemporaryDir dir;
    // Set before the engine is built, so that configuration looked up through this variable comes
    // from the temporary folder and not from the user's own.
    setenv("XDG_CONFIG_HOME", dir.path().toUtf8().constData(), 1);
    const std::string recording = dir.path().toStdString() + "/band_7100000HZ.wav";
    ASSERT_EQ(
        std::system(
            ("sox -q -n -r 250000 -c 2 -b 16 -e signed-integer '" + recording + "' synth 2 sine 3000 vol 0.5").c_str()),
        0);
    struct Source
    {
        const char* type;
        std::string id;
    };
    const Source sources[] = {{TestDeviceType, TestDeviceId}, {FileDeviceType, recording}};
    Engine engine;
    engine.Start();
    for (const Source& source : sources) {
        // The first cycle runs before the baselines are taken, so memory and files set up once are
        // not counted as growth. The 39 cycles after it may add 10 MB together, about a quarter of
        // a megabyte each.
        Cycle(engine, source.type, source.id);
        const double resident = ResidentMegabytes();
        const int files = OpenFiles();
        for (int i = 1; i < 40; ++i)
            Cycle(engine, source.type, source.id);
        EXPECT_EQ(OpenFiles(), files) << source.type;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // (The sanitizers keep memory of their own: AddressSanitizer holds freed memory back on purpose.)
        EXPECT_LT(ResidentMegabytes() - resident, 10.0) << source.type;
#endif
    }
}

// A receiver's main-display row: where a carrier of the device stream lands among the row's columns.
#include "tessaro/device/Device.h"
#include "tessaro/display/MainDisplay.h"
#include "tessaro/engine/Engine.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace tessaro;

namespace {

// The middle of the widest levels of the row (several columns can round to the same level).
double PeakColumn(const std::vector<std::uint8_t>& row)
{
    const auto top = std::max_element(row.begin(), row.end());
    const auto first = top - row.begin();
    const auto last = row.rend() - std::find(row.rbegin(), row.rend(), *top) - 1;
    return (static_cast<double>(first) + static_cast<double>(last)) / 2.0;
}

} // namespace

// The spectrum draws frequency f at x = (f - centre) / (Hz per column) + width / 2, so the column whose
// middle lies nearest x must hold the carrier, whatever the transform's size: its bins are centred on
// -rate/2 + k * rate/size, half a bin off the edges of the row's columns at zoom 0 (1 kHz at size 1024).
TEST(MainDisplayRow, ACarrierLandsInTheColumnOfItsFrequencyAtEveryFftSize)
{
    QTemporaryDir config;
    setenv("XDG_CONFIG_HOME", config.path().toUtf8().constData(), 1);
    Engine engine;
    engine.Start();
    std::uint64_t deviceId = 0;
    ASSERT_EQ(engine.OpenDevice("TEST", 1, "test-signal-0", 0, deviceId), OpenResult::NoFailure);
    Device* device = engine.GetDevice(deviceId);
    std::uint64_t receiverId = 0;
    ASSERT_TRUE(device->AddReceiver(&receiverId));
    Receiver* receiver = device->GetReceiver(receiverId);
    std::vector<std::uint8_t> row;
    auto peer = std::make_shared<MainDisplayFftPeer>();
    peer->Connect(
        reinterpret_cast<void*>(+[](void* context, std::uint64_t, const std::uint8_t* bins, std::uint32_t length) {
            static_cast<std::vector<std::uint8_t>*>(context)->assign(bins, bins + length);
        }),
        &row);
    receiver->Callbacks().mainDisplayFft.Set(peer);
    device->StartReceiver(receiverId); // the device itself does not stream: the rows below are the only ones

    constexpr double rate = 2'000'000.0;
    constexpr std::uint32_t width = 1001;
    const struct
    {
        std::uint32_t fftSize;
        double carrier; // Hz from the device centre, on a bin's centre at both sizes
        std::uint32_t zoom;
    } cases[] = {
        {1024, 250'000.0, 15},  {1024, -312'500.0, 5},  {1024, 250'000.0, 0},
        {32768, 250'000.0, 15}, {32768, -312'500.0, 5}, {32768, -312'500.0, 0},
    };
    for (const auto& c : cases) {
        const std::int64_t offset = static_cast<std::int64_t>(c.carrier) + (c.zoom == 0 ? 0 : 1234);
        receiver->Update([&](ReceiverSettings& s) {
            s.mainTopLevel = 0;
            s.mainBottomLevel = -20; // steep enough that the columns next to the peak read lower
            s.mainOutputWidth = width;
            s.mainViewOffset = offset;
            s.mainViewZoom = c.zoom;
        });
        MainDisplay display;
        display.SetFftSize(c.fftSize);
        display.SetRate(25);
        std::vector<std::complex<float>> block(c.fftSize);
        row.clear();
        for (std::uint64_t n = 0; row.empty();) {
            for (auto& sample : block)
                sample =
                    std::polar(0.5f, static_cast<float>(2 * std::numbers::pi *
                                                        std::fmod(c.carrier * static_cast<double>(n++) / rate, 1.0)));
            display.Process(block.data(), block.size(), rate, [&](const float* power, std::size_t count) {
                receiver->OnMainDisplayFrame(power, count, rate);
            });
        }
        ASSERT_EQ(row.size(), width);
        const double hzPerColumn = rate / std::pow(10.0, 0.15 * c.zoom) / width;
        const double x = (c.carrier - static_cast<double>(offset)) / hzPerColumn + width / 2.0;
        EXPECT_NEAR(PeakColumn(row) + 0.5, x, 1.0)
            << "size " << c.fftSize << ", carrier " << c.carrier << " Hz, zoom " << c.zoom;
    }
    device->StopReceiver(receiverId);
}

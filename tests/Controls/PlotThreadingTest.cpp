#include "Controls/Spectrum.h"
#include "Controls/Waterfall.h"
#include "support/TestEvents.h"

#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace {

// Rows arrive on an engine thread at 60 rows/s, sized to the width the UI thread last saw, while the UI
// thread keeps resizing and repainting both controls.
TEST(PlotThreading, RowsFromAnotherThreadWhileResizing)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* spectrum = new Spectrum;
    auto* waterfall = new Waterfall;
    layout->addWidget(spectrum);
    layout->addWidget(waterfall);
    spectrum->SetPlotPeakDetection(true);
    window.resize(640, 480);
    window.show();

    std::atomic<int> rowWidth{spectrum->width()};
    std::atomic<bool> running{true};
    std::atomic<int> rows{0};
    std::thread engine([&] {
        std::mt19937 random(7);
        std::vector<std::uint8_t> row;
        auto next = std::chrono::steady_clock::now();
        while (running.load()) {
            row.resize(static_cast<std::size_t>(rowWidth.load()));
            for (auto& level : row)
                level = static_cast<std::uint8_t>(40 + random() % 40);
            if (!row.empty())
                row[row.size() / 2] = 230;
            spectrum->OnBinsReady(row);
            waterfall->OnBinsReady(row);
            ++rows;
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    });

    const int sizes[][2] = {{640, 480}, {300, 200}, {1024, 700}, {1, 90}, {800, 120}, {457, 333}};
    // Enough size changes and rows, however slowly a loaded machine gets through them (up to two minutes).
    QElapsedTimer timer;
    timer.start();
    int step = 0;
    while ((step < 30 || rows.load() < 150) && timer.elapsed() < 120000) {
        const auto& size = sizes[step++ % std::size(sizes)];
        window.resize(size[0], size[1]);
        TestEvents::Pump(40);
        rowWidth.store(spectrum->width());
        spectrum->SetPlotPeakHoldEnabled(step % 3 == 0);
        TestEvents::Pump(40);
    }
    running.store(false);
    engine.join();
    // The last size of the loop depends on the machine's speed; end on one both controls can show.
    window.resize(640, 480);
    TestEvents::Pump(50);

    EXPECT_GE(rows.load(), 150);
    EXPECT_GE(step, 30);
    // Both controls end up in step with their last size.
    spectrum->repaint();
    waterfall->repaint();
    EXPECT_EQ(spectrum->Bins().size(), static_cast<std::size_t>(spectrum->width()));
    EXPECT_EQ(waterfall->Ring().width(), waterfall->width());
}

} // namespace

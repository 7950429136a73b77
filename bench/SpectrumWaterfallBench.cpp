// One display row into a 1920-px spectrum over a waterfall, with the paint of both into an offscreen
// 1920x1080 image: the cost of one frame on the display's main road.

#include "Controls/Spectrum.h"
#include "Controls/Waterfall.h"

#include "HeadlineReporter.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Measures the time to push one row of 8-bit levels into the plot controls and paint them into a
// memory image, with no window shown. The rows are built before timing starts and then reused in a
// circle, so generating them is not counted. Three of the benchmarks share one set-up and differ
// only in two peak options; the fourth drives a waterfall alone. The entry point creates the
// application before running them, as widgets need it, and then prints one named headline per
// benchmark.
constexpr int Width = 1920;
constexpr int Height = 1080;

std::vector<std::vector<std::uint8_t>> MakeRows(int count)
{
    // The fixed seed gives the same rows on every run, so figures from two runs compare the same
    // work.
    std::mt19937 random(11);
    std::normal_distribution<double> noise(70.0, 8.0);
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        auto& row = rows[static_cast<std::size_t>(r)];
        row.resize(Width);
        for (int x = 0; x < Width; ++x) {
            double level = noise(random);
            // Each tone peaks at 220 and falls off within a few bins: 133 at two bins away, 30 at
            // four, already under the noise mean of 70. The fourth tone moves one bin a row, from
            // 1200 up to 1249, then starts again, so successive rows differ in more than noise.
            for (const int tone : {300, 700, 701, 1200 + r % 50, 1700})
                level = std::max(level, 220.0 * std::exp(-(x - tone) * (x - tone) / 8.0));
            // Clamped first, because converting a double outside 0 to 255 to a byte is undefined.
            row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::clamp(level, 0.0, 255.0));
        }
    }
    return rows;
}

// The window is the parent of both controls and deletes them, so it must stay declared before the
// pointers that are built with it.
struct Display
{
    QWidget window;
    Spectrum* spectrum = new Spectrum(&window);
    Waterfall* waterfall = new Waterfall(&window);
    QImage target{Width, Height, QImage::Format_ARGB32_Premultiplied};

    explicit Display(bool peakDetection, bool peakHold)
    {
        window.resize(Width, Height);
        spectrum->setGeometry(0, 0, Width, Height / 2);
        waterfall->setGeometry(0, Height / 2, Width, Height / 2);
        // Both controls get the same span, centre and frequency, so they show the same stretch of
        // spectrum.
        spectrum->ChangePlotSpan(2000000);
        spectrum->ChangePlotCenterFrequency(7100000);
        spectrum->ChangePlotFrequency(7050000);
        spectrum->SetPlotFftSize(32768);
        spectrum->SetPlotPeakDetection(peakDetection);
        spectrum->SetPlotPeakHoldEnabled(peakHold);
        waterfall->SetPlotSpan(2000000);
        waterfall->SetPlotCenterFrequency(7100000);
        waterfall->SetPlotFrequency(7050000);
        target.fill(Qt::black);
    }

    // Rendering the parent paints both children at once within the call, so the event loop need
    // not run between frames.
    void Frame(const std::vector<std::uint8_t>& row)
    {
        spectrum->OnBinsReady(row);
        waterfall->OnBinsReady(row);
        window.render(&target);
    }
};

void Run(benchmark::State& state, bool peakDetection, bool peakHold)
{
    const auto rows = MakeRows(64);
    Display display(peakDetection, peakHold);
    for (const auto& row : rows) // warm up: brushes, text cache, ring
        display.Frame(row);
    std::size_t index = 0;
    for (auto _ : state) {
        display.Frame(rows[index++ % rows.size()]);
        // Marks the pixels as used, so the compiler cannot drop the work that produced them.
        benchmark::DoNotOptimize(display.target.constBits());
    }
}

void SpectrumWaterfallFrame(benchmark::State& state)
{
    Run(state, false, false);
}

void SpectrumWaterfallFramePeakDetection(benchmark::State& state)
{
    Run(state, true, false);
}

void SpectrumWaterfallFramePeakHold(benchmark::State& state)
{
    Run(state, false, true);
}

void WaterfallOnlyFrame(benchmark::State& state)
{
    const auto rows = MakeRows(16);
    Waterfall waterfall;
    // Matches the lower half of the full display, 1920 by 540.
    waterfall.resize(Width, Height / 2);
    QImage target(Width, Height / 2, QImage::Format_ARGB32_Premultiplied);
    std::size_t index = 0;
    for (auto _ : state) {
        waterfall.OnBinsReady(rows[index++ % rows.size()]);
        waterfall.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

// Repeated, and the median reported: the figure is memory-bound and other work on the machine disturbs it.
BENCHMARK(SpectrumWaterfallFrame)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(7);
BENCHMARK(SpectrumWaterfallFramePeakDetection)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(5);
BENCHMARK(SpectrumWaterfallFramePeakHold)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(5);
BENCHMARK(WaterfallOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(5);


} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform plugin when constructed; a
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    HeadlineReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The first of each pair must equal the registered function's name, so renaming a benchmark
    // means changing it here too.
    const std::pair<const char*, const char*> headlines[] = {
        {"SpectrumWaterfallFrame", "spectrum_waterfall_frame"},
        {"SpectrumWaterfallFramePeakDetection", "spectrum_waterfall_frame_peak_detection"},
        {"SpectrumWaterfallFramePeakHold", "spectrum_waterfall_frame_peak_hold"},
        {"WaterfallOnlyFrame", "waterfall_frame"},
    };
    std::printf("\n");
    for (const auto& [run, name] : headlines)
        reporter.Print(run, name);
    return 0;
}

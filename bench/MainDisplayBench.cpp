// The main display's cost per second of stream: FFT 32768, 25 rows a second, rows 1920 wide. Only
// the frames that are shown are transformed, so the figure should not grow with the sample rate.
#include "tessaro/device/IqSource.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/display/MainDisplay.h"
#include "tessaro/display/SpectrumRenderer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, double> figures;

// Cost in milliseconds of one second of stream at `rate`, delivered in 10 ms blocks.
void MainDisplayCost(benchmark::State& state, double rate, const std::string& name)
{
    tessaro::TestSignalSource source;
    tessaro::DeviceState device = source.InitialState();
    device.sampleRate = rate;
    const std::size_t blockSize = static_cast<std::size_t>(rate / 100);
    // A few blocks of real test signal, used over and over: producing samples is not the display's cost.
    std::vector<std::vector<std::complex<float>>> blocks(8, std::vector<std::complex<float>>(blockSize));
    for (auto& block : blocks)
        source.Read(block.data(), block.size(), device);

    tessaro::MainDisplay display;
    display.SetFftSize(32768);
    display.SetRate(25);
    std::vector<std::uint8_t> row;
    std::size_t rows = 0;
    auto onFrame = [&](const float* power, std::size_t count) {
        tessaro::SpectrumRenderer::Render(power, count, -rate / 2, rate / 2, -rate / 2, rate / 2, 0, -120, 1920, row);
        ++rows;
    };
    double seconds = 0.0, streamSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) // one second of stream
            display.Process(blocks[i % blocks.size()].data(), blockSize, rate, onFrame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        streamSeconds += 1.0;
        benchmark::DoNotOptimize(row.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
    figures[name] = 1000.0 * seconds / streamSeconds;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("MainDisplay/2MSps", MainDisplayCost, 2'000'000.0, "main_display_2MSps")
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark("MainDisplay/10MSps", MainDisplayCost, 10'000'000.0, "main_display_10MSps")
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [name, value] : figures)
        std::printf("%s: %.3f ms per second of stream\n", name.c_str(), value);
    if (figures.count("main_display_2MSps") && figures.count("main_display_10MSps"))
        std::printf("main_display_ratio_10_to_2: %.3f x\n",
                    figures["main_display_10MSps"] / figures["main_display_2MSps"]);
    return 0;
}

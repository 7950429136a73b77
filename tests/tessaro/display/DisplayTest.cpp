#include "tessaro/core/Sha256.h"
#include "tessaro/device/TestSignalSource.h"
#include "tessaro/display/MainDisplay.h"
#include "tessaro/display/SpectrumAnalyzer.h"
#include "tessaro/display/SpectrumRenderer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace tessaro;

TEST(SpectrumAnalyzer, AFullScaleToneReadsZeroDecibelsInEveryWindow)
{
    const std::uint32_t size = 1024;
    std::vector<std::complex<float>> frame(size);
    const int bin = 100; // cycles per frame: bin 512 + 100 after the shift
    for (std::uint32_t n = 0; n < size; ++n)
        frame[n] = std::polar(1.0f, static_cast<float>(2 * std::numbers::pi * bin * n / size));
    for (int window = 0; window <= 4; ++window) {
        SpectrumAnalyzer analyzer;
        analyzer.Configure(size, static_cast<FftWindowType>(window));
        const auto& power = analyzer.TransformComplex(frame.data());
        ASSERT_EQ(power.size(), size);
        EXPECT_NEAR(power[size / 2 + bin], 0.0f, 0.01f) << window;
        EXPECT_EQ(std::max_element(power.begin(), power.end()) - power.begin(), size / 2 + bin) << window;
        EXPECT_LT(power[size / 2 - bin], -100.0f) << window;
    }
    std::vector<float> real(size);
    for (std::uint32_t n = 0; n < size; ++n)
        real[n] = std::cos(static_cast<float>(2 * std::numbers::pi * 64 * n / size));
    SpectrumAnalyzer analyzer;
    analyzer.Configure(size, FftWindowType::Blackman);
    const auto& half = analyzer.TransformReal(real.data());
    ASSERT_EQ(half.size(), size / 2 + 1);
    EXPECT_NEAR(half[64], 0.0f, 0.01f);
}

TEST(SpectrumRenderer, MapsLevelsWidthAndViewWindow)
{
    std::vector<float> bins(1000, -200.0f);
    bins[750] = -20.0f; // a peak at +250 Hz of a -500..+500 Hz span
    bins[250] = -80.0f;
    std::vector<std::uint8_t> row;
    SpectrumRenderer::Render(bins.data(), bins.size(), -500, 500, -500, 500, -20, -140, 801, row);
    ASSERT_EQ(row.size(), 801u);
    EXPECT_EQ(*std::max_element(row.begin(), row.end()), 255); // the top level
    EXPECT_EQ(*std::min_element(row.begin(), row.end()), 0);   // below the bottom level
    EXPECT_EQ(row[600], 255);
    EXPECT_EQ(row[200], 128); // -80 dB is halfway between -140 and -20
    // Zoomed into 200..300 Hz: the peak sits in the middle of 100 columns.
    SpectrumRenderer::Render(bins.data(), bins.size(), -500, 500, 200, 300, -20, -140, 100, row);
    EXPECT_EQ(std::max_element(row.begin(), row.end()) - row.begin(), 50);
    // A window beyond the bins is empty.
    SpectrumRenderer::Render(bins.data(), bins.size(), -500, 500, 600, 700, -20, -140, 10, row);
    EXPECT_EQ(row, std::vector<std::uint8_t>(10, 0));
}

// A view far wider than any size type (a prescaled span of 1e300) ends at the last bin.
TEST(SpectrumRenderer, AViewOfAnyWidthStaysWithinTheBins)
{
    std::vector<float> bins(1000, -200.0f);
    bins[999] = -20.0f;
    std::vector<std::uint8_t> row;
    for (double high : {1e300, 1e20, 501.0}) {
        SpectrumRenderer::Render(bins.data(), bins.size(), -500, 500, 0, high, -20, -140, 4, row);
        EXPECT_EQ(*std::max_element(row.begin(), row.end()), 255) << high;
    }
}

TEST(MainDisplay, TransformsOnlyTheFramesShownWhateverTheSampleRate)
{
    for (double rate : {2'000'000.0, 10'000'000.0, 48'000.0}) {
        MainDisplay display;
        display.SetFftSize(8192);
        display.SetRate(25);
        std::vector<std::complex<float>> block(static_cast<std::size_t>(rate / 100), {0.1f, 0.0f});
        int frames = 0;
        for (int i = 0; i < 200; ++i) { // two seconds; the second one counts (the first fills a frame)
            if (i == 100)
                frames = 0;
            display.Process(block.data(), block.size(), rate, [&](const float*, std::size_t count) {
                EXPECT_EQ(count, 8192u);
                ++frames;
            });
        }
        EXPECT_GE(frames, 24) << rate;
        EXPECT_LE(frames, 26) << rate;
    }
}

TEST(MainDisplay, EveryFrameHoldsItsSamplesInOrder)
{
    // A tone between bins keeps its skirts far down only when a frame holds one unbroken stretch of
    // it: a frame pieced together out of order, or partly of older samples, spreads it. Frames that
    // overlap (48 kS/s) and frames far apart (2 MS/s), in blocks that end anywhere within a frame.
    for (double rate : {2'000'000.0, 48'000.0}) {
        const std::size_t size = 4096;
        MainDisplay display;
        display.SetFftSize(size);
        display.SetRate(25);
        const double cycles = 300.37; // per frame
        std::vector<std::complex<float>> block(1237);
        std::uint64_t n = 0;
        int frames = 0;
        while (frames < 30) {
            for (auto& sample : block)
                sample =
                    std::polar(0.5f, static_cast<float>(2 * std::numbers::pi * std::fmod(cycles * n++ / size, 1.0)));
            display.Process(block.data(), block.size(), rate, [&](const float* power, std::size_t count) {
                ASSERT_EQ(count, size);
                const auto peak = std::max_element(power, power + count) - power;
                EXPECT_NEAR(static_cast<double>(peak), size / 2 + cycles, 1.0) << rate;
                for (std::size_t k = 0; k < count; ++k) {
                    if (std::abs(static_cast<double>(k) - (size / 2 + cycles)) > 50) {
                        ASSERT_LT(power[k], power[peak] - 90.0f) << rate << " bin " << k;
                    }
                }
                ++frames;
            });
        }
    }
}

TEST(TestSignalSource, CarriersStayAtTheirFrequenciesAsTheCentreMoves)
{
    const auto here = TestSignalSource::CarriersIn(7'100'000, 2'000'000);
    const auto there = TestSignalSource::CarriersIn(7'300'000, 2'000'000);
    ASSERT_GE(here.size(), 2u);
    int shared = 0;
    for (const auto& a : here)
        for (const auto& b : there)
            shared += a.frequency == b.frequency;
    EXPECT_GT(shared, 0);
    EXPECT_NE(here.front().frequency, TestSignalSource::CarriersIn(145'000'000, 2'000'000).front().frequency);
}

TEST(Sha256, KnownDigests)
{
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256Hex(std::string(1000, 'a')).size(), 64u);
}

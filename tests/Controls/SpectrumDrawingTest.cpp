#include "Controls/Spectrum.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

TEST(SpectrumDrawing, LevelGridStepFollowsThePixelsPerTenDecibels)
{
    struct Case
    {
        int top;
        int bottom;
        int plotHeight;
        int step;
        bool everySecond;
    };
    const Case cases[] = {
        {-24, -136, 372, 10, false}, // m = 33
        {-24, -136, 150, 10, true},  // m = 13
        {-24, -136, 500, 5, false},  // m = 45
        {-24, -136, 900, 2, false},  // m = 80
        {-24, -136, 1240, 1, false}, // m = 111
        {-20, -30, 120, 1, false},   // m = 120
    };
    for (const Case& c : cases) {
        Spectrum spectrum;
        spectrum.resize(400, c.plotHeight + Spectrum::SpectrumBottomMargin);
        spectrum.SetPlotTopLevel(c.top);
        spectrum.SetPlotBottomLevel(c.bottom);
        const auto [step, everySecond] = spectrum.LevelGridStep();
        EXPECT_EQ(step, c.step) << c.plotHeight;
        EXPECT_EQ(everySecond, c.everySecond) << c.plotHeight;
    }
}

TEST(SpectrumDrawing, ScaleDivisionsForATwoMegahertzSpan)
{
    Spectrum spectrum;
    spectrum.resize(1000, 300);
    spectrum.ChangePlotCenterFrequency(7100000);
    spectrum.CalculateAxis();
    EXPECT_EQ(spectrum.DivisionStep(), 20000.0f) << "t = 16000 is nearer 20000 than 10000";
    EXPECT_EQ(spectrum.MajorStep(), 100000000) << "major ticks every 100 kHz, in millihertz";
    EXPECT_EQ(spectrum.GridStep(), 200000000.0f) << "labels every 200 kHz";
    EXPECT_EQ(spectrum.FirstMark(), 6120000.0) << "the first multiple of the division above 6.1 MHz";
}

TEST(SpectrumDrawing, DivisionsAndTheFirstMark)
{
    struct Case
    {
        double span;
        qint64 center;
        float division;
        qint32 major;
        double firstMark;
    };
    // 1000 px wide: the division is the 1-2-5 value nearest 8 pixels.
    const Case cases[] = {
        {50, 0, 0.5f, 2500, -25.0},         // labels every 5 Hz
        {250, 1000, 2.0f, 10000, 876.0},    // lowest 875: the first multiple above it
        {250, -1000, 2.0f, 10000, -1126.0}, // lowest -1125: the multiple at or below it
        {2e6, 7100000, 20000.0f, 100000000, 6120000.0},
        {1e8, 0, 50000.0f, 250000000, -50000000.0}, // the largest division
    };
    for (const Case& c : cases) {
        Spectrum spectrum;
        spectrum.resize(1000, 300);
        spectrum.ChangePlotSpan(c.span);
        spectrum.ChangePlotCenterFrequency(c.center);
        spectrum.CalculateAxis();
        EXPECT_EQ(spectrum.DivisionStep(), c.division) << c.span;
        EXPECT_EQ(spectrum.MajorStep(), c.major) << c.span;
        EXPECT_EQ(spectrum.FirstMark(), c.firstMark) << c.span;
    }
}

TEST(SpectrumDrawing, ASpanOfZeroLeavesTheScaleAsItWas)
{
    Spectrum spectrum;
    spectrum.resize(1000, 300);
    spectrum.CalculateAxis();
    spectrum.ChangePlotSpan(0);
    spectrum.CalculateAxis();
    EXPECT_EQ(spectrum.DivisionStep(), 20000.0f);
}

TEST(SpectrumDrawing, FilterCoordinatesByType)
{
    struct Case
    {
        Spectrum::SpectrumFilter type;
        qint32 bandwidth;
        int left;
        int right;
    };
    // 1 Hz per pixel, tuned frequency in the middle of a 1000-px control.
    const Case cases[] = {
        {Spectrum::SpectrumFilter::USB, 3000, 500, 3500},
        {Spectrum::SpectrumFilter::LSB, 300, 200, 500},
        {Spectrum::SpectrumFilter::DSB, 300, 350, 650},
        {Spectrum::SpectrumFilter::DSB, 2, 495, 505}, // below the minimum: drawn 10 Hz wide
    };
    for (const Case& c : cases) {
        Spectrum spectrum;
        spectrum.resize(1000, 300);
        spectrum.ChangePlotSpan(1000);
        spectrum.SetPlotFilterType(c.type);
        spectrum.SetPlotFilterBandwidth(c.bandwidth);
        int center = 0, left = 0, right = 0, width = 0;
        spectrum.GetMainFilterCoordinates(center, left, right, width);
        EXPECT_EQ(center, 500);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        EXPECT_EQ(width, right - left);
    }
}

TEST(SpectrumDrawing, TheTraceIsFilledUnderTheLevels)
{
    Spectrum spectrum;
    spectrum.resize(200, 293); // plot 255 px high: one row per level
    spectrum.SetPlotShowFilter(false);
    spectrum.SetPlotShowCenterLine(false);
    std::vector<std::uint8_t> row(200, 0);
    for (int x = 100; x < 200; ++x)
        row[x] = 200;
    spectrum.OnBinsReady(row);
    const QImage image = Render(spectrum);
    // Right half: filled from level 200 (y = 55) down; left half: level 0, nothing above the bottom edge.
    EXPECT_NE(image.pixel(160, 100), image.pixel(60, 100));
    EXPECT_EQ(image.pixel(60, 100), image.pixel(60, 40));
    EXPECT_EQ(image.pixel(160, 30), image.pixel(60, 30)) << "above the trace only the background shows";
    EXPECT_NE(image.pixel(160, 57), image.pixel(160, 53)) << "the trace starts at level 200";
}

TEST(SpectrumDrawing, DegenerateGeometriesDrawWithoutFaults)
{
    struct Case
    {
        int width;
        int height;
        double span;
        int top;
        int bottom;
    };
    const Case cases[] = {
        {400, 300, 0, -24, -136},                            // no span
        {400, 300, 2e6, -50, -50},                           // top = bottom
        {400, 38, 2e6, -24, -136},                           // no plot area
        {400, 10, 2e6, -24, -136},                           // shorter than the scale strip
        {1, 1, 2e6, -24, -136},    {400, 300, 1, -24, -136}, // a span far below one Hz per pixel
    };
    for (const Case& c : cases) {
        Spectrum spectrum;
        spectrum.resize(c.width, c.height);
        spectrum.ChangePlotSpan(c.span);
        spectrum.SetPlotTopLevel(c.top);
        spectrum.SetPlotBottomLevel(c.bottom);
        spectrum.SetPlotEnableSquelchThreshold(true);
        spectrum.ChangePlotCenterFrequency(10000000);
        spectrum.SetPlotEnableBandFrame(true);
        spectrum.SetPlotBandFrameLabel(QStringLiteral("40m"));
        spectrum.SetPlotBandFrameStart(7200000);
        spectrum.SetPlotBandFrameEnd(7000000); // reversed edges
        spectrum.SetPlotPeakDetection(true);
        spectrum.SetPlotActiveNotches({{1, {1000, 500}}});
        spectrum.OnBinsReady(std::vector<std::uint8_t>(static_cast<std::size_t>(c.width), 120));
        const QImage image = Render(spectrum);
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
        spectrum.SetPlotPeakHoldEnabled(true);
        Render(spectrum);
    }
}

} // namespace

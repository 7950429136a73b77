/*
 * Feeds rows of byte levels and property changes straight into a Spectrum and checks the numbers
 * it derives, without sending input events. OnBinsReady averages a new row into the stored one and
 * updates the peak hold, ResizeSpectrum resamples both, and PeakDetection picks peaks from a row
 * and tracks how long they last. Further tests cover the zoom window, which has a centre of its
 * own beside the device centre, the properties, and the mapping between decibels and y. State
 * carries over between calls, so the order of calls within a test matters.
 */
#include "Controls/Spectrum.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Uniform rows let one expected value stand for the whole result.
std::vector<std::uint8_t> Row(std::size_t length, std::uint8_t value)
{
    return std::vector<std::uint8_t>(length, value);
}

// The averaging percentage is the weight of the old level, and the result is rounded to a whole
// number: 55% of 100 and 200 gives 55 + 90 = 145. In the 50% cases 100.5 goes down to 100 and
// 101.5 up to 102, since halves go to the even neighbour.
TEST(SpectrumPipeline, AveragingRoundsHalfToEvenAndTheFirstRowReplaces)
{
    struct Case
    {
        quint32 averaging;
        std::uint8_t previous;
        std::uint8_t next;
        float expected;
    };
    const Case cases[] = {
        {55, 100, 200, 145.0f}, // factor 0.45
        {55, 100, 101, 100.0f}, // 100.45
        {50, 101, 100, 100.0f}, // 100.5 rounds to even
        {50, 103, 100, 102.0f}, // 101.5 rounds to even
        {0, 100, 200, 200.0f},  // no averaging
    };
    for (const Case& c : cases) {
        Spectrum spectrum;
        spectrum.SetPlotAveraging(c.averaging);
        spectrum.OnBinsReady(Row(4, c.previous));
        // Blending the first row with zeros would start the trace too low, so it is taken as it is
        // whatever the averaging.
        EXPECT_EQ(spectrum.Bins(), std::vector<float>(4, c.previous)) << "the first row replaces";
        spectrum.OnBinsReady(Row(4, c.next));
        EXPECT_EQ(spectrum.Bins(), std::vector<float>(4, c.expected)) << c.averaging << "% " << int(c.previous);
    }
}

// Bins of rows with different lengths have no counterparts to average. The default averaging of
// 55% is active here, so a plain 200 in all six bins shows that nothing of the old row remains, in
// the peak hold either.
TEST(SpectrumPipeline, ARowOfANewLengthReplacesTheAverages)
{
    Spectrum spectrum;
    spectrum.OnBinsReady(Row(4, 10));
    spectrum.OnBinsReady(Row(6, 200));
    EXPECT_EQ(spectrum.Bins(), std::vector<float>(6, 200.0f));
    EXPECT_EQ(spectrum.PeakHoldBins(), std::vector<float>(6, 200.0f));
}

// A held level is replaced only by a strictly higher input and otherwise multiplied by 0.991. An
// equal input of 100 therefore still decays to 99.1, while 101 takes over.
TEST(SpectrumPipeline, PeakHoldDecaysUnlessReplacedByAHigherLevel)
{
    std::vector<float> held{100.0f, 100.0f, 100.0f};
    const std::uint8_t input[] = {100, 101, 50};
    Spectrum::ApplyPeakHold(held.data(), input, 3);
    EXPECT_FLOAT_EQ(held[0], 100.0f * 0.991f);
    EXPECT_FLOAT_EQ(held[1], 101.0f);
    EXPECT_FLOAT_EQ(held[2], 100.0f * 0.991f);

    Spectrum spectrum;
    spectrum.SetPlotPeakHoldEnabled(true);
    spectrum.SetPlotAveraging(0);
    spectrum.OnBinsReady(Row(2, 80));
    // A decay step would leave 79.28 in the peak hold here, but without averaging it must match
    // the live 80.
    spectrum.OnBinsReady(Row(2, 80));
    EXPECT_EQ(spectrum.PeakHoldBins(), spectrum.Bins()) << "without averaging the peak hold is the live trace";
    spectrum.SetPlotAveraging(50);
    // The live trace becomes (80 + 40) / 2 = 60, while the peak hold takes one decay step from 80
    // to 79.28.
    spectrum.OnBinsReady(Row(2, 40));
    EXPECT_EQ(spectrum.Bins(), std::vector<float>(2, 60.0f));
    EXPECT_EQ(spectrum.PeakHoldBins(), std::vector<float>(2, 80.0f * 0.991f));
}

// Output bin i takes the source bin nearest to i * 1000 / 1500: bin 2 maps to 1.33 and takes 1,
// bin 3 maps to 2, and bin 1498 maps to 998.67 and takes 999, the last one.
TEST(SpectrumPipeline, ResamplingToAWiderControlRepeatsTheNearestLevels)
{
    Spectrum spectrum;
    std::vector<std::uint8_t> row(1000);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<std::uint8_t>(i % 256);
    spectrum.OnBinsReady(row);
    spectrum.ResizeSpectrum(1500);
    const std::vector<float> bins = spectrum.Bins();
    ASSERT_EQ(bins.size(), 1500u);
    EXPECT_EQ(bins[0], 0.0f);
    EXPECT_EQ(bins[1], 1.0f);
    EXPECT_EQ(bins[2], 1.0f);
    EXPECT_EQ(bins[3], 2.0f);
    EXPECT_EQ(bins[1498], static_cast<float>(999 % 256));
    EXPECT_EQ(bins[1499], static_cast<float>(999 % 256));
    EXPECT_EQ(spectrum.PeakHoldBins(), bins);

    // The next row of the new width is averaged with the resampled levels.
    spectrum.SetPlotAveraging(50);
    // Bin 3 held 2 after resampling, and half of 2 plus half of 0 is 1. Had the row counted as one
    // of a new length, the result would be 0.
    spectrum.OnBinsReady(Row(1500, 0));
    EXPECT_EQ(spectrum.Bins()[3], 1.0f);
}

// With no source levels to repeat, every output bin has to be filled with 0.
TEST(SpectrumPipeline, ResizingAnEmptyRowGivesZeros)
{
    Spectrum spectrum;
    spectrum.OnBinsReady(std::vector<std::uint8_t>{});
    spectrum.ResizeSpectrum(8);
    EXPECT_EQ(spectrum.Bins(), std::vector<float>(8, 0.0f));
}

struct SpectrumZoom : ::testing::Test
{
    Spectrum spectrum;
    QSignalSpy scale{&spectrum, &Spectrum::OnScaleChanged};

    void SetUp() override
    {
        spectrum.resize(1000, 400);
        spectrum.ChangePlotCenterFrequency(10000000);
        spectrum.ChangePlotFrequency(10000000);
    }
};

// The factor grows as 10^(0.15 * level), so the top level 15 gives 10^2.25, about 177.83, and
// level 0 gives 1. Clamping comes before the comparison with the current level: 20 and -3 each
// signal once, a second 0 does not.
TEST_F(SpectrumZoom, ZoomIsClampedAndRepeatingItRaisesNothing)
{
    spectrum.SetPlotZoom(20);
    EXPECT_EQ(spectrum.PlotZoomLevel(), 15);
    EXPECT_NEAR(spectrum.PlotScaleFactor(), 177.83f, 0.01f);
    spectrum.SetPlotZoom(-3);
    EXPECT_EQ(spectrum.PlotZoomLevel(), 0);
    EXPECT_EQ(spectrum.PlotScaleFactor(), 1.0f);
    ASSERT_EQ(scale.count(), 2);
    spectrum.SetPlotZoom(0);
    EXPECT_EQ(scale.count(), 2);
}

TEST_F(SpectrumZoom, ZoomRecentresOnThePassband)
{
    spectrum.SetPlotZoom(1);
    ASSERT_EQ(scale.count(), 1);
    // The signal carries the window centre as an offset from the device centre, then the scale
    // factor, then the level.
    EXPECT_EQ(scale[0][0].toLongLong(), 0);
    EXPECT_NEAR(scale[0][1].toFloat(), 1.4125375, 1e-6);
    EXPECT_EQ(scale[0][2].toInt(), 1);

    // Back to 0 first, because setting level 1 again would raise nothing. The USB passband runs
    // from 0 to 10,000 Hz above the tuned frequency, so its middle is at +5,000.
    spectrum.SetPlotZoom(0);
    spectrum.SetPlotFilterType(Spectrum::SpectrumFilter::USB);
    spectrum.SetPlotZoom(1);
    EXPECT_EQ(scale.last()[0].toLongLong(), 5000) << "the USB passband is centred";
}

// Unzoomed, the window is as wide as the span and has no room to follow the tuning: 500 kHz down
// moves the result by only 10 Hz.
TEST_F(SpectrumZoom, AdjustedFrequencyKeepsTheWindowInsideTheSpan)
{
    EXPECT_EQ(spectrum.GetPlotAdjustedFrequency(), 10000000);
    spectrum.ChangePlotFrequency(9500000);
    EXPECT_EQ(spectrum.GetPlotAdjustedFrequency(), 9999990);
}

TEST_F(SpectrumZoom, TuningRecentresOnlyAtTheWindowEdge)
{
    spectrum.SetPlotZoom(10); // about 63 kHz visible
    // Drops the signal raised by the zoom itself, so the counts below come from tuning alone.
    scale.clear();
    // Half the window is about 31 kHz: 20 kHz off the centre stays inside and leaves it alone, 50
    // kHz falls outside and moves it.
    spectrum.ChangePlotFrequency(10020000);
    EXPECT_EQ(scale.count(), 0);
    EXPECT_EQ(spectrum.GetActiveCenterFrequency(), 10000000);
    spectrum.ChangePlotFrequency(10050000);
    ASSERT_EQ(scale.count(), 1);
    EXPECT_EQ(spectrum.GetActiveCenterFrequency(), 10050000);
    EXPECT_EQ(scale[0][0].toLongLong(), 50000);

    // Moving the device centre moves the window by the same amount.
    spectrum.ChangePlotCenterFrequency(11000000);
    EXPECT_EQ(spectrum.GetActiveCenterFrequency(), 11050000);
}

// Some values read back differently from what was passed: a step of 0 gives 100, and a span loses
// its fraction, 2,500,000.7 becoming 2,500,000 rather than the nearer 2,500,001.
TEST(SpectrumProperties, SettersStoreWhatTheControlUses)
{
    Spectrum spectrum;
    EXPECT_EQ(spectrum.PlotAveraging(), 55u);
    spectrum.SetPlotAveraging(0);
    EXPECT_EQ(spectrum.PlotAveraging(), 0u);
    spectrum.SetPlotAveraging(55);
    EXPECT_EQ(spectrum.PlotAveraging(), 55u);

    spectrum.SetPlotStepSize(0);
    EXPECT_EQ(spectrum.PlotStepSize(), 100.0);
    spectrum.ChangePlotSpan(2500000.7);
    EXPECT_EQ(spectrum.PlotSpan(), 2500000.0);

    spectrum.SetPlotPeakDetectionThreshold(40);
    EXPECT_EQ(spectrum.PlotPeakDetectionThreshold(), 40u);

    spectrum.SetPlotFilterType(Spectrum::SpectrumFilter::INDEPENDENT);
    spectrum.SetPlotFilterBandwidth(3000);
    EXPECT_EQ(spectrum.PlotFilterBandwidth(), 10000) << "ignored for an independent filter";
    spectrum.SetPlotMainFilterType(Spectrum::SpectrumFilter::DSB);
    EXPECT_EQ(spectrum.PlotFilterBandwidth(), 10000);
}

// Runs through all 101 whole percentages, since a rounding loss between setting and reading would
// show only at some of them.
TEST(SpectrumProperties, PercentagesReadBackAsSet)
{
    Spectrum spectrum;
    for (quint32 percent = 0; percent <= 100; ++percent) {
        spectrum.SetPlotAveraging(percent);
        spectrum.SetPlotPeakDetectionThreshold(percent);
        EXPECT_EQ(spectrum.PlotAveraging(), percent);
        EXPECT_EQ(spectrum.PlotPeakDetectionThreshold(), percent);
    }
}

TEST(SpectrumProperties, ANewGradientKeyIsRequestedOnce)
{
    Spectrum spectrum;
    QSignalSpy request(&spectrum, &Spectrum::OnRequestSpectrumGradient);
    spectrum.SetPlotSpectrumGradientKey(QStringLiteral("Default"));
    spectrum.SetPlotSpectrumGradientKey(QStringLiteral("Default"));
    ASSERT_EQ(request.count(), 1);
    EXPECT_EQ(request[0][0].toString(), QStringLiteral("Default"));
}

// setProperty returns true only for a property declared in the class with a matching type. An
// unknown name would create a dynamic property and return false.
TEST(SpectrumProperties, PropertiesAreReachableByName)
{
    Spectrum spectrum;
    EXPECT_TRUE(spectrum.setProperty("PlotFrequency", QVariant::fromValue<qint64>(7100000)));
    EXPECT_EQ(spectrum.PlotFrequency(), 7100000);
    EXPECT_TRUE(spectrum.setProperty("PlotFilterType", QVariant::fromValue(Spectrum::SpectrumFilter::LSB)));
    EXPECT_EQ(spectrum.PlotFilterType(), Spectrum::SpectrumFilter::LSB);
    EXPECT_EQ(spectrum.property("PlotAxisLabel").toString(), QStringLiteral("dBm"));
}

std::vector<float> Levels(std::size_t length, float value)
{
    return std::vector<float>(length, value);
}

TEST(SpectrumPeakDetection, AFlatRowHasNoPeaks)
{
    Spectrum spectrum;
    spectrum.PeakDetection(Levels(100, 80.0f));
    EXPECT_TRUE(spectrum.Peaks().isEmpty());
}

// Of candidates close together only the highest stays, and on a tie the first. On the skirt from
// bin 0 each higher step displaces the one before it, so only bin 12 is left although it lies 12
// bins from the start. Distances of 5 bins merge, 11 do not.
TEST(SpectrumPeakDetection, NearbyCandidatesKeepTheHigherAtTheLeftEdgeAsAnywhere)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::uint32_t, float>> candidates;
        std::vector<std::uint32_t> peaks;
    };
    const Case cases[] = {
        {"5 bins on: the higher", {{40, 200.0f}, {45, 220.0f}, {80, 180.0f}}, {45, 80}},
        {"equal candidates in the first bins: the first", {{2, 200.0f}, {3, 200.0f}, {5, 200.0f}}, {2}},
        {"a skirt rising from bin 0: its top",
         {{0, 150.0f}, {3, 165.0f}, {6, 180.0f}, {9, 195.0f}, {12, 200.0f}},
         {12}},
        {"a lower candidate 5 bins after a peak in bin 0", {{0, 200.0f}, {5, 190.0f}}, {0}},
        {"11 bins apart: two peaks", {{0, 200.0f}, {11, 190.0f}}, {0, 11}},
    };
    for (const Case& c : cases) {
        Spectrum spectrum;
        std::vector<float> row = Levels(100, 10.0f);
        for (const auto& [bin, level] : c.candidates)
            row[bin] = level;
        spectrum.PeakDetection(row);
        std::vector<std::uint32_t> found;
        for (const Spectrum::SpectrumPeak& peak : spectrum.Peaks())
            found.push_back(peak._bin);
        EXPECT_EQ(found, c.peaks) << c.what;
    }
}

// The count is 0 in the frame where a peak first appears and grows by one per frame. After 25
// frames it would be 24, but it stops at 20.
TEST(SpectrumPeakDetection, PeaksLingerUpToTheLingerTime)
{
    Spectrum spectrum;
    std::vector<float> row = Levels(100, 10.0f);
    row[50] = 200.0f;
    for (int frame = 0; frame < 25; ++frame)
        spectrum.PeakDetection(row);
    ASSERT_EQ(spectrum.LingeringPeaks().size(), 1);
    EXPECT_EQ(spectrum.LingeringPeaks()[0]._count, 20u);

    spectrum.PeakDetection(Levels(100, 10.0f));
    EXPECT_TRUE(spectrum.LingeringPeaks().isEmpty());
    spectrum.PeakDetection(row);
    EXPECT_EQ(spectrum.LingeringPeaks()[0]._count, 0u) << "a peak missing for a frame starts again";

    spectrum.SetPlotPeakDetection(true);
    EXPECT_TRUE(spectrum.LingeringPeaks().isEmpty()) << "switching detection on empties the lists";
}

} // namespace

// A range of 0 dB cannot be divided by, so equal levels are treated as 1 dB apart: -100 is at the
// top, -100.5 halfway and -101 at the bottom. The way back from y has to use the same range.
TEST(SpectrumCoordinates, EqualTopAndBottomLevelsScaleOneDecibelAsTheEngineDoes)
{
    Spectrum spectrum;
    spectrum.resize(400, 300);
    const int plot = 300 - Spectrum::SpectrumBottomMargin;
    spectrum.SetPlotTopLevel(-20);
    spectrum.SetPlotBottomLevel(-120);
    EXPECT_EQ(spectrum.GetPlotYFromDb(-70), plot / 2);

    spectrum.SetPlotTopLevel(-100);
    spectrum.SetPlotBottomLevel(-100);
    EXPECT_EQ(spectrum.GetPlotYFromDb(-100), 0);
    EXPECT_EQ(spectrum.GetPlotYFromDb(-101), plot);
    EXPECT_EQ(spectrum.GetPlotYFromDb(-100.5f), plot / 2);
    EXPECT_FLOAT_EQ(spectrum.GetPlotDbFromY(plot), -101.0f);
}

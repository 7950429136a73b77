#include "Controls/Spectrum.h"
#include "PixelChecks.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using PixelChecks::Bright;
using PixelChecks::Count;
using PixelChecks::Near;
using PixelChecks::Render;

namespace {

// 800 px wide, the full 2 MHz span around 0 Hz (2500 Hz per pixel), no filter overlay, labels on
// the left only: what is left to see is the rule under test.
void Plain(Spectrum& spectrum, int height)
{
    spectrum.resize(800, height);
    spectrum.SetPlotShowFilter(false);
    spectrum.SetPlotShowCenterLine(false);
    spectrum.SetPlotDrawRightAxis(false);
}

// The pointer entering the control and moving to (x, y).
void PointerAt(Spectrum& spectrum, int x, int y)
{
    const QPointF at(x, y);
    QEnterEvent enter(at, at, spectrum.mapToGlobal(at));
    QCoreApplication::sendEvent(&spectrum, &enter);
    QMouseEvent move(QEvent::MouseMove, at, spectrum.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&spectrum, &move);
}

int MedianGrey(const QImage& image, const QRect& area)
{
    std::vector<int> greys;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            greys.push_back(image.pixelColor(x, y).green());
    std::nth_element(greys.begin(), greys.begin() + greys.size() / 2, greys.end());
    return greys[greys.size() / 2];
}

const QColor Orange(0xFF, 0xA5, 0x00);
const QColor Green(0x00, 0x80, 0x00);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Blue(0x00, 0x00, 0xFF);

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

TEST(SpectrumDrawing, TheStatisticsLineNeedsAControlAtLeast160PixelsHigh)
{
    for (const int height : {159, 160}) {
        Spectrum spectrum;
        Plain(spectrum, height);
        spectrum.SetPlotShowStats(true);
        spectrum.SetPlotFftSize(4096);
        spectrum.SetPlotStatsPosition(Spectrum::SpectrumStatsPosition::Top);
        const QImage image = Render(spectrum);
        // Right-aligned 60 px from the edge, one line from the top; nothing else bright there.
        const int text = Count(image, QRect(300, 0, 440, 40), Bright);
        if (height < Spectrum::SpectrumStatsMinimumHeight)
            EXPECT_EQ(text, 0) << height;
        else
            EXPECT_GT(text, 50) << height;
    }
}

TEST(SpectrumDrawing, TheBandFrameLabelBandNeedsMoreThan240Pixels)
{
    for (const int height : {240, 241}) {
        Spectrum spectrum;
        Plain(spectrum, height);
        spectrum.SetPlotEnableBandFrame(true);
        spectrum.SetPlotBandFrameLabel(QStringLiteral("40m"));
        spectrum.SetPlotBandFrameStart(100000); // x = 440
        spectrum.SetPlotBandFrameEnd(300000);   // x = 520
        const QImage image = Render(spectrum);
        const int ph = height - Spectrum::SpectrumBottomMargin;
        const int shaded = MedianGrey(image, QRect(445, 90, 70, ph - 45 - 90));
        const int band = MedianGrey(image, QRect(445, ph - 38, 70, 36));
        if (height > 240)
            EXPECT_GT(band - shaded, 12) << height;
        else
            EXPECT_LE(std::abs(band - shaded), 2) << height;
    }
}

TEST(SpectrumDrawing, TheGradientOutlineColourIsReadAsRedGreenBlueAlpha)
{
    const struct
    {
        std::uint32_t outline;
        QColor colour;
    } cases[] = {{0xFF0000FF, Red}, {0x00FF00FF, QColor(0, 255, 0)}, {0x0000FFFF, Blue}};
    for (const auto& c : cases) {
        Spectrum spectrum;
        spectrum.resize(256, 293); // plot 255 px high: one row per level
        spectrum.SetPlotShowFilter(false);
        spectrum.SetPlotShowCenterLine(false);
        SpectrumGradient gradient;
        gradient.Stops = {{255, 40, 40, 40, 0.0}, {255, 40, 40, 40, 1.0}};
        gradient.OutlineColour = c.outline;
        spectrum.SetPlotGradient(gradient);
        spectrum.OnBinsReady(std::vector<std::uint8_t>(256, 128));
        const QImage image = Render(spectrum);
        // The outline of a flat trace: one row across the control at level 128.
        EXPECT_GT(Count(image, QRect(0, 120, 256, 16), Near(c.colour)), 200) << std::hex << c.outline;
    }
}

TEST(SpectrumDrawing, APeakIsMarkedOnceFoundInTwentyFramesBefore)
{
    Spectrum spectrum;
    Plain(spectrum, 293);
    spectrum.SetPlotPeakDetection(true);
    std::vector<std::uint8_t> row(800, 20);
    row[400] = 150; // y = 105: the dashed marker line runs from the top down to y = 97
    const auto markerLine = [&] {
        spectrum.OnBinsReady(row);
        return Count(Render(spectrum), QRect(399, 0, 3, 96), Near(Green, 40));
    };
    for (int frame = 1; frame <= 20; ++frame)
        ASSERT_EQ(markerLine(), 0) << "frame " << frame;
    EXPECT_GT(markerLine(), 20) << "frame 21";
}

TEST(SpectrumDrawing, TheSquelchLineShowsOnlyWithinTheLevelsDrawn)
{
    const struct
    {
        bool enabled;
        float threshold;
        bool drawn;
    } cases[] = {{true, -80, true}, {false, -80, false}, {true, -20, false}, {true, -136, false}, {true, -200, false}};
    for (const auto& c : cases) {
        Spectrum spectrum;
        Plain(spectrum, 300);
        spectrum.SetPlotEnableSquelchThreshold(c.enabled);
        spectrum.SetPlotSquelchThreshold(c.threshold);
        const QImage image = Render(spectrum);
        const int everywhere = Count(image, image.rect(), Near(Orange));
        if (c.drawn) {
            const int y = spectrum.GetPlotYFromDb(c.threshold);
            EXPECT_GT(Count(image, QRect(0, y, 800, 1), Near(Orange)), 200) << c.threshold << ": dashed";
            EXPECT_EQ(everywhere, Count(image, QRect(0, y, 800, 1), Near(Orange))) << c.threshold;
        } else {
            EXPECT_EQ(everywhere, 0) << c.threshold;
        }
    }
}

TEST(SpectrumDrawing, TheReadOutFlipsToTheLeftOfThePointerNearTheRightEdge)
{
    for (const int x : {400, 780}) {
        Spectrum spectrum;
        Plain(spectrum, 300);
        PointerAt(spectrum, x, 100);
        const QImage image = Render(spectrum);
        const int right = Count(image, QRect(x + 12, 95, 150, 25), Bright);
        const int left = Count(image, QRect(x - 190, 95, 178, 25), Bright);
        if (x == 400) {
            EXPECT_GT(right, 30);
            EXPECT_EQ(left, 0);
        } else {
            EXPECT_EQ(right, 0);
            EXPECT_GT(left, 30);
        }
    }
}

// A window that opens under a resting pointer: the enter event alone places the read-out at the pointer,
// as a move there does, and nothing of it shows in the corner over the level axis.
TEST(SpectrumDrawing, ThePointerEnteringWithoutMovingHasTheReadOutWhereItIs)
{
    Spectrum untouched;
    Plain(untouched, 300);
    Spectrum moved;
    Plain(moved, 300);
    PointerAt(moved, 400, 100);
    Spectrum entered;
    Plain(entered, 300);
    const QPointF at(400, 100);
    QEnterEvent enter(at, at, entered.mapToGlobal(at));
    QCoreApplication::sendEvent(&entered, &enter);

    const QImage image = Render(entered);
    EXPECT_EQ(image, Render(moved));
    const QRect corner(0, 0, 200, 40);
    EXPECT_EQ(image.copy(corner), Render(untouched).copy(corner));
}

TEST(SpectrumDrawing, NotchColoursSelectedBeforeHighlightedBeforeTheRest)
{
    // Notch 1 at x = 320, 2 at 400, 3 at 480; notch 1 is selected.
    const struct
    {
        const char* name;
        bool editing;
        int pointer;
        QColor colours[3];
    } cases[] = {
        {"pointer over the selected notch", true, 320, {Green, Blue, Blue}},
        {"pointer over another notch", true, 400, {Green, Red, Blue}},
        {"pointer over none", true, 600, {Green, Blue, Blue}},
        {"not editing", false, 600, {Qt::white, Qt::white, Qt::white}},
    };
    for (const auto& c : cases) {
        Spectrum spectrum;
        Plain(spectrum, 300);
        spectrum.SetPlotActiveNotches({{1, {-200000, 500}}, {2, {0, 500}}, {3, {200000, 500}}});
        spectrum.SetPlotSelectedNotch(1);
        spectrum.SetPlotEnableNotchEdit(c.editing);
        PointerAt(spectrum, c.pointer, 150);
        const QImage image = Render(spectrum);
        for (int notch = 0; notch < 3; ++notch) {
            const QRect line(320 + 80 * notch, 20, 1, 240);
            const int matching = Count(image, line, Near(c.colours[notch]));
            // Solid while editing; dash-dotted (about a third of the pixels) otherwise.
            EXPECT_GT(matching, c.editing ? 230 : 60) << c.name << ", notch " << notch + 1;
        }
    }
}

TEST(SpectrumDrawing, TheTuningLineTurnsWhileEditingNotches)
{
    for (const bool editing : {false, true}) {
        Spectrum spectrum;
        spectrum.resize(800, 300);
        spectrum.SetPlotFilterType(Spectrum::SpectrumFilter::DSB);
        spectrum.SetPlotFilterBandwidth(50000);
        spectrum.SetPlotEnableNotchEdit(editing);
        const QImage image = Render(spectrum);
        EXPECT_GT(Count(image, QRect(400, 20, 1, 240), Near(editing ? QColor(Qt::white) : Red)), 230) << editing;
    }
}

} // namespace

// Every label stays whole inside the plot and clear of the others.
TEST(SpectrumDrawing, TheScalesEndLabelsStayInsideThePlot)
{
    struct Case
    {
        qint64 center;
        int width;
    };
    // Labels centred on the edges ("-1000" at x = 0, "1000" at x = 800) and near them.
    const Case cases[] = {{0, 800}, {7100000, 837}, {7103000, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.center);
        Spectrum spectrum;
        Plain(spectrum, 300);
        spectrum.resize(c.width, 300);
        spectrum.ChangePlotCenterFrequency(c.center);
        const QImage image = Render(spectrum);
        const int ph = 300 - Spectrum::SpectrumBottomMargin;
        // Below the ticks: only the labels are bright there; none may touch an edge column.
        const QRect labels(0, ph + 8, c.width, Spectrum::SpectrumBottomMargin - 8);
        EXPECT_EQ(Count(image, QRect(labels.left(), labels.top(), 2, labels.height()), Bright), 0) << "left edge";
        EXPECT_EQ(Count(image, QRect(labels.right() - 1, labels.top(), 2, labels.height()), Bright), 0) << "right edge";
        EXPECT_GT(Count(image, labels, Bright), 200) << "the labels are drawn";
    }
}

// The level axis caption is drawn whole wherever the frequency grid lies: no vertical grid line
// crosses out a stroke of it (a line over the stem of its "d" read as "cBm").
TEST(SpectrumDrawing, TheAxisCaptionLiesOverTheFrequencyGrid)
{
    int crossed = 0;
    // A grid line every 80 px at 2500 Hz a pixel: one pixel at a time across one grid period.
    for (qint64 shift = 0; shift < 80; ++shift) {
        SCOPED_TRACE(shift);
        Spectrum spectrum;
        Plain(spectrum, 300);
        spectrum.ChangePlotCenterFrequency(7100000 + 2500 * shift);
        const QImage image = Render(spectrum);
        EXPECT_GT(PixelChecks::InkMatch(image, {45, 5}, QStringLiteral("dBm"), 12), 0.99);
        // The case the test is about: a grid line through the caption's box.
        const QRect caption(50, 8, 24, 8);
        for (int x = caption.left(); x <= caption.right(); ++x)
            if (Count(image, QRect(x, caption.bottom() + 6, 1, 20), Near(QColor(0x1E, 0x1E, 0x1E), 2)) == 20) {
                ++crossed;
                break;
            }
    }
    EXPECT_GT(crossed, 0);
}

TEST(SpectrumDrawing, APeakNearTheTopKeepsItsLabelInsideThePlot)
{
    Spectrum spectrum;
    Plain(spectrum, 293);
    spectrum.SetPlotPeakDetection(true);
    std::vector<std::uint8_t> row(800, 20);
    row[400] = 252; // 3 px below the top: no room above it for the label
    QImage image;
    for (int frame = 0; frame < 22; ++frame) {
        spectrum.OnBinsReady(row);
        image = Render(spectrum);
    }
    ASSERT_FALSE(spectrum.LingeringPeaks().isEmpty());
    // The level label ("-2.x"-like text, bright) shows near the peak, within the top of the plot.
    EXPECT_GT(Count(image, QRect(370, 0, 60, 30), Bright), 15);
}

TEST(SpectrumDrawing, TheBandLabelStaysInTheVisiblePartOfItsFrame)
{
    Spectrum spectrum;
    Plain(spectrum, 300);
    spectrum.SetPlotEnableBandFrame(true);
    spectrum.SetPlotBandFrameLabel(QStringLiteral("40m"));
    // A band from below the left edge to x = 120: its middle lies off the plot.
    spectrum.SetPlotBandFrameStart(static_cast<quint64>(0));
    spectrum.ChangePlotCenterFrequency(1300000); // x = 0 at 300 kHz
    spectrum.SetPlotBandFrameEnd(600000);        // x = 120
    const QImage image = Render(spectrum);
    const int ph = 300 - Spectrum::SpectrumBottomMargin;
    const auto ink = [](QColor c) { return c.red() > 60 && c.red() == c.green() && c.green() == c.blue(); };
    // The label's pale ink, wholly between the plot's left edge and the frame's end.
    EXPECT_EQ(Count(image, QRect(0, ph - 40, 2, 36), ink), 0) << "cut at the left edge";
    EXPECT_GT(Count(image, QRect(2, ph - 40, 118, 36), ink), 20) << "shown inside the frame";
}

TEST(SpectrumDrawing, TheStationNameKeepsClearOfTheStatisticsLine)
{
    Spectrum spectrum;
    Plain(spectrum, 300);
    spectrum.SetPlotShowFilter(true);
    spectrum.SetPlotShowStats(true);
    spectrum.SetPlotFftSize(32768);
    spectrum.SetPlotDrawStationIdentifier(true);
    spectrum.SetPlotStationIdentifier(QStringLiteral("SINEWAVE"));
    // Tuned under the statistics line, near the plot's right edge.
    spectrum.ChangePlotFrequency(987500); // x = 795
    const QImage image = Render(spectrum);
    const int ph = 300 - Spectrum::SpectrumBottomMargin;
    EXPECT_EQ(Count(image, QRect(798, ph - 60, 2, 50), Bright), 0) << "cut at the right edge";
    EXPECT_GT(Count(image, QRect(700, ph - 60, 98, 28), Bright), 20) << "shown whole above the line";
    const QRectF station = spectrum.StationIdentifierRect();
    const QRectF stats = spectrum.StatsRect();
    ASSERT_FALSE(station.isEmpty());
    ASSERT_FALSE(stats.isEmpty());
    ASSERT_GT(station.right(), stats.left()) << "the case needs the name over the line";
    EXPECT_GE(stats.top() - station.bottom(), 6.0) << "apart by at least 6 px";
    EXPECT_GE(station.left(), 0.0);
    EXPECT_LE(station.right(), 800.0);
}

// Two peaks too close for two labels: only the stronger one's label is drawn, so none overlap.
TEST(SpectrumDrawing, PeakLabelsDoNotOverlap)
{
    const auto labelInk = [](const std::vector<int>& columns, const std::vector<int>& levels) {
        Spectrum spectrum;
        Plain(spectrum, 293);
        spectrum.SetPlotPeakDetection(true);
        std::vector<std::uint8_t> row(800, 20);
        for (std::size_t i = 0; i < columns.size(); ++i)
            row[static_cast<std::size_t>(columns[i])] = static_cast<std::uint8_t>(levels[i]);
        QImage image;
        for (int frame = 0; frame < 22; ++frame) {
            spectrum.OnBinsReady(row);
            image = Render(spectrum);
        }
        EXPECT_EQ(spectrum.LingeringPeaks().size(), columns.size());
        // Level 200 is y = 55: the labels lie at 24..35, the markers below them from y = 41.
        return Count(image, QRect(360, 0, 90, 40), Bright);
    };
    const int one = labelInk({400}, {200});
    ASSERT_GT(one, 15);
    const int two = labelInk({400, 412}, {200, 200});
    EXPECT_LE(two, one + one / 4) << "one label, not two laid over each other";
}

// Over a trace at the top of the plot and the filter's edge through it, the caption keeps its ink and
// lies on a plate with nothing of the trace's or the edge's colours in it.
TEST(SpectrumDrawing, TheAxisCaptionStaysReadableOverTheTraceAndTheFilterEdge)
{
    Spectrum spectrum;
    Plain(spectrum, 300);
    spectrum.SetPlotShowFilter(true);
    spectrum.ChangePlotFrequency(-600000);   // x = 160
    spectrum.SetPlotFilterBandwidth(525000); // the left edge at x = 55, through the "B"
    spectrum.OnBinsReady(std::vector<std::uint8_t>(800, 255));
    const QImage image = Render(spectrum);
    const QRectF caption = spectrum.AxisCaptionRect();
    ASSERT_FALSE(caption.isEmpty());
    ASSERT_LT(caption.left(), 55.0);
    ASSERT_GT(caption.right(), 55.0);
    EXPECT_GT(PixelChecks::InkMatch(image, caption.topLeft(), QStringLiteral("dBm"), 12), 0.99);
    const auto coloured = [](QColor c) {
        return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24;
    };
    EXPECT_EQ(Count(image, caption.toAlignedRect(), coloured), 0);
}

// The lines of a short plot stand closer than a label is high: every label drawn keeps clear of the
// others and of the axis caption, at every height, and the scale still has labels to read.
TEST(SpectrumDrawing, LevelLabelsNeverOverlapOnAShortSpectrum)
{
    for (const auto& [top, bottom] :
         {std::pair{-24, -136}, std::pair{-20, -145}, std::pair{-70, -140}, std::pair{-95, -150}})
        for (int height = Spectrum::SpectrumBottomMargin + 30; height <= 420; height += 7) {
            SCOPED_TRACE(QStringLiteral("%1..%2 dB, %3 px").arg(top).arg(bottom).arg(height).toStdString());
            Spectrum spectrum;
            Plain(spectrum, height);
            spectrum.SetPlotTopLevel(top);
            spectrum.SetPlotBottomLevel(bottom);
            Render(spectrum);
            const QList<QRectF>& labels = spectrum.LevelLabels();
            const int plot = height - Spectrum::SpectrumBottomMargin;
            EXPECT_GE(labels.size(), plot < 40 ? 0 : plot < 60 ? 1 : 2);
            for (qsizetype i = 0; i < labels.size(); ++i) {
                EXPECT_FALSE(labels[i].intersects(spectrum.AxisCaptionRect())) << i;
                for (qsizetype j = i + 1; j < labels.size(); ++j)
                    EXPECT_FALSE(labels[i].intersects(labels[j])) << i << " " << j;
            }
        }
}

// Peaks everywhere, under a widget lying over the plot (the digits, the S-meter) and beside the level
// labels: no label drawn meets the covered part, a level label, the caption, the statistics or another
// peak label; one clear of all of them is drawn.
TEST(SpectrumDrawing, PeakLabelsKeepOutOfCoveredPartsAndTheOtherTexts)
{
    const QRect covered(300, 0, 200, 70);
    Spectrum spectrum;
    Plain(spectrum, 293);
    spectrum.SetPlotShowStats(true);
    spectrum.SetPlotFftSize(32768);
    spectrum.SetCovered(QRegion(covered));
    spectrum.SetPlotPeakDetection(true);
    spectrum.SetPlotPeakDetectionThreshold(10);
    std::vector<std::uint8_t> row(800, 20);
    for (std::size_t x = 10; x < row.size(); x += 37)
        row[x] = static_cast<std::uint8_t>(120 + (x * 53) % 130);
    row[400] = 200; // its label would lie at y 24..35, under the covered part
    for (int frame = 0; frame < 22; ++frame) {
        spectrum.OnBinsReady(row);
        Render(spectrum);
    }
    ASSERT_GT(spectrum.LingeringPeaks().size(), 10);
    const QList<QRectF>& labels = spectrum.PeakLabels();
    EXPECT_GT(labels.size(), 3);
    QList<QRectF> others = spectrum.LevelLabels();
    others << spectrum.AxisCaptionRect() << spectrum.StatsRect() << QRectF(covered);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        for (const QRectF& other : others)
            EXPECT_FALSE(labels[i].intersects(other)) << i;
        for (qsizetype j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(labels[i].intersects(labels[j])) << i << " " << j;
    }
    spectrum.SetCovered(QRegion());
    spectrum.OnBinsReady(row);
    Render(spectrum);
    EXPECT_TRUE(std::any_of(spectrum.PeakLabels().cbegin(), spectrum.PeakLabels().cend(), [&](const QRectF& label) {
        return label.intersects(QRectF(covered));
    })) << "uncovered, the peak under it has its label";
}

// A station at the plot's edge: its marker's line and triangle run down through the level labels there,
// which must read as they do without the marker.
TEST(SpectrumDrawing, PeakMarkersKeepOffTheLevelLabels)
{
    const auto render = [](bool peaks, QList<QRectF>* labels) {
        Spectrum spectrum;
        Plain(spectrum, 293);
        spectrum.SetPlotDrawRightAxis(true);
        spectrum.SetPlotPeakDetection(peaks);
        spectrum.SetPlotPeakDetectionThreshold(10);
        std::vector<std::uint8_t> row(800, 20);
        row[32] = 150;
        row[768] = 150;
        QImage image;
        for (int frame = 0; frame < 22; ++frame) {
            spectrum.OnBinsReady(row);
            image = Render(spectrum);
        }
        if (peaks) {
            EXPECT_EQ(spectrum.LingeringPeaks().size(), 2u);
        }
        if (labels)
            *labels = spectrum.LevelLabels();
        return image;
    };
    QList<QRectF> labels;
    const QImage marked = render(true, &labels);
    const QImage plain = render(false, nullptr);
    ASSERT_GT(labels.size(), 6);
    for (const QRectF& label : labels) {
        const QRect area = label.toAlignedRect();
        EXPECT_EQ(marked.copy(area), plain.copy(area)) << label.x() << "," << label.y();
    }
}

TEST(SpectrumDrawing, OnAnOpaqueGroundItPaintsEveryPixelAsItLooksOverThatGround)
{
    const QColor ground(0x10, 0x10, 0x10);
    std::vector<std::uint8_t> row(400);
    for (std::size_t x = 0; x < row.size(); ++x)
        row[x] = static_cast<std::uint8_t>(40 + (x * 37) % 150);
    Spectrum over;
    Plain(over, 300);
    over.OnBinsReady(row);
    QImage expected(over.size(), QImage::Format_ARGB32);
    expected.fill(ground);
    over.render(&expected, QPoint(), QRegion(), QWidget::DrawChildren);

    Spectrum grounded;
    Plain(grounded, 300);
    EXPECT_FALSE(grounded.testAttribute(Qt::WA_OpaquePaintEvent));
    grounded.SetGround(ground);
    EXPECT_TRUE(grounded.testAttribute(Qt::WA_OpaquePaintEvent));
    grounded.OnBinsReady(row);
    // Nothing of what lay there before shows.
    QImage image(grounded.size(), QImage::Format_ARGB32);
    image.fill(Qt::red);
    grounded.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y), q = expected.pixel(x, y);
            most = std::max(
                {most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    EXPECT_LE(most, 1);

    // A translucent ground, or none: what lies beneath shows through again.
    grounded.SetGround(QColor(0x10, 0x10, 0x10, 0x80));
    EXPECT_FALSE(grounded.testAttribute(Qt::WA_OpaquePaintEvent));
    grounded.SetGround(QColor());
    EXPECT_FALSE(grounded.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(SpectrumDrawing, EachFrameLooksAsTheSameLevelsDrawnAfresh)
{
    // A trace that moves every frame, up and down, against a spectrum that only ever saw the last one.
    for (const QColor ground : {QColor(0x10, 0x10, 0x10), QColor()}) {
        std::vector<std::uint8_t> row(600);
        const auto levels = [&row](int frame) {
            for (std::size_t x = 0; x < row.size(); ++x)
                row[x] = static_cast<std::uint8_t>(30 + (x * 37 + static_cast<std::size_t>(frame) * 53) % 160 +
                                                   ((x / 40 + static_cast<std::size_t>(frame)) % 7 == 0 ? 60 : 0));
        };
        Spectrum moving;
        Plain(moving, 300);
        moving.SetGround(ground);
        QImage image;
        for (int frame = 0; frame < 12; ++frame) {
            levels(frame);
            moving.OnBinsReady(row);
            image = Render(moving);
        }
        Spectrum fresh;
        Plain(fresh, 300);
        fresh.SetGround(ground);
        fresh.OnBinsReady(row);
        const QImage expected = Render(fresh);
        ASSERT_EQ(image.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                differing += image.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << (ground.isValid() ? "on a ground" : "without one");
        // The trace is there at all.
        EXPECT_GT(Count(image, QRect(0, 0, 800, 280), [](QColor c) { return c.blue() > 0x60 || c.green() > 0x60; }),
                  1000);
    }
}

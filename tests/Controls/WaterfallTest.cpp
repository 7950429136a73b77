/*
 * Drives the Waterfall widget through its public calls and made-up input events, then reads back
 * pixels, settings and signals. A row of bins goes in through OnBinsReady, is averaged with what
 * came before, and becomes one picture line when the widget is next painted, so the Render helper
 * is part of the data path and not just a camera. Lines go into a ring image that fills upwards
 * and is shown newest first. The gesture tests rely on the widget only proposing values by signal:
 * frequency and bandwidth stay as set until a caller writes them back.
 */
#include "Controls/Waterfall.h"
#include "PixelChecks.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Palette entry i is red i, so a pixel's red channel is its palette index.
Waterfall::Palette IndexPalette()
{
    Waterfall::Palette palette{};
    for (std::uint32_t i = 0; i < palette.size(); ++i)
        palette[i] = i;
    return palette;
}

// Painting also writes a pending averaged row into the ring, so a call can add a line. The image
// starts transparent, so a pixel the widget leaves out would show alpha 0.
QImage Render(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

TEST(WaterfallProperties, StartValuesReadBackAsSettings)
{
    Waterfall waterfall;
    EXPECT_EQ(waterfall.PlotContrast(), 52u);
    EXPECT_EQ(waterfall.PlotGain(), 51u);
    EXPECT_EQ(waterfall.PlotAveraging(), 30u);
    // Settings out of range are replaced, not refused: a step of 0 reads back as 100, and the zoom
    // level is held between 0 and 15.
    waterfall.SetPlotStepSize(0);
    EXPECT_EQ(waterfall.PlotStepSize(), 100.0);
    waterfall.SetPlotZoomLevel(20);
    EXPECT_EQ(waterfall.PlotZoomLevel(), 15);
    waterfall.SetPlotZoomLevel(-3);
    EXPECT_EQ(waterfall.PlotZoomLevel(), 0);

    QSignalSpy request(&waterfall, &Waterfall::OnRequestWaterfallPalette);
    waterfall.SetPlotWaterfallPaletteKey(QStringLiteral("SpecExt"));
    waterfall.SetPlotWaterfallPaletteKey(QStringLiteral("SpecExt"));
    EXPECT_EQ(request.count(), 1);
}

TEST(WaterfallProperties, LevelSettingsReadBackAsSet)
{
    Waterfall waterfall;
    // Every setting is tried because contrast and gain are turned into a factor and an offset; a
    // factor cut short on the way back could read one too low at some values.
    for (quint32 setting = 0; setting <= 100; ++setting) {
        waterfall.SetPlotContrast(setting);
        waterfall.SetPlotGain(setting);
        waterfall.SetPlotAveraging(setting);
        EXPECT_EQ(waterfall.PlotContrast(), setting);
        EXPECT_EQ(waterfall.PlotGain(), setting);
        EXPECT_EQ(waterfall.PlotAveraging(), setting);
    }
}

TEST(WaterfallColouring, GainAndContrastMapLevelsToPaletteIndices)
{
    struct Case
    {
        // The index is the level times the factor plus the offset, held to 0..255 and cut to a
        // whole number. Contrast 49 gives 0.98 * 255 = 249.9, index 249; contrast 100 gives 2 *
        // 128 = 256, index 255.
        quint32 contrast; // factor = contrast / 50
        quint32 gain;     // offset = gain - 50
        std::uint8_t level;
        int index;
    };
    const Case cases[] = {
        {50, 50, 0, 0},      {50, 50, 77, 77},    {50, 50, 255, 255},                                  // identity
        {100, 50, 127, 254}, {100, 50, 128, 255}, {100, 50, 200, 255}, {50, 0, 50, 0}, {50, 0, 51, 1}, // offset -50
        {49, 50, 255, 249}, // 249.9 truncates
        {50, 100, 250, 255},
    };
    for (const Case& c : cases) {
        // A new widget for each case: its first row is shown unsmoothed, while a later row would
        // be mixed with the one before by the averaging the widget starts with.
        Waterfall waterfall;
        waterfall.resize(4, 3);
        waterfall.SetPaletteGradient(IndexPalette());
        waterfall.SetPlotContrast(c.contrast);
        waterfall.SetPlotGain(c.gain);
        waterfall.OnBinsReady(std::vector<std::uint8_t>(4, c.level));
        const QImage image = Render(waterfall);
        EXPECT_EQ(qRed(image.pixel(2, 0)), c.index) << c.contrast << "/" << c.gain << " level " << int(c.level);
        EXPECT_EQ(qAlpha(image.pixel(2, 0)), 255);
    }
}

TEST(WaterfallColouring, ColourLineClampsAndTruncates)
{
    std::array<QRgb, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[i] = qRgb(i, 0, 0);
    const float levels[] = {-10.0f, 254.9f, 300.0f, 12.5f};
    QRgb line[4] = {};
    Waterfall::ColourLine(levels, line, 4, 1.0f, 0.0f, colours);
    EXPECT_EQ(qRed(line[0]), 0);
    EXPECT_EQ(qRed(line[1]), 254);
    EXPECT_EQ(qRed(line[2]), 255);
    EXPECT_EQ(qRed(line[3]), 12);
}

TEST(WaterfallImage, NewestLineIsAtTheTopAndRowsBetweenRedrawsAverage)
{
    Waterfall waterfall;
    waterfall.resize(3, 5);
    waterfall.SetPaletteGradient(IndexPalette());
    waterfall.SetPlotContrast(50);
    waterfall.SetPlotGain(50);
    waterfall.SetPlotAveraging(0);
    for (std::uint8_t level : {10, 20, 30}) {
        waterfall.OnBinsReady(std::vector<std::uint8_t>(3, level));
        // Without a paint after each row the three would share one line.
        Render(waterfall);
    }
    QImage image = Render(waterfall); // no new row: nothing written
    EXPECT_EQ(qRed(image.pixel(0, 0)), 30);
    EXPECT_EQ(qRed(image.pixel(0, 1)), 20);
    EXPECT_EQ(qRed(image.pixel(0, 2)), 10);
    EXPECT_EQ(image.pixel(0, 3), qRgb(0, 0, 0)) << "rows never written are black";

    // Averaging is the percentage of the old level that is kept, and it starts from the 30 still
    // held from the last line. The result is rounded to a whole level, unlike the palette index,
    // which is truncated.
    waterfall.SetPlotAveraging(50);
    waterfall.OnBinsReady(std::vector<std::uint8_t>(3, 40));
    waterfall.OnBinsReady(std::vector<std::uint8_t>(3, 60));
    image = Render(waterfall);
    EXPECT_EQ(qRed(image.pixel(0, 0)), 48) << "(30 + 40) / 2 = 35, then (35 + 60) / 2 = 47.5 -> 48";
    EXPECT_EQ(qRed(image.pixel(0, 1)), 30);

    // Wrapping round the ring keeps the order.
    for (std::uint8_t level : {70, 80, 90, 100}) {
        waterfall.SetPlotAveraging(0);
        waterfall.OnBinsReady(std::vector<std::uint8_t>(3, level));
        image = Render(waterfall);
    }
    // Eight lines have gone into five rows, so 10, 20 and 30 are gone and 48 is the oldest, at the
    // bottom.
    EXPECT_EQ(qRed(image.pixel(0, 0)), 100);
    EXPECT_EQ(qRed(image.pixel(0, 3)), 70);
    EXPECT_EQ(qRed(image.pixel(0, 4)), 48);
}

// On the screen a new line moves the picture down a row and only the top row is painted; what shows is
// the ring as a whole repaint draws it, also once the ring has wrapped and after a repaint in between.
TEST(WaterfallImage, ANewLineMovesTheScreenDownAndPaintsOnlyTheTopRow)
{
    Waterfall waterfall;
    waterfall.resize(6, 5);
    waterfall.SetPaletteGradient(IndexPalette());
    waterfall.SetPlotContrast(50);
    waterfall.SetPlotGain(50);
    waterfall.SetPlotAveraging(0);
    waterfall.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&waterfall));
    // Records the area of the latest paint event and returns false, so the widget still gets to
    // paint.
    struct PaintWatch : QObject
    {
        QRegion last;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                last = static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } watch;
    waterfall.installEventFilter(&watch);
    const auto screen = [&waterfall] {
        return waterfall.screen()->grabWindow(waterfall.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (int line = 1; line <= 8; ++line) {
        const auto level = static_cast<std::uint8_t>(10 * line);
        waterfall.OnBinsReady(std::vector<std::uint8_t>(6, level));
        // The paint comes later through the event loop, so this keeps processing events until the
        // new level shows.
        QTRY_COMPARE(qRed(screen().pixel(0, 0)), level);
        // Must be read before Render below, which sends the widget a paint event for its whole
        // area and so overwrites the record.
        EXPECT_EQ(watch.last, QRegion(0, 0, 6, 1)) << line;
        EXPECT_EQ(screen(), Render(waterfall).convertToFormat(QImage::Format_RGB32)) << line;
        if (line == 4)
            waterfall.repaint();
    }
}

TEST(WaterfallImage, ARowOfAnotherLengthIsNotDrawn)
{
    Waterfall waterfall;
    waterfall.resize(4, 4);
    waterfall.SetPaletteGradient(IndexPalette());
    waterfall.SetPlotContrast(50);
    waterfall.SetPlotGain(50);
    waterfall.OnBinsReady(std::vector<std::uint8_t>(5, 99));
    Render(waterfall);
    EXPECT_EQ(waterfall.CurrentDrawY(), 0);
    // At 100 the old level is kept whole, so 200 adds nothing to 42. The 42 itself shows only
    // because it is not averaged with the dropped row of 99.
    waterfall.SetPlotAveraging(100);
    waterfall.OnBinsReady(std::vector<std::uint8_t>(4, 42));
    waterfall.OnBinsReady(std::vector<std::uint8_t>(4, 200));
    const QImage image = Render(waterfall);
    EXPECT_EQ(qRed(image.pixel(0, 0)), 42) << "the first row after a length change is shown unsmoothed";
}

TEST(WaterfallImage, ResizingRescalesTheRingByNearestNeighbour)
{
    Waterfall waterfall;
    waterfall.resize(3, 100);
    waterfall.SetPaletteGradient(IndexPalette());
    waterfall.SetPlotContrast(50);
    waterfall.SetPlotGain(50);
    waterfall.SetPlotAveraging(0);
    // Fill the ring so that ring row r holds level r.
    Render(waterfall);
    // The ring fills upwards from row 0 and wraps to row 99, so step n writes ring row (100 - n) %
    // 100; the same formula gives its level. After 100 steps the write row is back at 0.
    for (int row = 0; row < 100; ++row) {
        waterfall.OnBinsReady(std::vector<std::uint8_t>(3, static_cast<std::uint8_t>((100 - row) % 100)));
        Render(waterfall);
    }
    ASSERT_EQ(waterfall.CurrentDrawY(), 0);
    for (int row = 0; row < 4; ++row)
        ASSERT_EQ(qRed(waterfall.Ring().pixel(0, row)), row);

    waterfall.resize(3, 200);
    Render(waterfall);
    const QImage& ring = waterfall.Ring();
    ASSERT_EQ(ring.height(), 200);
    // New row r takes old row r / 2, with halves rounded to the even row: row 1 is 0.5 and gives
    // 0, row 3 is 1.5 and gives 2, row 5 is 2.5 and gives 2.
    const int expected[] = {0, 0, 1, 2, 2, 2, 3};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(qRed(ring.pixel(1, row)), expected[row]) << "new ring row " << row;
    EXPECT_EQ(waterfall.CurrentDrawY(), 0);
}

TEST(WaterfallImage, ResizingScalesTheWriteRow)
{
    Waterfall waterfall;
    waterfall.resize(3, 100);
    waterfall.SetPlotAveraging(0);
    Render(waterfall);
    // 75 lines take the write row from 0 round to 100 - 75 = 25; at twice the height it scales to
    // 50.
    for (int row = 0; row < 75; ++row) {
        waterfall.OnBinsReady(std::vector<std::uint8_t>(3, 1));
        Render(waterfall);
    }
    ASSERT_EQ(waterfall.CurrentDrawY(), 25);
    waterfall.resize(3, 200);
    Render(waterfall);
    EXPECT_EQ(waterfall.CurrentDrawY(), 50);
}

struct WaterfallWindow : ::testing::Test
{
    Waterfall waterfall;
    QSignalSpy scale{&waterfall, &Waterfall::OnScaleChanged};

    void SetUp() override
    {
        waterfall.resize(1000, 200);
        waterfall.SetPlotCenterFrequency(7000000);
        waterfall.SetPlotFrequency(7000000);
        // Signals raised by the setup itself must not count in the tests.
        scale.clear();
    }
};

TEST_F(WaterfallWindow, TuningRecentresOnlyBeyondHalfTheVisibleSpan)
{
    waterfall.SetPlotZoomLevel(10);
    scale.clear();
    // At zoom 10 half the visible span lies between 20 and 40 kHz, so tuning 20 kHz off the centre
    // leaves the window alone, and 40 kHz moves it onto the new frequency.
    waterfall.SetPlotFrequency(7020000);
    EXPECT_EQ(scale.count(), 0);
    waterfall.SetPlotFrequency(7040000);
    ASSERT_EQ(scale.count(), 1);
    EXPECT_EQ(waterfall.GetActiveCenterFrequency(), 7040000);
}

TEST_F(WaterfallWindow, UpperSidebandRecentresAboveTheTunedFrequency)
{
    waterfall.SetPlotFilterType(Spectrum::SpectrumFilter::USB);
    waterfall.SetPlotFilterBandwidth(3000);
    waterfall.SetPlotZoomLevel(10);
    // The passband lies above the tuned frequency in USB, so the window centres on its middle:
    // 7000000 + 3000 / 2.
    EXPECT_EQ(waterfall.GetActiveCenterFrequency(), 7001500);

    waterfall.SetPlotFrequency(7999000); // near the span's upper edge
    const auto visible = static_cast<qint64>(waterfall.GetPlotFrequencySpanScaled());
    // Centring on 7999000 would show past the span, so the window is pushed back until its upper
    // edge is 10 Hz inside 8000000.
    EXPECT_EQ(waterfall.GetActiveCenterFrequency() + visible / 2, 8000000 - 10);
}

TEST_F(WaterfallWindow, ZoomRaisesTheNewWindow)
{
    waterfall.SetPlotZoomLevel(1);
    ASSERT_EQ(scale.count(), 1);
    // The signal carries the offset of the window from the device centre, the scale and the zoom
    // level. The first zoom step scales by 10^0.15, about 1.41254.
    EXPECT_EQ(scale[0][0].toLongLong(), 0);
    EXPECT_NEAR(scale[0][1].toFloat(), 1.4125375, 1e-6);
    EXPECT_EQ(scale[0][2].toInt(), 1);

    waterfall.SetPlotFrequency(7300000);
    waterfall.SetPlotZoomLevel(0);
    // With the whole span in view there is no room to follow 7300000: the 10 Hz margin at the
    // upper edge puts the window 10 Hz below the device centre.
    EXPECT_EQ(scale.last()[0].toLongLong(), -10);
    EXPECT_EQ(scale.last()[1].toFloat(), 1.0f);
    EXPECT_EQ(scale.last()[2].toInt(), 0);
}

TEST_F(WaterfallWindow, MovingTheDeviceCentreKeepsTheOffset)
{
    waterfall.SetPlotCenterFrequency(8000000);
    EXPECT_EQ(waterfall.GetActiveCenterFrequency(), 8000000);
    EXPECT_EQ(scale.count(), 0);
}

void Mouse(QWidget& widget, QEvent::Type type, int x, int y)
{
    const QPointF position(x, y);
    // On a release no button is held any more; for a press or a move the left one is. sendEvent
    // delivers at once, so results can be checked straight after the call.
    QMouseEvent event(type, position, widget.mapToGlobal(position), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// 100 Hz per pixel, DSB 10 kHz around x = 500 (edges 450 and 550).
struct WaterfallGestures : WaterfallWindow
{
    // These are not cleared in SetUp, so the counts in the tests start from 0 only while the setup
    // raises none of these signals.
    QSignalSpy frequency{&waterfall, &Waterfall::OnFrequencyChanged};
    QSignalSpy bandwidth{&waterfall, &Waterfall::OnBandwidthChanged};
    QSignalSpy center{&waterfall, &Waterfall::OnCenterFrequencyChanged};

    void SetUp() override
    {
        WaterfallWindow::SetUp();
        waterfall.SetPlotSpan(100000);
    }
};

TEST_F(WaterfallGestures, DragsProposeValuesRelativeToThePress)
{
    Mouse(waterfall, QEvent::MouseButtonPress, 500, 50);
    Mouse(waterfall, QEvent::MouseMove, 505, 50);
    Mouse(waterfall, QEvent::MouseMove, 510, 50);
    ASSERT_EQ(frequency.count(), 2);
    // Ten pixels from the press at 100 Hz each. The second move counts from the press, not from
    // the first move, and the release adds nothing.
    EXPECT_EQ(frequency[1][0].toLongLong(), 7001000);
    Mouse(waterfall, QEvent::MouseButtonRelease, 510, 50);
    EXPECT_EQ(frequency.count(), 2);

    Mouse(waterfall, QEvent::MouseButtonPress, 555, 50); // right edge zone
    // The filter grows on both sides in DSB: 5 pixels are 500 Hz at each edge, so 10000 becomes
    // 11000.
    Mouse(waterfall, QEvent::MouseMove, 560, 50);
    ASSERT_EQ(bandwidth.count(), 1);
    EXPECT_EQ(bandwidth[0][0].toInt(), 11000);
    Mouse(waterfall, QEvent::MouseMove, 100, 50);
    EXPECT_EQ(bandwidth.last()[0].toInt(), 0) << "never below 0 Hz";
    Mouse(waterfall, QEvent::MouseButtonRelease, 100, 50);

    Mouse(waterfall, QEvent::MouseButtonPress, 445, 50); // left edge zone
    Mouse(waterfall, QEvent::MouseMove, 440, 50);
    EXPECT_EQ(bandwidth.last()[0].toInt(), 11000);
    Mouse(waterfall, QEvent::MouseButtonRelease, 440, 50);

    Mouse(waterfall, QEvent::MouseButtonPress, 300, 200); // bottom edge: centre drag
    Mouse(waterfall, QEvent::MouseMove, 310, 200);
    ASSERT_EQ(center.count(), 1);
    // Dragging to the right pulls the picture along, so the centre goes down by 10 * 100 Hz.
    EXPECT_EQ(center[0][0].toLongLong(), 6999000);
    Mouse(waterfall, QEvent::MouseButtonRelease, 310, 200);
}

// Entering without a move: the pointer has the shape of what a press there does at once, also where it
// left with another shape.
TEST_F(WaterfallGestures, ThePointerEnteringTakesTheShapeOfTheGestureUnderIt)
{
    const struct
    {
        int x;
        int y;
        Qt::CursorShape shape;
    } cases[] = {
        {555, 50, Qt::SizeHorCursor}, {500, 50, Qt::PointingHandCursor}, {300, 200, Qt::SizeAllCursor},
        {700, 50, Qt::ArrowCursor},   {445, 50, Qt::SizeHorCursor},
    };
    for (const auto& c : cases) {
        const QPointF at(c.x, c.y);
        QEnterEvent enter(at, at, waterfall.mapToGlobal(at));
        QCoreApplication::sendEvent(&waterfall, &enter);
        EXPECT_EQ(waterfall.cursor().shape(), c.shape) << c.x << "," << c.y;
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&waterfall, &leave);
    }
}

TEST_F(WaterfallGestures, AClickTunesSnappedAndAPressInThePassbandDoesNot)
{
    waterfall.SetPlotStepSize(1000);
    waterfall.SetPlotStepSnapEnabled(true);
    Mouse(waterfall, QEvent::MouseButtonPress, 705, 50); // 7,020,500 Hz
    Mouse(waterfall, QEvent::MouseButtonRelease, 705, 50);
    ASSERT_EQ(frequency.count(), 1);
    EXPECT_EQ(frequency[0][0].toLongLong(), 7020000);
    Mouse(waterfall, QEvent::MouseButtonPress, 500, 50);
    Mouse(waterfall, QEvent::MouseButtonRelease, 500, 50);
    EXPECT_EQ(frequency.count(), 1);
}

TEST_F(WaterfallGestures, WheelAndTouchButtonsStep)
{
    waterfall.SetPlotStepSize(5000);
    QWheelEvent flat(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(120, 0), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&waterfall, &flat);
    ASSERT_EQ(frequency.count(), 1);
    EXPECT_EQ(frequency[0][0].toLongLong(), 6995000) << "no vertical component lowers the frequency";

    waterfall.SetPlotEnableTouchControls(true);
    waterfall.SetPlotStepEnabled(false);
    Render(waterfall); // lays out the buttons
    Mouse(waterfall, QEvent::MouseButtonPress, 20, 20);
    Mouse(waterfall, QEvent::MouseButtonRelease, 20, 20);
    // Counts from 7000000, not from the 6995000 the wheel proposed, because nothing wrote that
    // back.
    EXPECT_EQ(frequency.last()[0].toLongLong(), 6999990) << "tune down by 10 Hz with the step off";

    QSignalSpy zoomIn(&waterfall, &Waterfall::OnZoomIn);
    Mouse(waterfall, QEvent::MouseButtonPress, 850, 150);
    Mouse(waterfall, QEvent::MouseButtonRelease, 850, 150);
    EXPECT_EQ(zoomIn.count(), 1);

    waterfall.SetPlotFilterBandwidth(50);
    Mouse(waterfall, QEvent::MouseButtonPress, 20, 150);
    Mouse(waterfall, QEvent::MouseButtonRelease, 20, 150);
    ASSERT_EQ(bandwidth.count(), 1);
    EXPECT_EQ(bandwidth[0][0].toInt(), 0) << "bandwidth down stops at 0 Hz";
}

TEST(WaterfallTouchButtons, LayoutFollowsTheSize)
{
    struct Case
    {
        int width;
        int height;
        double buttonWidth;
    };
    // A button takes a quarter of the width but no more than 100: 300 gives 75, and 1000 gives 100
    // instead of 250.
    for (const Case& c : {Case{300, 200, 75}, Case{1000, 150, 100}}) {
        Waterfall waterfall;
        waterfall.resize(c.width, c.height);
        Render(waterfall);
        EXPECT_EQ(waterfall.TouchButtonWidth(), c.buttonWidth);
        EXPECT_EQ(waterfall.TouchButtonHeight(), c.height * 0.5);
    }
}

TEST(WaterfallTouchButtons, ButtonsUpTo80PixelsHighShowTheShortTexts)
{
    constexpr int width = 600;
    // Button heights are half of these, 75 and 85, one on each side of the 80 pixel limit.
    for (const int height : {150, 170}) {
        Waterfall waterfall;
        waterfall.resize(width, height);
        waterfall.SetPlotShowTouchControls(true);
        PixelChecks::Render(waterfall); // lays the buttons out
        const QImage image = PixelChecks::Render(waterfall);
        const double bw = waterfall.TouchButtonWidth();
        const double bh = waterfall.TouchButtonHeight();
        const bool tall = bh > 80;
        const struct
        {
            QRectF rect;
            const char* longText;
            const char* shortText;
        } buttons[] = {
            {{0, 0, bw, bh}, "Tuning", " < Tune"},         {{width - bw, 0, bw, bh}, "Tuning", "Tune >"},
            {{0, bh, bw, bh}, "Bandwidth", "< BW"},        {{width - bw, bh, bw, bh}, "Bandwidth", "BW >"},
            {{bw, height - bh, bw, bh}, "Zoom", "Zoom -"}, {{width - 2 * bw, height - bh, bw, bh}, "Zoom", "Zoom +"},
        };
        PlotText typeFace;
        for (const auto& button : buttons) {
            // Centred on the button; the top 10 px down on a tall one, else centred vertically.
            const auto placed = [&](const QString& text) {
                const QSizeF size = typeFace.Measure(text, 12);
                const QPointF centre = button.rect.center();
                return QPointF(centre.x() - size.width() / 2,
                               tall ? button.rect.y() + 10 : centre.y() - size.height() / 2);
            };
            const QString shown = QLatin1String(tall ? button.longText : button.shortText);
            const QString other = QLatin1String(tall ? button.shortText : button.longText);
            // The other text may share some ink at its place, so its match need not be 0; the gap
            // between 0.8 and 0.95 tells the two apart.
            EXPECT_GT(PixelChecks::InkMatch(image, placed(shown), shown, 12), 0.95) << height << " " << button.longText;
            EXPECT_LT(PixelChecks::InkMatch(image, placed(other), other, 12), 0.8) << height << " " << button.longText;
        }
    }
}

TEST(WaterfallImage, DegenerateSizesDrawWithoutFaults)
{
    Waterfall waterfall;
    // A span of 0 and one-pixel sides are the edge cases for the scaling and the layout. The row
    // has as many bins as the widget is wide, since another length would not be drawn, and the
    // mouse move comes before the paint that lays out the new size.
    waterfall.SetPlotSpan(0);
    for (const QSize size : {QSize(1, 1), QSize(3, 1), QSize(1, 3), QSize(50, 20)}) {
        waterfall.resize(size);
        waterfall.OnBinsReady(std::vector<std::uint8_t>(static_cast<std::size_t>(size.width()), 128));
        QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), QPointF(0, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&waterfall, &move);
        EXPECT_EQ(Render(waterfall).size(), size);
    }
}

} // namespace

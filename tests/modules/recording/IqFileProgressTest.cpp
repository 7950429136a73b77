/*
 * Drives the seek bar with hand-made mouse events and reads back the signals it emits and the
 * pixels it paints. The static geometry functions are checked on their own; the other tests share
 * a fixture whose bar spans 600 seconds over 400 pixels, so one pixel stands for 1.5 seconds.
 * Events go straight to the widget and are handled before Send returns, so a test can compare
 * positions at once.
 */
#include "modules/recording/IqFileProgress.h"

#include "Themes/ThemeRegistry.h"

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

void Send(IqFileProgress& bar, QEvent::Type type, QPointF at)
{
    // What is still down after the event: nothing on a release, the left button on a press and
    // also on a move, whether or not a press came before.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, bar.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&bar, &event);
}

// Takes the first argument of each emission in order, so a comparison covers both the number of
// signals and their values.
QList<std::uint32_t> Positions(const QSignalSpy& spy)
{
    QList<std::uint32_t> positions;
    for (const QList<QVariant>& call : spy)
        positions.append(call.at(0).value<std::uint32_t>());
    return positions;
}

// The bar as the playback pane shows it: 400 wide, 50 high, band from -2.5 to 17.5.
class SeekBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar.resize(400, 50);
        bar.SetTotalTimeSeconds(600);
    }

    IqFileProgress bar;
};

} // namespace

TEST(IqFileProgressGeometry, FillAndBandFollowTheSizesAndTimes)
{
    const struct
    {
        double width;
        std::uint32_t current, total;
        double fill;
    } fills[] = {
        {400, 0, 120, 0},     {400, 30, 120, 100}, {400, 130, 120, 400},   {400, 5, 0, 400},
        {400, 120, 120, 400}, {0, 30, 120, 0},     {250, 1, 3, 250.0 / 3},
    };
    // The fill is width times current over total, cut at the width: 400 * 30 / 120 is 100, and 130
    // of 120 stays at 400. With 5 seconds played of a total of 0 the bar is full.
    for (const auto& f : fills)
        EXPECT_DOUBLE_EQ(IqFileProgress::FillWidth(f.width, f.current, f.total), f.fill)
            << f.width << " " << f.current << "/" << f.total;
    EXPECT_DOUBLE_EQ(IqFileProgress::BarTop(50), -2.5);
    EXPECT_DOUBLE_EQ(IqFileProgress::BarTop(100), 22.5);
}

TEST_F(SeekBar, ANewLengthStartsThePositionAtZero)
{
    bar.SetCurrentTimeSeconds(42);
    // Setting the same length again keeps the position; only a different length resets it.
    bar.SetTotalTimeSeconds(600);
    EXPECT_EQ(bar.CurrentTimeSeconds(), 42u);
    bar.SetTotalTimeSeconds(700);
    EXPECT_EQ(bar.CurrentTimeSeconds(), 0u);
}

TEST_F(SeekBar, APressOnTheBandSeeksAndTheReleaseRepeatsIt)
{
    QSignalSpy positions(&bar, &IqFileProgress::OnPositionChanged);
    Send(bar, QEvent::MouseButtonPress, {200, 5});
    Send(bar, QEvent::MouseButtonRelease, {200, 5});
    EXPECT_EQ(Positions(positions), QList<std::uint32_t>({300, 300}));

    // Only y from 0 up to, not including, 18 lies in the band; x strictly inside the width.
    const struct
    {
        // The outcomes match coordinates cut to whole pixels: 0.7 counts as 0 and is outside,
        // 399.9 as 399 and 17.9 as 17, both inside.
        QPointF at;
        bool accepted;
    } points[] = {{{0.7, 5}, false}, {{400, 5}, false},   {{1, 5}, true},     {{399.9, 5}, true},
                  {{100, 0}, true},  {{100, 17.9}, true}, {{100, 18}, false}, {{100, 30}, false}};
    for (const auto& point : points) {
        positions.clear();
        Send(bar, QEvent::MouseButtonPress, point.at);
        Send(bar, QEvent::MouseButtonRelease, point.at);
        EXPECT_EQ(positions.count(), point.accepted ? 2 : 0) << point.at.x() << ", " << point.at.y();
    }
}

TEST_F(SeekBar, ADragSeeksAlongTheBarAndKeepsItsLastPositionOnIt)
{
    QSignalSpy positions(&bar, &IqFileProgress::OnPositionChanged);
    Send(bar, QEvent::MouseButtonPress, {100, 5});
    Send(bar, QEvent::MouseMove, {150, 6});
    Send(bar, QEvent::MouseMove, {300, 40}); // off the band
    Send(bar, QEvent::MouseButtonRelease, {300, 40});
    // x 100 gives 150 and x 150 gives 225. The move off the band is ignored, and the release there
    // repeats 225 rather than the 450 its own x would give.
    EXPECT_EQ(Positions(positions), QList<std::uint32_t>({150, 225, 225}));

    // A click beside the bar leaves the playback alone, whatever an earlier gesture took.
    positions.clear();
    Send(bar, QEvent::MouseButtonPress, {50, 45});
    Send(bar, QEvent::MouseMove, {60, 45});
    Send(bar, QEvent::MouseButtonRelease, {60, 45});
    EXPECT_EQ(positions.count(), 0);
    // Moves without a held button do nothing.
    Send(bar, QEvent::MouseMove, {100, 5});
    EXPECT_EQ(positions.count(), 0);
}

TEST_F(SeekBar, TheDrawingShowsTrackAndPlayedPart)
{
    bar.SetCurrentTimeSeconds(150); // a quarter
    QImage picture(bar.size(), QImage::Format_ARGB32);
    picture.fill(Qt::black);
    // DrawChildren leaves out the window background, so the black stays wherever the bar paints
    // nothing.
    bar.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor accent = *ThemeRegistry::Instance().Colour(QStringLiteral("Brush/Accent"));
    const QColor grey(0x5C, 0x5C, 0x5C);
    const int y = 8; // the band's middle, inside the control
    EXPECT_EQ(picture.pixelColor(50, y), accent);
    // The edge is at 150 / 600 * 400 = 100; samples two pixels to either side keep clear of
    // blending there.
    EXPECT_EQ(picture.pixelColor(98, y), accent);
    EXPECT_EQ(picture.pixelColor(102, y), grey);
    EXPECT_EQ(picture.pixelColor(300, y), grey);
    EXPECT_EQ(picture.pixelColor(200, 30), Qt::black); // below the bar: the invisible background only

    bar.SetCurrentTimeSeconds(0);
    picture.fill(Qt::black);
    bar.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(picture.pixelColor(50, y), grey);
}

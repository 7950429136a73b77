/*
 * Sends synthetic mouse, wheel, key, enter and leave events to a Spectrum widget and checks which
 * gesture each one starts and what the resulting signals carry. SetUp fixes the scale between
 * pixels and hertz, the helpers deliver each event synchronously, and the QSignalSpy members
 * record what comes out, so a test can read them right after the event. A frequency reported by a
 * key or wheel step is only a proposal: the control stays on its old frequency until
 * ChangePlotFrequency is called, so expected values count from the last frequency the test set.
 */
#include "Controls/Spectrum.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Follows Qt's rules for mouse state: a move names no causing button but lists the held one, and a
// release names its button but no longer lists it as held. sendEvent goes straight to the widget,
// which therefore needs neither focus nor to be shown.
void Mouse(QWidget& widget, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF position(x, y);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, position, widget.mapToGlobal(position), type == QEvent::MouseMove ? Qt::NoButton : button,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

void Press(QWidget& widget, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(widget, QEvent::MouseButtonPress, x, y, button);
}

// The left button counts as held, so a move sent here is part of a drag and not a hover.
void Move(QWidget& widget, int x, int y)
{
    Mouse(widget, QEvent::MouseMove, x, y);
}

void Release(QWidget& widget, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(widget, QEvent::MouseButtonRelease, x, y, button);
}

// Only the release is sent, without a press before it, because the control steps when a key comes
// up.
void KeyUp(QWidget& widget, int key)
{
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

// A delta of 120 is one notch of an ordinary wheel, positive when turned away from the user. The
// position is fixed at (10, 10).
void Wheel(QWidget& widget, int delta)
{
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &event);
}

// DSB 10 kHz at 100 Hz per pixel, tuned to the middle of a 1000-px control: edges at 450 and 550; plot area
// down to y = 300.
struct SpectrumGestures : ::testing::Test
{
    Spectrum spectrum;
    // The spies must be declared after the spectrum whose address they take. They listen before
    // SetUp runs, yet tests count from zero, since the setters used there raise none of these
    // signals.
    QSignalSpy frequency{&spectrum, &Spectrum::OnFrequencyChanged};
    QSignalSpy bandwidth{&spectrum, &Spectrum::OnBandwidthChanged};
    QSignalSpy center{&spectrum, &Spectrum::OnCenterFrequencyChanged};
    QSignalSpy axis{&spectrum, &Spectrum::OnAxisDragChanged};

    void SetUp() override
    {
        spectrum.resize(1000, 338);
        spectrum.ChangePlotSpan(100000);
        spectrum.ChangePlotCenterFrequency(7100000);
        spectrum.ChangePlotFrequency(7100000);
        spectrum.SetPlotFilterBandwidth(10000);
    }
};

// The cases sit on the borders between zones. A press 10 px outside an edge still grabs it, while
// x = 571 is beyond the right zone and clicks. At the left edge x = 450 belongs to the edge and
// 451 to the passband, and y = 300 still counts as plot area.
TEST_F(SpectrumGestures, PressesPickTheGestureByPosition)
{
    using Action = Spectrum::SpectrumAction;
    struct Case
    {
        int x;
        int y;
        Action action;
    };
    const Case cases[] = {
        {440, 320, Action::DragBandwidth}, // left grab zone, even below the plot
        {450, 100, Action::DragBandwidth}, // on the edge itself
        {451, 100, Action::DragFrequency},
        {560, 320, Action::DragCenter}, // right grab zone only counts in the plot
                                        // area
        {560, 300, Action::DragBandwidth},
        {571, 100, Action::ClickFrequency},
        {20, 100, Action::DragAxis},
    };
    for (const Case& c : cases) {
        Press(spectrum, c.x, c.y);
        EXPECT_EQ(spectrum.CurrentAction(), c.action) << c.x << "," << c.y;
        // Ends the gesture so that the next case starts from none.
        Release(spectrum, c.x, c.y);
    }
}

// Entering without a move: the pointer has the shape of what a press there does at once, also where it
// left with another shape.
TEST_F(SpectrumGestures, ThePointerEnteringTakesTheShapeOfTheGestureUnderIt)
{
    const struct
    {
        int x;
        int y;
        Qt::CursorShape shape;
    } cases[] = {
        {450, 100, Qt::SizeHorCursor},     {500, 100, Qt::PointingHandCursor}, {700, 320, Qt::SizeAllCursor},
        {20, 100, Qt::PointingHandCursor}, {700, 100, Qt::ArrowCursor},        {550, 100, Qt::SizeHorCursor},
    };
    for (const auto& c : cases) {
        const QPointF at(c.x, c.y);
        QEnterEvent enter(at, at, spectrum.mapToGlobal(at));
        QCoreApplication::sendEvent(&spectrum, &enter);
        EXPECT_EQ(spectrum.cursor().shape(), c.shape) << c.x << "," << c.y;
        // Leaving before the next case makes each shape come from the enter event alone, not from
        // a shape kept from the previous case.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&spectrum, &leave);
    }
}

TEST_F(SpectrumGestures, DraggingTheRightEdgeProposesBandwidths)
{
    // 20 px at 100 Hz is 2,000 Hz, doubled because a DSB filter widens on both sides: 10,000 +
    // 4,000 = 14,000.
    Press(spectrum, 560, 100);
    Move(spectrum, 580, 100);
    ASSERT_EQ(bandwidth.count(), 1);
    EXPECT_EQ(bandwidth[0][0].toInt(), 14000);
    // 160 px to the left of the press would give 10,000 - 32,000 = -22,000 Hz, so the lower limit
    // of 10 applies.
    Move(spectrum, 400, 100);
    ASSERT_EQ(bandwidth.count(), 2);
    EXPECT_EQ(bandwidth[1][0].toInt(), 10) << "raised to the minimum bandwidth";
    Release(spectrum, 400, 100);
}

// The offset is taken from the press at x = 500 and not from the previous move: the second move
// gives 20 px * 100 Hz = 2,000 Hz, although the first already reported 1,000.
TEST_F(SpectrumGestures, DraggingThePassbandTunesRelativeToThePress)
{
    Press(spectrum, 500, 100);
    Move(spectrum, 510, 100);
    Move(spectrum, 520, 100);
    ASSERT_EQ(frequency.count(), 2);
    EXPECT_EQ(frequency[0][0].toLongLong(), 7101000);
    EXPECT_EQ(frequency[1][0].toLongLong(), 7102000);
    Release(spectrum, 520, 100);
    EXPECT_EQ(frequency.count(), 2) << "a drag does not tune on release";
}

// With a step of 1,000, 7,100,500 lies halfway and goes to the even multiple 7,100, while
// 7,101,500 goes up to 7,102. -1,600 would round to -2,000 and is raised to 0.
TEST_F(SpectrumGestures, SnappingRoundsHalfToEvenAndNeverBelowZero)
{
    spectrum.SetPlotStepSize(1000);
    spectrum.SetPlotStepSnapEnabled(true);
    for (const auto& [proposed, snapped] :
         {std::pair<qint64, qint64>{7100499, 7100000}, {7100500, 7100000}, {7101500, 7102000}, {-1600, 0}}) {
        frequency.clear();
        spectrum.PerformFrequencyDragCallback(proposed);
        // A proposal that snaps to the frequency already tuned must raise no signal at all.
        if (snapped == spectrum.PlotFrequency()) {
            EXPECT_EQ(frequency.count(), 0) << proposed;
            continue;
        }
        ASSERT_EQ(frequency.count(), 1) << proposed;
        EXPECT_EQ(frequency[0][0].toLongLong(), snapped) << proposed;
    }
}

// Between edges 450 and 550 (middle 500), shared with the waterfall's edge drags.
TEST(SpectrumFilterDrag, EachFilterWidensByTheEdgesItMoves)
{
    using F = Spectrum::SpectrumFilter;
    struct Case {
        F filter;
        int from, to, delta;
    };
    // USB moves only its upper edge and LSB only its lower one, so the change equals the pixels
    // moved outwards. DSB doubles it, and the side of the middle where the drag began sets the
    // sign. A start exactly on the middle counts as the lower edge: 500 to 510 narrows by 20. An
    // independent filter does not change.
    for (const Case& c : {Case{F::USB, 550, 560, 10}, Case{F::USB, 550, 540, -10}, Case{F::LSB, 450, 440, 10},
                          Case{F::LSB, 450, 460, -10}, Case{F::DSB, 550, 560, 20}, Case{F::DSB, 450, 440, 20},
                          Case{F::DSB, 500, 510, -20}, Case{F::INDEPENDENT, 550, 600, 0}})
        EXPECT_EQ(Spectrum::BandwidthDragDelta(c.filter, c.from, c.to, 450, 550), c.delta)
            << static_cast<int>(c.filter) << " from " << c.from << " to " << c.to;
}

TEST_F(SpectrumGestures, AClickTunesToThePressPositionSnapped)
{
    // 1 Hz per pixel: x = 699 is 7,100,499 Hz.
    spectrum.ChangePlotSpan(1000);
    spectrum.ChangePlotCenterFrequency(7100300);
    spectrum.ChangePlotFrequency(7100300);
    spectrum.SetPlotFilterBandwidth(10); // passband 495..505
    spectrum.SetPlotStepSize(1000);
    spectrum.SetPlotStepSnapEnabled(true);
    // 7,100,499 snaps down to 7,100,000. That differs from the tuned 7,100,300, so a signal is
    // due.
    Press(spectrum, 699, 100);
    Release(spectrum, 699, 100);
    ASSERT_EQ(frequency.count(), 1);
    EXPECT_EQ(frequency[0][0].toLongLong(), 7100000);

    spectrum.SetPlotStepSnapEnabled(false);
    Press(spectrum, 700, 100);
    Release(spectrum, 700, 100);
    EXPECT_EQ(frequency.last()[0].toLongLong(), 7100500);
}

// The spectrum moves with the pointer, so dragging right lowers the centre: 10 px * 100 Hz takes
// 7,100,000 to 7,099,000. From a centre of 1,000, a drag of 300 px would reach -29,000 and stops
// at 0.
TEST_F(SpectrumGestures, CentreDragFollowsThePointerAndStopsAtZero)
{
    Press(spectrum, 600, 320);
    Move(spectrum, 610, 320);
    ASSERT_EQ(center.count(), 1);
    EXPECT_EQ(center[0][0].toLongLong(), 7099000);
    spectrum.ChangePlotCenterFrequency(1000);
    Release(spectrum, 610, 320);
    Press(spectrum, 600, 320);
    Move(spectrum, 900, 320);
    ASSERT_EQ(center.count(), 2);
    EXPECT_EQ(center[1][0].toLongLong(), 0);
}

TEST_F(SpectrumGestures, KeysAndWheelStepTheFrequency)
{
    // With stepping off, a key still moves the frequency, by 1 Hz.
    spectrum.SetPlotStepEnabled(false);
    KeyUp(spectrum, Qt::Key_Up);
    ASSERT_EQ(frequency.count(), 1);
    EXPECT_EQ(frequency[0][0].toLongLong(), 7100001);
    spectrum.SetPlotStepEnabled(true);
    spectrum.SetPlotStepSize(12500);
    KeyUp(spectrum, Qt::Key_Up);
    EXPECT_EQ(frequency.last()[0].toLongLong(), 7112500);
    // Counts from 7,100,000 and not from the 7,112,500 just proposed: 7,100,000 - 12,500 =
    // 7,087,500.
    Wheel(spectrum, -120);
    EXPECT_EQ(frequency.last()[0].toLongLong(), 7087500);

    // With the filter hidden presses do not tune, the wheel still does.
    spectrum.SetPlotShowFilter(false);
    frequency.clear();
    Press(spectrum, 800, 100);
    Release(spectrum, 800, 100);
    EXPECT_EQ(frequency.count(), 0);
    Wheel(spectrum, 120);
    EXPECT_EQ(frequency.count(), 1);

    // Proposals never go below 0 Hz.
    spectrum.ChangePlotFrequency(5);
    spectrum.SetPlotStepSize(100);
    frequency.clear();
    KeyUp(spectrum, Qt::Key_Down);
    ASSERT_EQ(frequency.count(), 1);
    EXPECT_EQ(frequency[0][0].toLongLong(), 0);
}

TEST_F(SpectrumGestures, AxisDragReportsTheDirectionOfEachMove)
{
    spectrum.ChangePlotFrequency(7055000); // passband from x = 0 to 100
    Press(spectrum, 60, 100);
    EXPECT_EQ(spectrum.CurrentAction(), Spectrum::SpectrumAction::DragFrequency);
    Release(spectrum, 60, 100);
    Press(spectrum, 10, 100); // inside the passband too, but the axis strip wins
    Move(spectrum, 10, 90);
    // Direction is judged against the previous move, not the press: y = 95 is still above the
    // press at 100 but below the last position 90, so it reports down.
    Move(spectrum, 10, 95);
    Move(spectrum, 10, 95);
    ASSERT_EQ(axis.count(), 3);
    EXPECT_FALSE(axis[0][0].toBool());
    EXPECT_TRUE(axis[1][0].toBool());
    EXPECT_TRUE(axis[2][0].toBool()) << "no vertical motion reports down";
    EXPECT_TRUE(axis[0][1].toBool()) << "left button";
}

// The leave event itself ends the gesture, so the later move finds no drag to continue and
// proposes nothing, even though no release was sent.
TEST_F(SpectrumGestures, LeavingEndsADragSilently)
{
    Press(spectrum, 500, 100);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&spectrum, &leave);
    Move(spectrum, 600, 100);
    EXPECT_EQ(frequency.count(), 0);
    EXPECT_EQ(spectrum.CurrentAction(), Spectrum::SpectrumAction::None);
}

// Adds one notch and notch editing to the base geometry. SetUp must call the base version first,
// because the notch's place at x = 700 depends on the span and centre set there.
struct NotchGestures : SpectrumGestures
{
    QSignalSpy insert{&spectrum, &Spectrum::OnInsertNotch};
    QSignalSpy remove{&spectrum, &Spectrum::OnRemoveNotch};
    QSignalSpy selected{&spectrum, &Spectrum::OnSelectedNotchChanged};
    QSignalSpy notchBandwidth{&spectrum, &Spectrum::OnNotchBandwidthChanged};
    QSignalSpy notchOffset{&spectrum, &Spectrum::OnNotchOffsetChanged};

    void SetUp() override
    {
        SpectrumGestures::SetUp();
        spectrum.SetPlotEnableNotchEdit(true);
        // Notch 7 at +20 kHz: x = 700.
        spectrum.SetPlotActiveNotches({{7, {20000, 2495}}});
    }
};

TEST_F(NotchGestures, PressesInsertSelectAndRemove)
{
    // 200 px left of the centre at 100 Hz per pixel gives the offset -20,000. Notch positions are
    // offsets from the centre, not absolute frequencies.
    Press(spectrum, 300, 100);
    Release(spectrum, 300, 100);
    ASSERT_EQ(insert.count(), 1);
    EXPECT_EQ(insert[0][0].toLongLong(), -20000);

    // Hits the notch without being on its centre: 2,495 Hz is about 25 px wide, so it covers
    // roughly 688 to 712. Selection is reported on the press already.
    Press(spectrum, 703, 100);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toUInt(), 7u);
    Release(spectrum, 703, 100);
    spectrum.SetPlotSelectedNotch(7);

    Press(spectrum, 700, 200, Qt::RightButton);
    Release(spectrum, 700, 200, Qt::RightButton);
    ASSERT_EQ(remove.count(), 1);
    EXPECT_EQ(remove[0][0].toUInt(), 7u);

    Press(spectrum, 100, 200, Qt::RightButton);
    Release(spectrum, 100, 200, Qt::RightButton);
    EXPECT_EQ(selected.last()[0].toUInt(), 0u) << "a right press on empty space deselects";
    EXPECT_EQ(remove.count(), 1);
}

// While a notch is selected, keys and wheel act on it instead of tuning, which the frequency count
// of 0 confirms. Up and Down change its width, Left and Right its offset.
TEST_F(NotchGestures, KeysAdjustTheSelectedNotchWithinItsLimits)
{
    spectrum.SetPlotSelectedNotch(7);
    KeyUp(spectrum, Qt::Key_Up);
    KeyUp(spectrum, Qt::Key_Right);
    ASSERT_EQ(notchBandwidth.count(), 1);
    EXPECT_EQ(notchBandwidth[0][1].toUInt(), 2500u);
    ASSERT_EQ(notchOffset.count(), 1);
    EXPECT_EQ(notchOffset[0][1].toLongLong(), 20010);

    spectrum.SetPlotActiveNotches({{7, {20000, 5}}});
    // Turning the wheel down from 5 still ends at 10, the least width the control proposes.
    Wheel(spectrum, -120);
    EXPECT_EQ(notchBandwidth.last()[1].toUInt(), 10u);
    EXPECT_EQ(frequency.count(), 0);
}

} // namespace

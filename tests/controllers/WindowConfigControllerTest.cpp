/*
 * Checks how a window's place, size and state are turned into a WindowConfigModel and put back on
 * a QWidget. The tests save a live widget, load a hand-built model or restore a JSON text, then
 * compare the widget's position, size and state with the expected ones. Places that depend on the
 * screen are worked out from the primary screen's available geometry, so no fixed resolution is
 * assumed.
 */
#include "controllers/WindowConfigController.h"

#include "support/WaitUntil.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using State = WindowConfigModel::State;

namespace {

// Stands for a value the record does not give. NaN differs from every number, so 0 stays usable as
// a real coordinate, as in the full screen case.
constexpr double Unset = std::numeric_limits<double>::quiet_NaN();

WindowConfigModel Model(double x, double y, double width, double height, State state = State::Normal)
{
    WindowConfigModel model;
    model.X = x;
    model.Y = y;
    model.Width = width;
    model.Height = height;
    model.WindowState = state;
    return model;
}

QRect Screen()
{
    // The available area leaves out space reserved by the desktop, such as a panel, so it can be
    // smaller than the screen itself.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

TEST(WindowConfigController, ARecordedWindowGoesThroughItsDocumentAndBack)
{
    QWidget window;
    window.resize(420, 310);
    window.move(33, 44);
    // On a widget not yet shown the state is only noted and takes effect at show(), so the size
    // and place set above are still there for Save to read.
    window.setWindowState(Qt::WindowMaximized);

    const WindowConfigModel saved = WindowConfigController::Save(&window);
    EXPECT_EQ(saved.X, 33);
    EXPECT_EQ(saved.Y, 44);
    EXPECT_EQ(saved.Width, 420);
    EXPECT_EQ(saved.Height, 310);
    EXPECT_EQ(saved.WindowState, State::Maximized);

    const auto document = WindowConfigModel::ToJson(saved);
    // Must stop the test here, since the document is dereferenced below.
    ASSERT_TRUE(document);
    QWidget restored;
    ASSERT_TRUE(WindowConfigController::Restore(&restored, *document));
    EXPECT_EQ(restored.pos(), QPoint(33, 44));
    EXPECT_EQ(restored.size(), QSize(420, 310));
    EXPECT_EQ(restored.windowState(), Qt::WindowMaximized);
}

TEST(WindowConfigController, RecordsAreApplied)
{
    // Width and height are taken one by one, but a position counts only when both coordinates are
    // given. In "only X", 300 replaces the width 200, the height stays 100, and X 120 is ignored
    // in favour of centring.
    const struct
    {
        const char* name;
        WindowConfigModel model;
        QSize size;
        // When true, the position below is not compared and may stay empty.
        bool centred;
        QPoint position;
        Qt::WindowStates state;
    } cases[] = {
        {"fractions dropped toward zero", Model(10.7, 5.9, 400, 300), {400, 300}, false, {10, 5}, Qt::WindowNoState},
        {"nothing set", Model(Unset, Unset, Unset, Unset), {200, 100}, true, {}, Qt::WindowNoState},
        {"only X", Model(120, Unset, 300, Unset), {300, 100}, true, {}, Qt::WindowNoState},
        {"only Y", Model(Unset, 40, Unset, 150), {200, 150}, true, {}, Qt::WindowNoState},
        {"maximised last", Model(5, 6, 640, 480, State::Maximized), {640, 480}, false, {5, 6}, Qt::WindowMaximized},
        {"full screen", Model(0, 0, 320, 240, State::FullScreen), {320, 240}, false, {0, 0}, Qt::WindowFullScreen},
        {"minimised opens normal",
         Model(5, 6, 640, 480, State::Minimized),
         {640, 480},
         false,
         {5, 6},
         Qt::WindowNoState},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(200, 100);
        window.move(77, 88);
        // Starting maximised shows that Load also clears a state: the cases that expect no state
        // would fail if it were left alone.
        window.setWindowState(Qt::WindowMaximized);

        WindowConfigController::Load(&window, c.model);

        EXPECT_EQ(window.size(), c.size) << c.name;
        if (c.centred) {
            const QRect frame(window.pos(), window.size());
            // Centres are whole pixels, so halving an odd and an even extent can differ by one.
            EXPECT_LE(std::abs(frame.center().x() - Screen().center().x()), 1) << c.name;
            EXPECT_LE(std::abs(frame.center().y() - Screen().center().y()), 1) << c.name;
        } else {
            EXPECT_EQ(window.pos(), c.position) << c.name;
        }
        EXPECT_EQ(window.windowState(), c.state) << c.name;
    }
}

TEST(WindowConfigController, APositionOnNoScreenIsBroughtBackOntoOne)
{
    const QRect screen = Screen();
    // Off to the lower right, off to the left with only X out of range, and off above the top.
    for (const QPoint stored : {QPoint(screen.right() + 2000, screen.bottom() + 1500), QPoint(-5000, 100),
                                QPoint(screen.left() + 50, -3000)}) {
        QWidget window;
        WindowConfigController::Load(&window, Model(stored.x(), stored.y(), 300, 200));
        EXPECT_TRUE(screen.contains(QRect(window.pos(), window.size()))) << stored.x() << "," << stored.y();
    }

    // A window that shows only a corner on the screen is moved onto it.
    QWidget partly;
    WindowConfigController::Load(&partly, Model(screen.right() - 10, screen.bottom() - 10, 300, 200));
    // QRect::right() is the last column inside, hence the added 1. On a screen with columns 0 to
    // 1919 the left edge becomes 1620, and the window covers 1620 to 1919.
    EXPECT_EQ(QRect(partly.pos(), partly.size()), QRect(screen.right() + 1 - 300, screen.bottom() + 1 - 200, 300, 200));
}

TEST(WindowConfigController, AStoredWindowOpensNoLargerThanItsScreen)
{
    const QRect screen = Screen();
    // Values such as 1e300 and 1e12 do not fit an int, and converting them directly is undefined,
    // so they have to be limited while still floating point. The negative height and the state
    // given as a number must not make Restore fail either.
    for (const char* document :
         {R"({"Width": 1e9, "Height": 1e9})", R"({"X": 100, "Y": 50, "Width": 20000, "Height": 20000})",
          R"({"X": 1e300, "Y": -1e300, "Width": 1e12, "Height": -20})",
          R"({"X": 10, "Y": 10, "Width": 1e9, "Height": 300, "WindowState": 2})"}) {
        QWidget window;
        ASSERT_TRUE(WindowConfigController::Restore(&window, QString::fromLatin1(document))) << document;
        EXPECT_LE(window.width(), screen.width()) << document;
        EXPECT_LE(window.height(), screen.height()) << document;
        EXPECT_TRUE(screen.contains(QRect(window.pos(), window.size()))) << document;
    }
}

TEST(WindowConfigController, AMaximisedOrFullScreenWindowRecordsItsNormalGeometry)
{
    for (const auto state : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
        QWidget window;
        window.resize(420, 310);
        window.move(33, 44);
        // Has to be shown, as otherwise the new state would not change the size and the wait below
        // would time out.
        window.show();
        window.setWindowState(state);
        // The resize may arrive later than the call. Saving before it would find 420 by 310 as the
        // current size and prove nothing about the normal geometry.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() != QSize(420, 310); }, TestWait::Scaled(5000))) << state;

        const WindowConfigModel saved = WindowConfigController::Save(&window);
        EXPECT_EQ(QSize(saved.Width, saved.Height), QSize(420, 310)) << state;
        if (state == Qt::WindowMaximized) { // full screen has no frame to tell the frame's place by
            EXPECT_EQ(QPoint(saved.X, saved.Y), QPoint(33, 44));
        }
        EXPECT_EQ(saved.WindowState, state == Qt::WindowMaximized ? State::Maximized : State::FullScreen);
        // The frame of the normal window, as last seen, lies elsewhere than the present one.
        const QPoint normalFrameOffset(1, 24);
        // The normal geometry excludes the frame while X and Y name the frame's corner, so the
        // offset is subtracted: contents at (34, 68) with offset (1, 24) are recorded as (33, 44).
        const WindowConfigModel framed = WindowConfigController::Save(&window, normalFrameOffset);
        EXPECT_EQ(QPoint(framed.X, framed.Y), window.normalGeometry().topLeft() - normalFrameOffset) << state;
    }
}

TEST(WindowConfigController, ANullOrUnreadableDocumentLeavesTheDefaultGeometry)
{
    // Valid JSON is not enough: null and an array are refused, and a number written as text is not
    // converted but fails the whole document.
    for (const char* text : {"null", "", "[1, 2]", R"({"X": "10"})"}) {
        QWidget window;
        window.resize(250, 150);
        window.move(12, 34);
        EXPECT_FALSE(WindowConfigController::Restore(&window, QString::fromLatin1(text))) << text;
        EXPECT_EQ(window.pos(), QPoint(12, 34)) << text;
        EXPECT_EQ(window.size(), QSize(250, 150)) << text;
        EXPECT_EQ(window.windowState(), Qt::WindowNoState) << text;
    }
}

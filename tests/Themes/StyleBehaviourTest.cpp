/*
 * Tests how the themed controls share the wheel with a scrolled parent and when they show a focus
 * frame. A table of controls, each with a way to build it and a way to read its value, runs
 * through the same steps: send one wheel notch, then see whether the value or the column's scroll
 * bar moved. What decides is the reason the focus was given for, and whether a turn of the wheel
 * is already scrolling the column. The last test grabs the window and looks for the frame's colour
 * just outside each control.
 */
#include "ThemedWindow.h"
#include "Themes/Expander.h"
#include "Themes/ToggleSwitch.h"

#include "support/WaitUntil.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One notch of the wheel towards the user at the middle of `widget` (or of its viewport, for a list).
void WheelDown(QWidget& widget)
{
    // Item views handle the wheel in their viewport, so the event is sent there.
    QWidget* receiver = &widget;
    if (auto* list = qobject_cast<QAbstractItemView*>(&widget))
        receiver = list->viewport();
    const QPointF local = QRectF(receiver->rect()).center();
    // Qt counts wheel angles in eighths of a degree: 120 is one notch of 15 degrees, and the minus
    // sign means towards the user.
    QWheelEvent wheel(local, receiver->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Qt passes a wheel event the receiver ignores on to its parent, and so on upwards. That is
    // how a notch sent to a control can scroll the column.
    QApplication::sendEvent(receiver, &wheel);
}

// The starting values must leave room for a step down the wheel, or a control that took the notch
// would look as if it had not: 50 of 0..100, or the first entry or row.
struct WheelCase
{
    const char* name;
    // Returns a new widget without a parent. The layout it is added to gives it one, which then
    // deletes it.
    std::function<QWidget*()> make;
    // Casts to the type that make of the same entry builds, so the two must be changed together.
    std::function<int(QWidget&)> value;
};

const WheelCase wheelCases[] = {
    {"slider",
     [] {
         auto* slider = new QSlider(Qt::Horizontal);
         slider->setRange(0, 100);
         slider->setValue(50);
         return slider;
     },
     [](QWidget& w) { return static_cast<QSlider&>(w).value(); }},
    {"spin box",
     [] {
         auto* box = new QSpinBox();
         box->setRange(0, 100);
         box->setValue(50);
         return box;
     },
     [](QWidget& w) { return static_cast<QSpinBox&>(w).value(); }},
    {"combo box",
     [] {
         auto* combo = new QComboBox();
         combo->addItems({"WFM", "NFM", "AM", "CW"});
         return combo;
     },
     [](QWidget& w) { return static_cast<QComboBox&>(w).currentIndex(); }},
    {"tab strip",
     [] {
         auto* tabs = new QTabBar();
         for (const char* tab : {"Lists", "Tabs", "More"})
             tabs->addTab(QString::fromLatin1(tab));
         tabs->setFocusPolicy(Qt::StrongFocus);
         return tabs;
     },
     [](QWidget& w) { return static_cast<QTabBar&>(w).currentIndex(); }},
    {"list",
     [] {
         auto* list = new QListWidget();
         for (int i = 0; i < 50; ++i)
             list->addItem(QStringLiteral("Memory %1").arg(i));
         // Fifty rows in 80 pixels leave the list something to scroll.
         list->setFixedHeight(80);
         return list;
     },
     [](QWidget& w) { return static_cast<QListWidget&>(w).verticalScrollBar()->value(); }},
};

// A scrolled column, as the sidebar is, holding `control` between two tall spacers.
struct ScrolledColumn
{
    explicit ScrolledColumn(QWidget* control) : Control(control)
    {
        themed.Window.resize(300, 200);
        auto* layout = new QVBoxLayout(&themed.Window);
        area = new QScrollArea();
        // The column takes the width of the area but keeps its minimum height. With 60 and 1000
        // pixels of spacing that is far more than the 200-pixel window, so there is a range to
        // scroll.
        area->setWidgetResizable(true);
        auto* column = new QWidget();
        auto* rows = new QVBoxLayout(column);
        // Little enough for the control to be in view before any scrolling.
        rows->addSpacing(60);
        rows->addWidget(control);
        rows->addSpacing(1000);
        area->setWidget(column);
        layout->addWidget(area);
        themed.Show();
    }

    // Owns the window and, through it, the area, the column and the control. The two pointers
    // below are valid only as long as this member is.
    ThemedWindow themed;
    QScrollArea* area;
    QWidget* Control;
};

} // namespace

TEST(StyleBehaviour, AnUnfocusedControlPassesTheWheelToItsScrolledParent)
{
    for (const WheelCase& c : wheelCases) {
        SCOPED_TRACE(c.name);
        // A new column for each case, so scrolling and focus do not carry over to the next
        // control.
        ScrolledColumn column(c.make());
        QWidget& control = *column.Control;
        QScrollBar& scroll = *column.area->verticalScrollBar();
        // Without a range the checks that the column stays put would pass for the wrong reason.
        ASSERT_GT(scroll.maximum(), 0);
        const int before = c.value(control);

        ASSERT_FALSE(control.hasFocus());
        WheelDown(control);
        EXPECT_EQ(c.value(control), before) << "unfocused, the control keeps its value";
        EXPECT_GT(scroll.value(), 0) << "the column scrolls instead";
        // The wheel gives no focus of its own.
        EXPECT_FALSE(control.hasFocus());

        // The focus a window gives its first widget as it is activated is not the user's.
        control.setFocus(Qt::ActiveWindowFocusReason);
        WheelDown(control);
        EXPECT_EQ(c.value(control), before);

        // Focused by a click or by Tab, the control takes the wheel and the column stays.
        control.clearFocus();
        // The focus had to be cleared first: setFocus on a widget that already has it sends no new
        // focus event, so the new reason would not be seen.
        control.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control.hasFocus());
        // Read again because the two notches before have already moved the column.
        const int scrolled = scroll.value();
        WheelDown(control);
        EXPECT_NE(c.value(control), before) << "focused, the control takes the wheel";
        EXPECT_EQ(scroll.value(), scrolled);
    }
}

TEST(StyleBehaviour, AClickOnAControlThatHadTheWindowsFirstFocusGivesItTheWheel)
{
    auto* box = new QSpinBox();
    box->setRange(0, 100);
    box->setValue(50);
    ScrolledColumn column(box);
    box->setFocus(Qt::ActiveWindowFocusReason);
    WheelDown(*box);
    // Confirms that this kind of focus does not give the box the wheel, so the change below must
    // come from the click.
    ASSERT_EQ(box->value(), 50);
    // The press lands on the field inside the box, which hands its focus to the box.
    QWidget* field = box->childAt(box->rect().center());
    ASSERT_NE(field, nullptr);
    // The box has the focus already, so the click brings it no new focus event. The press itself
    // has to count as the user's choice.
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    ASSERT_TRUE(box->hasFocus());
    const int scrolled = column.area->verticalScrollBar()->value();
    WheelDown(*box);
    // One notch towards the user is one step down, from 50 to 49.
    EXPECT_EQ(box->value(), 49);
    EXPECT_EQ(column.area->verticalScrollBar()->value(), scrolled);
}

TEST(StyleBehaviour, AListPickedFromItsPopUpKeepsTheFocusTheClickGaveIt)
{
    auto* combo = new QComboBox();
    combo->addItems({"Ham Bands Low", "Ham Bands High", "Broadcast Bands", "Other Bands"});
    ScrolledColumn column(combo);
    QTest::mouseClick(combo, Qt::LeftButton, {}, combo->rect().center());
    QAbstractItemView* entries = combo->view();
    // The pop-up may take a while to appear and to close, so both are waited for, up to a limit
    // that TestWait can stretch.
    ASSERT_TRUE(QTest::qWaitFor([entries] { return entries->isVisible(); }, TestWait::Scaled(5000)));
    // Down to Broadcast Bands, and picked.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
        QTest::keyClick(entries, key);
    ASSERT_TRUE(QTest::qWaitFor([entries] { return !entries->isVisible(); }, TestWait::Scaled(5000)));
    // Two steps down from entry 0 give entry 2, which leaves one entry below for the wheel to move
    // to.
    ASSERT_EQ(combo->currentIndex(), 2);
    ASSERT_TRUE(combo->hasFocus());
    WheelDown(*combo);
    // When the pop-up closes, focus returns to the combo box for a reason other than the click.
    // The wheel must still go to it.
    EXPECT_EQ(combo->currentIndex(), 3);
}

TEST(StyleBehaviour, ATurnOfTheWheelThatScrollsTheColumnPassesOverAFocusedControlUntilItEnds)
{
    auto* box = new QSpinBox();
    box->setRange(0, 100);
    box->setValue(50);
    ScrolledColumn column(box);
    QScrollBar& scroll = *column.area->verticalScrollBar();
    box->setFocus(Qt::TabFocusReason);
    // Taken before any scrolling and kept as a point on the screen: the box moves with the column,
    // but the pointer is meant to stay still.
    const QPoint over = box->mapToGlobal(box->rect().center());
    // One notch at `at` on the screen, delivered to `receiver`, `time` ms into the test.
    const auto notch = [](QWidget* receiver, QPoint at, quint64 time) {
        QWheelEvent wheel(receiver->mapFromGlobal(QPointF(at)), QPointF(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // The time is set by hand, so a pause of 600 ms can be tested without waiting for it.
        wheel.setTimestamp(time);
        QApplication::sendEvent(receiver, &wheel);
    };
    const struct
    {
        const char* what;
        // Milliseconds between the notch that scrolls the column and the one sent to the box.
        quint64 after;
        // How far the pointer has moved on the screen between the two notches.
        QPoint moved;
        bool press;
        bool boxTakesIt;
    } cases[] = {
        {"the next notch of the turn", 80, {}, false, false},
        {"a notch after a pause", 600, {}, false, true},
        {"a notch after the pointer moved", 80, {0, 10}, false, true},
        {"a notch after a press", 80, {}, true, true},
    };
    quint64 time = 10000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int value = box->value();
        // Ten seconds on from the last case, so no earlier turn is still running. In the first
        // case the column gets its notch at 20000 and the box at 20080.
        time += 10000;
        // Starts the turn on the column itself, although the box has the focus.
        notch(column.area->viewport(), over, time);
        const int scrolled = scroll.value();
        if (c.press)
            QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center() + QPoint(-20, 0));
        notch(box, over + c.moved, time + c.after);
        if (c.press)
            QTest::mouseRelease(box, Qt::LeftButton, {}, box->rect().center() + QPoint(-20, 0));
        // Compared with the value at the start of the case, since the box goes on from one case to
        // the next: it stays at 50, then falls to 49, 48 and 47.
        EXPECT_EQ(box->value() != value, c.boxTakesIt);
        // Exactly one of the two may move: a notch must neither be lost nor count twice.
        EXPECT_EQ(scroll.value() != scrolled, !c.boxTakesIt);
    }
}

TEST(StyleBehaviour, WithoutAScrolledParentOnlyAListKeepsTheWheel)
{
    for (const WheelCase& c : wheelCases) {
        SCOPED_TRACE(c.name);
        // With no scroll area around the control, a notch it passes on has nothing to scroll.
        ThemedWindow themed;
        auto* layout = new QVBoxLayout(&themed.Window);
        QWidget* control = c.make();
        layout->addWidget(control);
        themed.Show();
        const int before = c.value(*control);
        WheelDown(*control);
        // A list scrolls its own rows, which changes nothing; a value control leaves its value alone.
        if (qobject_cast<QListWidget*>(control) != nullptr)
            EXPECT_GT(c.value(*control), before);
        else
            EXPECT_EQ(c.value(*control), before);
    }
}

namespace {

// All three channels must be bright, which lets a slightly blended white pass but not the blue
// accent, whose red is 0. The limit of 230 belongs to a white focus colour and would have to
// change with it.
bool IsFocusColour(const QColor& colour)
{
    // The theme's focus colour is white.
    return colour.red() > 230 && colour.green() > 230 && colour.blue() > 230;
}

// Whether a focus line runs round `widget`: checked a pixel or two outside each of its four edges.
bool FramedOnScreen(QWidget& widget)
{
    // The whole window is grabbed because the frame lies outside the widget's rectangle and a
    // picture of the widget alone would miss it.
    const QImage picture = widget.window()->grab().toImage();
    const QRect place(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
    const QPoint middle = place.center();
    // One of two neighbouring pixels is enough, so a line shifted by one pixel still counts.
    const auto lit = [&](QPoint a, QPoint b) {
        return IsFocusColour(picture.pixelColor(a)) || IsFocusColour(picture.pixelColor(b));
    };
    // All four sides must be lit. QRect::bottom() is the last row inside, so the distances match:
    // a widget 20 high at row 100 is checked at rows 98 and 97 above and at 121 and 122 below.
    return lit({middle.x(), place.top() - 2}, {middle.x(), place.top() - 3}) &&
           lit({middle.x(), place.bottom() + 2}, {middle.x(), place.bottom() + 3}) &&
           lit({place.left() - 2, middle.y()}, {place.left() - 3, middle.y()}) &&
           lit({place.right() + 2, middle.y()}, {place.right() + 3, middle.y()});
}

} // namespace

// Every control that takes the focus from the keyboard shows a frame in the theme's focus colour round
// it, as long as it has that focus; a click gives the focus without the frame.
TEST(StyleBehaviour, AControlFocusedFromTheKeyboardShowsTheFocusFrame)
{
    ThemedWindow themed;
    themed.Window.resize(400, 300);
    auto* layout = new QVBoxLayout(&themed.Window);
    auto* area = new QScrollArea();
    area->setWidgetResizable(true);
    auto* column = new QWidget();
    auto* rows = new QVBoxLayout(column);
    // Leaves room between the controls for the rows checked outside each one, so a neighbour is
    // not mistaken for a frame.
    rows->setSpacing(12);
    auto* slider = new QSlider(Qt::Horizontal);
    auto* toggle = new ToggleSwitch();
    auto* button = new QPushButton(QStringLiteral("Button"));
    auto* expander = new Expander(QStringLiteral("Section"));
    rows->addWidget(slider);
    rows->addWidget(toggle);
    rows->addWidget(button);
    rows->addWidget(expander);
    rows->addStretch();
    area->setWidget(column);
    layout->addWidget(area);
    themed.Show();

    // For the expander it is the header that takes the focus, so the frame is expected round the
    // header and not round the whole section.
    for (QWidget* control : std::initializer_list<QWidget*>{slider, toggle, button, expander->Header()}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_FALSE(FramedOnScreen(*control));
        control->setFocus(Qt::TabFocusReason);
        // Lets the focus change and the repainting it causes take effect before the window is
        // grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(FramedOnScreen(*control)) << "framed while it has the keyboard's focus";
        control->clearFocus();
        QApplication::processEvents();
        EXPECT_FALSE(FramedOnScreen(*control)) << "the frame goes with the focus";
        // Follows a clearFocus, so the control really gets the focus anew and this time with the
        // mouse as the reason.
        control->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_FALSE(FramedOnScreen(*control)) << "a click gives no frame";
        control->clearFocus();
    }

    // The frame follows its control when the column scrolls.
    slider->setFocus(Qt::BacktabFocusReason);
    // Moves the slider 40 pixels down after its frame is shown. FramedOnScreen works out the
    // position again, so a frame left at the old place would fail.
    rows->insertSpacing(0, 40);
    QApplication::processEvents();
    EXPECT_TRUE(FramedOnScreen(*slider));
}

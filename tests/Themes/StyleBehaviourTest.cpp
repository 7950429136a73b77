#include "ThemedWindow.h"

#include <QComboBox>
#include <QListWidget>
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
    QWidget* receiver = &widget;
    if (auto* list = qobject_cast<QAbstractItemView*>(&widget))
        receiver = list->viewport();
    const QPointF local = QRectF(receiver->rect()).center();
    QWheelEvent wheel(local, receiver->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(receiver, &wheel);
}

struct WheelCase
{
    const char* name;
    std::function<QWidget*()> make;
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
        area->setWidgetResizable(true);
        auto* column = new QWidget();
        auto* rows = new QVBoxLayout(column);
        rows->addSpacing(60);
        rows->addWidget(control);
        rows->addSpacing(1000);
        area->setWidget(column);
        layout->addWidget(area);
        themed.Show();
    }

    ThemedWindow themed;
    QScrollArea* area;
    QWidget* Control;
};

} // namespace

TEST(StyleBehaviour, AnUnfocusedControlPassesTheWheelToItsScrolledParent)
{
    for (const WheelCase& c : wheelCases) {
        SCOPED_TRACE(c.name);
        ScrolledColumn column(c.make());
        QWidget& control = *column.Control;
        QScrollBar& scroll = *column.area->verticalScrollBar();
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
        control.setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control.hasFocus());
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
    ASSERT_EQ(box->value(), 50);
    // The press lands on the field inside the box, which hands its focus to the box.
    QWidget* field = box->childAt(box->rect().center());
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    ASSERT_TRUE(box->hasFocus());
    const int scrolled = column.area->verticalScrollBar()->value();
    WheelDown(*box);
    EXPECT_EQ(box->value(), 49);
    EXPECT_EQ(column.area->verticalScrollBar()->value(), scrolled);
}

TEST(StyleBehaviour, WithoutAScrolledParentOnlyAListKeepsTheWheel)
{
    for (const WheelCase& c : wheelCases) {
        SCOPED_TRACE(c.name);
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

/*
 * Drives the themed controls with simulated clicks and hover events inside a real window, then
 * checks their state, geometry and painted pixels. Each test builds its widgets under a
 * ThemedWindow, which applies the theme once per program, and calls Show before it clicks or
 * measures, since layouts and styles settle only then. Colours are read by PixelAt from a grab of
 * the whole window, so a sample includes whatever lies behind the widget. Positions are compared
 * in window coordinates.
 */
#include "Controls/StyleClass.h"
#include "ThemedWindow.h"
#include "Themes/Expander.h"
#include "Themes/Popup.h"
#include "Themes/SelectableTextBlock.h"
#include "Themes/TemplateBorder.h"
#include "Themes/ThinScrollBar.h"
#include "Themes/ToggleButton.h"
#include "Themes/ToggleSwitch.h"

#include <QClipboard>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Sends the enter or leave event straight to the widget, so the result does not depend on where
// the real pointer is. sendEvent returns after the widget has handled the event, and callers can
// check the new state at once.
void Hover(QWidget& widget, bool over)
{
    if (over) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(widget.mapToGlobal(QPoint(1, 1))));
        QApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }
}

} // namespace

TEST(ThemedWidgets, PopupOpensBelowItsAnchorAndAnOutsideClickClosesIt)
{
    ThemedWindow themed;
    themed.Window.resize(400, 300);
    auto* layout = new QVBoxLayout(&themed.Window);
    auto* toggle = new ToggleButton(QStringLiteral("Settings"));
    auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"));
    layout->addWidget(toggle, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(elsewhere);
    auto* popup = new Popup();
    StyleClass::Add(*popup, StyleClass::SessionControl_FilterParamsPopup);
    auto* inside = new QPushButton(QStringLiteral("Inside"));
    inside->setFixedSize(160, 60);
    popup->Layout()->addWidget(inside);
    popup->BindToggle(toggle);
    themed.Show();

    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(popup->IsOpen());
    EXPECT_TRUE(popup->isVisible());
    // As a child of the window, the pop-up has its x and y in the same coordinates as the anchor
    // rectangle computed below.
    EXPECT_EQ(popup->parentWidget(), &themed.Window);
    // Centred below the toggle's bottom edge.
    const QRect anchor(toggle->mapTo(&themed.Window, QPoint(0, 0)), toggle->size());
    // QRect::bottom is the last row inside the rectangle, so the first free row is one further. A
    // toggle at y 9 that is 32 high has its bottom at 40, and the pop-up starts at 41.
    EXPECT_EQ(popup->y(), anchor.bottom() + 1);
    // One pixel of slack, because the centre of a rectangle is rounded to whole pixels and the two
    // widths may differ in parity.
    EXPECT_LE(std::abs(popup->geometry().center().x() - anchor.center().x()), 1);

    // A click inside keeps it open; one outside closes it, unchecks the toggle and goes on to what it hit.
    QTest::mouseClick(inside, Qt::LeftButton);
    EXPECT_TRUE(popup->IsOpen());
    QSignalSpy clicked(elsewhere, &QPushButton::clicked);
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(clicked.size(), 1);
    // A click on its own toggle only closes it: it does not open it again.
    toggle->setChecked(true);
    ASSERT_TRUE(popup->IsOpen());
    // The toggle lies outside the pop-up, so this press is also an outside click. If it closed the
    // pop-up and then went on to the toggle, the toggle would be unchecked by the closing and
    // checked again by the click.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(toggle->isChecked());

    // Without the class: placed with the left edges aligned, and not light-dismissed; a value set on the
    // pop-up itself wins over its class.
    StyleClass::Remove(*popup, StyleClass::SessionControl_FilterParamsPopup);
    toggle->setChecked(true);
    EXPECT_EQ(popup->x(), anchor.left());
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    EXPECT_TRUE(popup->IsOpen());
    // The spy goes on counting from the first outside click, so 2 means that this click arrived
    // once.
    EXPECT_EQ(clicked.size(), 2);
    popup->SetIsOpen(false);
    EXPECT_FALSE(toggle->isChecked());
    StyleClass::Add(*popup, StyleClass::SessionControl_FilterParamsPopup);
    popup->SetPlacement(Popup::PlacementMode::Bottom);
    // The class is back and asks for centred placement, yet the left edges must line up, which
    // shows that the value set by SetPlacement is the one used.
    popup->SetIsOpen(true);
    EXPECT_EQ(popup->x(), anchor.left());
}

// Two light-dismissed pop-ups, the second opened from a button inside the first and open only while the
// first is (as the device and AGC settings are).
TEST(ThemedWidgets, OnePressOutsideClosesEveryPopupItLiesOutsideOf)
{
    ThemedWindow themed;
    themed.Window.resize(600, 400);
    auto* layout = new QVBoxLayout(&themed.Window);
    auto* outerToggle = new ToggleButton(QStringLiteral("Device"));
    auto* elsewhere = new QPushButton(QStringLiteral("Elsewhere"));
    layout->addWidget(outerToggle, 0, Qt::AlignLeft);
    layout->addStretch();
    layout->addWidget(elsewhere);
    auto* outer = new Popup();
    StyleClass::Add(*outer, StyleClass::SessionControl_FilterParamsPopup);
    outer->SetPlacement(Popup::PlacementMode::Bottom);
    auto* innerToggle = new ToggleButton(QStringLiteral("AGC"));
    innerToggle->setFixedSize(120, 40);
    auto* outerContent = new QPushButton(QStringLiteral("Outer content"));
    outer->Layout()->addWidget(innerToggle);
    outer->Layout()->addWidget(outerContent);
    outer->BindToggle(outerToggle);
    auto* inner = new Popup(innerToggle);
    StyleClass::Add(*inner, StyleClass::SessionControl_FilterParamsPopup);
    inner->SetPlacement(Popup::PlacementMode::Right);
    auto* innerContent = new QPushButton(QStringLiteral("Inner content"));
    innerContent->setFixedSize(120, 60);
    inner->Layout()->addWidget(innerContent);
    innerToggle->setCheckable(true);
    // The inner pop-up's state is computed from both conditions and not switched, so it can be run
    // on either signal in any order. When the outer one closes while the inner toggle is still
    // checked, true and false give false and the inner one closes too.
    const auto follow = [&] { inner->SetIsOpen(innerToggle->isChecked() && outer->IsOpen()); };
    QObject::connect(innerToggle, &QAbstractButton::toggled, inner, follow);
    QObject::connect(outer, &Popup::IsOpenChanged, inner, follow);
    themed.Show();

    // Both toggles are unchecked first, because setChecked emits toggled only on a change: an
    // inner toggle left checked by the previous step would not open its pop-up again. A failed
    // ASSERT in here leaves only the lambda, and the test itself goes on.
    const auto openBoth = [&] {
        outerToggle->setChecked(false);
        innerToggle->setChecked(false);
        outerToggle->setChecked(true);
        innerToggle->setChecked(true);
        ASSERT_TRUE(outer->IsOpen());
        ASSERT_TRUE(inner->IsOpen());
    };
    openBoth();
    // Inside the inner one is inside both.
    QTest::mouseClick(innerContent, Qt::LeftButton);
    EXPECT_TRUE(outer->IsOpen());
    EXPECT_TRUE(inner->IsOpen());

    // One press outside both closes both, and the press still reaches what lies under it.
    QSignalSpy clicked(elsewhere, &QPushButton::clicked);
    QTest::mouseClick(elsewhere, Qt::LeftButton);
    EXPECT_FALSE(inner->IsOpen());
    EXPECT_FALSE(outer->IsOpen());
    EXPECT_FALSE(outerToggle->isChecked());
    EXPECT_EQ(clicked.size(), 1);

    // A press inside the outer one but outside the inner one closes only the inner one, and reaches its
    // target there.
    openBoth();
    QSignalSpy outerClicked(outerContent, &QPushButton::clicked);
    QTest::mouseClick(outerContent, Qt::LeftButton);
    EXPECT_TRUE(outer->IsOpen());
    EXPECT_FALSE(inner->IsOpen());
    EXPECT_EQ(outerClicked.size(), 1);

    // The outer toggle closes both at one press.
    openBoth();
    // The outer toggle lies outside both pop-ups, so this covers the dismissal of two at once
    // together with the rule that a pop-up's own toggle must not reopen it.
    QTest::mouseClick(outerToggle, Qt::LeftButton);
    EXPECT_FALSE(inner->IsOpen());
    EXPECT_FALSE(outer->IsOpen());
    EXPECT_FALSE(outerToggle->isChecked());
}

TEST(ThemedWidgets, ExpanderOpensDownwardsWithItsChevronTurned)
{
    ThemedWindow themed;
    auto* layout = new QVBoxLayout(&themed.Window);
    auto* expander = new Expander(QStringLiteral("Device"));
    auto* content = new QLabel(QStringLiteral("Content"));
    expander->SetContent(content);
    layout->addWidget(expander);
    layout->addStretch();
    themed.Show();

    ExpanderHeader* header = expander->Header();
    EXPECT_EQ(header->objectName(), "ExpanderHeader");
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(header->CornerRadius(), CornerRadius(4));
    EXPECT_EQ(header->ChevronAngle(), 0.0);

    QSignalSpy expanded(expander, &Expander::ExpandedChanged);
    QTest::mouseClick(header, Qt::LeftButton);
    // Lets the pending layout work run, so that the positions read below are those of the opened
    // expander.
    QApplication::processEvents();
    EXPECT_TRUE(expander->IsExpanded());
    EXPECT_EQ(expanded.size(), 1);
    EXPECT_TRUE(content->isVisible());
    // Open: below the header, 1 pixel apart, the header's lower corners square, the chevron turned round.
    EXPECT_EQ(content->parentWidget()->y(), header->geometry().bottom() + 2);
    // The radii run clockwise from the top left, so the two zeros are the lower corners, where the
    // content joins on.
    EXPECT_EQ(header->CornerRadius(), CornerRadius(4, 4, 0, 0));
    EXPECT_EQ(header->ChevronAngle(), 180.0);
    // The content sits inside the content padding of 5.
    EXPECT_EQ(content->pos(), QPoint(5, 5));

    // The direction changes while the expander is open, so the content has to move and the square
    // corners have to change sides without a close in between.
    expander->SetExpandDirection(Expander::ExpandDirection::Up);
    QApplication::processEvents();
    // Strictly less: the last row of the content's frame lies above the first row of the header.
    EXPECT_LT(content->parentWidget()->geometry().bottom(), header->y());
    EXPECT_EQ(header->CornerRadius(), CornerRadius(0, 0, 4, 4));
    QTest::mouseClick(header, Qt::LeftButton);
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(header->CornerRadius(), CornerRadius(4));
}

TEST(ThemedWidgets, ThinScrollBarExpandsUnderThePointer)
{
    ThemedWindow themed;
    themed.Window.resize(300, 200);
    auto* layout = new QVBoxLayout(&themed.Window);
    auto* list = new QListWidget();
    // Enough rows to overflow a window 200 pixels high, so that the vertical bar is shown and has
    // a range to scroll.
    for (int i = 0; i < 100; ++i)
        list->addItem(QStringLiteral("Row %1").arg(i));
    layout->addWidget(list);
    themed.Show();

    // The cast gives null if the list still has an ordinary QScrollBar.
    auto* bar = qobject_cast<ThinScrollBar*>(list->verticalScrollBar());
    ASSERT_NE(bar, nullptr) << "scroll areas get thin bars";
    ASSERT_TRUE(bar->isVisible());
    // 14 across, with the scroll area's margin of 2 on its right.
    EXPECT_EQ(bar->width(), 16);
    EXPECT_FALSE(bar->IsExpanded());

    // The option is filled by hand because initFrom copies just the general widget state, and
    // orientation would otherwise stay horizontal. It is a snapshot with the bar at value 0, and
    // the rectangles taken from it are used again after the bar has expanded.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.sliderPosition = bar->sliderPosition();
    const QRect down = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
    // The centre of an empty rectangle would be a meaningless place to click, and the checks at
    // rest would then pass for the wrong reason.
    ASSERT_FALSE(down.isEmpty());
    // At rest the line buttons take no clicks.
    EXPECT_EQ(bar->style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, down.center(), bar), QStyle::SC_None);
    // The same rule through a real press: with the button inactive, the click must not scroll the
    // list.
    QTest::mouseClick(bar, Qt::LeftButton, {}, down.center());
    EXPECT_EQ(bar->value(), 0);
    // At rest the thumb is a thin line near the outer edge.
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    // Two samples in one row across the thumb: at rest x 5 shows what lies beside the thin line
    // and x 11 hits the line itself. The first colour is kept for the comparison after expanding.
    const QColor track = PixelAt(*bar, {5, thumb.center().y()});
    const QColor line = PixelAt(*bar, {11, thumb.center().y()});
    EXPECT_NE(line, track);

    Hover(*bar, true);
    EXPECT_TRUE(bar->IsExpanded());
    EXPECT_EQ(bar->style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, down.center(), bar),
              QStyle::SC_ScrollBarAddLine);
    QTest::mouseClick(bar, Qt::LeftButton, {}, down.center());
    // The same click as before now moves the bar from 0 by exactly one step.
    EXPECT_EQ(bar->value(), bar->singleStep());
    // Expanded, the thumb is 8 wide and the track shows behind it.
    EXPECT_EQ(PixelAt(*bar, {5, thumb.center().y()}), PixelAt(*bar, {9, thumb.center().y()}));
    // The thumb now covers x 5, where the track was seen at rest. The row was measured at value 0
    // and has to lie on the thumb after one step as well.
    EXPECT_NE(PixelAt(*bar, {5, thumb.center().y()}), track);
    Hover(*bar, false);
    EXPECT_FALSE(bar->IsExpanded());
}

TEST(ThemedWidgets, ToggleSwitchSelectableTextAndUndrawableRadii)
{
    ThemedWindow themed;
    auto* layout = new QVBoxLayout(&themed.Window);
    auto* toggle = new ToggleSwitch();
    auto* text = new SelectableTextBlock(QStringLiteral("Copy me"));
    auto* empty = new SelectableTextBlock();
    auto* border = new TemplateBorder();
    border->setFixedSize(20, 20);
    border->SetBackground(QColor(Qt::red));
    for (QWidget* widget : std::initializer_list<QWidget*>{toggle, text, empty, border})
        layout->addWidget(widget);
    themed.Show();

    EXPECT_EQ(toggle->size(), QSize(40, 20));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(PixelAt(*toggle, {10, 10}), QColor(0x00, 0x78, 0xD7));

    // The caller owns the menu that CreateContextMenu returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(text->CreateContextMenu());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "Copy");
    EXPECT_EQ(entries[1]->text(), "Select All");
    // Copy needs a selection and there is none yet, while Select All needs only some text.
    EXPECT_FALSE(entries[0]->isEnabled());
    EXPECT_TRUE(entries[1]->isEnabled());
    entries[1]->trigger();
    EXPECT_EQ(text->selectedText(), "Copy me");
    // A new menu is made because the first was created before anything was selected. The reset
    // also deletes the old one.
    menu.reset(text->CreateContextMenu());
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    menu->actions()[0]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Copy me");
    menu.reset(empty->CreateContextMenu());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
    text->setEnabled(false);
    // A disabled block gives no menu at all, so there is nothing to take ownership of here.
    EXPECT_EQ(text->CreateContextMenu(), nullptr);

    EXPECT_EQ(PixelAt(*border, {10, 10}), QColor(Qt::red));
    // With a radius that is not a number the border paints nothing, and the sample shows the
    // window's background, #202020, instead of red.
    border->SetCornerRadius(CornerRadius(std::nan(""), 0, 0, 0));
    EXPECT_EQ(PixelAt(*border, {10, 10}), QColor(0x20, 0x20, 0x20));
}

// A disabled slider takes the theme's disabled look, as buttons and lists do: no accent in its track and
// a dimmer thumb.
TEST(ThemedWidgets, ADisabledSliderLooksDisabled)
{
    ThemedWindow themed;
    auto* layout = new QVBoxLayout(&themed.Window);
    // Two sliders of the same size, range and value that differ only in being enabled, so the
    // handle rectangle measured on the first also fits the second.
    QSlider* sliders[2];
    for (QSlider*& slider : sliders) {
        slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(60);
        slider->setFixedWidth(200);
        layout->addWidget(slider);
    }
    sliders[1]->setEnabled(false);
    themed.Show();

    QStyleOptionSlider option;
    option.initFrom(sliders[0]);
    option.orientation = Qt::Horizontal;
    option.maximum = 100;
    option.sliderPosition = option.sliderValue = 60;
    const QRect handle =
        sliders[0]->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, sliders[0]);
    // A point halfway between the slider's left edge and its handle, in the part of the track that
    // is filled up to the value. With the handle starting at x 110, the sample is taken at x 55.
    const QPoint fill(handle.left() / 2, handle.center().y());
    // Measures how colourful a sample is, as the gap between its largest and smallest channel. A
    // pure grey gives 0, and the accent #0078D7 gives 215 - 0 = 215, far from both limits used
    // below.
    const auto hue = [](const QColor& colour) {
        return std::max({colour.red(), colour.green(), colour.blue()}) -
               std::min({colour.red(), colour.green(), colour.blue()});
    };
    const QColor enabledFill = PixelAt(*sliders[0], fill);
    const QColor disabledFill = PixelAt(*sliders[1], fill);
    EXPECT_GT(hue(enabledFill), 60) << "the accent fills the enabled track";
    EXPECT_LT(hue(disabledFill), 16) << "the disabled track is grey: " << disabledFill.name().toStdString();
    const QColor enabledThumb = PixelAt(*sliders[0], handle.center());
    const QColor disabledThumb = PixelAt(*sliders[1], handle.center());
    // The margin of 8, on a lightness scale of 0 to 255, keeps a barely visible difference from
    // passing: against an enabled thumb of 160 the disabled one may reach 151 at most.
    EXPECT_LT(disabledThumb.lightness() + 8, enabledThumb.lightness())
        << "the disabled thumb is dimmer: " << disabledThumb.name().toStdString() << " against "
        << enabledThumb.name().toStdString();
}

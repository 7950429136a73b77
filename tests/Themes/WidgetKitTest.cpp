#include "Controls/MessageBox.h"
#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "ThemedWindow.h"
#include "Themes/RepeatButton.h"
#include "Themes/Separator.h"
#include "Themes/ToggleButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QColor ToolBarColour(0x2C, 0x2C, 0x2C);
const QColor Accent(0x00, 0x78, 0xD7);

template <typename T> T* With(T* widget, const char* styleClass)
{
    StyleClass::Add(*widget, QString::fromLatin1(styleClass));
    return widget;
}

} // namespace

TEST(WidgetKit, ToolBarButtonsByStateAndType)
{
    ThemedWindow themed;
    auto* column = new QVBoxLayout(&themed.Window);
    auto* bar = With(new QFrame(), StyleClass::ToolBar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* plain = With(new QPushButton(), StyleClass::ToolBar_Button);
    auto* disabled = With(new QPushButton(), StyleClass::ToolBar_Button);
    disabled->setEnabled(false);
    auto* checked = With(new ToggleButton(), StyleClass::ToolBar_ToggleButton);
    checked->setChecked(true);
    auto* disabledChecked = With(new ToggleButton(), StyleClass::ToolBar_ToggleButton);
    disabledChecked->setChecked(true);
    disabledChecked->setEnabled(false);
    auto* repeat = With(new RepeatButton(), StyleClass::ToolBar_RepeatButton);
    // A class on the wrong type: a toggle with the plain button's class, a plain button with the toggle's.
    auto* wrongToggle = With(new ToggleButton(QStringLiteral("Toggle")), StyleClass::ToolBar_Button);
    auto* wrongButton = With(new QPushButton(QStringLiteral("Button")), StyleClass::ToolBar_ToggleButton);
    auto* separator = With(new Separator(), StyleClass::ToolBar_Separator);
    for (QWidget* widget : std::initializer_list<QWidget*>{plain, disabled, checked, disabledChecked, repeat, separator,
                                                           wrongToggle, wrongButton})
        row->addWidget(widget);
    column->addWidget(bar);
    column->addStretch();
    themed.Show();

    // The bar's padding shows its colour; the buttons are 32 square inside a margin of 2.
    EXPECT_EQ(PixelAt(*bar, {1, 1}), ToolBarColour);
    for (QPushButton* button : {plain, disabled, static_cast<QPushButton*>(checked), static_cast<QPushButton*>(repeat)})
        EXPECT_EQ(button->size(), QSize(36, 36));
    const QPoint inside(4, 4);
    EXPECT_EQ(PixelAt(*plain, inside), ToolBarColour);
    EXPECT_EQ(PixelAt(*disabled, inside), ToolBarColour);
    EXPECT_EQ(PixelAt(*checked, inside), Accent);
    EXPECT_EQ(PixelAt(*disabledChecked, inside), ToolBarColour);
    EXPECT_EQ(PixelAt(*repeat, inside), ToolBarColour);
    EXPECT_EQ(separator->width(), 1 + 2 * 3);
    EXPECT_GT(separator->height(), 20);
    // The wrong types keep the plain button look, and their own size.
    EXPECT_EQ(PixelAt(*wrongToggle, {wrongToggle->width() / 2, 3}), QColor(0x2D, 0x2D, 0x2D));
    EXPECT_NE(wrongToggle->size(), QSize(36, 36));
    EXPECT_EQ(PixelAt(*wrongButton, {wrongButton->width() / 2, 3}), QColor(0x2D, 0x2D, 0x2D));

    // A disabled tool-bar button lets the pointer through to the bar behind it, and takes it back when enabled.
    const QPoint onDisabled = disabled->mapTo(&themed.Window, disabled->rect().center());
    EXPECT_EQ(themed.Window.childAt(onDisabled), bar);
    disabled->setEnabled(true);
    EXPECT_EQ(themed.Window.childAt(onDisabled), disabled);
    EXPECT_EQ(themed.Window.childAt(wrongButton->mapTo(&themed.Window, QPoint(4, 4))), wrongButton);
}

TEST(WidgetKit, DialogStripHeadersAndSeparators)
{
    ThemedWindow themed;
    auto* column = new QVBoxLayout(&themed.Window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* content = With(new StackPanel(), StyleClass::Dialog_ContentPanel_WithHeader);
    auto* header = With(new QFrame(), StyleClass::Dialog_TextBlock_Header1);
    auto* headerText = With(new QLabel(QStringLiteral("Header")), StyleClass::Dialog_TextBlock_Header1);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(headerText);
    content->AddWidget(header);
    auto* spacer = With(new Separator(), StyleClass::Dialog_Separator_Large);
    content->AddWidget(spacer);
    auto* line = new Separator();
    content->AddWidget(line);
    auto* text = With(new QLabel(QStringLiteral("Text")), StyleClass::Dialog_TextBlock);
    content->AddWidget(text);
    column->addWidget(content);
    auto* strip = With(new QFrame(), StyleClass::Dialog_ControlButtonsPanel);
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = With(new StackPanel(), StyleClass::Dialog_ControlButtonsPanel);
    auto* ok = With(new QPushButton(QStringLiteral("Ok")), StyleClass::Dialog_ControlButton);
    auto* cancel = With(new QPushButton(QStringLiteral("Cancel")), StyleClass::Dialog_ControlButton);
    buttons->AddWidget(ok);
    buttons->AddWidget(cancel);
    stripLayout->addWidget(buttons);
    column->addWidget(strip);
    themed.Show();

    EXPECT_EQ(PixelAt(*strip, {2, 2}), QColor(0x14, 0x14, 0x14));
    // The strip's buttons stand in one centred row, each at least 100 wide with 3 on each side.
    EXPECT_EQ(ok->y(), cancel->y());
    EXPECT_EQ(ok->width(), 106);
    const int left = buttons->x(), right = strip->width() - buttons->x() - buttons->width();
    EXPECT_LE(std::abs(left - right), 1);
    // The content panel's margin (22, 15), the header box, the text's size and wrapping.
    EXPECT_EQ(header->mapTo(&themed.Window, QPoint(0, 0)), QPoint(22, 15));
    // #4F000000 over the window.
    EXPECT_EQ(PixelAt(*header, {header->width() / 2, 3}), QColor(0x16, 0x16, 0x16));
    EXPECT_EQ(headerText->font().pixelSize(), 15);
    EXPECT_TRUE(headerText->font().bold());
    EXPECT_EQ(text->font().pixelSize(), 14);
    EXPECT_TRUE(text->wordWrap());
    // A large dialog separator is an empty 40 by 40 spacer; a plain one a 1-pixel line.
    EXPECT_EQ(spacer->size(), QSize(40, 40));
    EXPECT_EQ(PixelAt(*spacer, {20, 20}), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(line->height(), 1);
}

// The message box takes the dialog content panel's padding: its title and text keep off the window's
// edges.
TEST(WidgetKit, TheMessageBoxKeepsItsTextOffItsEdges)
{
    ThemedWindow themed;
    themed.Show();
    const QFuture<MessageBox::MessageBoxResult> answer =
        MessageBox::Show(&themed.Window, QStringLiteral("Firmware"), QStringLiteral("A newer firmware is available."),
                         MessageBox::MessageBoxButtons::Ok, MessageBox::MessageBoxIcon::Warning);
    MessageBox* box = themed.Window.findChild<MessageBox*>();
    ASSERT_NE(box, nullptr);
    QApplication::processEvents();
    const QRect text(box->Text->mapTo(box, QPoint(0, 0)), box->Text->size());
    const QRect title(box->Title->mapTo(box, QPoint(0, 0)), box->Title->size());
    EXPECT_GE(box->width() - 1 - text.right(), 20) << "room right of the text";
    EXPECT_GE(title.left(), 20) << "room left of the title";
    EXPECT_GE(title.top(), 10) << "room above the title";
    box->close();
    QApplication::processEvents();
    EXPECT_TRUE(answer.isFinished());
}

/*
 * Checks the application's style sheet first as text and then as pixels. The text tests run a
 * template through Generate with the theme registry and look at the resulting sheet and at the
 * list of references it had to drop. The drawing tests show widgets in a ThemedWindow and compare
 * single pixels with the theme's colours, at rest, with focus and as style classes come and go. A
 * Qt message handler gathers warnings for the first test, since Qt reports a sheet it cannot parse
 * only as a warning.
 */
#include "Styles/ApplicationStyleSheet.h"
#include "Controls/StackPanel.h"
#include "Controls/StyleClass.h"
#include "Styles/Theme.h"
#include "ThemedWindow.h"
#include "Themes/ThemeRegistry.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// At namespace scope because a Qt message handler is a plain function and cannot carry a capture.
// A test that uses it must clear it first.
QStringList warnings;

// Keeps warnings and everything more severe. While it is installed these messages go to the list
// and are not printed.
void Collect(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings.append(message);
}

} // namespace

TEST(ApplicationStyleSheet, TheGeneratedSheetResolvesEveryReferenceAndParses)
{
    const QString templateText = ApplicationStyleSheet::Template();
    ASSERT_FALSE(templateText.isEmpty()) << "the sheet's template is not embedded";
    QStringList dropped;
    const QString sheet = ApplicationStyleSheet::Generate(templateText, ThemeRegistry::Instance(), &dropped);
    EXPECT_TRUE(dropped.isEmpty()) << dropped.join(", ").toStdString();
    // A reference left in the text would otherwise reach Qt as a broken declaration.
    EXPECT_FALSE(sheet.contains(QLatin1String("@{")));
    EXPECT_TRUE(sheet.contains(QLatin1String("background-color: #FF2D2D2D;")));

    warnings.clear();
    // The previous handler is put back before anything is checked. An ASSERT between the two calls
    // could leave the test early with this handler still installed.
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    QWidget widget;
    widget.setStyleSheet(sheet);
    auto* button = new QPushButton(QStringLiteral("Ok"), &widget);
    // Polishing makes Qt read and apply the sheet without showing the widget, so any parse warning
    // comes while the handler is listening.
    widget.ensurePolished();
    button->ensurePolished();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

TEST(ApplicationStyleSheet, AnUnknownKeyDropsExactlyItsDeclaration)
{
    // One line for each case: a comment with braces in it, a plain key, a missing key, a key with
    // four corners used whole, the same key with one corner picked and a unit behind it, and an
    // unknown part. The corner line has no closing semicolon, so the end of a block must end a
    // declaration too.
    const QString templateText =
        QStringLiteral("/* a {b} c; */\n"
                       "QPushButton {\n"
                       "    color: @{ButtonForeground};\n"
                       "    background-color: @{No/Such.Key};\n"
                       "    border-radius: @{ControlCornerRadius};\n"
                       "    margin: @{CornerRadius/ScrollBar.Button.Left};\n"
                       "    border-top-left-radius: @{CornerRadius/ScrollBar.Button.Left|TopLeft}px\n"
                       "}\n"
                       "QLabel { color: @{Color/Accent|Nothing}; }\n");
    QStringList dropped;
    const QString sheet = ApplicationStyleSheet::Generate(templateText, ThemeRegistry::Instance(), &dropped);
    // The comment goes and leaves its line break, and a dropped declaration takes its whole line
    // with it. A rule that loses its only declaration stays as an empty block. The one corner
    // resolves to 7 although the whole radius is dropped.
    EXPECT_EQ(sheet.toStdString(), QStringLiteral("\n"
                                                  "QPushButton {\n"
                                                  "    color: #FFFFFFFF;\n"
                                                  "    border-radius: 4px;\n"
                                                  "    border-top-left-radius: 7px\n"
                                                  "}\n"
                                                  "QLabel { }\n")
                                       .toStdString());
    // Dropped references are listed in the order of the template, and a part after the bar stays
    // in the name.
    EXPECT_EQ(dropped, QStringList({"No/Such.Key", "CornerRadius/ScrollBar.Button.Left", "Color/Accent|Nothing"}));
}

TEST(ApplicationStyleSheet, TheAppliedThemeDrawsTheThemeColours)
{
    ThemedWindow themed;
    auto* layout = new QVBoxLayout(&themed.Window);
    auto* button = new QPushButton(QStringLiteral("Button"));
    auto* field = new QLineEdit();
    auto* popup = new QFrame();
    // The frame and the panel inside it carry the same class, yet each gets its own rule by type:
    // the frame its fill and border, the panel its margin.
    StyleClass::Add(*popup, StyleClass::SessionControl_FilterParamsPopup);
    auto* panel = new StackPanel(Qt::Vertical, popup);
    StyleClass::Add(*panel, StyleClass::SessionControl_FilterParamsPopup);
    auto* popupLayout = new QVBoxLayout(popup);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    popupLayout->addWidget(panel);
    panel->AddWidget(new QWidget());
    for (QWidget* widget : std::initializer_list<QWidget*>{button, field, popup})
        layout->addWidget(widget);
    themed.Show();

    EXPECT_EQ(PixelAt(themed.Window, {2, 2}), QColor(0x20, 0x20, 0x20));
    // Six pixels in is past the border and still left of the centred caption, so the plain fill is
    // sampled.
    EXPECT_EQ(PixelAt(*button, {6, button->height() / 2}), QColor(0x2D, 0x2D, 0x2D));
    EXPECT_EQ(PixelAt(*field, {8, field->height() / 2}), QColor(0x1C, 0x1C, 0x1C));
    // #FF2C2C2C, and the whole pop-up border drawn at 0.85 over the window.
    EXPECT_EQ(PixelAt(*popup, {popup->width() / 2, popup->height() / 2}), QColor(0x2A, 0x2A, 0x2A));
    // The panel's 10-pixel margin, inside the pop-up's border of 1, 2, 1, 2.
    EXPECT_EQ(panel->contentsRect().topLeft(), QPoint(10, 10));

    // Focused, the field draws its 2-pixel border in the accent; the text does not move.
    const QRect before = field->contentsRect();
    // A widget has focus only while its window is the active one. Without this call setFocus would
    // merely be remembered and the assertion below would fail.
    QApplication::setActiveWindow(&themed.Window);
    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    const int middle = field->height() / 2;
    // Columns 0 and 1 are the border. Column 2 is already the fill, which changes with focus from
    // 1C to 17.
    EXPECT_EQ(PixelAt(*field, {0, middle}), QColor(0x00, 0x78, 0xD7));
    EXPECT_EQ(PixelAt(*field, {1, middle}), QColor(0x00, 0x78, 0xD7));
    EXPECT_EQ(PixelAt(*field, {2, middle}), QColor(0x17, 0x17, 0x17));
    EXPECT_EQ(field->contentsRect(), before);
}

TEST(ApplicationStyleSheet, AClassActsOnlyOnTheExactTypeItsRuleNames)
{
    ThemedWindow themed;
    auto* layout = new QVBoxLayout(&themed.Window);
    auto* border = new QFrame();
    auto* label = new QLabel(QStringLiteral("A label is a frame too"));
    auto* other = new QFrame();
    // QLabel derives from QFrame, so a rule that also matched derived types would colour this
    // label. The third widget has the right type but another class.
    StyleClass::Add(*label, StyleClass::SessionControl_FilterParamsPopup);
    StyleClass::Add(*other, StyleClass::Session_Control_Main);
    for (QWidget* widget : std::initializer_list<QWidget*>{border, label, other}) {
        // Makes sure that row 20, where the pixels are read, lies inside each widget.
        widget->setMinimumHeight(40);
        layout->addWidget(widget);
    }
    themed.Show();
    // The pop-up colour is the fill 2C drawn at 0.85 over the window's 20: 44 * 0.85 + 32 * 0.15 =
    // 42.2, which is 2A.
    const QColor window(0x20, 0x20, 0x20), popup(0x2A, 0x2A, 0x2A);
    // Read near the right edge, clear of the label's text.
    EXPECT_EQ(PixelAt(*label, {label->width() - 4, 20}), window);
    EXPECT_EQ(PixelAt(*other, {other->width() / 2, 20}), window);

    // A class added to a shown widget restyles it at once, and taking it away restores the plain look.
    StyleClass::Add(*border, StyleClass::SessionControl_FilterParamsPopup);
    EXPECT_TRUE(StyleClass::Has(*border, StyleClass::SessionControl_FilterParamsPopup));
    EXPECT_EQ(PixelAt(*border, {border->width() / 2, 20}), popup);
    StyleClass::Remove(*border, StyleClass::SessionControl_FilterParamsPopup);
    EXPECT_TRUE(StyleClass::Of(*border).isEmpty());
    EXPECT_EQ(PixelAt(*border, {border->width() / 2, 20}), window);
}

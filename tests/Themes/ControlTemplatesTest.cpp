/*
 * Shows controls in a themed window and checks what the theme gives them: default colours and a
 * tree of inner parts built from a template. The tests look the parts up by name or type after the
 * window is shown, then drive them from both sides. Clicks on an inner part must reach the
 * control's state and its command, and values set on the control must reach its parts. The last
 * test covers a control type that has no style and templates handed the wrong type.
 */
#include "Themes/ControlTemplates.h"
#include "Controls/ButtonControl.h"
#include "Controls/DataContext.h"
#include "Controls/LabelControl.h"
#include "Controls/PushButtonControl.h"
#include "ThemedWindow.h"
#include "Themes/TemplateBorder.h"
#include "Themes/ToggleButton.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A data context like the band view model: the framing command under its name.
class BandContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Command* FrameBandCommand READ FrameBandCommand CONSTANT)

public:
    // Found by its property name through the meta-object. The command belongs to the context, so
    // the pointer is good only as long as the context lives.
    Command* FrameBandCommand() { return &_command; }
    // One entry for each run of the command, in order, so the tests can tell a second run from
    // none.
    QStringList Framed;

private:
    Command _command{[this](const QVariant& band) { Framed.append(band.toString()); }};
};

// sendEvent delivers before it returns and does not take the event over, so it can live on the
// stack and its effect can be checked on the next line.
void Send(QWidget& widget, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

TEST(ControlTemplates, BandButtonChecksAndFramesItsBand)
{
    ThemedWindow themed;
    BandContext context;
    // Set on the window and not on the button, so the button has to find the command through its
    // parent.
    DataContext::Set(themed.Window, &context);
    auto* layout = new QVBoxLayout(&themed.Window);
    auto* band = new ButtonControl();
    band->SetButtonText(QStringLiteral("40m"));
    auto* other = new ButtonControl();
    layout->addWidget(band);
    layout->addWidget(other);
    themed.Show();

    // The type's colours and template: a "Root" border holding a toggle with the two lines of text.
    EXPECT_EQ(band->Background().color(), QColor(0x2D, 0x2D, 0x2D));
    EXPECT_EQ(band->Foreground().color(), QColor(0xFF, 0xFF, 0xFF));
    // The last argument is alpha: 1E is 30 of 255, white at about 12 percent.
    EXPECT_EQ(band->BorderBrush().color(), QColor(0xFF, 0xFF, 0xFF, 0x1E));
    auto* root = band->FindTemplateChild<TemplateBorder>(QStringLiteral("Root"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->CornerRadius(), CornerRadius(8));
    // Both buttons have a part named Root, so the lookup must stay inside the control it is called
    // on.
    EXPECT_NE(other->FindTemplateChild<TemplateBorder>(QStringLiteral("Root")), root);
    auto* toggle = root->findChild<ToggleButton*>();
    ASSERT_NE(toggle, nullptr);
    const QList<QLabel*> lines = toggle->findChildren<QLabel*>();
    // An ASSERT, because the lines are indexed from here on. The band's name comes first and the
    // mode below it.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0]->text(), "40m");
    EXPECT_EQ(lines[1]->text(), "AM");
    EXPECT_EQ(lines[1]->font().pixelSize(), 9);
    // This button was given no text, so it shows the default.
    EXPECT_EQ(other->FindTemplateChild<TemplateBorder>(QStringLiteral("Root"))->findChild<QLabel*>()->text(), "Band X");

    // The click goes to the inner toggle, as a user's would, and must travel out to the button's
    // own checked state.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(band->ButtonChecked());
    EXPECT_EQ(context.Framed, QStringList({"40m"}));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(band->ButtonChecked());
    // Unchecking runs the command as well: it runs once per click, with the button's text as its
    // parameter, whatever the new state is.
    EXPECT_EQ(context.Framed, QStringList({"40m", "40m"}));

    // The model checks the button without running anything.
    band->SetButtonChecked(true);
    EXPECT_TRUE(toggle->isChecked());
    band->SetButtonText(QStringLiteral("20m"));
    // The label fetched before the change shows the new text, so the template's parts are updated
    // in place and not built again.
    EXPECT_EQ(lines[0]->text(), "20m");
    EXPECT_EQ(context.Framed.size(), 2);

    // Without the command in its data context a click only flips the button.
    DataContext::Set(themed.Window, nullptr);
    // The button was checked from code above, so this click unchecks it. The count of framed bands
    // stays at 2.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(band->ButtonChecked());
    EXPECT_EQ(context.Framed.size(), 2);
}

TEST(ControlTemplates, KeypadKeyRunsItsCommandAndTakesTheHoverBrush)
{
    ThemedWindow themed;
    auto* layout = new QVBoxLayout(&themed.Window);
    auto* key = new PushButtonControl();
    auto* enter = new PushButtonControl();
    const QColor seaGreen(0x2E, 0x8B, 0x57);
    // Set before the window is shown, so this also checks that applying the theme's style does not
    // overwrite a value the view has set.
    enter->SetBackground(seaGreen);
    enter->setMinimumSize(80, 40);
    layout->addWidget(key);
    layout->addWidget(enter);
    QVariantList parameters;
    Command command([&parameters](const QVariant& parameter) { parameters.append(parameter); });
    enter->SetButtonCommand(&command);
    themed.Show();

    auto* button = enter->FindTemplateChild<QPushButton>(QStringLiteral("ButtonRoot"));
    ASSERT_NE(button, nullptr);
    // The key was given no text and shows its default.
    EXPECT_EQ(key->FindTemplateChild<QLabel>(QStringLiteral("TextRoot"))->text(), "1");
    // The view's own background stays, at rest, on the inner button.
    EXPECT_EQ(enter->Background().color(), seaGreen);
    EXPECT_EQ(PixelAt(*button, {4, button->height() / 2}), seaGreen);

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(parameters.size(), 1);
    // No parameter was set on the button, so the command runs with an invalid QVariant.
    EXPECT_FALSE(parameters[0].isValid());

    auto* root = enter->FindTemplateChild<TemplateBorder>(QStringLiteral("Root"));
    const QBrush hover(QColor(0x40, 0x40, 0x40));
    // Only this key gets a hover brush; the other one serves below as the case without.
    enter->SetHoverOverBrush(hover);
    Send(*enter, QEvent::Enter);
    EXPECT_EQ(root->Background(), hover);
    Send(*enter, QEvent::Leave);
    // Leaving brings back the view's own background, not the theme's default.
    EXPECT_EQ(root->Background().color(), seaGreen);
    // Without a hover brush the border has no background under the pointer.
    Send(*key, QEvent::Enter);
    EXPECT_EQ(key->FindTemplateChild<TemplateBorder>(QStringLiteral("Root"))->Background().style(), Qt::NoBrush);

    // A command that cannot run disables the inner button.
    bool canRun = false;
    // The predicate reads canRun by reference, but changing the variable tells nobody. The button
    // learns of it only when RaiseCanExecuteChanged makes it ask again.
    Command guarded([](const QVariant&) {}, [&canRun](const QVariant&) { return canRun; });
    enter->SetButtonCommand(&guarded);
    // Assigning the command asks the predicate at once, so no signal is needed for the first
    // state.
    EXPECT_FALSE(button->isEnabled());
    canRun = true;
    guarded.RaiseCanExecuteChanged();
    EXPECT_TRUE(button->isEnabled());
}

TEST(ControlTemplates, LabelAndTypesWithoutAStyle)
{
    ThemedWindow themed;
    auto* layout = new QVBoxLayout(&themed.Window);
    auto* label = new LabelControl();
    // The base class itself, used as a type without a style of its own.
    auto* bare = new TemplatedControl();
    layout->addWidget(label);
    layout->addWidget(bare);
    themed.Show();

    EXPECT_EQ(label->Background().color(), QColor(0x2D, 0x2D, 0x2D));
    EXPECT_EQ(label->font().pixelSize(), 12);
    auto* text = label->TemplateRoot()->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Warning");
    // The size set on the control must reach the label inside the template.
    EXPECT_EQ(text->font().pixelSize(), 12);
    EXPECT_EQ(PixelAt(*text, {2, 2}), QColor(0x2D, 0x2D, 0x2D));

    // A type the theme has no style for keeps nothing; a template given the wrong type builds nothing.
    EXPECT_FALSE(ControlTemplates::ApplyTypeStyle(*bare));
    EXPECT_FALSE(bare->HasTemplate());
    EXPECT_EQ(bare->TemplateRoot(), nullptr);
    // Each template function checks the type of the control it is given: a label is refused by the
    // button's template, a bare control by the label's.
    EXPECT_EQ(ControlTemplates::ButtonControlTemplate(*label), nullptr);
    EXPECT_EQ(ControlTemplates::LabelControlTemplate(*bare), nullptr);
}

#include "ControlTemplatesTest.moc"

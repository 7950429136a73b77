/*
 * Checks controls whose visible widgets come from a template function instead of their own code.
 * The control holds the properties, and SetTemplate supplies a function that builds a widget tree,
 * run when the control is first polished. The tree reads the properties, follows their change
 * signals and passes clicks on to the command.
 */
#include "Controls/ButtonControl.h"
#include "Controls/LabelControl.h"
#include "Controls/PushButtonControl.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A keypad template as the theme builds one: a root border holding a named button bound to the control.
QWidget* KeypadTemplate(TemplatedControl& control)
{
    // Valid only for a PushButtonControl, since the cast is not checked at run time.
    auto& key = static_cast<PushButtonControl&>(control);
    auto* root = new QWidget();
    root->setObjectName("Root");
    auto* button = new QPushButton(key.ButtonText(), root);
    button->setObjectName("ButtonRoot");
    // With the button as context, Qt drops this connection when the tree is replaced, so the
    // lambda cannot reach a deleted button.
    QObject::connect(&key, &PushButtonControl::ButtonTextChanged, button,
                     [&key, button] { button->setText(key.ButtonText()); });
    // Reads the command at click time, so one set after the tree was built works and a missing one
    // is ignored.
    QObject::connect(button, &QPushButton::clicked, &key, [&key] {
        if (key.ButtonCommand())
            key.ButtonCommand()->Execute();
    });
    return root;
}

} // namespace

TEST(TemplatedControls, Defaults)
{
    const ButtonControl band;
    EXPECT_EQ(band.ButtonText(), "Band X");
    EXPECT_EQ(band.AltButtonText(), "AM");
    EXPECT_FALSE(band.ButtonChecked());
    const PushButtonControl key;
    EXPECT_EQ(key.ButtonText(), "1");
    EXPECT_EQ(key.ButtonCommand(), nullptr);
    EXPECT_EQ(key.HoverOverBrush().style(), Qt::NoBrush);
    const LabelControl label;
    EXPECT_EQ(label.LabelText(), "Warning");
}

// Setting by name goes through the same check as the setter: true, true, false makes two changes.
TEST(TemplatedControls, PropertiesNotifyOnlyOnChange)
{
    ButtonControl band;
    QSignalSpy checked(&band, &ButtonControl::ButtonCheckedChanged);
    band.SetButtonChecked(true);
    band.SetButtonChecked(true);
    band.setProperty("ButtonChecked", false);
    EXPECT_EQ(checked.size(), 2);
    band.setProperty("ButtonText", "40m");
    EXPECT_EQ(band.ButtonText(), "40m");

    PushButtonControl key;
    QSignalSpy brush(&key, &PushButtonControl::HoverOverBrushChanged);
    key.SetHoverOverBrush(QBrush(Qt::red));
    key.SetHoverOverBrush(QBrush(Qt::red));
    EXPECT_EQ(brush.size(), 1);
}

TEST(TemplatedControls, WithoutATemplateNothingIsBuilt)
{
    PushButtonControl key;
    key.show();
    key.ApplyTemplate();
    EXPECT_EQ(key.TemplateRoot(), nullptr);
    EXPECT_TRUE(key.findChildren<QWidget*>().isEmpty());
}

TEST(TemplatedControls, EachInstanceBuildsItsOwnTree)
{
    int runs = 0;
    // Declared before the controls, so it outlives the pointers they hold to it.
    Command command([&runs](const QVariant&) { ++runs; });
    PushButtonControl first, second;
    for (PushButtonControl* key : {&first, &second}) {
        key->SetTemplate(KeypadTemplate);
        key->SetButtonCommand(&command);
    }
    // Set before the tree exists, so the template must pick it up while building.
    second.SetButtonText("Enter");
    // The tree is built on first polish.
    EXPECT_EQ(first.TemplateRoot(), nullptr);
    first.show();
    second.show();
    ASSERT_NE(first.FindTemplateChild<QWidget>("Root"), nullptr);
    EXPECT_NE(first.FindTemplateChild<QWidget>("Root"), second.FindTemplateChild<QWidget>("Root"));
    auto* enter = second.FindTemplateChild<QPushButton>("ButtonRoot");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->text(), "Enter");
    enter->click();
    EXPECT_EQ(runs, 1);

    // A new template replaces the tree.
    QPointer<QWidget> old = first.TemplateRoot();
    first.SetTemplate([](TemplatedControl&) {
        auto* root = new QToolButton();
        root->setObjectName("Root");
        return root;
    });
    EXPECT_TRUE(old.isNull());
    EXPECT_NE(first.FindTemplateChild<QToolButton>("Root"), nullptr);
    EXPECT_EQ(first.FindTemplateChild<QPushButton>("ButtonRoot"), nullptr);
}

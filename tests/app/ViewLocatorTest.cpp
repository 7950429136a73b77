/*
 * Checks how ViewLocator turns a view-model class name into a view name, how Build picks a
 * registered factory by the type of the data object, and which objects Match accepts. Build
 * reports its failures as a widget holding a message, so the tests read the text of a QLabel to
 * tell one failure from another.
 */
#include "app/ViewLocator.h"
#include "viewmodels/Tool.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

class ShownViewModel : public Tool
{
    Q_OBJECT
public:
    using Tool::Tool;
};

class UnshownViewModel : public Tool
{
    Q_OBJECT
public:
    using Tool::Tool;
};

// Has no Q_OBJECT, so qobject_cast cannot tell it from a plain QWidget; the test below recognises
// it with dynamic_cast.
class ShownView : public QWidget
{
public:
    using QWidget::QWidget;
};

// A null widget also gives "<a view>", because qobject_cast of null is null, so a comparison with
// an expected message then fails without a crash.
QString TextOf(QWidget* widget)
{
    auto* label = qobject_cast<QLabel*>(widget);
    return label ? label->text() : QStringLiteral("<a view>");
}

} // namespace

TEST(ViewLocator, NamesTheViewAfterTheViewModelEverywhereInTheName)
{
    EXPECT_EQ(ViewLocator::ViewName("MainRadioViewModel"), "MainRadioView");
    // Both places change: "ViewModels::" loses "Model" and keeps its "s", and the ending
    // "ViewModel" becomes "View".
    EXPECT_EQ(ViewLocator::ViewName("ViewModels::ProfilesViewModel"), "Views::ProfilesView");
    EXPECT_EQ(ViewLocator::ViewName("Plain"), "Plain");
    EXPECT_EQ(ViewLocator::ViewName("viewmodelViewModel"), "viewmodelView"); // case matters
}

TEST(ViewLocator, ShowsTheRegisteredViewOrSaysWhyNot)
{
    ViewLocator views;
    views.Register<ShownViewModel>([](QObject* data, QWidget* parent) -> QWidget* {
        return qobject_cast<ShownViewModel*>(data) ? new ShownView(parent) : nullptr;
    });

    QWidget parent;
    ShownViewModel shown;
    QWidget* view = views.Build(&shown, &parent);
    EXPECT_NE(dynamic_cast<ShownView*>(view), nullptr);
    EXPECT_EQ(view->parent(), &parent);

    UnshownViewModel unshown;
    // The expected name is worked out from the meta-object, so the test does not depend on how moc
    // spells a class in an unnamed namespace.
    EXPECT_EQ(TextOf(views.Build(&unshown, &parent)),
              "Not Found: " + ViewLocator::ViewName(unshown.metaObject()->className()));
    EXPECT_EQ(TextOf(views.Build(nullptr, &parent)), "Invalid Data Type");

    // A factory that makes nothing, or fails, is a view that could not be made.
    views.Register<UnshownViewModel>([](QObject*, QWidget*) -> QWidget* { return nullptr; });
    EXPECT_EQ(TextOf(views.Build(&unshown, &parent)),
              "Create Instance Failed: " + ViewLocator::ViewName(unshown.metaObject()->className()));
    // The exception must not leave Build; it ends in the same message as the null result above.
    views.Register<UnshownViewModel>([](QObject*, QWidget*) -> QWidget* { throw std::runtime_error("no"); });
    EXPECT_EQ(TextOf(views.Build(&unshown, &parent)),
              "Create Instance Failed: " + ViewLocator::ViewName(unshown.metaObject()->className()));
}

TEST(ViewLocator, MatchesThePanesOfTheLayoutOnly)
{
    ShownViewModel pane;
    QObject other;
    EXPECT_TRUE(ViewLocator::Match(&pane));
    EXPECT_FALSE(ViewLocator::Match(&other));
    EXPECT_FALSE(ViewLocator::Match(nullptr));
}

#include "ViewLocatorTest.moc"

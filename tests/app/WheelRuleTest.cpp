// The wheel rule over every list, combo box, spin box, slider and tab strip of the main window: the
// receiver panel with its sidebar, every pop-up and every tool pane, each brought on screen in turn.

#include "AppTestSupport.h"
#include "app/App.h"
#include "app/DesktopLayoutProvider.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "viewmodels/MainRadioTestSupport.h"

#include "Themes/Popup.h"
#include "controllers/ITessaroBackendSingleton.h"

#include "support/WaitUntil.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {

// What a wheel notch could change on a control, as text.
std::optional<QString> ValueOf(QWidget* widget)
{
    if (qobject_cast<QScrollBar*>(widget))
        return std::nullopt;
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget))
        return QString::number(slider->value());
    if (auto* box = qobject_cast<QAbstractSpinBox*>(widget))
        return box->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return QString::number(combo->currentIndex());
    if (auto* tabs = qobject_cast<QTabBar*>(widget))
        return QString::number(tabs->currentIndex());
    if (auto* list = qobject_cast<QAbstractItemView*>(widget)) {
        const QModelIndex current = list->currentIndex();
        const int selected =
            list->selectionModel() ? static_cast<int>(list->selectionModel()->selectedIndexes().size()) : 0;
        return QStringLiteral("%1,%2 %3").arg(current.row()).arg(current.column()).arg(selected);
    }
    return std::nullopt;
}

const char* Kind(QWidget* control)
{
    if (qobject_cast<QAbstractSlider*>(control))
        return "sliders";
    if (qobject_cast<QAbstractSpinBox*>(control))
        return "spin boxes";
    if (qobject_cast<QComboBox*>(control))
        return "combo boxes";
    if (qobject_cast<QTabBar*>(control))
        return "tab strips";
    return "lists";
}

// The nearest scroll area whose content holds the control and can scroll up and down, within its window.
QScrollArea* ScrolledParent(QWidget* control)
{
    for (QWidget* parent = control->parentWidget(); parent && !parent->isWindow(); parent = parent->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(parent);
        if (area && area->viewport()->isAncestorOf(control) &&
            area->verticalScrollBar()->maximum() > area->verticalScrollBar()->minimum())
            return area;
    }
    return nullptr;
}

// One notch at `global` on the screen as the window system hands it over: to `receiver` (the widget under
// the pointer), then up its parents until one takes it.
void Notch(QWidget* receiver, QPoint global, int delta, quint64 time)
{
    for (QWidget* widget = receiver; widget != nullptr; widget = widget->parentWidget()) {
        QWheelEvent wheel(widget->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setTimestamp(time);
        QApplication::sendEvent(widget, &wheel);
        if (wheel.isAccepted() || widget->isWindow())
            return;
    }
}

// The widget under the pointer at `global`, where a notch there goes first.
QWidget* Under(QWidget* window, QPoint global)
{
    QWidget* under = window->childAt(window->mapFromGlobal(global));
    return under ? under : window;
}

// Runs the event loop until the shown widgets stop moving: a window or pop-up just shown is laid out by
// queued passes, slow on a loaded machine.
void Settle()
{
    const auto places = [] {
        QList<QRect> all;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            all << window->geometry();
            for (QWidget* widget : window->findChildren<QWidget*>())
                if (widget->isVisible())
                    all << widget->geometry();
        }
        return all;
    };
    QList<QRect> now = places(), before;
    QDeadlineTimer deadline(TestWait::Scaled(10000));
    do {
        before = now;
        QTest::qWait(20);
        now = places();
    } while (now != before && !deadline.hasExpired());
}

void ClearFocus()
{
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
}

class WheelRuleTest : public ::testing::Test
{
protected:
    WheelRuleTest()
    {
        services.backend.ApplicationWindowConfig = QStringLiteral("null");
        services.backend.DockWindowConfig = QStringLiteral("null");
        // Started with exclusive control, diversity on, as the panes that follow "Primary SP" see it.
        const auto started = [this](FakeRadioDeviceController& device) {
            device.SetHaveExclusiveControl(true);
            device.SetStarted(true);
            device.SetSupportsDiversity(true);
            device.SetDiversityEnabled(true);
            services.modules.RegisterSource(QStringLiteral("Primary SP"), &device);
        };
        app = std::make_unique<App>(&services.backend, FakePrimaryServices(services, provider, primary, started));
        app->Initialize(qApp);
        app->OnFrameworkInitializationCompleted();
    }
    ~WheelRuleTest() override
    {
        app.reset();
        ITessaroBackendSingleton::Initialise(nullptr);
    }

    // Checks every control of that kind shown in the window now and not checked yet.
    void CheckShownControls()
    {
        QWidget* window = app->Window();
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (checked.contains(control) || !ValueOf(control) || !control->isVisible())
                continue;
            checked.insert(control);
            CheckControl(control);
        }
    }

    void CheckControl(QWidget* control)
    {
        const QString name = QStringLiteral("%1 \"%2\" in %3")
                                 .arg(QLatin1String(control->metaObject()->className()), control->objectName(),
                                      control->parentWidget() ? control->parentWidget()->objectName() : QString());
        SCOPED_TRACE(name.toStdString());
        QScrollArea* area = ScrolledParent(control);
        if (area)
            area->ensureWidgetVisible(control, 0, 0);
        QWidget* window = control->window();
        QWidget* target = control;
        if (auto* list = qobject_cast<QAbstractItemView*>(control))
            target = list->viewport();
        const QPoint middle = target->mapToGlobal(target->rect().center());
        QWidget* under = Under(window, middle);
        if (under != target && !target->isAncestorOf(under)) {
            covered.append(name);
            return;
        }
        const QString before = *ValueOf(control);

        // Without the user's focus, a notch either way changes nothing, and scrolls the column that holds it.
        ClearFocus();
        for (int delta : {-120, 120}) {
            QScrollBar* scroll = area ? area->verticalScrollBar() : nullptr;
            const int at = scroll ? scroll->value() : 0;
            Notch(under, middle, delta, time += 1000);
            EXPECT_EQ(*ValueOf(control), before) << "unfocused, a notch of " << delta;
            if (scroll) {
                EXPECT_TRUE(scroll->value() != at || at == (delta < 0 ? scroll->maximum() : scroll->minimum()))
                    << "unfocused, a notch of " << delta << " scrolls the column";
            }
        }

        // Focused by a click, it still lets a turn that scrolls its column pass over it.
        if (area != nullptr && control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
            control->setFocus(Qt::MouseFocusReason);
            QScrollBar* scroll = area->verticalScrollBar();
            const int delta = scroll->value() < scroll->maximum() ? -120 : 120;
            time += 1000;
            Notch(area->viewport(), middle, delta, time);
            const int scrolled = scroll->value();
            Notch(target, middle, delta, time + 80);
            EXPECT_EQ(*ValueOf(control), before) << "focused, passed over in a turn of the wheel";
            EXPECT_TRUE(scroll->value() != scrolled || scroll->value() == scroll->minimum() ||
                        scroll->value() == scroll->maximum())
                << "the column goes on scrolling";
            ++passedOver;
            ClearFocus();
        }
        ++kinds[Kind(control)];
    }

    PaneServices services;
    DesktopLayoutProvider provider{&services.modules};
    FakeRadioDeviceController* primary = nullptr;
    std::unique_ptr<App> app;
    QSet<QWidget*> checked;
    std::map<std::string, int> kinds;
    QStringList covered;
    int passedOver = 0;
    quint64 time = 1000;
};

} // namespace

TEST_F(WheelRuleTest, NoListSpinBoxSliderOrTabStripOfTheWindowTakesAWheelItDidNotBeginOn)
{
    primary->SetSidebarIsVisible(true);
    primary->SetControlExpanderOpen(true);
    primary->SetAgcExpanderOpen(true);
    primary->SetAudioExpanderOpen(true);
    primary->SetBandsExpanderOpen(true);
    primary->SetOptionsExpanderOpen(true);
    primary->SetDeviceExpanderOpen(true);
    app->ShowMainWindow();
    // As on the full-HD screen of a user, the offscreen one being smaller.
    app->Window()->showNormal();
    app->Window()->setGeometry(0, 0, 1920, 1050);
    DockHost& host = *app->Window()->View()->Host();
    Settle();

    // Each pane brought to the front of its tabs, with each of its pop-ups opened in turn, and those of
    // a pop-up while it is open.
    QSet<Popup*> opened;
    const std::function<void(QWidget*)> openPopupsOf = [&](QWidget* holder) {
        for (Popup* popup : app->Window()->findChildren<Popup*>()) {
            QWidget* target = popup->PlacementTarget();
            if (opened.contains(popup) || !target || !holder->isAncestorOf(target))
                continue;
            opened.insert(popup);
            popup->SetIsOpen(true);
            Settle();
            CheckShownControls();
            openPopupsOf(popup);
            popup->SetIsOpen(false);
        }
    };
    for (PaneDockWidget* pane : host.DockWidgets()) {
        pane->show();
        pane->raise();
        Settle();
        CheckShownControls();
        openPopupsOf(pane);
    }
    EXPECT_EQ(opened.size(), app->Window()->findChildren<Popup*>().size()) << "every pop-up opened";

    // Every kind, and every control of it, reached.
    EXPECT_TRUE(covered.isEmpty()) << "covered, out of the wheel's reach: " << covered.join(", ").toStdString();
    for (const auto& [kind, least] : std::map<std::string, int>{
             {"sliders", 30}, {"combo boxes", 15}, {"spin boxes", 2}, {"tab strips", 2}, {"lists", 2}})
        EXPECT_GE(kinds[kind], least) << kind;
    EXPECT_GE(passedOver, 15);
}

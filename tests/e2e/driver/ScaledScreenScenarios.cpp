// The window and its dialogs on a screen too small for their usual sizes, as a 1920x1080 screen is at
// QT_SCALE_FACTOR=2: "scaled-screen <folder>". The main window fits the available area with every pane
// reachable, and so does each dialog (About, Preferences, Remote Devices, Timed Recordings, a message
// box), whose content scrolls where it must.

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Controls/MessageBox.h"
#include "app/App.h"
#include "app/DialogWindow.h"
#include "app/MainWindow.h"
#include "modules/recording/ScheduledEventsView.h"
#include "modules/recording/ScheduledEventsViewModel.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

using namespace Driver;

namespace {

QString Text(const QRect& r)
{
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x() < 0 ? "" : "+")
        .arg(r.x())
        .arg(r.y() < 0 ? "" : "+")
        .arg(r.y());
}

// The window lies within the available area, with each of its buttons there in whole and reachable:
// shown, or brought into view by the scroll area it lies in.
void ExpectFits(QWidget* window, const QString& what)
{
    // Logical pixels of a scaled screen round the half pixels of the window manager's frame.
    const QRect available = window->screen()->availableGeometry().adjusted(-1, -1, 1, 1);
    // Until the window manager has placed and framed it, the window's frame is not yet its own.
    WaitFor([&] { return !window->frameGeometry().isEmpty() && available.contains(window->frameGeometry()); }, 10000);
    const auto* box = qobject_cast<MessageBox*>(window);
    Check(available.contains(window->frameGeometry()), QStringLiteral("%1 (%2): %3 lies within the available %4")
                                                           .arg(what, box ? box->Title->text() : window->windowTitle(),
                                                                Text(window->frameGeometry()), Text(available)));
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        QScrollArea* area = nullptr;
        for (QWidget* up = button->parentWidget(); up && up != window; up = up->parentWidget())
            if (auto* found = qobject_cast<QScrollArea*>(up))
                area = found;
        if (area)
            area->ensureWidgetVisible(button);
        Wait(50);
        const QRect onScreen(button->mapToGlobal(QPoint()), button->size());
        Check(available.contains(onScreen) &&
                  window->rect().contains(QRect(button->mapTo(window, QPoint()), button->size())),
              QStringLiteral("%1: the button \"%2\" can be reached (%3)").arg(what, button->text(), Text(onScreen)));
    }
}

void OpenFromMenu(App& app, const char* item, const QString& title, const QString& folder, const char* picture)
{
    for (QAction* action : app.Window()->ApplicationMenuView()->actions())
        if (action->text() == QLatin1String(item))
            action->trigger();
    DialogWindow* dialog = nullptr;
    Check(WaitFor(
              [&] {
                  const QList<DialogWindow*> open = app.Dialogs().Open();
                  return (dialog = open.isEmpty() ? nullptr : open.first()) != nullptr;
              },
              20000),
          QStringLiteral("\"%1\" opens").arg(title));
    if (!dialog)
        return;
    Wait(800);
    Screenshot(folder, QLatin1String(picture));
    ExpectFits(dialog, title);
    dialog->close();
    WaitFor([&] { return app.Dialogs().Open().isEmpty(); }, 20000);
}

void ScaledScreen(App& app, const QString& folder)
{
    MainWindow& window = *app.Window();
    if (!ReceiverPanel(app))
        return;
    const QScreen* screen = window.screen();
    const QRect available = screen->availableGeometry();
    Say(qPrintable(QStringLiteral("screen %1 at %2x, available %3, window minimum %4x%5")
                       .arg(Text(screen->geometry()))
                       .arg(screen->devicePixelRatio())
                       .arg(Text(available))
                       .arg(window.minimumWidth())
                       .arg(window.minimumHeight())));
    Check(window.minimumWidth() <= available.width() && window.minimumHeight() <= available.height(),
          QStringLiteral("the window's minimum %1x%2 gives way to the available %3")
              .arg(window.minimumWidth())
              .arg(window.minimumHeight())
              .arg(Text(available)));
    Check(window.minimumSizeHint().width() <= available.width() &&
              window.minimumSizeHint().height() <= available.height(),
          QStringLiteral("the panes ask for no more: %1x%2")
              .arg(window.minimumSizeHint().width())
              .arg(window.minimumSizeHint().height()));
    // Restored from its maximised state and made as small as it lets itself be, the window with its
    // frame is no larger than the available area (where the window manager puts it is its own).
    window.showNormal();
    window.resize(window.minimumSize());
    Wait(1000);
    Check(window.frameGeometry().width() <= available.width() + 1 &&
              window.frameGeometry().height() <= available.height() + 1,
          QStringLiteral("the smallest window: %1 within the available %2")
              .arg(Text(window.frameGeometry()), Text(available)));
    Screenshot(folder, QStringLiteral("window"));
    window.showMaximized();
    Wait(1000);
    ExpectFits(&window, QStringLiteral("the maximised window"));
    Screenshot(folder, QStringLiteral("maximised"));

    OpenFromMenu(app, "About Orvanta", QStringLiteral("About Orvanta"), folder, "about");
    OpenFromMenu(app, "Preferences", QStringLiteral("Preferences"), folder, "preferences");
    OpenFromMenu(app, "Remote Devices", QStringLiteral("Remote Devices"), folder, "remote-devices");

    for (QAction* action : window.ApplicationMenuView()->actions())
        if (action->text() == QLatin1String("Timed Recordings"))
            action->trigger();
    ScheduledEventsView* events = nullptr;
    Check(WaitFor([&] { return (events = window.findChild<ScheduledEventsView*>()) && events->isVisible(); }, 20000),
          QStringLiteral("\"Timed Recordings\" opens"));
    if (events) {
        Wait(800);
        Screenshot(folder, QStringLiteral("timed-recordings"));
        ExpectFits(events, QStringLiteral("Timed Recordings"));
        events->close();
        WaitFor([&] { return !events || !events->isVisible(); }, 20000);
    }

    MessageBox::Show(&window, QStringLiteral("Empty Server Fields"),
                     QStringLiteral("At least one server field is empty. All server entries must be complete before "
                                    "saving."),
                     MessageBox::MessageBoxButtons::YesNoCancel, MessageBox::MessageBoxIcon::Error);
    MessageBox* box = nullptr;
    Check(
        WaitFor([&] { return (box = qobject_cast<MessageBox*>(QApplication::activeModalWidget())) != nullptr; }, 10000),
        QStringLiteral("the message box opens"));
    if (box) {
        Wait(800);
        Screenshot(folder, QStringLiteral("message"));
        ExpectFits(box, QStringLiteral("the message box"));
        box->close();
    }
}

} // namespace

const Scenario scaledScreen("scaled-screen",
                            [](App& app, const Scenario::Arguments& args) { ScaledScreen(app, args.folder); });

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
#include <QMap>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <cstdlib>

using namespace Driver;

namespace {

QByteArray Output(const char* program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(QLatin1String(program), arguments);
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return tool.readAllStandardOutput();
}

// The numbers after the "=" of an xprop line ("_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 20, 5").
QList<int> Cardinals(const QByteArray& line)
{
    QList<int> numbers;
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return numbers;
    for (const QByteArray& number : line.mid(equals + 1).split(','))
        numbers.append(number.trimmed().toInt());
    return numbers;
}

// The area the window manager leaves to windows, in the server's (device) pixels.
QRect AvailableOnServer()
{
    const QList<int> area = Cardinals(Output("xprop", {"-root", "_NET_WORKAREA"}));
    return area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
}

// Where the server has a window and its frame, in device pixels: the logical pixels of a screen
// scaled twice round away half pixels, and Qt measures the frame of a window once, which for a
// fixed window can be before the window manager sized it.
struct OnServer
{
    bool viewable = false;
    QRect client;
    QRect frame;          // empty until the window manager has framed the window
    bool settled = false; // see WaitUntilSettled
};

OnServer Placed(QWidget* window)
{
    OnServer placed;
    const QString id = QString::number(window->winId());
    static const QRegularExpression field(
        QStringLiteral(R"re(^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height|Map State):\s*(\S+))re"),
        QRegularExpression::MultilineOption);
    QMap<QString, QString> fields;
    for (auto match = field.globalMatch(QString::fromLatin1(Output("xwininfo", {"-id", id}))); match.hasNext();) {
        const auto found = match.next();
        fields.insert(found.captured(1), found.captured(2));
    }
    placed.viewable = fields.value(QStringLiteral("Map State")) == QLatin1String("IsViewable");
    placed.client =
        QRect(fields.value(QStringLiteral("Absolute upper-left X")).toInt(),
              fields.value(QStringLiteral("Absolute upper-left Y")).toInt(),
              fields.value(QStringLiteral("Width")).toInt(), fields.value(QStringLiteral("Height")).toInt());
    // left, right, top, bottom
    const QList<int> extents = Cardinals(Output("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}));
    if (extents.size() == 4)
        placed.frame = placed.client.adjusted(-extents[0], -extents[2], extents[1], extents[3]);
    return placed;
}

// Mapped and framed by the window manager, and Qt knows where and how large it is (to the rounding of
// device pixels into logical ones).
bool Settled(const QWidget* window, const OnServer& placed)
{
    const qreal ratio = window->devicePixelRatio();
    const QRect logical = window->geometry();
    const auto near = [ratio](int inLogical, int onServer) {
        return std::abs(qRound(inLogical * ratio) - onServer) <= ratio / 2;
    };
    return placed.viewable && !placed.frame.isEmpty() && near(logical.x(), placed.client.x()) &&
           near(logical.y(), placed.client.y()) && near(logical.width(), placed.client.width()) &&
           near(logical.height(), placed.client.height());
}

// Waits until the window has settled, `final` holds of it as well, and two looks in a row find it in
// one place (the window manager frames, sizes and moves a window in steps); a window that does not
// settle is the last one seen.
OnServer WaitUntilSettled(QWidget* window, const std::function<bool(const OnServer&)>& final = {})
{
    OnServer placed;
    OnServer before;
    placed.settled = WaitFor([&] {
        before = placed;
        placed = Placed(window);
        return Settled(window, placed) && (!final || final(placed)) && placed.client == before.client &&
               placed.frame == before.frame;
    });
    return placed;
}

// The window with its frame lies within the available area, with each of its buttons there in whole and
// reachable: shown, or brought into view by the scroll area it lies in.
void ExpectFits(QWidget* window, const QString& what, const OnServer& placed)
{
    const QRect available = AvailableOnServer();
    const auto* box = qobject_cast<MessageBox*>(window);
    Check(placed.settled && available.contains(placed.frame),
          QStringLiteral("%1 (%2): %3 lies within the available %4 (device pixels)")
              .arg(what, box ? box->Title->text() : window->windowTitle(), GeometryText(placed.frame), GeometryText(available)));
    const qreal ratio = window->devicePixelRatio();
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        QScrollArea* area = nullptr;
        for (QWidget* up = button->parentWidget(); up && up != window; up = up->parentWidget())
            if (auto* found = qobject_cast<QScrollArea*>(up))
                area = found;
        if (area)
            area->ensureWidgetVisible(button);
        const QRect inWindow(button->mapTo(window, QPoint()), button->size());
        const QRect onScreen(placed.client.topLeft() + inWindow.topLeft() * ratio, inWindow.size() * ratio);
        Check(available.contains(onScreen) && window->rect().contains(inWindow),
              QStringLiteral("%1: the button \"%2\" can be reached (%3)").arg(what, button->text(), GeometryText(onScreen)));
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
    const OnServer placed = WaitUntilSettled(dialog);
    Screenshot(folder, QLatin1String(picture));
    ExpectFits(dialog, title, placed);
    dialog->close();
    WaitFor([&] { return app.Dialogs().Open().isEmpty(); }, 20000);
}

void ScaledScreen(App& app, const QString& folder)
{
    MainWindow& window = *app.Window();
    if (!ReceiverPanel(app))
        return;
    const QRect availableOnServer = AvailableOnServer();
    const auto maximised = [&](const OnServer& placed) {
        return window.isMaximized() && placed.frame == availableOnServer;
    };
    const OnServer shown = WaitUntilSettled(&window, maximised);
    Check(shown.settled, QStringLiteral("the window shows maximised"));
    const QScreen* screen = window.screen();
    const QRect available = screen->availableGeometry();
    Say(qPrintable(QStringLiteral("screen %1 at %2x, available %3, window minimum %4x%5")
                       .arg(GeometryText(screen->geometry()))
                       .arg(screen->devicePixelRatio())
                       .arg(GeometryText(available))
                       .arg(window.minimumWidth())
                       .arg(window.minimumHeight())));
    Check(window.minimumWidth() <= available.width() && window.minimumHeight() <= available.height(),
          QStringLiteral("the window's minimum %1x%2 gives way to the available %3")
              .arg(window.minimumWidth())
              .arg(window.minimumHeight())
              .arg(GeometryText(available)));
    Check(window.minimumSizeHint().width() <= available.width() &&
              window.minimumSizeHint().height() <= available.height(),
          QStringLiteral("the panes ask for no more: %1x%2")
              .arg(window.minimumSizeHint().width())
              .arg(window.minimumSizeHint().height()));
    // Restored from its maximised state and made as small as it lets itself be, the window with its
    // frame lies within the available area.
    // Until the window manager has sized it anew, the window keeps its maximised size in its new frame.
    const auto restored = [&](const OnServer& placed) {
        return !window.isMaximized() && placed.client.size() != shown.client.size();
    };
    window.showNormal();
    Check(WaitUntilSettled(&window, restored).settled, QStringLiteral("the window comes back from maximised"));
    window.resize(window.minimumSize());
    const OnServer smallest = WaitUntilSettled(&window, [&](const OnServer& placed) {
        return placed.client.size() == window.minimumSize() * window.devicePixelRatio();
    });
    Check(smallest.settled && availableOnServer.contains(smallest.frame),
          QStringLiteral("the smallest window: %1 within the available %2 (device pixels)")
              .arg(GeometryText(smallest.frame), GeometryText(availableOnServer)));
    Screenshot(folder, QStringLiteral("window"));
    window.showMaximized();
    ExpectFits(&window, QStringLiteral("the maximised window"), WaitUntilSettled(&window, maximised));
    Screenshot(folder, QStringLiteral("maximised"));
    // Maximised at its smallest, the window comes back from it as small, no larger than the screen: what
    // the maximised window's frame leaves is more than the frame of a window that is not.
    window.showNormal();
    const OnServer again = WaitUntilSettled(&window, restored);
    Check(again.settled && availableOnServer.contains(again.frame),
          QStringLiteral("the smallest window back from maximised: %1 within the available %2 (device pixels)")
              .arg(GeometryText(again.frame), GeometryText(availableOnServer)));
    window.showMaximized();
    Check(WaitUntilSettled(&window, maximised).settled, QStringLiteral("the window shows maximised again"));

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
        const OnServer placed = WaitUntilSettled(events);
        Screenshot(folder, QStringLiteral("timed-recordings"));
        ExpectFits(events, QStringLiteral("Timed Recordings"), placed);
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
        const OnServer placed = WaitUntilSettled(box);
        Screenshot(folder, QStringLiteral("message"));
        ExpectFits(box, QStringLiteral("the message box"), placed);
        box->close();
    }
}

} // namespace

const Scenario scaledScreen("scaled-screen",
                            [](App& app, const Scenario::Arguments& args) { ScaledScreen(app, args.folder); });

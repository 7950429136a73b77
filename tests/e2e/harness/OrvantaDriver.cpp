// Runs Orvanta as the program does (engine first, the application object, the main window) and
// then plays one scenario on it as a user would, before quitting through the application menu.
// Usage: OrvantaDriver <scenario> <folder for screenshots>. Prints "check: ..." for each failed
// check and ends with the number of failed checks (0 when all held).

#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "app/Program.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace {

int failures = 0;

void Check(bool holds, const QString& what)
{
    if (!holds) {
        ++failures;
        std::printf("check: %s\n", qPrintable(what));
        std::fflush(stdout);
    }
}

void Wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds = 60000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        Wait(20);
    }
    return true;
}

void Screenshot(const QString& folder, const QString& name)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void QuitThroughTheMenu(App& app)
{
    for (QAction* action : app.Window()->ApplicationMenuView()->actions()) {
        if (action->text() == QLatin1StringView("Quit")) {
            action->trigger();
            return;
        }
    }
    Check(false, QStringLiteral("the application menu has Quit"));
    app.OnCloseClicked();
}

// The window with its panes in their areas; Aux SP then floated and moved.
void Layout(App& app, const QString& folder)
{
    MainWindow& window = *app.Window();
    DockHost& host = *window.View()->Host();
    Check(WaitFor([&] { return window.isVisible() && host.DockWidgetOf("MainSP"); }), "the window shows");
    Wait(300);
    Check(window.windowTitle().startsWith(QLatin1StringView("Orvanta (")), "title: " + window.windowTitle());
    const auto place = [&host](const char* id) {
        PaneDockWidget* widget = host.DockWidgetOf(id);
        return widget && widget->isVisible() ? widget->geometry() : QRect();
    };
    const QRect receiver = place("MainSP");
    Check(!receiver.isEmpty(), "the receiver pane shows");
    for (const char* id : {"Frequencies", "AuxSP", "Recording"})
        Check(!place(id).isEmpty(), QStringLiteral("%1 shows").arg(id));
    Check(receiver.bottom() < place("Frequencies").top(), "Frequencies is below the receiver");
    Check(receiver.right() < place("AuxSP").left(), "Aux SP is right of the receiver");
    Check(place("AuxSP").bottom() < place("Recording").top(), "Recording is below Aux SP");
    Check(host.DockWidgetOf("TimedRecordings") && host.DockWidgetOf("TimedRecordings")->isHidden(),
          "Timed Recordings is hidden");
    Screenshot(folder, QStringLiteral("layout"));

    PaneDockWidget* aux = host.DockWidgetOf("AuxSP");
    aux->setFloating(true);
    aux->setGeometry(150, 120, 420, 300);
    Wait(300);
    Screenshot(folder, QStringLiteral("moved"));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: OrvantaDriver <scenario> <screenshot folder>\n");
        return 2;
    }
    const QString scenario = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    // The program itself sees no arguments of the driver's.
    const int code = Program::Main(1, argv, [&](App& app) {
        if (scenario == QLatin1StringView("layout"))
            Layout(app, folder);
        else
            Check(false, "a known scenario: " + scenario);
        QuitThroughTheMenu(app);
    });
    Check(code == 0, QStringLiteral("the program ends with 0, not %1").arg(code));
    return failures;
}

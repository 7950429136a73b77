// Where the main window goes when the user restores it from maximised by a double click on its title
// bar: "unmaximise <folder> [name of the pictures]". It comes back on the screen with its whole frame, the title bar in
// reach, from a first start and from each stored geometry the test gives it. Maximised again, the program quits; it
// prints where the restored frame lay ("restored frame at X,Y"), the place it stores.

#include "DriverSupport.h"
#include "Pointer.h"

#include "app/App.h"
#include "app/MainWindow.h"

#include <QScreen>
#include <cstdio>

using namespace Driver;

namespace {

// Framed by the window manager: the title bar lies above the window's own area.
bool Framed(const QWidget& window)
{
    return window.isVisible() && window.frameGeometry().top() < window.geometry().top();
}

void Unmaximise(App& app, const QString& folder, const QString& name)
{
    MainWindow& window = *app.Window();
    Check(WaitFor([&] { return Framed(window) && window.isMaximized(); }), "the window opens maximised");
    Wait(500);
    Screenshot(folder, name + QStringLiteral("-maximised"));
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QPoint title(frame.center().x(), (frame.top() + window.geometry().top()) / 2);
    Check(X({"mousemove", QString::number(title.x()), QString::number(title.y()), "click", "--repeat", "2", "--delay",
             "80", "1"}),
          QStringLiteral("xdotool double-clicks the title bar"));
    const bool restored = WaitFor(
        [&] { return !window.isMaximized() && Framed(window) && available.contains(window.frameGeometry()); }, 10000);
    Wait(500);
    Screenshot(folder, name + QStringLiteral("-restored"));
    Check(!window.isMaximized(), QStringLiteral("the double click restores the window"));
    Check(restored, QStringLiteral("restored, the window with its frame %1 lies within the available %2")
                        .arg(GeometryText(window.frameGeometry()), GeometryText(available)));
    const QRect normal = window.frameGeometry();
    const QPoint again(normal.center().x(), (normal.top() + window.geometry().top()) / 2);
    Check(X({"mousemove", QString::number(again.x()), QString::number(again.y()), "click", "--repeat", "2", "--delay",
             "80", "1"}),
          QStringLiteral("xdotool double-clicks the title bar again"));
    Check(WaitFor([&] { return window.isMaximized() && Framed(window); }, 10000),
          QStringLiteral("the second double click maximises the window"));
    std::printf("restored frame at %d,%d\n", normal.x(), normal.y());
    std::fflush(stdout);
}

} // namespace

const Scenario unmaximise("unmaximise", [](App& app, const Scenario::Arguments& args) {
    Unmaximise(app, args.folder, args.extras.value(0, QStringLiteral("first-start")));
});

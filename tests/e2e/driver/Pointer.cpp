#include "Pointer.h"

#include "DriverSupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

namespace Driver {

bool X(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool ran = tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    // The server has handled the tool's requests once it has ended; a round trip to it brings the
    // events they made.
    QGuiApplication::sync();
    return ran;
}

bool MoveTo(QWidget* widget, QPoint at)
{
    // The widget's window shows on the screen, where the server finds it under the pointer.
    WaitFor(
        [widget] {
            const QWindow* window = widget->window()->windowHandle();
            return widget->isVisible() && window && window->isExposed();
        },
        10000);
    const QPoint global = widget->mapToGlobal(at);
    return X({"mousemove", QString::number(global.x()), QString::number(global.y())});
}

bool PressAt(QWidget* widget, QPoint at)
{
    return MoveTo(widget, at) && X({"click", "1"});
}

bool WheelAt(QWidget* widget, int notches)
{
    return MoveTo(widget, widget->rect().center()) &&
           X({"click", "--repeat", QString::number(std::abs(notches)), "--delay", "80", notches > 0 ? "5" : "4"});
}

bool Drag(QPoint from, QPoint to, const std::function<void()>& beforeRelease)
{
    const auto move = [](QPoint at) { return X({"mousemove", QString::number(at.x()), QString::number(at.y())}); };
    bool done = move(from) && X({"mousedown", "1"});
    constexpr int Steps = 6;
    for (int step = 1; step <= Steps && done; ++step)
        done = move(from + (to - from) * step / Steps);
    if (done && beforeRelease)
        beforeRelease();
    return X({"mouseup", "1"}) && done;
}

} // namespace Driver

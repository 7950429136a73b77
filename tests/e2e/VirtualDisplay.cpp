/*
 * Runs a private Xvfb server, with openbox on it when asked, and learns about the windows there
 * from the output of X command-line tools. The constructor waits until the server has named its
 * display and, if wanted, the manager has taken it; `_name` stays set only when all of that
 * worked, and otherwise `_error` tells which step failed. Each query starts a new process with
 * DISPLAY set to `_name`, so it blocks the caller and describes one moment only. The waiting
 * methods repeat such queries until a deadline.
 */
#include "VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

VirtualDisplay::VirtualDisplay(Manager manager)
{
    // The server picks a free display number and writes it to its standard output.
    _server.start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset"});
    if (!_server.waitForStarted(30000)) {
        _error = QStringLiteral("Xvfb does not start (run scripts/setup.sh): ") + _server.errorString();
        return;
    }
    QByteArray number;
    QDeadlineTimer deadline(60000);
    // The number may arrive in pieces, so only the newline proves it complete: "9" read early from
    // "99\n" would name another display. A server that exits ends the wait at once.
    while (!number.contains('\n') && !deadline.hasExpired() && _server.state() == QProcess::Running) {
        _server.waitForReadyRead(100);
        number += _server.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        _error = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(_server.readAllStandardError());
        return;
    }
    // "99\n" becomes ":99". The name must be set before StartManager, which passes it on as
    // DISPLAY; clearing it afterwards makes IsRunning false, while the server itself runs until
    // the destructor.
    _name = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    if (manager == Manager::Openbox && !StartManager())
        _name.clear();
}

bool VirtualDisplay::StartManager()
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _name);
    _manager.setProcessEnvironment(environment);
    _manager.start(QStringLiteral("openbox"), {"--sm-disable"});
    if (!_manager.waitForStarted(30000)) {
        _error = QStringLiteral("openbox does not start (run scripts/setup.sh): ") + _manager.errorString();
        return false;
    }
    // The manager is ready once it has made its own check window and named it on the root.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QProcess property;
        property.setProcessEnvironment(environment);
        property.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
        // While the property is not set, xprop still finishes but prints no "window id", so
        // finishing alone proves nothing.
        if (property.waitForFinished(10000) && property.readAllStandardOutput().contains("window id"))
            return true;
        // A manager that has exited will never set the property, so the rest of the 30 seconds is
        // not waited out.
        if (_manager.state() != QProcess::Running)
            break;
        QThread::msleep(50);
    }
    _error =
        QStringLiteral("openbox did not take the display: ") + QString::fromLocal8Bit(_manager.readAllStandardError());
    return false;
}

VirtualDisplay::~VirtualDisplay()
{
    // The manager goes first because it is a client of the server and would lose its connection if
    // the server ended before it.
    if (_manager.state() != QProcess::NotRunning) {
        _manager.terminate();
        if (!_manager.waitForFinished(10000)) {
            _manager.kill();
            _manager.waitForFinished();
        }
    }
    if (_server.state() == QProcess::NotRunning)
        return;
    _server.terminate();
    if (!_server.waitForFinished(10000)) {
        _server.kill();
        _server.waitForFinished();
    }
}

QProcessEnvironment VirtualDisplay::Environment(const QString& configFolder) const
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _name);
    // With this gone and the platform set to xcb, a Qt program opens on this display even when the
    // tests run inside a Wayland session.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    // No session bus: without an address the bus library forks a launcher from the threaded program,
    // whose child can hang before it execs, and the window with it.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + configFolder + QStringLiteral("/no-session-bus"));
    return environment;
}

QByteArray VirtualDisplay::Info(const QStringList& arguments) const
{
    QProcess info;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _name);
    info.setProcessEnvironment(environment);
    info.start(QStringLiteral("xwininfo"), arguments);
    // Partial output is dropped; callers then see an empty answer, which reads as no windows or as
    // not shown.
    if (!info.waitForFinished(30000)) {
        info.kill();
        info.waitForFinished();
        return {};
    }
    return info.readAllStandardOutput();
}

QList<VirtualDisplay::Window> VirtualDisplay::Windows() const
{
    // `     0x200006 "Orvanta (abc)": ("orvanta" "Orvanta")  1920x1080+0+0  +0+0`: size, place in the
    // parent, place on the screen.
    static const QRegularExpression line(QStringLiteral(
        R"re((0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)\s*$)re"));
    QList<Window> windows;
    for (const QByteArray& text : Info({"-root", "-tree"}).split('\n')) {
        const auto match = line.match(QString::fromUtf8(text));
        // The sample line above gives Id "0x200006" and a rectangle of 1920 by 1080 at 0,0. The
        // place in the parent is matched but not captured, and a line without a quoted name is
        // skipped.
        if (match.hasMatch())
            windows.append({match.captured(1), match.captured(2),
                            QRect(match.captured(5).toInt(), match.captured(6).toInt(), match.captured(3).toInt(),
                                  match.captured(4).toInt())});
    }
    return windows;
}

bool VirtualDisplay::IsShown(const Window& window) const
{
    // X calls a window viewable only when it and all its ancestors are mapped, so one inside a
    // hidden frame does not count.
    return Info({"-id", window.Id}).contains("IsViewable");
}

std::optional<VirtualDisplay::Window> VirtualDisplay::WaitForWindow(const QString& prefix, int milliseconds) const
{
    QDeadlineTimer deadline(milliseconds);
    // The test comes last, so the windows are looked at once even with a wait of 0.
    do {
        for (const Window& window : Windows()) {
            if (window.Name.startsWith(prefix) && IsShown(window))
                return window;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

std::optional<VirtualDisplay::Window> VirtualDisplay::WaitForWindowAt(const QString& prefix, const QRect& expected,
                                                                      int milliseconds) const
{
    std::optional<Window> window = WaitForWindow(prefix, milliseconds);
    QDeadlineTimer deadline(milliseconds);
    while (window && window->Geometry != expected && !deadline.hasExpired()) {
        QThread::msleep(100);
        // If the window is briefly not found, the last one seen is kept. This inner wait can run
        // about a second past the deadline.
        if (const auto again = WaitForWindow(prefix, 1000))
            window = again;
    }
    return window;
}

#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <optional>

// An X server of its own (Xvfb, 1920 × 1080) for as long as the object lives, with a window manager
// (openbox) when asked for one.
class VirtualDisplay
{
public:
    enum class Manager { None, Openbox };

    explicit VirtualDisplay(Manager manager = Manager::None);
    ~VirtualDisplay();

    bool IsRunning() const { return !_name.isEmpty(); }
    // ":<number>", empty when the server did not start.
    QString Name() const { return _name; }
    QString Error() const { return _error; }

    // The environment of a program on this display, with its own settings folder.
    QProcessEnvironment Environment(const QString& configFolder) const;

    struct Window
    {
        QString Id;
        QString Name;
        QRect Geometry;
    };
    // The named windows of the display at any depth (a window manager reparents them into its frames),
    // shown or not, with their places on the screen, from xwininfo.
    QList<Window> Windows() const;
    bool IsShown(const Window& window) const;
    // The first shown window whose name begins with `prefix`, waiting for it up to `milliseconds`.
    std::optional<Window> WaitForWindow(const QString& prefix, int milliseconds) const;
    // As WaitForWindow, then up to `milliseconds` more for its place to be `expected`: a window is
    // mapped before it is maximised or moved, so its first place may not be its last. The last place
    // seen is returned, matching or not.
    std::optional<Window> WaitForWindowAt(const QString& prefix, const QRect& expected, int milliseconds) const;

private:
    QByteArray Info(const QStringList& arguments) const;

    bool StartManager();

    QProcess _server;
    QProcess _manager;
    QString _name;
    QString _error;
};

#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <optional>

// An X server of its own (Xvfb, 1920 × 1080) for as long as the object lives.
class VirtualDisplay
{
public:
    VirtualDisplay();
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
    // The named top-level windows of the display, shown or not, from xwininfo.
    QList<Window> Windows() const;
    bool IsShown(const Window& window) const;
    // The first shown window whose name begins with `prefix`, waiting for it up to `milliseconds`.
    std::optional<Window> WaitForWindow(const QString& prefix, int milliseconds) const;

private:
    QByteArray Info(const QStringList& arguments) const;

    QProcess _server;
    QString _name;
    QString _error;
};

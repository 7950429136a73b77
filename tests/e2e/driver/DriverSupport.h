#pragma once

// What the driver's scenarios share: checks that count their failures, waits that keep the event
// loop running, screenshots and plain gestures. A scenario file registers its scenarios by name:
//     const Scenario live("live", [](App& app, const Scenario::Arguments& args) { ... });

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class App;
class MessageBox;
class QWidget;

namespace Driver {

// Counts a failed check and prints "check: <what>".
void Check(bool holds, const QString& what);
int Failures();

// Runs the event loop for `milliseconds`.
void Wait(int milliseconds);
// Runs the event loop until `condition` holds; false when `milliseconds` (longer under the sanitizers,
// up to a minute) passed first.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 60000);

// The whole screen into "<folder>/<name>.png".
void Screenshot(const QString& folder, const QString& name);
// A widget's picture in RGB32.
QImage Picture(QWidget* widget);
// The share of pixels that differ between two pictures of one size.
double Changed(const QImage& before, const QImage& after);

// A left press and release at `at` in the widget's coordinates.
void Click(QWidget* widget, QPoint at);
// The message box shown last, once one shows; null after `milliseconds`.
MessageBox* ShownMessageBox(int milliseconds = 10000);
// Clicks the box's button of that text and waits for the box to close.
void Answer(MessageBox* box, const char* button);
// "WxH+X+Y", as X11 tools write a geometry.
QString GeometryText(const QRect& r);
// Prints `line` on its own line at once (for a parent that reads the driver's output).
void Say(const char* line);

// Answers the next file picker that opens by typing `path` into its name field and pressing Open;
// the returned object stops answering when destroyed.
class PickerAnswer
{
public:
    explicit PickerAnswer(const QString& path);
    ~PickerAnswer();
    PickerAnswer(const PickerAnswer&) = delete;
    PickerAnswer& operator=(const PickerAnswer&) = delete;

private:
    struct Timer;
    Timer* _timer;
};

class Scenario
{
public:
    struct Arguments
    {
        QString folder;     // for screenshots
        QStringList extras; // what followed the folder on the command line
    };
    using Play = std::function<void(App&, const Arguments&)>;

    Scenario(const char* name, Play play);
    // The scenario of that name, or null.
    static const Scenario* Find(const QString& name);

    const Play& Run() const { return _play; }

private:
    QString _name;
    Play _play;
};

} // namespace Driver

/*
 * Polls application state from inside the running Qt event loop, sends synthetic input, and holds
 * the process-wide failure count and scenario registry. Timers, painting and queued calls go on
 * during a wait because WaitFor sleeps through Wait, which runs a nested loop; the message box
 * helpers build on WaitFor in turn. Scenario constructors fill the registry during static
 * initialisation, before any QApplication is needed, while waiting, clicking and taking pictures
 * need a living one.
 */
#include "DriverSupport.h"

#include "Controls/MessageBox.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace Driver {

namespace {

int failures = 0;

// A function-local static is built on first use, so constructors in other source files may
// register whatever order the files are initialised in.
std::vector<const Scenario*>& Scenarios()
{
    static std::vector<const Scenario*> scenarios;
    return scenarios;
}

} // namespace

void Check(bool holds, const QString& what)
{
    if (!holds) {
        ++failures;
        std::printf("check: %s\n", qPrintable(what));
        std::fflush(stdout);
    }
}

int Failures()
{
    return failures;
}

void Wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    // Never past a minute: a scenario that waits in vain still ends in its test's time, and says why.
    QDeadlineTimer deadline(std::max(milliseconds, std::min(TestWait::Scaled(milliseconds), 60000)));
    // The condition is tested before the deadline, so it runs at least once and one that already
    // holds returns without any event being processed.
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

QImage Picture(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

double Changed(const QImage& before, const QImage& after)
{
    // Zero for unequal or null pictures also keeps the division below from a zero area. 50
    // differing pixels in 100 by 100 give 0.005.
    if (before.size() != after.size() || before.isNull())
        return 0;
    qint64 changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    }
    return static_cast<double>(changed) / (static_cast<double>(before.width()) * before.height());
}

void Click(QWidget* widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

MessageBox* ShownMessageBox(int milliseconds)
{
    MessageBox* box = nullptr;
    WaitFor(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* candidate = qobject_cast<MessageBox*>(widget); candidate && candidate->isVisible())
                    box = candidate;
            return box != nullptr;
        },
        milliseconds);
    return box;
}

// A null box is ignored, so the result of ShownMessageBox can be passed straight in. The text must
// match exactly, including any mnemonic ampersand.
void Answer(MessageBox* box, const char* button)
{
    if (!box)
        return;
    for (QPushButton* candidate : box->findChildren<QPushButton*>())
        if (candidate->text() == QLatin1String(button))
            QTest::mouseClick(candidate, Qt::LeftButton);
    WaitFor([box] { return !box->isVisible(); }, 10000);
}

QString GeometryText(const QRect& r)
{
    // A negative number brings its own minus sign, so a plus is added only from zero up: 420 by
    // 300 at 150,-20 gives "420x300+150-20".
    return QStringLiteral("%1x%2%3%4%5%6")
        .arg(r.width())
        .arg(r.height())
        .arg(r.x() < 0 ? "" : "+")
        .arg(r.x())
        .arg(r.y() < 0 ? "" : "+")
        .arg(r.y());
}

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

struct PickerAnswer::Timer : QTimer
{
};

PickerAnswer::PickerAnswer(const QString& path) : _timer(new Timer)
{
    QTimer* timer = _timer;
    QObject::connect(timer, &QTimer::timeout, [timer, path] {
        auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = picker ? picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return;
        // Stopped before accepting, so events handled during accept cannot start a second answer.
        timer->stop();
        name->setText(path);
        // QFileDialog redeclares accept as protected; through QDialog it is public and still
        // dispatches to the file dialog's override.
        static_cast<QDialog*>(picker)->accept();
    });
    timer->start(50);
}

PickerAnswer::~PickerAnswer()
{
    delete _timer;
}

Scenario::Scenario(const char* name, Play play) : _name(QString::fromLatin1(name)), _play(std::move(play))
{
    Scenarios().push_back(this);
}

const Scenario* Scenario::Find(const QString& name)
{
    // With duplicate names the one registered first is returned.
    for (const Scenario* scenario : Scenarios()) {
        if (scenario->_name == name)
            return scenario;
    }
    return nullptr;
}

} // namespace Driver

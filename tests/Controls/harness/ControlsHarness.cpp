// The frequency read-out, the S-meter and the in-window message and sign-in views on one dark window, and
// optionally the modal message box over it.
//
//   ControlsHarness [--screenshot out.png] [--frequency Hz] [--smeter value] [--typing keys] [--messagebox]
//
// --typing starts typing on the read-out and types the given digits and points. With --screenshot the
// window (or the message box) is grabbed to the file after the S-meter has settled and the program ends.

#include "Controls/Digits.h"
#include "Controls/IconFont.h"
#include "Controls/LoginBoxView.h"
#include "Controls/LoginBoxViewModel.h"
#include "Controls/MessageBox.h"
#include "Controls/MessageBoxView.h"
#include "Controls/MessageBoxViewModel.h"
#include "Controls/SMeterBar.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

// Takes a temporary event; sendEvent has handled it before it returns, so the event lives long
// enough.
void Send(QWidget& widget, QEvent&& event)
{
    QCoreApplication::sendEvent(&widget, &event);
}

// Starts typing with a right press on digit 11, then sends each key as a release. The keys must be
// digits or points: digitValue() is -1 for other characters, which would give the key code just
// before Key_0.
void Type(Digits& digits, const QString& keys)
{
    const QPointF at = digits.DigitRect(11).center();
    Send(digits, QMouseEvent(QEvent::MouseButtonPress, at, digits.mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                             Qt::NoModifier));
    for (const QChar key : keys) {
        const int code = key == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_0 + key.digitValue();
        Send(digits, QKeyEvent(QEvent::KeyRelease, code, Qt::NoModifier, QString(key)));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screenshot("screenshot", "Grab the window to <file> and quit.", "file");
    const QCommandLineOption frequency("frequency", "Frequency of the read-out in Hz.", "Hz", "7100000");
    const QCommandLineOption smeter("smeter", "S-meter value (20 dB a unit, 0 is S9 + 60 dB).", "value", "-2.4");
    const QCommandLineOption typing("typing", "Start typing and type <keys> (digits and points).", "keys");
    const QCommandLineOption messageBox("messagebox", "Show the modal message box over the window.");
    parser.addOptions({screenshot, frequency, smeter, typing, messageBox});
    // Ends the program by itself on --help or an unknown option.
    parser.process(app);
    // A missing icon font is only reported; the program goes on.
    if (!IconFont::Load())
        std::fprintf(stderr, "ControlsHarness: the icon font is not embedded\n");

    QWidget window;
    window.setWindowTitle(QStringLiteral("Controls"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    palette.setColor(QPalette::WindowText, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);

    // What is made with new below has the window as its parent or goes into its layout, so the
    // window deletes it.
    auto* layout = new QVBoxLayout(&window);
    auto* digits = new Digits(&window);
    digits->setObjectName(QStringLiteral("Digits"));
    digits->SetSmallFontSize(24);
    // Text that is not a number becomes 0, here and for the meter value.
    digits->SetFrequency(parser.value(frequency).toLongLong());
    // An owner writes the accepted value back.
    QObject::connect(digits, &Digits::OnFrequencyChanged, digits,
                     [digits](quint64 value) { digits->SetFrequency(static_cast<qint64>(value)); });
    layout->addWidget(digits, 0, Qt::AlignLeft);

    auto* meter = new SMeterBar(&window);
    meter->setObjectName(QStringLiteral("PowerMeasurement"));
    meter->setMinimumSize(360, 50);
    meter->SetSMeterValue(parser.value(smeter).toFloat());
    meter->SetStarted(true);
    layout->addWidget(meter);

    auto* views = new QHBoxLayout();
    // The views are given pointers to these two models, which as locals of main stay alive through
    // app.exec().
    MessageBoxViewModel message(QStringLiteral("Open Failed"),
                                QStringLiteral("The device did not answer. See <link>https://example.org/help</link> "
                                               "for help.\n<b>Shown as text</b>"),
                                QStringLiteral("Dismiss"));
    LoginBoxViewModel login;
    login.SetAuthenticationFailure(true);
    views->addWidget(new MessageBoxView(&message, &window));
    views->addWidget(new LoginBoxView(&login, &window));
    layout->addLayout(views);

    window.show();
    // Typed after show(), when the layout has given the read-out its place, because the press is
    // aimed with DigitRect.
    if (parser.isSet(typing))
        Type(*digits, parser.value(typing));

    QWidget* grabbed = &window;
    if (parser.isSet(messageBox)) {
        // Relies on Show returning while the box is still open. The box is then looked up among
        // the top-level widgets, so that the grab takes it and not the window behind it.
        MessageBox::Show(&window, QStringLiteral("Firmware"),
                         QStringLiteral("A newer firmware is available.\nGet it from www.example.org today."),
                         MessageBox::MessageBoxButtons::YesNoCancel, MessageBox::MessageBoxIcon::Warning);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<MessageBox*>(top) != nullptr)
                grabbed = top;
        }
    }

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // Runs once from the event loop, after this block has ended, so the pointer and the file
        // name are captured by value.
        QTimer::singleShot(1500, &app, [grabbed, file] {
            if (!grabbed->grab().save(file)) {
                std::fprintf(stderr, "ControlsHarness: could not write %s\n", qPrintable(file));
                QCoreApplication::exit(1);
                // exit() only asks the loop to end; without the return, quit() would follow and
                // ask for exit code 0.
                return;
            }
            QCoreApplication::quit();
        });
    }
    // Without --screenshot this runs until the windows are closed.
    return app.exec();
}

// The receiver panel on the engine's Test Signal Receiver, as the primary device pane, in a window of
// its own. The settings live in a fresh folder, so nothing the user stored is read or changed.
//
//   ReceiverPanelHarness [--no-start] [--popup device|agc|network|display|other] [--swap-digits]
//                        [--tune] [--sections] [--keypad] [--screenshot out.png] [--delay ms] [--size WxH]
//
// The panel starts the receiver unless --no-start. --popup opens one pop-up with its button (agc opens the
// device pop-up first); --tune clicks the spectrum at three quarters of its width and turns the wheel once
// over the digits' kilohertz digit, printing the tuned frequency after each. --sections opens every
// section of the sidebar, --keypad shows its keypad tab. With --screenshot the window
// is grabbed after the delay (default 1500 ms) and the program ends.

#include "Controls/Digits.h"
#include "Controls/Spectrum.h"
#include "Styles/Theme.h"
#include "Themes/Popup.h"
#include "Themes/ToggleButton.h"
#include "Views/BandsKeypadSectionView.h"
#include "Views/DeviceSettingsPopups.h"
#include "Views/DisplayArea.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/ColourPaletteController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "engine/TessaroNativeBackendImpl.h"
#include "tests/support/HarnessGestures.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace HarnessGestures;

// Sends both events straight to the widget, so their handlers have run when this returns and the
// caller can read the result at once. The point is in the widget's own coordinates, and the global
// position is derived from it. The pointer move goes first, so that a widget which goes by the
// last hovered place finds it under the wheel.
void Wheel(QWidget* widget, QPoint at, int steps)
{
    const QPointF local(at);
    QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    // One notch of a wheel is 120 units of angle: one step gives 120, and minus two steps would
    // give -240. The pixel delta stays empty, as with a plain mouse wheel.
    QWheelEvent wheel(local, widget->mapToGlobal(local), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

} // namespace

int main(int argc, char** argv)
{
    // Declared before the application and the engine, so it is destroyed after them and the folder
    // is still there while they shut down. The variable must be set before anything looks up its
    // settings path, or the user's own folder would be used.
    QTemporaryDir settingsFolder;
    setenv("XDG_CONFIG_HOME", settingsFolder.path().toUtf8().constData(), 1);

    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption noStart("no-start", "Leave the receiver stopped.");
    const QCommandLineOption popup("popup", "Open a pop-up: device, agc, network, display or other.", "name");
    const QCommandLineOption swap("swap-digits", "Swap the read-outs over the spectrum.");
    const QCommandLineOption tune("tune", "Tune by a click on the spectrum and a wheel step on the digits.");
    const QCommandLineOption screenshot("screenshot", "Grab the window to <file> and quit.", "file");
    const QCommandLineOption delay("delay", "Milliseconds before the grab (default 1500).", "ms", "1500");
    const QCommandLineOption size("size", "Window size (default 1600x900).", "WxH", "1600x900");
    const QCommandLineOption sections("sections", "Open every section of the sidebar.");
    const QCommandLineOption keypad("keypad", "Show the keypad tab of the sidebar.");
    parser.addOptions({noStart, popup, swap, tune, sections, keypad, screenshot, delay, size});
    parser.process(app);
    Theme::Apply(app);

    // Each object from here on takes pointers to earlier ones, so the order of declaration
    // matters: locals are destroyed in reverse, and the engine goes last.
    TessaroNativeBackendImpl backend;
    if (!backend.Start()) {
        std::fprintf(stderr, "The engine did not start\n");
        return 1;
    }
    GlobalSettingsProvider settings(&backend);
    DisplayRouterController router;
    AudioAgcProfilesController agc(&settings);
    ModuleController modules(&backend, &settings, &router, &agc);
    ColourPaletteController palettes(&settings);
    RadioDeviceController controller(&backend, nullptr, &router, &modules, &agc);
    MainRadioViewModel pane(MainRadioViewModel::Services{&modules, &settings, &palettes});
    pane.SetBackend(&backend);
    pane.SetRadioDeviceController(&controller);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Receiver panel harness"));
    // The window owns the view once it is the central widget. As the window is declared after the
    // pane's view model, the view is gone before the model it shows.
    auto* view = new MainRadioView(&pane, &window);
    window.setCentralWidget(view);
    // "1600x900" gives 1600 and 900. A missing or unreadable part becomes 0 instead of failing.
    const QStringList dimensions = parser.value(size).split(QLatin1Char('x'));
    window.resize(dimensions.value(0).toInt(), dimensions.value(1).toInt());
    window.show();

    if (!WaitFor([&] { return controller.RefreshDevicesComplete(); }, 20000)) {
        std::fprintf(stderr, "The device list did not arrive\n");
        return 1;
    }
    const QList<AvailableDeviceModel> devices = controller.Devices();
    // The receiver is found by its display name, since its place in the list depends on the
    // devices present. Without a match the selection stays as it was.
    for (int i = 0; i < devices.size(); ++i) {
        if (devices.at(i).DisplayName == QLatin1String("Test Signal Receiver")) {
            pane.SetSelectedDeviceIndex(i);
            break;
        }
    }
    if (!parser.isSet(noStart)) {
        pane.StartButtonCommand()->Execute();
        // The result is not looked at: after ten seconds the harness goes on with whatever state
        // the receiver has, so the window can still be inspected.
        WaitFor([&] { return controller.Started(); }, 10000);
    }
    if (parser.isSet(swap))
        pane.SetDigitsSwapped(true);
    pane.SetSidebarIsVisible(true);
    if (parser.isSet(sections)) {
        settings.SetShowSidebarDeviceControls(true);
        pane.SetDeviceExpanderOpen(true);
        pane.SetControlExpanderOpen(true);
        pane.SetAgcExpanderOpen(true);
        pane.SetAudioExpanderOpen(true);
        pane.SetBandsExpanderOpen(true);
        pane.SetOptionsExpanderOpen(true);
    }
    if (parser.isSet(keypad))
        view->BandsKeypadSection()->Tabs()->setCurrentIndex(1);

    ReceiverToolBar* toolBar = view->ToolBar();
    const QString opened = parser.value(popup);
    // The AGC pop-up's button sits inside the device pop-up, so "agc" passes this test as well as
    // the next one: the device pop-up opens first, then the AGC is enabled and its own button
    // checked.
    if (opened == QLatin1String("device") || opened == QLatin1String("agc"))
        toolBar->DeviceSettingsButton()->setChecked(true);
    if (opened == QLatin1String("agc")) {
        pane.SetDeviceAgcEnable(true);
        toolBar->DevicePopup()->AgcSettingsButton()->setChecked(true);
    }
    if (opened == QLatin1String("network"))
        toolBar->NetworkInformationButton()->setChecked(true);
    if (opened == QLatin1String("display"))
        toolBar->DisplaySettingsButton()->setChecked(true);
    if (opened == QLatin1String("other"))
        toolBar->OtherActionsButton()->setChecked(true);

    if (parser.isSet(tune)) {
        // A condition that never holds turns the wait into a plain pause of 300 ms before the
        // positions are read.
        WaitFor([] { return false; }, 300);
        Spectrum* spectrum = view->Display()->SpectrumControl();
        std::printf("tuned before: %llu\n", static_cast<unsigned long long>(pane.DeviceTunedFrequency()));
        // Half way between the middle and the right edge: in a spectrum 1000 pixels wide the click
        // lands at x = 750.
        Click(spectrum, QPoint(spectrum->width() * 3 / 4, spectrum->height() / 2));
        std::printf("tuned after the click: %llu\n", static_cast<unsigned long long>(pane.DeviceTunedFrequency()));
        Digits* digits = view->Display()->DigitsControl();
        Wheel(digits, digits->DigitRect(11).center().toPoint(), 1);
        std::printf("tuned after the wheel: %llu\n", static_cast<unsigned long long>(pane.DeviceTunedFrequency()));
        // Standard output is buffered when it goes to a pipe or a file, and the event loop below
        // may run for long, so the lines are pushed out now.
        std::fflush(stdout);
    }

    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // The delay counts from here, after the waits and gestures above, and the timer can fire
        // only once the event loop runs. The file name is captured by copy because the local is
        // gone by then. A failed save is reported, and the program ends all the same.
        QTimer::singleShot(parser.value(delay).toInt(), &window, [&window, file] {
            if (!window.grab().save(file))
                std::fprintf(stderr, "Could not write %s\n", qPrintable(file));
            QApplication::quit();
        });
    }
    const int result = app.exec();
    // The controller is closed while the engine and the other controllers it was given still
    // exist.
    controller.Close();
    return result;
}

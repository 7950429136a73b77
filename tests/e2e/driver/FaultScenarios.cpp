// Scenarios of the program under a fault of its surroundings:
//   no-audio   no sound server and no sound card: the Test Signal Receiver and a virtual receiver
//              play on silently, the band moves, and the program quits as usual

#include "DriverSupport.h"

#include "Controls/Spectrum.h"
#include "Views/DisplayArea.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QPushButton>

using namespace Driver;

namespace {

void NoAudio(App& app, const QString& folder)
{
    MainWindow& window = *app.Window();
    MainRadioView* panel = nullptr;
    Check(WaitFor([&] { return window.isVisible() && (panel = window.findChild<MainRadioView*>()); }),
          "the receiver panel shows");
    if (!panel)
        return;
    MainRadioViewModel* pane = panel->ViewModel();
    Say(("audio outputs: " + pane->AudioDevices().join(QStringLiteral(", "))).toUtf8().constData());
    QComboBox* devices = panel->ToolBar()->DeviceList();
    const auto testReceiver = [devices] { return devices->findText(QStringLiteral("Test Signal Receiver")); };
    Check(WaitFor([&] { return testReceiver() >= 0; }), "the device list offers the Test Signal Receiver");
    devices->setCurrentIndex(testReceiver());
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return pane->Started(); }), "the receiver starts without an audio output");
    pane->AddVrxCommand()->Execute();
    Check(WaitFor([&] { return window.findChildren<MainRadioView*>().size() == 2; }), "a virtual receiver is added");

    Spectrum* spectrum = panel->Display()->SpectrumControl();
    Wait(1500);
    const QImage before = Picture(spectrum);
    Wait(3000);
    const double change = Changed(before, Picture(spectrum));
    Check(change > 0.005, QStringLiteral("the spectrum moves (%1 of its pixels)").arg(change));
    Check(pane->Started(), "the receiver still plays");
    Screenshot(folder, QStringLiteral("no-audio"));
}

const Scenario noAudio("no-audio", [](App& app, const Scenario::Arguments& args) { NoAudio(app, args.folder); });

} // namespace

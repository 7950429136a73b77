// Scenarios of the program under a fault of its surroundings:
//   no-audio              no sound server and no sound card: the Test Signal Receiver and a virtual
//                         receiver play on silently, the band moves, and the program quits as usual
//   record-full <folder>  an audio recording into <folder> until the disk is full (the test limits
//                         the size of the files the driver may write): the recording ends by itself
//                         and says why, the receiver plays on, a new recording starts and stops;
//                         prints "error: <reason>" and "file: <path>"

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Controls/Spectrum.h"
#include "Views/DisplayArea.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "modules/recording/RecordingView.h"
#include "modules/recording/RecordingViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QLabel>
#include <QPushButton>

using namespace Driver;

namespace {

void NoAudio(App& app, const QString& folder)
{
    MainWindow& window = *app.Window();
    MainRadioView* panel = ReceiverPanel(app);
    if (!panel)
        return;
    MainRadioViewModel* pane = panel->ViewModel();
    Say(("audio outputs: " + pane->AudioDevices().join(QStringLiteral(", "))).toUtf8().constData());
    if (!ChooseDevice(panel, QStringLiteral("Test Signal Receiver")))
        return;
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return pane->Started(); }), "the receiver starts without an audio output");
    pane->AddVrxCommand()->Execute();
    Check(WaitFor([&] { return window.findChildren<MainRadioView*>().size() == 2; }), "a virtual receiver is added");

    Spectrum* spectrum = panel->Display()->SpectrumControl();
    Wait(1500);
    QImage before = Picture(spectrum);
    double change = 0;
    WaitFor([&] {
        // A picture of another size (the display still settling its size) starts the comparison again.
        const QImage now = Picture(spectrum);
        if (now.size() != before.size()) {
            before = now;
            return false;
        }
        return (change = Changed(before, now)) > 0.005;
    });
    Check(change > 0.005, QStringLiteral("the spectrum moves (%1 of its pixels)").arg(change));
    Check(pane->Started(), "the receiver still plays");
    Screenshot(folder, QStringLiteral("no-audio"));
}

RecordingView* ShowRecorder(App& app)
{
    DockHost& host = *app.Window()->View()->Host();
    PaneDockWidget* dock = nullptr;
    WaitFor([&] { return (dock = host.DockWidgetOf(QStringLiteral("Recording"))) != nullptr; });
    if (!dock)
        return Check(false, QStringLiteral("the layout has the recorder")), nullptr;
    dock->show();
    dock->raise();
    RecordingView* view = nullptr;
    WaitFor([&] { return (view = dock->findChild<RecordingView*>()) && view->isVisible(); }, 10000);
    Check(view != nullptr, QStringLiteral("the recorder shows"));
    return view;
}

void RecordFull(App& app, const Scenario::Arguments& args)
{
    if (args.extras.isEmpty())
        return Check(false, QStringLiteral("record-full needs a folder"));
    MainRadioView* panel = StartTestReceiver(app);
    if (!panel)
        return;
    GlobalSettingsProviderSingleton::Instance().SetRecordingFolder(args.extras.at(0));
    RecordingView* view = ShowRecorder(app);
    if (!view)
        return;
    RecordingViewModel* recorder = view->ViewModel();
    view->StartStopButton()->click();
    Check(recorder->IsRecording(), QStringLiteral("the recording runs"));
    const QString path = recorder->PathName() + QLatin1Char('/') + recorder->OutputFileName();
    Check(WaitFor([&] { return !recorder->IsRecording(); }, 120000),
          QStringLiteral("the full disk ends the recording"));
    const bool told = WaitFor(
        [&] { return view->ErrorText()->isVisible() && view->ErrorText()->text() == recorder->ErrorMessage(); }, 5000);
    Check(told, QStringLiteral("the pane says why: ") + view->ErrorText()->text());
    Say(qPrintable(QStringLiteral("error: ") + recorder->ErrorMessage()));
    Say(qPrintable(QStringLiteral("file: ") + path));
    Screenshot(args.folder, QStringLiteral("disk-full"));
    Check(panel->ViewModel()->Started(), QStringLiteral("the receiver plays on"));
    // The next recording starts as well, and stops when asked, before the disk is full again.
    view->StartStopButton()->click();
    Check(recorder->IsRecording() && recorder->ErrorMessage().isEmpty(), QStringLiteral("a new recording starts"));
    Wait(300);
    view->StartStopButton()->click();
    Check(!recorder->IsRecording(), QStringLiteral("and stops when asked"));
}

const Scenario noAudio("no-audio", [](App& app, const Scenario::Arguments& args) { NoAudio(app, args.folder); });
const Scenario recordFull("record-full", [](App& app, const Scenario::Arguments& args) { RecordFull(app, args); });

} // namespace

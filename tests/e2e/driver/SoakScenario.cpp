// The soak run's scenario: "soak <folder> <seconds> <recordings folder>". The Test Signal Receiver
// with three virtual receivers, each playing into the sound server's sink "Soak" when there is one,
// and an audio recording of the first receiver, for <seconds>; every ten seconds one line
//     soak: t=<s> rss_kb=<kB> underruns=<n> dropped_frames=<n> dropped_blocks=<n> receivers=<n>
//           overflows=<n> recording=<0|1> recorded_kb=<kB>
// with the program's resident anonymous memory (what a leak grows; file pages come and go with the
// machine's other work), the audio outputs' underruns and dropped frames, the blocks the callback
// objects dropped on their way to the UI thread, and the recorder's overflows. A quit signal ends
// it early.

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "controllers/ITessaroBackendSingleton.h"
#include "engine/CallbackDelivery.h"
#include "engine/IRadioDeviceController.h"
#include "modules/recording/RecordingView.h"
#include "modules/recording/RecordingViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

using namespace Driver;

namespace {

long ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').front().toLong();
    return 0;
}

// Every receiver's audio counts on the device: receiver ids are small numbers given in turn.
ITessaroBackend::AudioOutputCounts AudioCounts(std::uint64_t device)
{
    ITessaroBackend::AudioOutputCounts total;
    ITessaroBackend* backend = ITessaroBackendSingleton::Instance();
    for (std::uint64_t receiver = 1; backend && receiver <= 256; ++receiver) {
        const auto counts = backend->GetReceiverAudioOutputCounts(device, receiver);
        total.underruns += counts.underruns;
        total.droppedFrames += counts.droppedFrames;
    }
    return total;
}

// The soak's own sink of the sound server ("Soak"), else the sound server through ALSA ("pulse").
void PlayIntoTheSoundServer(MainRadioViewModel* pane)
{
    for (const char* name : {"Soak", "pulse"}) {
        const int index = static_cast<int>(pane->AudioDevices().indexOf(QLatin1String(name)));
        if (index >= 0) {
            pane->SetAudioDeviceIndex(index);
            return;
        }
    }
}

// Starts an audio recording of the first receiver into `folder`; null when it does not run.
RecordingViewModel* StartRecording(App& app, const QString& folder)
{
    GlobalSettingsProviderSingleton::Instance().SetRecordingFolder(folder);
    DockHost& host = *app.Window()->View()->Host();
    PaneDockWidget* dock = nullptr;
    WaitFor([&] { return (dock = host.DockWidgetOf(QStringLiteral("Recording"))) != nullptr; });
    if (!dock)
        return Check(false, QStringLiteral("the layout has the recorder")), nullptr;
    dock->show();
    dock->raise();
    RecordingView* view = nullptr;
    WaitFor([&] { return (view = dock->findChild<RecordingView*>()) && view->isVisible(); }, 10000);
    if (!view)
        return Check(false, QStringLiteral("the recorder shows")), nullptr;
    view->StartStopButton()->click();
    Check(view->ViewModel()->IsRecording(), QStringLiteral("the recording runs"));
    return view->ViewModel();
}

void Soak(App& app, int seconds, const QString& recordings)
{
    MainWindow& window = *app.Window();
    MainRadioView* panel = ReceiverPanel(app);
    if (!panel || !ChooseDevice(panel, QStringLiteral("Test Signal Receiver")))
        return;
    MainRadioViewModel* pane = panel->ViewModel();
    PlayIntoTheSoundServer(pane);
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return pane->Started(); }), "the receiver starts");
    for (int i = 0; i < 3; ++i)
        pane->AddVrxCommand()->Execute();
    Check(WaitFor([&] { return window.findChildren<MainRadioView*>().size() == 4; }), "three virtual receivers join");
    for (MainRadioView* view : window.findChildren<MainRadioView*>())
        if (view != panel && view->ViewModel())
            PlayIntoTheSoundServer(view->ViewModel());
    Say(("soak: audio outputs " + pane->AudioDevices().join(QStringLiteral(", ")) + "; playing into " +
         pane->AudioDevices().value(pane->AudioDeviceIndex()))
            .toUtf8()
            .constData());

    RecordingViewModel* recorder = StartRecording(app, recordings);
    const QString recorded =
        recorder ? recorder->PathName() + QLatin1Char('/') + recorder->OutputFileName() : QString();

    const std::uint64_t device = pane->RadioDeviceController()->DeviceHandle();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000LL * seconds && window.isVisible()) {
        const auto counts = AudioCounts(device);
        int started = 0;
        for (MainRadioView* view : window.findChildren<MainRadioView*>())
            started += view->ViewModel() && view->ViewModel()->Started() ? 1 : 0;
        const QByteArray line = QStringLiteral("soak: t=%1 rss_kb=%2 underruns=%3 dropped_frames=%4 "
                                               "dropped_blocks=%5 receivers=%6 overflows=%7 recording=%8 "
                                               "recorded_kb=%9")
                                    .arg(clock.elapsed() / 1000)
                                    .arg(ResidentKilobytes())
                                    .arg(counts.underruns)
                                    .arg(counts.droppedFrames)
                                    .arg(InFlightBlocks::DroppedInProcess().load())
                                    .arg(started)
                                    .arg(recorder ? recorder->Overflows() : 0)
                                    .arg(recorder && recorder->IsRecording() ? 1 : 0)
                                    .arg(QFileInfo(recorded).size() / 1024)
                                    .toUtf8();
        Say(line.constData());
        if (window.isVisible()) {
            Check(started == 4, QStringLiteral("every receiver plays (%1 of 4)").arg(started));
            Check(recorder && recorder->IsRecording(),
                  "the recording runs: " + (recorder ? recorder->ErrorMessage() : QStringLiteral("no recorder")));
        }
        Wait(10000);
    }
    if (recorder && recorder->IsRecording())
        recorder->ToggleRecording();
}

const Scenario soak("soak", [](App& app, const Scenario::Arguments& args) {
    Soak(app, args.extras.value(0, QStringLiteral("60")).toInt(), args.extras.value(1, args.folder));
});

} // namespace

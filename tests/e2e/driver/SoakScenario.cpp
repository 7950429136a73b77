// The soak run's scenario: "soak <folder> <seconds>". The Test Signal Receiver with three virtual
// receivers, each playing into the sound server's sink "Soak" when there is one, for <seconds>;
// every ten seconds one line
//     soak: t=<s> rss_kb=<kB> underruns=<n> dropped_frames=<n> dropped_blocks=<n> receivers=<n>
// with the program's resident anonymous memory (what a leak grows; file pages come and go with the
// machine's other work), the audio outputs' underruns and dropped frames, and the blocks the
// callback objects dropped on their way to the UI thread. A quit signal ends it early.

#include "DriverSupport.h"

#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "controllers/ITessaroBackendSingleton.h"
#include "engine/CallbackDelivery.h"
#include "engine/IRadioDeviceController.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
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

void Soak(App& app, int seconds)
{
    MainWindow& window = *app.Window();
    MainRadioView* panel = nullptr;
    Check(WaitFor([&] { return window.isVisible() && (panel = window.findChild<MainRadioView*>()); }),
          "the receiver panel shows");
    if (!panel)
        return;
    MainRadioViewModel* pane = panel->ViewModel();
    QComboBox* devices = panel->ToolBar()->DeviceList();
    const auto testReceiver = [devices] { return devices->findText(QStringLiteral("Test Signal Receiver")); };
    Check(WaitFor([&] { return testReceiver() >= 0; }), "the device list offers the Test Signal Receiver");
    devices->setCurrentIndex(testReceiver());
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

    const std::uint64_t device = pane->RadioDeviceController()->DeviceHandle();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1000LL * seconds && window.isVisible()) {
        const auto counts = AudioCounts(device);
        int started = 0;
        for (MainRadioView* view : window.findChildren<MainRadioView*>())
            started += view->ViewModel() && view->ViewModel()->Started() ? 1 : 0;
        const QByteArray line = QStringLiteral("soak: t=%1 rss_kb=%2 underruns=%3 dropped_frames=%4 "
                                               "dropped_blocks=%5 receivers=%6")
                                    .arg(clock.elapsed() / 1000)
                                    .arg(ResidentKilobytes())
                                    .arg(counts.underruns)
                                    .arg(counts.droppedFrames)
                                    .arg(InFlightBlocks::DroppedInProcess().load())
                                    .arg(started)
                                    .toUtf8();
        Say(line.constData());
        if (window.isVisible())
            Check(started == 4, QStringLiteral("every receiver plays (%1 of 4)").arg(started));
        Wait(10000);
    }
}

const Scenario soak("soak", [](App& app, const Scenario::Arguments& args) {
    Soak(app, args.extras.isEmpty() ? 60 : args.extras.front().toInt());
});

} // namespace

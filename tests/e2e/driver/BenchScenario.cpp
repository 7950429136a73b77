// The start-up benchmark's scenario: "bench <folder> <IQ file> <milliseconds a phase>".

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Controls/Spectrum.h"
#include "Views/DisplayArea.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <functional>

using namespace Driver;

namespace {

// Runs the event loop until `condition` holds, tested again whenever the list's entries change (not at
// a polling interval, which would count in the time to the first frame); false after a minute.
bool WaitForEntry(QComboBox* list, const std::function<bool()>& condition)
{
    if (condition())
        return true;
    QEventLoop loop;
    const auto test = [&] {
        if (condition())
            loop.quit();
    };
    QAbstractItemModel* model = list->model();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &loop, test);
    QObject::connect(model, &QAbstractItemModel::modelReset, &loop, test);
    QObject::connect(model, &QAbstractItemModel::dataChanged, &loop, test);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &loop, test);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

// For the start-up benchmark: "first-frame" when the started Test Signal Receiver's first row is
// drawn; "stopped" once it is stopped again; "playing" once the IQ file `iqFile` plays with WFM and
// 25 rows a second. Each phase lasts `phaseMs`.
void Bench(App& app, const QString& iqFile, int phaseMs)
{
    MainRadioView* panel = ReceiverPanel(app);
    if (!panel)
        return;
    QComboBox* devices = panel->ToolBar()->DeviceList();
    const auto entry = [devices](const char* name) { return devices->findText(QString::fromLatin1(name)); };
    Check(WaitForEntry(devices, [&] { return entry("Test Signal Receiver") >= 0; }),
          "the Test Signal Receiver is offered");
    devices->setCurrentIndex(entry("Test Signal Receiver"));

    // The first paint of the spectrum after a row arrived, said once it is painted.
    std::atomic<bool> row = false;
    MainRadioViewModel* pane = panel->ViewModel();
    const auto token = pane->OnMainFftAvailable.Subscribe([&row](const IRadioDeviceController::Bins&) { row = true; });
    bool drawn = false;
    struct PaintWatch : QObject
    {
        std::atomic<bool>* row;
        bool* drawn;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Paint || !*row || *drawn)
                return false;
            *drawn = true;
            watched->event(event);
            Say("first-frame");
            return true;
        }
    } watch;
    watch.row = &row;
    watch.drawn = &drawn;
    panel->Display()->SpectrumControl()->installEventFilter(&watch);
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return drawn; }), "a first frame is drawn");
    pane->OnMainFftAvailable.Unsubscribe(token);
    panel->Display()->SpectrumControl()->removeEventFilter(&watch);

    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return !pane->Started(); }), "the receiver stops");
    Say("stopped");
    Wait(phaseMs);

    // The picker that choosing the file entry opens is answered as a user does: the path typed
    // into its name field, then Open.
    {
        const PickerAnswer answer(iqFile);
        devices->setCurrentIndex(entry("IQ File"));
    }
    const int wfm = pane->AvailableDemodulators().indexOf(QStringLiteral("WFM"));
    if (wfm >= 0)
        pane->SetDemodulatorIndex(wfm);
    pane->SetDisplayFftRate(25);
    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return pane->Started(); }), "the IQ file plays");
    Say("playing");
    Wait(phaseMs);
}

} // namespace

const Scenario bench("bench", [](App& app, const Scenario::Arguments& args) {
    if (args.extras.size() < 2)
        return Check(false, QStringLiteral("bench needs an IQ file and a phase length"));
    Bench(app, args.extras.at(0), args.extras.at(1).toInt());
});

// The scenario of playing a recorded IQ file: chosen in the device list, played to its end, played
// again, and another file chosen by picking the selected entry once more.

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "viewmodels/MainRadioPropertyNames.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>
#include <QWindow>

using namespace Driver;

namespace {

// Picks entry `index` in the list's pop-up, as a user clicks it.
bool PickEntry(QComboBox* list, int index)
{
    list->showPopup();
    QAbstractItemView* view = list->view();
    // Shown on the screen and its entries laid out.
    if (!WaitFor(
            [view, index] {
                return view->isVisible() && view->window()->windowHandle() &&
                       view->window()->windowHandle()->isExposed() &&
                       !view->visualRect(view->model()->index(index, 0)).isEmpty();
            },
            10000))
        return false;
    const QRect entry = view->visualRect(view->model()->index(index, 0));
    Click(view->viewport(), entry.center());
    return WaitFor([view] { return !view->isVisible(); }, 10000);
}

// Usage: iq-replay <first file> <second file>; each plays for a few seconds.
void IqReplay(App& app, const Scenario::Arguments& args)
{
    if (args.extras.size() < 2)
        return Check(false, QStringLiteral("two IQ files are given"));
    const QString first = args.extras.at(0), second = args.extras.at(1);
    MainRadioView* panel = ReceiverPanel(app);
    if (!panel)
        return;
    MainRadioViewModel* vm = panel->ViewModel();
    QComboBox* devices = panel->ToolBar()->DeviceList();
    QPushButton* start = panel->ToolBar()->StartButton();
    const auto fileEntry = [devices] { return devices->findText(QStringLiteral("IQ File")); };
    Check(WaitFor([&] { return fileEntry() >= 0 && devices->isEnabled(); }), "the device list offers IQ File");
    const int file = fileEntry();
    if (file < 0)
        return;

    {
        const PickerAnswer answer(first);
        Check(PickEntry(devices, file), "IQ File is picked in the list");
        Check(WaitFor([&] { return vm->IQFilename() == first; }, 20000), "the picker gives the first file");
    }
    for (int play = 1; play <= 2; ++play) {
        const QString round = QStringLiteral("play %1: ").arg(play);
        // Every position reported after the click, in order. The engine reports each second it enters,
        // so a file that plays again from its start goes through the middle seconds of its three,
        // however late the window gets to see them.
        QList<std::uint64_t> positions;
        const QMetaObject::Connection watch =
            QObject::connect(vm, &ObservableObject::PropertyChanged, vm, [vm, &positions](const QString& name) {
                if (name == MainRadioProperty::CurrentTimeSeconds)
                    positions.append(vm->CurrentTimeSeconds());
            });
        start->click();
        Check(WaitFor([vm] { return vm->Started(); }, 20000), round + "the file starts");
        Screenshot(args.folder, QStringLiteral("playing-%1").arg(play));
        Check(WaitFor([vm] { return !vm->Started(); }, 30000), round + "the file plays to its end");
        QObject::disconnect(watch);
        QStringList seen;
        for (const std::uint64_t at : positions)
            seen << QString::number(at);
        Check(positions.contains(1) && positions.contains(2),
              round + "the file plays through its seconds: " + seen.join(QLatin1Char(' ')));
    }
    Screenshot(args.folder, QStringLiteral("ended"));

    // The selected entry picked again asks for a file.
    {
        const PickerAnswer answer(second);
        Check(devices->currentIndex() == file, "IQ File is still selected");
        Check(PickEntry(devices, file), "IQ File is picked again");
        Check(WaitFor([&] { return vm->IQFilename() == second; }, 20000),
              "picking the selected entry again opens the picker: " + vm->IQFilename());
    }
    start->click();
    Check(WaitFor([vm] { return vm->Started(); }, 20000), "the second file starts");
    Screenshot(args.folder, QStringLiteral("second-file"));
    start->click();
    Check(WaitFor([vm] { return !vm->Started(); }, 20000), "Stop stops it");
}

} // namespace

const Scenario iqReplay("iq-replay", [](App& app, const Scenario::Arguments& args) { IqReplay(app, args); });

/*
 * Finds the receiver panel, picks a device by its text and presses Start, each step polling for
 * its result and recording a check; StartTestReceiver for the app chains them and gives null at
 * the first failure.
 */
#include "ReceiverSteps.h"

#include "DriverSupport.h"

#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QComboBox>
#include <QPushButton>

namespace Driver {

MainRadioView* ReceiverPanel(App& app)
{
    MainWindow& window = *app.Window();
    MainRadioView* panel = nullptr;
    // The assignment inside the condition repeats the search on each poll and leaves the panel in
    // `panel` for the lines below.
    WaitFor([&] { return window.isVisible() && (panel = window.findChild<MainRadioView*>()) && panel->ViewModel(); });
    Check(panel != nullptr && panel->ViewModel() != nullptr, QStringLiteral("the receiver panel shows"));
    // A wait that runs out can leave a panel without a view model; null is returned then, so
    // callers may use ViewModel() unchecked.
    return panel != nullptr && panel->ViewModel() != nullptr ? panel : nullptr;
}

bool ChooseDevice(MainRadioView* panel, const QString& name)
{
    QComboBox* devices = panel->ToolBar()->DeviceList();
    const bool offered = WaitFor([&] { return devices->findText(name) >= 0; });
    Check(offered, QStringLiteral("the device list offers the %1").arg(name));
    if (offered)
        devices->setCurrentIndex(devices->findText(name));
    return offered;
}

bool StartTestReceiver(MainRadioView* panel)
{
    if (!ChooseDevice(panel, QStringLiteral("Test Signal Receiver")))
        return false;
    panel->ToolBar()->StartButton()->click();
    const bool started = WaitFor([&] { return panel->ViewModel()->Started(); });
    Check(started, QStringLiteral("the Test Signal Receiver starts"));
    return started;
}

MainRadioView* StartTestReceiver(App& app)
{
    MainRadioView* panel = ReceiverPanel(app);
    return panel != nullptr && StartTestReceiver(panel) ? panel : nullptr;
}

} // namespace Driver

// Pictures of the whole window before any receiver starts, for comparing two builds pixel for pixel:
// "window-looks <folder>" (the window with its panes, the device list open, every pane shown). The
// pop-ups' buttons stay disabled until a receiver starts, so their pictures show the window unchanged.

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Themes/ToggleButton.h"
#include "Views/DeviceSettingsPopups.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"

#include <QComboBox>

using namespace Driver;

namespace {

void WindowLooks(App& app, const QString& folder)
{
    MainRadioView* panel = ReceiverPanel(app);
    if (!panel || !ChooseDevice(panel, QStringLiteral("Test Signal Receiver")))
        return;
    Wait(800);
    Screenshot(folder, QStringLiteral("window"));

    ReceiverToolBar* bar = panel->ToolBar();
    bar->DeviceList()->showPopup();
    Wait(500);
    Screenshot(folder, QStringLiteral("device-list-open"));
    bar->DeviceList()->hidePopup();
    Wait(300);
    for (ToggleButton* button : {bar->DeviceSettingsButton(), bar->DisplaySettingsButton()}) {
        button->click();
        Wait(500);
        Screenshot(folder, QStringLiteral("popup-") + button->objectName());
        button->click();
        Wait(300);
    }
    bar->DeviceSettingsButton()->click();
    Wait(300);
    bar->DevicePopup()->AgcSettingsButton()->click();
    Wait(500);
    Screenshot(folder, QStringLiteral("popup-agc"));
    bar->DevicePopup()->AgcSettingsButton()->click();
    bar->DeviceSettingsButton()->click();
    Wait(300);

    for (PaneDockWidget* pane : app.Window()->findChildren<PaneDockWidget*>())
        pane->show();
    Wait(800);
    Screenshot(folder, QStringLiteral("every-pane"));
}

} // namespace

const Scenario windowLooks("window-looks",
                           [](App& app, const Scenario::Arguments& args) { WindowLooks(app, args.folder); });

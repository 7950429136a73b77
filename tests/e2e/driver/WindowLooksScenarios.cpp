// Pictures of the whole window before any receiver starts, for comparing two builds pixel for pixel:
// "window-looks <folder>" (the window with its panes, the device list open, every pane shown). The
// pop-ups open only on a started receiver: "panel-looks" and "panel-popups" take their pictures.

#include "DriverSupport.h"
#include "ReceiverSteps.h"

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

    for (PaneDockWidget* pane : app.Window()->findChildren<PaneDockWidget*>())
        pane->show();
    Wait(800);
    Screenshot(folder, QStringLiteral("every-pane"));
}

} // namespace

const Scenario windowLooks("window-looks",
                           [](App& app, const Scenario::Arguments& args) { WindowLooks(app, args.folder); });

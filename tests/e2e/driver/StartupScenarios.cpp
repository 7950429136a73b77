// Pictures of the started receiver panel for comparing its look before and after a change of how
// it is built: "panel-looks <folder>" (the panel playing, its display pop-up open, a band framed).

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Themes/ToggleButton.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "viewmodels/BandControlViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QPushButton>

using namespace Driver;

namespace {

void PanelLooks(App& app, const QString& folder)
{
    MainRadioView* panel = ReceiverPanel(app);
    if (!panel || !StartTestReceiver(panel))
        return;
    MainRadioViewModel* pane = panel->ViewModel();
    Wait(1500);
    Screenshot(folder, QStringLiteral("playing"));

    // The band around the tuned frequency, framed as its button does.
    BandControlViewModel* bands = pane->BandControl();
    const std::uint64_t tuned = pane->DeviceTunedFrequency();
    QString framed;
    for (const Band& band : bands->Bands())
        if (band.StartFrequencyHz <= tuned &&
            tuned < band.StartFrequencyHz + static_cast<std::uint64_t>(band.BandwidthHz))
            framed = band.Name;
    Check(!framed.isEmpty(), QStringLiteral("a band holds %1 Hz").arg(tuned));
    if (!framed.isEmpty())
        bands->FrameBandCommand()->Execute(framed);
    Wait(1500);
    Screenshot(folder, QStringLiteral("band-framed"));

    ToggleButton* display = panel->ToolBar()->DisplaySettingsButton();
    display->click();
    Wait(500);
    Screenshot(folder, QStringLiteral("display-popup"));
    display->click();
    Wait(300);
}

} // namespace

const Scenario panelLooks("panel-looks",
                          [](App& app, const Scenario::Arguments& args) { PanelLooks(app, args.folder); });

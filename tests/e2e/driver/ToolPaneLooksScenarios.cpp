// Pictures of the tool panes for comparing their look before and after a change of how they are
// built: "pane-looks <folder>" (each pane brought to the front of its group while the receiver is
// stopped, then again with the Test Signal Receiver playing, with its settings pop-ups opened).

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Themes/ToggleButton.h"
#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"

#include <utility>
#include <vector>

using namespace Driver;

namespace {

// Each pane with the buttons that open its settings pop-ups.
const std::vector<std::pair<QString, QStringList>>& Panes()
{
    static const std::vector<std::pair<QString, QStringList>> panes = {
        {"AuxSP", {"DisplaySettingsButton", "NoiseBlankerSettingsButton"}},
        {"AudioSP", {}},
        {"WFMMPX", {}},
        {"RDS", {}},
        {"Diversity", {"DiversitySettingsButton"}},
        {"Frequencies", {"FrequencySettingsButton"}},
        {"IqPlayback", {"PlaybackSettingsButton"}},
        {"Recording", {"RecordingSettingsButton"}},
        {"Profiles", {}},
        {"AGC", {}},
    };
    return panes;
}

// Brings each pane to the front and takes a picture: "<prefix>-<pane>", and "<prefix>-<pane>-<button>"
// with that button's pop-up open when `popups`.
void EachPane(DockHost& host, const QString& folder, const QString& prefix, bool popups)
{
    for (const auto& [id, buttons] : Panes()) {
        PaneDockWidget* dock = host.DockWidgetOf(id);
        Check(dock != nullptr, QStringLiteral("the pane %1 is there").arg(id));
        if (!dock)
            continue;
        dock->raise();
        Check(WaitFor([dock] { return dock->isVisible() && dock->widget() && dock->widget()->isVisible(); }, 5000),
              QStringLiteral("the pane %1 shows").arg(id));
        Wait(500);
        Screenshot(folder, prefix + QLatin1Char('-') + id);
        if (!popups)
            continue;
        for (const QString& name : buttons) {
            auto* button = dock->findChild<ToggleButton*>(name);
            Check(button != nullptr && button->isEnabled(), QStringLiteral("%1 has %2").arg(id, name));
            if (!button || !button->isEnabled())
                continue;
            button->click();
            Wait(500);
            Screenshot(folder, prefix + QLatin1Char('-') + id + QLatin1Char('-') + name);
            button->click();
            Wait(300);
        }
    }
}

void PaneLooks(App& app, const QString& folder)
{
    MainWindow& window = *app.Window();
    DockHost& host = *window.View()->Host();
    Check(WaitFor([&] { return window.isVisible() && host.DockWidgetOf("MainSP"); }), "the window shows");
    Wait(1000);
    Screenshot(folder, QStringLiteral("stopped-window"));
    EachPane(host, folder, QStringLiteral("stopped"), false);
    if (!StartTestReceiver(app))
        return;
    Wait(1500);
    EachPane(host, folder, QStringLiteral("playing"), true);
}

} // namespace

const Scenario paneLooks("pane-looks", [](App& app, const Scenario::Arguments& args) { PaneLooks(app, args.folder); });

// The scenarios of floating panes: a pane floated by the user and placed on the screen, and the
// floating pane found again after a restart.

#include "DriverSupport.h"

#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"

#include <QWindow>

using namespace Driver;

namespace {

const QRect Place(150, 120, 420, 300);

DockHost* Host(App& app)
{
    MainWindow& window = *app.Window();
    DockHost& host = *window.View()->Host();
    Check(WaitFor([&] { return window.isVisible() && host.DockWidgetOf("MainSP"); }), "the window shows");
    return &host;
}

// Aux SP floated out of its tab group and moved to `Place`.
void FloatPane(App& app, const QString& folder)
{
    PaneDockWidget* aux = Host(app)->DockWidgetOf("AuxSP");
    Check(aux && !aux->isFloating(), "Aux SP starts docked");
    if (!aux)
        return;
    aux->setFloating(true);
    Check(WaitFor([aux] { return aux->isVisible() && aux->windowHandle() && aux->windowHandle()->isExposed(); }),
          "the floating pane shows");
    aux->setGeometry(Place);
    Check(WaitFor([aux] { return aux->geometry() == Place; }, 10000),
          QStringLiteral("the manager puts the pane where it was moved (%1,%2 %3x%4)")
              .arg(aux->geometry().x())
              .arg(aux->geometry().y())
              .arg(aux->geometry().width())
              .arg(aux->geometry().height()));
    Wait(300);
    Screenshot(folder, QStringLiteral("floated"));
}

// After a restart: Aux SP floats where it was, shown, over the main window.
void FloatingPaneRestored(App& app, const QString& folder)
{
    DockHost* host = Host(app);
    PaneDockWidget* aux = host->DockWidgetOf("AuxSP");
    Check(aux != nullptr, "Aux SP is there");
    if (!aux)
        return;
    Check(WaitFor([aux] { return aux->isFloating() && aux->isVisible(); }, 10000), "Aux SP floats and shows");
    Check(WaitFor([aux] { return aux->geometry() == Place; }, 10000),
          QStringLiteral("Aux SP is where it was (%1,%2 %3x%4)")
              .arg(aux->geometry().x())
              .arg(aux->geometry().y())
              .arg(aux->geometry().width())
              .arg(aux->geometry().height()));
    Screenshot(folder, QStringLiteral("restored"));
    // Docked again, it goes back into the tree's docks at the next store.
    aux->setFloating(false);
    Check(WaitFor([aux] { return !aux->isFloating() && aux->isVisible(); }, 10000), "Aux SP docks again");
    Wait(300);
    Screenshot(folder, QStringLiteral("docked"));
}

} // namespace

const Scenario floatPane("float-pane", [](App& app, const Scenario::Arguments& args) { FloatPane(app, args.folder); });
const Scenario floatingPaneRestored("floating-pane-restored", [](App& app, const Scenario::Arguments& args) {
    FloatingPaneRestored(app, args.folder);
});

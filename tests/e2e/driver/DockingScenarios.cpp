// The scenarios of docking a tool pane beside the receiver pane, played with the X server's pointer:
// "dock-beside-receiver <folder> <pane id>" floats the pane with its float button, drops it once where
// no drop target shows and then on the middle of Primary SP, starts the receiver and adds a virtual
// receiver; "receiver-pane-shows <folder>" (after a restart) finds Primary SP with its Start button,
// starts it and adds a virtual receiver.

#include "DriverSupport.h"
#include "PaneTabs.h"
#include "Pointer.h"
#include "ReceiverSteps.h"

#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "tests/support/ShownWidgets.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QRubberBand>
#include <cstdlib>

using namespace Driver;

namespace {

DockHost& Host(App& app)
{
    MainWindow& window = *app.Window();
    DockHost& host = *window.View()->Host();
    Check(WaitFor([&] { return window.isVisible() && host.DockWidgetOf("MainSP"); }), "the window shows");
    return host;
}

QRect OnScreen(const QWidget* widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// The drop target the main window draws while a dragged pane hovers where it would dock.
bool DropTargetShows(DockHost& host)
{
    for (const QRubberBand* target : host.findChildren<QRubberBand*>()) {
        if (target->isVisible() && !target->geometry().isEmpty())
            return true;
    }
    return false;
}

// The receiver panes show, each with its panel uncovered, and none among tabs.
void ExpectReceiversShown(DockHost& host, const QStringList& ids, const QString& when)
{
    for (const QString& id : ids) {
        PaneDockWidget* pane = host.DockWidgetOf(id);
        Check(pane && WaitFor([&] { return ShowsUncovered(pane->widget()); }, 10000),
              QStringLiteral("%1: %2 shows").arg(when, id));
        Check(pane && host.tabifiedDockWidgets(pane).isEmpty(), QStringLiteral("%1: %2 has no tabs").arg(when, id));
    }
}

// Starts the receiver with its Start button and adds a virtual receiver with "+": both panes show.
void StartAndAddAVirtualReceiver(App& app, DockHost& host, const QString& folder)
{
    MainRadioView* panel = ReceiverPanel(app);
    if (panel == nullptr || !ChooseDevice(panel, QStringLiteral("Test Signal Receiver")))
        return;
    QPushButton* start = panel->ToolBar()->StartButton();
    Check(ShowsUncovered(start), "the Start button shows");
    PressAt(start, start->rect().center());
    Check(WaitFor([&] { return panel->ViewModel()->Started(); }), "the receiver starts");
    QPushButton* add = panel->ToolBar()->AddVrxButton();
    Check(WaitFor([&] { return ShowsUncovered(add) && add->isEnabled(); }), "the + button shows");
    PressAt(add, add->rect().center());
    Check(WaitFor([&] { return host.DockWidgetOf("VRX-MainSP-VRX0"); }), "a virtual receiver's pane is added");
    ExpectReceiversShown(host, {"MainSP", "VRX-MainSP-VRX0"}, "with a virtual receiver");
    Screenshot(folder, QStringLiteral("virtual-receiver-added"));
}

void DockBesideReceiver(App& app, const Scenario::Arguments& args)
{
    const QString id = args.extras.value(0, QStringLiteral("Diversity"));
    DockHost& host = Host(app);
    Check(X({"version"}), "xdotool runs (scripts/setup.sh installs it)");
    Check(BringToFront(app, id), QStringLiteral("%1 comes to the front").arg(id));
    PaneDockWidget* pane = host.DockWidgetOf(id);
    auto* floatButton = pane ? pane->findChild<QAbstractButton*>(QStringLiteral("qt_dockwidget_floatbutton")) : nullptr;
    Check(floatButton && ShowsUncovered(floatButton), QStringLiteral("%1 shows its float button").arg(id));
    if (!floatButton)
        return;
    const QRect docked = OnScreen(pane);

    // Floated, it is a window of its own: off its old place, framed in the accent colour.
    PressAt(floatButton, floatButton->rect().center());
    Check(WaitFor([pane] { return pane->isFloating() && pane->isVisible(); }), QStringLiteral("%1 floats").arg(id));
    const auto offItsPlace = [&] {
        const QRect at = OnScreen(pane);
        return std::abs(at.left() - docked.left()) >= 20 && std::abs(at.top() - docked.top()) >= 20;
    };
    WaitFor(offItsPlace, 10000);
    const QRect floated = OnScreen(pane);
    Check(std::abs(floated.left() - docked.left()) >= 20 && std::abs(floated.top() - docked.top()) >= 20,
          QStringLiteral("%1 floats off its old place (%2,%3 from %4,%5)")
              .arg(id)
              .arg(floated.left())
              .arg(floated.top())
              .arg(docked.left())
              .arg(docked.top()));
    const auto edgeOf = [pane] {
        const QImage picture = Picture(pane);
        return picture.pixelColor(0, picture.height() / 2);
    };
    WaitFor([&] { return edgeOf().blue() > 150 && edgeOf().red() < 80; }, 10000);
    const QColor edge = edgeOf();
    Check(edge.blue() > 150 && edge.red() < 80, QStringLiteral("%1 is framed (its edge is %2)").arg(id, edge.name()));
    Screenshot(args.folder, QStringLiteral("floated"));

    // Dropped over the main window's title, where no target shows: it stays a window.
    const QPoint title(60, 12);
    bool shown = true;
    Drag(pane->mapToGlobal(title), QPoint(floated.center().x(), 8), [&] {
        // The target shows on the move that takes the pane over a place to dock, its slide within a
        // few tenths of a second.
        Wait(500);
        shown = DropTargetShows(host);
    });
    Check(!shown, "no drop target shows over the window's title");
    Check(pane->isFloating(), QStringLiteral("%1 stays a window where no drop target showed").arg(id));

    // Dropped on the middle of Primary SP, where a target beside it shows: it docks beside it, not as its tab.
    PaneDockWidget* main = host.DockWidgetOf("MainSP");
    shown = false;
    Drag(pane->mapToGlobal(title), OnScreen(main).center(), [&] {
        shown = WaitFor([&] { return DropTargetShows(host); }, 10000);
        Screenshot(args.folder, QStringLiteral("drop-target"));
    });
    Check(shown, "a drop target shows over Primary SP");
    Check(WaitFor([pane] { return !pane->isFloating(); }, 10000), QStringLiteral("%1 docks").arg(id));
    Check(WaitFor([pane] { return ShowsUncovered(pane->widget()); }, 10000), QStringLiteral("%1 shows docked").arg(id));
    ExpectReceiversShown(host, {"MainSP"}, QStringLiteral("%1 docked").arg(id));
    Screenshot(args.folder, QStringLiteral("docked"));

    StartAndAddAVirtualReceiver(app, host, args.folder);
}

void ReceiverPaneShows(App& app, const Scenario::Arguments& args)
{
    DockHost& host = Host(app);
    Check(X({"version"}), "xdotool runs (scripts/setup.sh installs it)");
    ExpectReceiversShown(host, {"MainSP"}, "after a restart");
    Screenshot(args.folder, QStringLiteral("restored"));
    StartAndAddAVirtualReceiver(app, host, args.folder);
}

} // namespace

const Scenario dockBesideReceiver("dock-beside-receiver", DockBesideReceiver);
const Scenario receiverPaneShows("receiver-pane-shows", ReceiverPaneShows);

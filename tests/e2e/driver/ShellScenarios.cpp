// The scenarios of the shell: the default layout, the first minute with the Test Signal Receiver and
// the three windows of the menus.

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Controls/Spectrum.h"
#include "Controls/Waterfall.h"
#include "Themes/ToggleButton.h"
#include "Views/DisplayArea.h"
#include "Views/InlineMenu.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/DialogWindow.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "viewmodels/MainRadioViewModel.h"
#include "viewmodels/MenuItemViewModel.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <utility>

using namespace Driver;

namespace {

// The window with its panes in their areas; Aux SP then floated and moved.
void Layout(App& app, const QString& folder)
{
    MainWindow& window = *app.Window();
    DockHost& host = *window.View()->Host();
    // Both conditions are needed: the code below reads the geometry of docks, so the window being
    // visible is not enough until the receiver's dock widget exists as well.
    Check(WaitFor([&] { return window.isVisible() && host.DockWidgetOf("MainSP"); }), "the window shows");
    Check(window.windowTitle().startsWith(QLatin1StringView("Orvanta (")), "title: " + window.windowTitle());
    // A pane that is missing or hidden gives a null rectangle, whose left and top are 0 and whose
    // right and bottom are -1. The geometries of docked panes share the coordinates of their
    // parent, so they can be compared with each other.
    const auto place = [&host](const char* id) {
        PaneDockWidget* widget = host.DockWidgetOf(id);
        return widget && widget->isVisible() ? widget->geometry() : QRect();
    };
    // The panes take their places in the window's queued layout passes.
    WaitFor([&] {
        // Only the receiver needs a test for emptiness. If Frequencies or Aux SP is not there yet,
        // its top or left is 0, and a receiver whose bottom is 400 and right is 600 fails the
        // comparison; Recording is covered by Aux SP in the same way.
        return !place("MainSP").isEmpty() && place("MainSP").bottom() < place("Frequencies").top() &&
               place("MainSP").right() < place("AuxSP").left() && place("AuxSP").bottom() < place("Recording").top();
    });
    // The result of the wait is not used. Each condition is checked again on its own, so a failure
    // names the pane that is out of place.
    const QRect receiver = place("MainSP");
    Check(!receiver.isEmpty(), "the receiver pane shows");
    for (const char* id : {"Frequencies", "AuxSP", "Recording"})
        Check(!place(id).isEmpty(), QStringLiteral("%1 shows").arg(id));
    Check(receiver.bottom() < place("Frequencies").top(), "Frequencies is below the receiver");
    Check(receiver.right() < place("AuxSP").left(), "Aux SP is right of the receiver");
    Check(place("AuxSP").bottom() < place("Recording").top(), "Recording is below Aux SP");
    Check(host.DockWidgetOf("TimedRecordings") && host.DockWidgetOf("TimedRecordings")->isHidden(),
          "Timed Recordings is hidden");
    Screenshot(folder, QStringLiteral("layout"));

    PaneDockWidget* aux = host.DockWidgetOf("AuxSP");
    aux->setFloating(true);
    // Floating comes first: while docked, the pane gets its geometry from the layout of the main
    // window, and once floating these are screen coordinates.
    aux->setGeometry(150, 120, 420, 300);
    Check(WaitFor([aux] { return aux->isFloating() && aux->geometry() == QRect(150, 120, 420, 300); }),
          "Aux SP floats where it was moved");
    Wait(300);
    Screenshot(folder, QStringLiteral("moved"));
}

// A new user's first minute: pick the Test Signal Receiver, press Start, watch the band, tune it.
void Live(App& app, const QString& folder)
{
    MainRadioView* panel = ReceiverPanel(app);
    if (!panel || !ChooseDevice(panel, QStringLiteral("Test Signal Receiver")))
        return;
    Spectrum* spectrum = panel->Display()->SpectrumControl();
    Waterfall* waterfall = panel->Display()->WaterfallControl();
    // Once the window has painted it (much the same picture twice in a row), the waterfall stands still.
    QImage stillWaterfall = Picture(waterfall);
    WaitFor([&] {
        const QImage now = Picture(waterfall);
        // The exchange stores the new picture and returns the one before it, so each try compares
        // neighbours in time. Sizes are compared first, and a change of size counts as not yet
        // still. The limit of 0.001 is one pixel in a thousand: under 240 of them in a picture of
        // 800x300.
        const QImage before = std::exchange(stillWaterfall, now);
        return before.size() == now.size() && Changed(before, now) < 0.001;
    });
    // Two equal pictures in a row may only be close together in time; after this pause the same
    // picture must still match.
    Wait(500);
    Check(Changed(stillWaterfall, Picture(waterfall)) < 0.001, "the waterfall stands still before the start");

    panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return panel->ViewModel() && panel->ViewModel()->Started(); }), "the receiver starts");
    // From its first rows on (or a new size), the band moves on both.
    WaitFor([&] {
        const QImage now = Picture(waterfall);
        return now.size() != stillWaterfall.size() || Changed(stillWaterfall, now) > 0.001;
    });
    // Unlike the wait for stillness, these references stay fixed while the sizes do, so slow
    // movement adds up over the tries instead of being measured from one try to the next.
    QImage spectrumBefore = Picture(spectrum), waterfallBefore = Picture(waterfall);
    double spectrumChange = 0, waterfallChange = 0;
    WaitFor([&] {
        const QImage spectrumNow = Picture(spectrum), waterfallNow = Picture(waterfall);
        // The displays may still be settling their sizes (slowly in an instrumented build): pictures of
        // other sizes start the comparison again.
        if (spectrumNow.size() != spectrumBefore.size() || waterfallNow.size() != waterfallBefore.size()) {
            spectrumBefore = spectrumNow;
            waterfallBefore = waterfallNow;
            return false;
        }
        spectrumChange = Changed(spectrumBefore, spectrumNow);
        waterfallChange = Changed(waterfallBefore, waterfallNow);
        // Both limits must be passed in the same try: 0.006 for the spectrum with 0.04 for the
        // waterfall goes on waiting. The values live outside the lambda, so the checks below can
        // report the last ones measured even when the wait runs out.
        return spectrumChange > 0.005 && waterfallChange > 0.05;
    });
    Check(spectrumChange > 0.005, QStringLiteral("the spectrum moves (%1 of its pixels)").arg(spectrumChange));
    Check(waterfallChange > 0.05, QStringLiteral("the waterfall flows (%1 of its pixels)").arg(waterfallChange));
    Screenshot(folder, QStringLiteral("live"));

    const std::uint64_t before = panel->ViewModel()->DeviceTunedFrequency();
    // In a spectrum 800 wide this is x = 600, 200 pixels right of the centre at 400.
    Click(spectrum, QPoint(spectrum->width() * 3 / 4, spectrum->height() / 2));
    // Any change ends the wait, in either direction; the check below then decides whether it went
    // up. With no change the two frequencies are equal and that check fails.
    WaitFor([&] { return panel->ViewModel()->DeviceTunedFrequency() != before; });
    const std::uint64_t after = panel->ViewModel()->DeviceTunedFrequency();
    Check(after > before, QStringLiteral("a click right of the centre tunes up (%1 → %2 Hz)").arg(before).arg(after));
    Screenshot(folder, QStringLiteral("tuned"));
}

// Waits for the dialog `title` to open over the main window, takes its picture and closes it with its
// button `button`.
void ExpectDialog(App& app, const QString& title, const char* button, const QString& folder, const QString& picture)
{
    // The caller has already triggered the opening. The first open dialog is taken, so an earlier
    // one must be gone by now, which the last check of this function waits for.
    DialogWindow* dialog = nullptr;
    const bool opened = WaitFor(
        [&] {
            const QList<DialogWindow*> open = app.Dialogs().Open();
            dialog = open.isEmpty() ? nullptr : open.first();
            return dialog != nullptr;
        },
        20000);
    Check(opened && dialog->windowTitle() == title, picture + QStringLiteral(": the window \"") + title + "\" opens");
    if (!dialog)
        return;
    Check(dialog->parentWidget() == app.Window() && dialog->isModal(), picture + ": modal over the main window");
    Wait(300);
    Screenshot(folder, picture);
    for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
        // The whole text must match. If no button does, nothing is clicked and the wait for the
        // dialog to close fails.
        if (candidate->text() == QLatin1String(button)) {
            candidate->click();
            // The click can close the dialog, so its other buttons are not looked at afterwards.
            break;
        }
    }
    Check(WaitFor([&] { return app.Dialogs().Open().isEmpty(); }, 20000), picture + ": its button closes it");
}

// The three windows, each from the application menu and from the receiver pane's menu.
void Dialogs(App& app, const QString& folder)
{
    MainWindow& window = *app.Window();
    MainRadioView* panel = ReceiverPanel(app);
    if (!panel)
        return;
    // One row per window: its text in each of the two menus, its title, the button that closes it
    // and the stem of its pictures, so "about" gives "menu-about" and "pane-about".
    const struct
    {
        const char* menuItem;
        const char* paneItem;
        const char* title;
        const char* button;
        const char* picture;
    } dialogs[] = {
        {"About Orvanta", "About Orvanta", "About Orvanta", "OK", "about"},
        {"Preferences", "Preferences", "Preferences", "OK", "preferences"},
        {"Remote Devices", "Remote Devices", "Remote Devices", "Close", "remote-devices"},
    };
    for (const auto& dialog : dialogs) {
        QAction* item = nullptr;
        for (QAction* action : window.ApplicationMenuView()->actions()) {
            if (action->text() == QLatin1String(dialog.menuItem))
                item = action;
        }
        Check(item != nullptr, QStringLiteral("the application menu has \"%1\"").arg(dialog.menuItem));
        // Without the item nothing opens, and ExpectDialog reports that too once its wait runs
        // out; the pane's menu is still tried.
        if (item)
            item->trigger();
        ExpectDialog(app, QLatin1String(dialog.title), dialog.button, folder,
                     QStringLiteral("menu-") + QLatin1String(dialog.picture));

        // The pane's own menu, in its tool bar's "Other Actions".
        panel->ToolBar()->OtherActionsButton()->click();
        InlineMenu* menu = panel->ToolBar()->OtherActionsMenu();
        WaitFor([menu] { return menu->isVisible(); }, 5000);
        const QList<MenuItemViewModel*> entries = panel->ViewModel()->MainRadioMenuItems();
        // The position in the view model's list is also the entry number given to EntryRect below,
        // so the menu must show its entries in the order of that list.
        int index = -1;
        for (int i = 0; i < entries.size(); ++i) {
            if (entries.at(i)->Header() == QLatin1String(dialog.paneItem))
                index = i;
        }
        Check(index >= 0 && menu->isVisible(), QStringLiteral("the pane's menu offers \"%1\"").arg(dialog.paneItem));
        if (index < 0)
            continue;
        const QPoint at = menu->EntryRect(index).center();
        // The release alone chooses the entry, with no press before it. The left button is the one
        // that changed, and none is held any more.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), menu->mapToGlobal(QPointF(at)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the event can live on the stack.
        QApplication::sendEvent(menu, &release);
        ExpectDialog(app, QLatin1String(dialog.title), dialog.button, folder,
                     QStringLiteral("pane-") + QLatin1String(dialog.picture));
    }
}

} // namespace

// The name picks the scenario, and the lambda passes on just the folder for the pictures out of
// its arguments.
const Scenario layout("layout", [](App& app, const Scenario::Arguments& args) { Layout(app, args.folder); });
const Scenario live("live", [](App& app, const Scenario::Arguments& args) { Live(app, args.folder); });
const Scenario dialogs("dialogs", [](App& app, const Scenario::Arguments& args) { Dialogs(app, args.folder); });

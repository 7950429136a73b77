/*
 * Brings panes that sit behind others to the front by clicking their tabs. A pane's id leads to
 * its dock, the dock's window title to the tab bar and index that carry it, and a click there is
 * followed by a wait until the tab is current. A visit to several panes notes the titles in front
 * beforehand and clicks them again at the end. Tabs are matched by title, so panes in tabs need
 * different titles.
 */
#include "PaneTabs.h"

#include "DriverSupport.h"

#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"

#include <QTabBar>

namespace Driver {

namespace {

// The shown tab bar with a tab titled `title`, and that tab's index.
QTabBar* TabOf(DockHost& host, const QString& title, int& index)
{
    // QMainWindow keeps the tab bars of its docks as direct children, so tab bars inside the panes
    // are not searched.
    for (QTabBar* tabs : host.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        if (!tabs->isVisible())
            continue;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == title) {
                index = i;
                return tabs;
            }
        }
    }
    return nullptr;
}

bool ClickTab(DockHost& host, const QString& title)
{
    int index = -1;
    QTabBar* tabs = TabOf(host, title, index);
    if (!tabs)
        return false;
    Click(tabs, tabs->tabRect(index).center());
    return WaitFor([&] { return tabs->currentIndex() == index; }, 5000);
}

} // namespace

void VisitTabs(App& app, const QStringList& ids)
{
    MainWindow& window = *app.Window();
    Check(WaitFor([&] { return window.isVisible(); }), "the window shows");
    DockHost& host = *window.View()->Host();
    QStringList front;
    for (QTabBar* tabs : host.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        if (tabs->isVisible() && tabs->currentIndex() >= 0)
            front.append(tabs->tabText(tabs->currentIndex()));
    }
    for (const QString& id : ids)
        Check(BringToFront(app, id), QStringLiteral("the pane %1 comes to the front").arg(id));
    for (const QString& title : front)
        ClickTab(host, title);
}

bool BringToFront(App& app, const QString& id)
{
    DockHost& host = *app.Window()->View()->Host();
    PaneDockWidget* dock = host.DockWidgetOf(id);
    // A pane of no group of tabs shows as it is.
    const bool tabbed = dock && !host.tabifiedDockWidgets(dock).isEmpty();
    // An unknown id gives false, and so does a failed tab click, without waiting for the view.
    return dock && (!tabbed || ClickTab(host, dock->windowTitle())) &&
           WaitFor([dock] { return dock->widget() && dock->widget()->isVisible(); }, 5000);
}

} // namespace Driver

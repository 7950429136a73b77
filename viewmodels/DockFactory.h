#pragma once

#include "viewmodels/DockableLocator.h"
#include "viewmodels/Docks.h"

#include <QObject>
#include <memory>

// The docking kit's factory: makes docks, adds and removes dockables (collapsing docks left empty)
// and keeps the locator of the current layout. The shell follows DockableAdded and DockableRemoved
// to keep its dock widgets in step with the tree.
class DockFactory : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DockFactory() override;

    // Null until InitLayout ran; replaced by every InitLayout.
    DockableLocator* GetDockableLocator() const { return _dockableLocator.get(); }

    RootDock* CreateRootDock();
    ProportionalDock* CreateProportionalDock();
    ToolDock* CreateToolDock();
    ProportionalDockSplitter* CreateProportionalDockSplitter();
    DockWindow* CreateDockWindow();

    // The default tree.
    virtual RootDock* CreateLayout();
    // A new locator holding "Root" → the layout.
    virtual void InitLayout(RootDock* layout);

    // Appends the dockable to the dock.
    void AddDockable(DockBase* dock, IDockable* dockable);
    // Takes the dockable out of its dock; with `collapse`, a collapsable dock left empty goes too,
    // with the splitter beside it. The dockable itself is given up (no owner), the docks that go are
    // deleted.
    void RemoveDockable(IDockable* dockable, bool collapse);

    // The shell moved a pane that it keeps showing: these change only the tree, without
    // DockableAdded or DockableRemoved for the pane.
    // Moves the dockable out of its dock into a new floating window of `root` at that place on the
    // screen; a collapsable dock left empty goes.
    DockWindow* FloatDockable(RootDock* root, IDockable* dockable, double x, double y, double width, double height);
    // Moves the dockable out of the floating window of `root` that holds it into `dock`; the window
    // goes.
    void DockFloatingDockable(RootDock* root, IDockable* dockable, DockBase* dock);
    // The floating window of `root` whose tree holds the dockable, or null.
    static DockWindow* WindowOf(const RootDock* root, const IDockable* dockable);

signals:
    void DockableAdded(IDockable* dockable);
    void DockableRemoved(IDockable* dockable);

private:
    void CollapseDock(DockBase* dock);

    std::unique_ptr<DockableLocator> _dockableLocator;
};

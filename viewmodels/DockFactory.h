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

signals:
    void DockableAdded(IDockable* dockable);
    void DockableRemoved(IDockable* dockable);

private:
    void CollapseDock(DockBase* dock);

    std::unique_ptr<DockableLocator> _dockableLocator;
};

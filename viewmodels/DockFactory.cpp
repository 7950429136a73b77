#include "viewmodels/DockFactory.h"

DockFactory::~DockFactory() = default;

RootDock* DockFactory::CreateRootDock()
{
    return new RootDock();
}

ProportionalDock* DockFactory::CreateProportionalDock()
{
    return new ProportionalDock();
}

ToolDock* DockFactory::CreateToolDock()
{
    return new ToolDock();
}

ProportionalDockSplitter* DockFactory::CreateProportionalDockSplitter()
{
    return new ProportionalDockSplitter();
}

DockWindow* DockFactory::CreateDockWindow()
{
    return new DockWindow();
}

RootDock* DockFactory::CreateLayout()
{
    RootDock* root = CreateRootDock();
    root->SetId(QStringLiteral("Root"));
    return root;
}

void DockFactory::InitLayout(RootDock* layout)
{
    _dockableLocator = std::make_unique<DockableLocator>();
    _dockableLocator->Set(QStringLiteral("Root"), [layout] { return static_cast<IDockable*>(layout); });
}

void DockFactory::AddDockable(DockBase* dock, IDockable* dockable)
{
    if (!dock || !dockable)
        return;
    dock->AddVisibleDockable(dockable);
    emit DockableAdded(dockable);
}

void DockFactory::RemoveDockable(IDockable* dockable, bool collapse)
{
    auto* dock = dockable ? qobject_cast<DockBase*>(dockable->parent()) : nullptr;
    if (!dock || !dock->RemoveVisibleDockable(dockable))
        return;
    emit DockableRemoved(dockable);
    if (collapse)
        CollapseDock(dock);
}

void DockFactory::CollapseDock(DockBase* dock)
{
    if (!dock->IsCollapsable() || !dock->VisibleDockables().isEmpty() || qobject_cast<RootDock*>(dock))
        return;
    auto* owner = qobject_cast<DockBase*>(dock->parent());
    if (!owner)
        return;
    // The splitter before the dock (after it, for the first) separates nothing any more.
    const QList<IDockable*>& siblings = owner->VisibleDockables();
    const qsizetype at = siblings.indexOf(dock);
    IDockable* splitter = nullptr;
    if (at > 0 && qobject_cast<ProportionalDockSplitter*>(siblings.at(at - 1)))
        splitter = siblings.at(at - 1);
    else if (at == 0 && siblings.size() > 1 && qobject_cast<ProportionalDockSplitter*>(siblings.at(1)))
        splitter = siblings.at(1);
    owner->RemoveVisibleDockable(dock);
    emit DockableRemoved(dock);
    dock->deleteLater();
    if (splitter) {
        owner->RemoveVisibleDockable(splitter);
        emit DockableRemoved(splitter);
        splitter->deleteLater();
    }
    CollapseDock(owner);
}

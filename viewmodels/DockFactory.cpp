/*
 * Creates the objects of the dock tree and edits that tree, relying on a dockable's QObject parent
 * being the dock that holds it. Adding and removing are reported by signal; floating a pane and
 * docking it back move it silently, though docks and splitters that collapse on the way are still
 * reported. Emptied docks are cleared by CollapseDock, which climbs from owner to owner.
 * InitLayout has to run before there is a locator to use.
 */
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
    // The locator keeps the bare pointer, so the layout must stay alive for as long as "Root" is
    // looked up here; the next InitLayout destroys this locator.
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

// Stops at a root dock, at a dock that still holds something and at one whose parent is no dock.
// The call at the end lets an owner emptied by this go as well.
void DockFactory::CollapseDock(DockBase* dock)
{
    if (!dock->IsCollapsable() || !dock->VisibleDockables().isEmpty() || qobject_cast<RootDock*>(dock))
        return;
    auto* owner = qobject_cast<DockBase*>(dock->parent());
    if (!owner)
        return;
    // The splitter before the dock (after it, for the first) separates nothing any more.
    const QList<IDockable*>& siblings = owner->VisibleDockables();
    // Found before anything is removed, since a removal shifts the positions. In [A, s1, B, s2, C]
    // losing B or A takes s1 and losing C takes s2, so no splitter is left doubled or at the edge.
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

namespace {

// Searches visible dockables only, depth first; hidden dockables and windows of a nested root are
// not looked at.
bool Holds(const IDockable* node, const IDockable* dockable)
{
    if (node == dockable)
        return true;
    if (const auto* dock = qobject_cast<const DockBase*>(node)) {
        for (const IDockable* child : dock->VisibleDockables()) {
            if (Holds(child, dockable))
                return true;
        }
    }
    return false;
}

// The dock's front tab after its front one left: the first that remains.
void KeepAFrontTab(DockBase* dock)
{
    if (!dock->ActiveDockable() && !dock->VisibleDockables().isEmpty())
        dock->SetActiveDockable(dock->VisibleDockables().first());
}

} // namespace

DockWindow* DockFactory::WindowOf(const RootDock* root, const IDockable* dockable)
{
    if (!root || !dockable)
        return nullptr;
    for (DockWindow* window : root->Windows()) {
        if (window->Layout() && Holds(window->Layout(), dockable))
            return window;
    }
    return nullptr;
}

DockWindow* DockFactory::FloatDockable(RootDock* root, IDockable* dockable, double x, double y, double width,
                                       double height)
{
    auto* dock = dockable ? qobject_cast<DockBase*>(dockable->parent()) : nullptr;
    // RemoveVisibleDockable stands last because it changes the tree: the other refusals must leave
    // the pane where it was.
    if (!root || !dock || qobject_cast<RootDock*>(dock) || !dock->RemoveVisibleDockable(dockable))
        return nullptr;
    KeepAFrontTab(dock);
    CollapseDock(dock);

    DockWindow* window = CreateDockWindow();
    window->SetId(dockable->Id());
    window->SetTitle(dockable->Title());
    window->SetGeometry(x, y, width, height);
    RootDock* layout = CreateRootDock();
    ToolDock* tabs = CreateToolDock();
    tabs->AddVisibleDockable(dockable);
    tabs->SetActiveDockable(dockable);
    layout->AddVisibleDockable(tabs);
    layout->SetActiveDockable(tabs);
    window->SetLayout(layout);
    root->AddWindow(window);
    return window;
}

void DockFactory::DockFloatingDockable(RootDock* root, IDockable* dockable, DockBase* dock)
{
    DockWindow* window = WindowOf(root, dockable);
    if (!window || !dock)
        return;
    dock->AddVisibleDockable(dockable);
    dock->SetActiveDockable(dockable);
    root->RemoveWindow(window);
    window->deleteLater();
}

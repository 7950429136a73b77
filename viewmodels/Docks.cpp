/*
 * Edits the dock tree so that lists, QObject parents and change names move together. Taking in a
 * visible dockable first has its former dock give it up, then sets the new parent and raises the
 * list's name. Giving one up runs through the virtual Forget, where a root also clears its hidden
 * list. Simple values go through SetField, while proportion, geometry and a window's tree compare
 * for themselves before they raise.
 */
#include "viewmodels/Docks.h"

#include "viewmodels/DockPropertyNames.h"

#include <algorithm>

namespace {

// NaN compares unequal to itself: an unset proportion set again is no change.
bool SameProportion(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

void DockBase::AddVisibleDockable(IDockable* dockable)
{
    InsertVisibleDockable(_visibleDockables.size(), dockable);
}

void DockBase::InsertVisibleDockable(qsizetype index, IDockable* dockable)
{
    if (!dockable)
        return;
    // The cast gives null for a parent that is no dock; such a dockable is simply reparented
    // below.
    if (auto* owner = qobject_cast<DockBase*>(dockable->parent()); owner && owner != this)
        owner->RemoveVisibleDockable(dockable);
    // Taking it out first prevents a duplicate and makes the index count without it: in A, B, C,
    // inserting A at 1 gives B, A, C. AddVisibleDockable(A) passes 3, which is clamped to 2 and
    // moves A to the end.
    _visibleDockables.removeAll(dockable);
    _visibleDockables.insert(std::clamp<qsizetype>(index, 0, _visibleDockables.size()), dockable);
    dockable->setParent(this);
    RaisePropertyChanged(DockProperty::VisibleDockables);
}

bool DockBase::RemoveVisibleDockable(IDockable* dockable)
{
    // Null is never inserted, so removing null ends here and the pointer is valid to use below.
    if (!_visibleDockables.removeAll(dockable))
        return false;
    // Runs before the list's name is raised, so listeners to that name no longer find the dockable
    // as active or default.
    Forget(dockable);
    if (dockable->parent() == this)
        dockable->setParent(nullptr);
    RaisePropertyChanged(DockProperty::VisibleDockables);
    return true;
}

void DockBase::Forget(IDockable* dockable)
{
    if (_activeDockable == dockable)
        SetActiveDockable(nullptr);
    if (_defaultDockable == dockable)
        SetDefaultDockable(nullptr);
}

void DockBase::SetActiveDockable(IDockable* value)
{
    SetField(_activeDockable, value, DockProperty::ActiveDockable);
}

void DockBase::SetDefaultDockable(IDockable* value)
{
    SetField(_defaultDockable, value, DockProperty::DefaultDockable);
}

void DockBase::SetProportion(double value)
{
    // Setting NaN over NaN ends here; going from 0.25 to NaN or back is stored and raised.
    if (SameProportion(_proportion, value))
        return;
    _proportion = value;
    RaisePropertyChanged(DockProperty::Proportion);
}

void DockBase::SetIsCollapsable(bool value)
{
    SetField(_isCollapsable, value, DockProperty::IsCollapsable);
}

void ProportionalDock::SetOrientation(Orientation value)
{
    SetField(_orientation, value, DockProperty::Orientation);
}

void ToolDock::SetAlignment(Alignment value)
{
    SetField(_alignment, value, DockProperty::Alignment);
}

void ToolDock::SetGripMode(GripMode value)
{
    SetField(_gripMode, value, DockProperty::GripMode);
}

void RootDock::AddHiddenDockable(IDockable* dockable)
{
    if (!dockable || _hiddenDockables.contains(dockable))
        return;
    _hiddenDockables.append(dockable);
    dockable->setParent(this);
    RaisePropertyChanged(DockProperty::HiddenDockables);
}

void RootDock::AddWindow(DockWindow* window)
{
    if (!window || _windows.contains(window))
        return;
    _windows.append(window);
    window->setParent(this);
    RaisePropertyChanged(DockProperty::Windows);
}

bool RootDock::RemoveWindow(DockWindow* window)
{
    if (!_windows.removeAll(window))
        return false;
    if (window->parent() == this)
        window->setParent(nullptr);
    RaisePropertyChanged(DockProperty::Windows);
    return true;
}

void RootDock::SetHostState(const QString& value)
{
    SetField(_hostState, value, DockProperty::HostState);
}

// Reached through RemoveVisibleDockable, so a dockable that leaves the visible list leaves the
// hidden one too.
void RootDock::Forget(IDockable* dockable)
{
    DockBase::Forget(dockable);
    if (_hiddenDockables.removeAll(dockable))
        RaisePropertyChanged(DockProperty::HiddenDockables);
}

void DockWindow::SetId(const QString& value)
{
    SetField(_id, value, DockProperty::Id);
}

void DockWindow::SetTitle(const QString& value)
{
    SetField(_title, value, DockProperty::Title);
}

void DockWindow::SetGeometry(double x, double y, double width, double height)
{
    if (_x == x && _y == y && _width == width && _height == height)
        return;
    // All four are stored before the single raise, so a listener never reads a half-changed
    // rectangle.
    _x = x;
    _y = y;
    _width = width;
    _height = height;
    RaisePropertyChanged(DockProperty::Geometry);
}

void DockWindow::SetTopmost(bool value)
{
    SetField(_topmost, value, DockProperty::Topmost);
}

void DockWindow::SetLayout(RootDock* value)
{
    if (value == _layout)
        return;
    _layout = value;
    // Null leaves the window without a tree; any other tree becomes the window's child.
    if (_layout)
        _layout->setParent(this);
    RaisePropertyChanged(DockProperty::Layout);
}

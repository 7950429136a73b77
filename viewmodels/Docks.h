#pragma once

#include "viewmodels/DockableBase.h"

#include <QList>
#include <QString>
#include <cmath>
#include <limits>

class DockWindow;

// The dock tree of the main window: plain objects that the shell shows with QMainWindow and
// QDockWidget. A dock owns the dockables it holds (their QObject parent); a dockable's owner is the
// dock it sits in. Every list change raises the list's name.
class DockBase : public DockableBase
{
    Q_OBJECT

public:
    using DockableBase::DockableBase;

    static constexpr double UnsetProportion = std::numeric_limits<double>::quiet_NaN();

    const QList<IDockable*>& VisibleDockables() const { return _visibleDockables; }
    // Takes the dockable into this dock (and away from any other).
    void AddVisibleDockable(IDockable* dockable);
    void InsertVisibleDockable(qsizetype index, IDockable* dockable);
    // Gives the dockable up (no owner); active and default dockables that were it become none.
    bool RemoveVisibleDockable(IDockable* dockable);

    IDockable* ActiveDockable() const { return _activeDockable; }
    void SetActiveDockable(IDockable* value);
    IDockable* DefaultDockable() const { return _defaultDockable; }
    void SetDefaultDockable(IDockable* value);
    // Share of the owner's space; NaN leaves the dock its share of what remains.
    double Proportion() const { return _proportion; }
    void SetProportion(double value);
    // A dock left empty may be collapsed away.
    bool IsCollapsable() const { return _isCollapsable; }
    void SetIsCollapsable(bool value);

protected:
    // Forgets a dockable that leaves this dock (the lists other than the visible one).
    virtual void Forget(IDockable* dockable);

private:
    QList<IDockable*> _visibleDockables;
    IDockable* _activeDockable = nullptr;
    IDockable* _defaultDockable = nullptr;
    double _proportion = UnsetProportion;
    bool _isCollapsable = true;
};

class ProportionalDock : public DockBase
{
    Q_OBJECT

public:
    enum class Orientation : std::int32_t { Horizontal = 0, Vertical = 1 };

    using DockBase::DockBase;

    Orientation DockOrientation() const { return _orientation; }
    void SetOrientation(Orientation value);

private:
    Orientation _orientation = Orientation::Horizontal;
};

// Tabs of panes docked at one side.
class ToolDock : public DockBase
{
    Q_OBJECT

public:
    enum class Alignment : std::int32_t { Unset = -1, Left = 0, Bottom = 1, Right = 2, Top = 3 };
    enum class GripMode : std::int32_t { Visible = 0, AutoHide = 1, Hidden = 2 };

    using DockBase::DockBase;

    Alignment DockAlignment() const { return _alignment; }
    void SetAlignment(Alignment value);
    GripMode DockGripMode() const { return _gripMode; }
    void SetGripMode(GripMode value);

private:
    Alignment _alignment = Alignment::Unset;
    GripMode _gripMode = GripMode::Visible;
};

// The draggable line between two neighbours of a proportional dock.
class ProportionalDockSplitter : public DockableBase
{
    Q_OBJECT

public:
    using DockableBase::DockableBase;
};

// The top of a tree: its content, the panes that start hidden and the floating windows. The shell
// may keep an opaque state of its own with it (window arrangement), stored with the layout.
class RootDock : public DockBase
{
    Q_OBJECT

public:
    using DockBase::DockBase;

    const QList<IDockable*>& HiddenDockables() const { return _hiddenDockables; }
    void AddHiddenDockable(IDockable* dockable);
    const QList<DockWindow*>& Windows() const { return _windows; }
    void AddWindow(DockWindow* window);
    // Gives the window up (no owner).
    bool RemoveWindow(DockWindow* window);
    QString HostState() const { return _hostState; }
    void SetHostState(const QString& value);

protected:
    void Forget(IDockable* dockable) override;

private:
    QList<IDockable*> _hiddenDockables;
    QList<DockWindow*> _windows;
    QString _hostState;
};

// A floating window holding a tree of its own.
class DockWindow : public ViewModelBase
{
    Q_OBJECT

public:
    using ViewModelBase::ViewModelBase;

    QString Id() const { return _id; }
    void SetId(const QString& value);
    QString Title() const { return _title; }
    void SetTitle(const QString& value);
    double X() const { return _x; }
    double Y() const { return _y; }
    double Width() const { return _width; }
    double Height() const { return _height; }
    void SetGeometry(double x, double y, double width, double height);
    bool Topmost() const { return _topmost; }
    void SetTopmost(bool value);
    // The window's tree; owned by the window.
    RootDock* Layout() const { return _layout; }
    void SetLayout(RootDock* value);

private:
    QString _id;
    QString _title;
    double _x = 0;
    double _y = 0;
    double _width = 0;
    double _height = 0;
    bool _topmost = false;
    RootDock* _layout = nullptr;
};

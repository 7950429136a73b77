#pragma once

#include <QString>
#include <QStringList>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

class DockBase;
class IDockable;
class JsonValue;
class RootDock;

// One dockable of a stored layout, read and checked but not yet built.
struct DockLayoutNode
{
    struct Window;

    QString Type;
    QString Id;
    QString Title;
    bool CanClose = true;
    bool CanPin = true;
    bool CanFloat = true;
    double Proportion = std::numeric_limits<double>::quiet_NaN();
    bool IsCollapsable = true;
    std::optional<int> ActiveDockable;
    std::optional<int> DefaultDockable;
    int Orientation = 0;
    int Alignment = -1;
    int GripMode = 0;
    std::vector<DockLayoutNode> VisibleDockables;
    std::vector<DockLayoutNode> HiddenDockables;
    std::vector<Window> Windows;
    QString HostState;

    bool IsDock() const;
    bool IsPane() const;
};

struct DockLayoutNode::Window
{
    QString Id;
    QString Title;
    double X = 0;
    double Y = 0;
    double Width = 0;
    double Height = 0;
    bool Topmost = false;
    DockLayoutNode Layout;
};

// The stored form of a dock tree: a JSON object per dockable with "$type" (the dock's kind or the
// pane's class name), "Id", "Title", the flags, and per kind "Proportion", "IsCollapsable",
// "ActiveDockable" and "DefaultDockable" (indexes into "VisibleDockables"), "Orientation",
// "Alignment", "GripMode"; a root adds "HiddenDockables", "Windows" and the shell's "HostState".
// Reading never lets the text choose a type: docks are of the fixed kinds and panes are made by the
// caller from the kinds it knows.
class DockLayoutSerializer
{
public:
    static constexpr const char* RootDockType = "RootDock";
    static constexpr const char* ProportionalDockType = "ProportionalDock";
    static constexpr const char* ToolDockType = "ToolDock";
    static constexpr const char* SplitterType = "ProportionalDockSplitter";
    static constexpr const char* DockWindowType = "DockWindow";

    static QString Serialise(const RootDock& root);

    // The tree of a stored layout as far as it reads, or none when its root is no root dock (why in
    // `error`). Inside it, a value of the wrong kind or outside its range reads as absent, an index
    // that names no dockable as none, and an entry that is no dockable, of an unknown kind
    // (`isPaneKind` says which pane kinds exist) or a floating window without a tree of its own is
    // left out with what it holds; each such drop is noted in `dropped`, in words for the user.
    // Reading never lets the text choose a type.
    static std::optional<DockLayoutNode> Parse(const JsonValue& layout,
                                               const std::function<bool(const QString&)>& isPaneKind,
                                               QString* error = nullptr, QStringList* dropped = nullptr);

    // Builds the tree; `createPane` makes each pane, and one it does not make (null) is left out and
    // noted in `dropped`. Panes are made in tree order: visible dockables depth first, then the
    // root's hidden dockables, then the floating windows.
    static RootDock* Build(const DockLayoutNode& root,
                           const std::function<IDockable*(const DockLayoutNode&)>& createPane,
                           QStringList* dropped = nullptr);

    // Drops the panes `drop` picks from the tree, with the indexes that named them; the panes are
    // offered in build order.
    static void DropPanes(DockLayoutNode& node, const std::function<bool(const DockLayoutNode&)>& drop);
    // Every pane of the tree in build order.
    static void ForEachPane(const DockLayoutNode& node, const std::function<void(const DockLayoutNode&)>& visit);
};

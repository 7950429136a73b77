#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The dock areas of the arrangement the shell keeps with a tree (RootDock::HostState: its main
// window's saved state), read far enough to tell where a pane shows and to move one, and written back
// as they were read otherwise. What comes before and after the dock areas is kept as bytes.
class DockHostState
{
public:
    // None when the bytes are no such state.
    static std::optional<DockHostState> Read(const QByteArray& bytes);
    QByteArray Write() const;

    // Whether the pane shows docked: entered once, visible, not floating, and neither a tab nor
    // inside a group of tabs.
    bool ShowsDocked(const QString& id) const;
    // Takes out the entries of the panes `drop` picks; groups and areas left empty go with them.
    void DropPanes(const std::function<bool(const QString& id)>& drop);
    // Docks the pane, shown, at the top of the leftmost column of the left dock area.
    void DockAtTopLeft(const QString& id);

private:
    struct Group;
    // A pane (its id, flags and place) or a group within a group.
    struct Entry
    {
        bool IsGroup = false;
        QString Id;
        quint8 Flags = 0;
        // pos, size, minimum and maximum along the group; x, y, width and height when floating.
        qint32 Place[4] = {0, -1, 0, 0};
        std::vector<Group> Nested; // one, for a group
    };
    struct Group
    {
        bool Tabbed = false;
        qint32 Current = -1; // the tab in front, for tabs
        quint8 Orientation = 2;
        std::vector<Entry> Entries;
    };
    struct Area
    {
        qint32 Position = 0;
        qint32 Width = 0;
        qint32 Height = 0;
        Group Content;
    };

    QByteArray _head;
    std::vector<Area> _areas;
    QByteArray _tail;
};

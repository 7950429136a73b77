/*
 * Decodes a saved main window state into areas, nested groups and pane entries, edits them and
 * encodes them again. Read and Write must mirror each other field by field, since a value read out
 * of step would shift all that follow. The bytes before and after the areas pass through
 * untouched. DropPanes and DockAtTopLeft change the decoded tree alone, so an edit shows in the
 * bytes only after Write.
 */
#include "viewmodels/DockHostState.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>
#include <functional>

namespace {

// The saved state's own markers and flags.
constexpr qint32 VersionMarker = 0xff;
constexpr quint8 DockAreasMarker = 0xfd;
constexpr quint8 GroupMarker = 0xfc;
constexpr quint8 TabsMarker = 0xfa;
constexpr quint8 PaneMarker = 0xfb;
constexpr quint8 VisibleFlag = 1;
constexpr quint8 FloatingFlag = 2;
constexpr quint8 Vertical = 2;
constexpr qint32 LeftArea = 0;
constexpr qint32 AreaCount = 4;
// Bounds no arrangement of the program's panes comes near; beyond them the bytes are no state.
constexpr qint32 MaxEntries = 1024;
// The outermost group has depth 0, so at most 33 levels are read; the limit keeps damaged bytes
// from driving the recursion too deep.
constexpr int MaxDepth = 32;

// Read and Write must use the same value, as it fixes how strings and numbers are encoded.
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_5_0;

} // namespace

std::optional<DockHostState> DockHostState::Read(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    qint32 marker = 0;
    qint32 version = 0;
    quint8 areasMarker = 0;
    qint32 areas = 0;
    in >> marker >> version;
    // The two leading 32-bit values make 8 bytes. The position is taken here so that _head ends
    // right before the area marker, which Write produces itself.
    const qint64 headSize = in.device()->pos();
    in >> areasMarker >> areas;
    if (in.status() != QDataStream::Ok || marker != VersionMarker || areasMarker != DockAreasMarker || areas < 0 ||
        areas > AreaCount)
        return std::nullopt;

    const std::function<bool(Group&, int)> readGroup = [&](Group& group, int depth) {
        quint8 kind = 0;
        in >> kind;
        if (depth > MaxDepth || (kind != TabsMarker && kind != GroupMarker))
            return false;
        group.Tabbed = kind == TabsMarker;
        if (group.Tabbed)
            in >> group.Current;
        qint32 count = 0;
        in >> group.Orientation >> count;
        // Status and range are checked ahead of the loop, so that a bad count cannot start it.
        if (in.status() != QDataStream::Ok || count < 0 || count > MaxEntries)
            return false;
        for (qint32 i = 0; i < count; ++i) {
            Entry entry;
            quint8 entryKind = 0;
            in >> entryKind;
            if (entryKind == PaneMarker) {
                in >> entry.Id >> entry.Flags;
            } else if (entryKind != GroupMarker) {
                return false;
            }
            entry.IsGroup = entryKind == GroupMarker;
            // An entry's place comes ahead of its nested group in the stream, so the four values
            // are read before the recursion.
            for (qint32& value : entry.Place)
                in >> value;
            if (entry.IsGroup && !readGroup(entry.Nested.emplace_back(), depth + 1))
                return false;
            if (in.status() != QDataStream::Ok)
                return false;
            group.Entries.push_back(std::move(entry));
        }
        return true;
    };

    DockHostState state;
    for (qint32 i = 0; i < areas; ++i) {
        Area& area = state._areas.emplace_back();
        in >> area.Position >> area.Width >> area.Height;
        if (in.status() != QDataStream::Ok || !readGroup(area.Content, 0))
            return std::nullopt;
    }
    state._head = bytes.left(headSize);
    state._tail = bytes.mid(in.device()->pos());
    return state;
}

QByteArray DockHostState::Write() const
{
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    const std::function<void(const Group&)> writeGroup = [&](const Group& group) {
        out << (group.Tabbed ? TabsMarker : GroupMarker);
        if (group.Tabbed)
            out << group.Current;
        out << group.Orientation << static_cast<qint32>(group.Entries.size());
        for (const Entry& entry : group.Entries) {
            if (entry.IsGroup)
                out << GroupMarker;
            else
                out << PaneMarker << entry.Id << entry.Flags;
            for (qint32 value : entry.Place)
                out << value;
            if (entry.IsGroup)
                writeGroup(entry.Nested.front());
        }
    };
    out << DockAreasMarker << static_cast<qint32>(_areas.size());
    for (const Area& area : _areas) {
        out << area.Position << area.Width << area.Height;
        writeGroup(area.Content);
    }
    return _head + body + _tail;
}

bool DockHostState::ShowsDocked(const QString& id) const
{
    int entries = 0;
    bool docked = false;
    const std::function<void(const Group&, bool)> visit = [&](const Group& group, bool inTabs) {
        // Passed down to nested groups, so a pane in a plain group inside tabs still counts as
        // tabbed.
        inTabs = inTabs || group.Tabbed;
        for (const Entry& entry : group.Entries) {
            if (entry.IsGroup) {
                visit(entry.Nested.front(), inTabs);
            } else if (entry.Id == id) {
                ++entries;
                docked = !inTabs && (entry.Flags & VisibleFlag) != 0 && (entry.Flags & FloatingFlag) == 0;
            }
        }
    };
    for (const Area& area : _areas)
        visit(area.Content, false);
    // An id entered twice gives no clear answer and counts as not docked, as does an id that is
    // missing.
    return entries == 1 && docked;
}

void DockHostState::DropPanes(const std::function<bool(const QString&)>& drop)
{
    // True when something was dropped from the group.
    const std::function<bool(Group&)> dropIn = [&](Group& group) {
        bool dropped = false;
        // The position advances only when the entry stays; after an erase it already holds the
        // next entry.
        for (qint32 i = 0; i < static_cast<qint32>(group.Entries.size());) {
            Entry& entry = group.Entries[static_cast<size_t>(i)];
            bool gone = false;
            if (entry.IsGroup && dropIn(entry.Nested.front())) {
                dropped = true;
                std::vector<Entry>& inner = entry.Nested.front().Entries;
                gone = inner.empty();
                // A group left with one entry gives way to it, as the main window does.
                if (inner.size() == 1) {
                    // Moved to a local first, because inner lives inside the entry that is about
                    // to be overwritten. The survivor takes the group's position and size, since
                    // it now fills the group's slot, but keeps its own minimum and maximum.
                    Entry only = std::move(inner.front());
                    only.Place[0] = entry.Place[0];
                    only.Place[1] = entry.Place[1];
                    entry = std::move(only);
                }
            } else if (!entry.IsGroup) {
                gone = drop(entry.Id);
            }
            if (!gone) {
                ++i;
                continue;
            }
            dropped = true;
            group.Entries.erase(group.Entries.begin() + i);
            // With tabs A, B, C and Current 2, dropping A gives Current 1, which is still C.
            // Dropping C itself brings the first remaining tab to the front, or gives -1 when none
            // remains.
            if (group.Tabbed && group.Current > i)
                --group.Current;
            else if (group.Tabbed && group.Current == i)
                group.Current = group.Entries.empty() ? -1 : 0;
        }
        return dropped;
    };
    for (Area& area : _areas)
        dropIn(area.Content);
    _areas.erase(
        std::remove_if(_areas.begin(), _areas.end(), [](const Area& area) { return area.Content.Entries.empty(); }),
        _areas.end());
}

void DockHostState::DockAtTopLeft(const QString& id)
{
    Entry pane;
    pane.Id = id;
    pane.Flags = VisibleFlag;
    auto left = std::find_if(_areas.begin(), _areas.end(), [](const Area& area) { return area.Position == LeftArea; });
    if (left == _areas.end()) {
        Area area;
        area.Position = LeftArea;
        area.Content.Entries.push_back(std::move(pane));
        _areas.insert(_areas.begin(), std::move(area));
        return;
    }
    // Down the first entries, never into tabs: the deepest column met is the leftmost one.
    Group* column = nullptr;
    Group* deepest = nullptr;
    for (Group* group = &left->Content; group != nullptr && !group->Tabbed;) {
        deepest = group;
        if (group->Orientation == Vertical)
            column = group;
        const bool nested = !group->Entries.empty() && group->Entries.front().IsGroup;
        group = nested ? &group->Entries.front().Nested.front() : nullptr;
    }
    if (column != nullptr) {
        // Half of what came first makes room for it.
        if (!column->Entries.empty() && column->Entries.front().Place[1] > 0) {
            qint32& size = column->Entries.front().Place[1];
            // The odd unit goes to the new pane: a size of 7 becomes 4 for the pane and 3 for the
            // old first entry, so the sum is unchanged.
            pane.Place[1] = size - size / 2;
            size /= 2;
        }
        column->Entries.insert(column->Entries.begin(), std::move(pane));
        return;
    }
    // No column to head: the pane goes above what comes first (the area's tabs, or a row's first entry).
    Entry stack;
    stack.IsGroup = true;
    // The new group is vertical through Group's default Orientation, which is what puts the pane
    // above.
    Group& above = stack.Nested.emplace_back();
    above.Entries.push_back(std::move(pane));
    // deepest stays null when the area's content is itself tabbed. The tabs then become the second
    // entry of a new vertical group that replaces the content.
    if (deepest == nullptr) {
        Entry tabs;
        tabs.IsGroup = true;
        tabs.Nested.push_back(std::move(left->Content));
        above.Entries.push_back(std::move(tabs));
        left->Content = std::move(above);
        return;
    }
    if (deepest->Entries.empty()) {
        deepest->Entries = std::move(above.Entries);
        return;
    }
    Entry& first = deepest->Entries.front();
    // The stack takes over the slot of the entry it wraps, so the values are copied before that
    // entry is moved away.
    stack.Place[0] = first.Place[0];
    stack.Place[1] = first.Place[1];
    above.Entries.push_back(std::move(first));
    first = std::move(stack);
}

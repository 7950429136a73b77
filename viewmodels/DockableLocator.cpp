/*
 * Looks dockables up by id with a linear scan over a list, which keeps the order of entry.
 */
#include "viewmodels/DockableLocator.h"

#include <QStringList>
#include <algorithm>

// Keeps ids unique: a known id gets the new function in its old position, so Ids() keeps its
// order.
void DockableLocator::Set(const QString& id, Entry entry)
{
    for (auto& existing : _entries) {
        if (existing.first == id) {
            existing.second = std::move(entry);
            return;
        }
    }
    _entries.append({id, std::move(entry)});
}

bool DockableLocator::Contains(const QString& id) const
{
    return std::any_of(_entries.cbegin(), _entries.cend(), [&id](const auto& entry) { return entry.first == id; });
}

// Calls the entry's function on each lookup; an empty function gives null, although Contains is
// true for its id.
IDockable* DockableLocator::Find(const QString& id) const
{
    for (const auto& entry : _entries) {
        if (entry.first == id)
            return entry.second ? entry.second() : nullptr;
    }
    return nullptr;
}

void DockableLocator::Remove(const QString& id)
{
    _entries.removeIf([&id](const auto& entry) { return entry.first == id; });
}

QStringList DockableLocator::Ids() const
{
    QStringList ids;
    for (const auto& entry : _entries)
        ids.append(entry.first);
    return ids;
}

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class IDockable;

// The panes and docks of a layout that can be found by id, in the order they were entered. An
// entry is a function returning the dockable; entering an id again replaces the entry in its place.
class DockableLocator
{
public:
    using Entry = std::function<IDockable*()>;

    void Set(const QString& id, Entry entry);
    bool Contains(const QString& id) const;
    // The dockable the entry returns, or null without one.
    IDockable* Find(const QString& id) const;
    void Remove(const QString& id);
    QStringList Ids() const;
    qsizetype Size() const { return _entries.size(); }

private:
    QList<std::pair<QString, Entry>> _entries;
};

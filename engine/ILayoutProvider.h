#pragma once

#include <QList>
#include <QString>

class DockFactory;
class DockBase;
class IDockable;

// Places the tool panes into the default docking layout.
class ILayoutProvider
{
public:
    virtual ~ILayoutProvider() = default;

    // Builds the default layout around `defaultContents`, sets `hiddenDockables` to a new list of the
    // panes that start hidden, and returns the dock that becomes the layout's content.
    virtual DockBase* CreateLayout(DockFactory& factory, DockBase* defaultContents,
                                   QList<IDockable*>& hiddenDockables) = 0;

    // A new pane of `kind` (the class name a stored layout gives), titled, flagged and wired as the
    // default layout makes it; null for a kind the provider does not make. A restored layout's
    // panes are made only this way.
    virtual IDockable* CreatePane(const QString& kind)
    {
        Q_UNUSED(kind);
        return nullptr;
    }
};

#pragma once

#include <QList>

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
};

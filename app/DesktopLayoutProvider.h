#pragma once

#include "engine/ILayoutProvider.h"

class IModuleController;
class Tool;

// Places the eleven tool panes of the default layout around the receiver dock: the receiver above
// Frequencies on the left; on the right, a quarter of the width, the spectrum and RDS panes above
// the recording and control panes. Timed Recordings starts hidden.
class DesktopLayoutProvider : public ILayoutProvider
{
public:
    // Null: the module controller single instance, taken when a pane is made.
    explicit DesktopLayoutProvider(IModuleController* moduleController = nullptr);

    DockBase* CreateLayout(DockFactory& factory, DockBase* defaultContents,
                           QList<IDockable*>& hiddenDockables) override;
    IDockable* CreatePane(const QString& kind) override;

private:
    // Makes, names, flags and wires one pane of the table; null for a kind it does not hold.
    Tool* MakePane(const QString& kind);
    IModuleController* ModuleController() const;

    IModuleController* _moduleController;
};

#pragma once

#include "viewmodels/DockableBase.h"

// A pane of the docking layout: the base of every pane's view model (receiver panes and the
// feature modules' tool panes). Plain object; the shell builds the dock widgets around it.
class Tool : public DockableBase
{
    Q_OBJECT

public:
    using DockableBase::DockableBase;
};

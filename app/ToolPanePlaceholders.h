#pragma once

#include "module/IModuleController.h"
#include "viewmodels/Tool.h"

#include <QPointer>

// The base of a tool pane of the default layout before its feature module exists: it keeps the module
// controller it is handed and shows an empty pane. A placeholder carries the class name of its real
// pane, so that stored layouts stay valid when that lands, and goes when its real pane replaces it.
// Every pane of the layout has its real one now.
class PlaceholderToolPane : public Tool
{
    Q_OBJECT

public:
    using Tool::Tool;

    IModuleController* ModuleController() const { return _moduleController; }
    // Stores a different controller; the real panes wire themselves to it here.
    void SetModuleController(IModuleController* value);

private:
    QPointer<IModuleController> _moduleController;
};

#pragma once

#include "module/IModuleController.h"
#include "viewmodels/Tool.h"

#include <QPointer>

// The tool panes of the default layout before their feature modules exist: each keeps the module
// controller it is handed and shows an empty pane. They carry the class names of the real panes, so
// that stored layouts stay valid when those land; each class goes when its real pane replaces it.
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

class ScheduledEventsViewModel : public PlaceholderToolPane
{
    Q_OBJECT
public:
    using PlaceholderToolPane::PlaceholderToolPane;
};


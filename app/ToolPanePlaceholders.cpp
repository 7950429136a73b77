/*
 * Announces the ModuleController property only when a different controller is stored, after
 * storing it.
 */
#include "app/ToolPanePlaceholders.h"

#include "module/IModuleController.h"

void PlaceholderToolPane::SetModuleController(IModuleController* value)
{
    if (value == _moduleController)
        return;
    _moduleController = value;
    RaisePropertyChanged(QStringLiteral("ModuleController"));
}

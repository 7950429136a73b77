/*
 * Passes changes of a pane's id, title and its close, pin and float flags through SetField, each
 * paired with the DockableProperty name that identifies it.
 */
#include "viewmodels/Tool.h"

#include "viewmodels/DockablePropertyNames.h"

void Tool::SetId(const QString& value)
{
    SetField(_id, value, DockableProperty::Id);
}

void Tool::SetTitle(const QString& value)
{
    SetField(_title, value, DockableProperty::Title);
}

void Tool::SetCanClose(bool value)
{
    SetField(_canClose, value, DockableProperty::CanClose);
}

void Tool::SetCanPin(bool value)
{
    SetField(_canPin, value, DockableProperty::CanPin);
}

void Tool::SetCanFloat(bool value)
{
    SetField(_canFloat, value, DockableProperty::CanFloat);
}

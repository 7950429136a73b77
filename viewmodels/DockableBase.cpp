/*
 * Passes each new value to SetField with its field and the matching DockableProperty name, so a
 * new setter needs its own pair of field and name.
 */
#include "viewmodels/DockableBase.h"

#include "viewmodels/DockablePropertyNames.h"

void DockableBase::SetId(const QString& value)
{
    SetField(_id, value, DockableProperty::Id);
}

void DockableBase::SetTitle(const QString& value)
{
    SetField(_title, value, DockableProperty::Title);
}

void DockableBase::SetCanClose(bool value)
{
    SetField(_canClose, value, DockableProperty::CanClose);
}

void DockableBase::SetCanPin(bool value)
{
    SetField(_canPin, value, DockableProperty::CanPin);
}

void DockableBase::SetCanFloat(bool value)
{
    SetField(_canFloat, value, DockableProperty::CanFloat);
}

/*
 * Each setter returns early on an equal value and stores a new one before emitting, so a slot that
 * reads the property back sees the new value.
 */
#include "Controls/ButtonControl.h"

void ButtonControl::SetButtonText(const QString& text)
{
    if (text == _buttonText)
        return;
    _buttonText = text;
    emit ButtonTextChanged();
}

void ButtonControl::SetAltButtonText(const QString& text)
{
    if (text == _altButtonText)
        return;
    _altButtonText = text;
    emit AltButtonTextChanged();
}

void ButtonControl::SetButtonChecked(bool checked)
{
    if (checked == _buttonChecked)
        return;
    _buttonChecked = checked;
    emit ButtonCheckedChanged();
}

#include "Controls/PushButtonControl.h"

void PushButtonControl::SetButtonText(const QString& text)
{
    if (text == _buttonText)
        return;
    _buttonText = text;
    emit ButtonTextChanged();
}

void PushButtonControl::SetButtonCommand(Command* command)
{
    if (command == _buttonCommand)
        return;
    _buttonCommand = command;
    emit ButtonCommandChanged();
}

void PushButtonControl::SetHoverOverBrush(const QBrush& brush)
{
    if (brush == _hoverOverBrush)
        return;
    _hoverOverBrush = brush;
    emit HoverOverBrushChanged();
}

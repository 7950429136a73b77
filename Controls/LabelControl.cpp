/*
 * Stores the text and signals a change only when it differs.
 */
#include "Controls/LabelControl.h"

void LabelControl::SetLabelText(const QString& text)
{
    if (text == _labelText)
        return;
    _labelText = text;
    emit LabelTextChanged();
}

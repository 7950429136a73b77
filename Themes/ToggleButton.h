#pragma once

#include <QPushButton>

// A button that stays checked or unchecked until clicked again. A type of its own, so that the sheet's
// rules for toggle buttons select it and its subclasses, while rules for plain buttons (".QPushButton")
// do not.
class ToggleButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ToggleButton(const QString& text = {}, QWidget* parent = nullptr) : QPushButton(text, parent)
    {
        setCheckable(true);
    }
};

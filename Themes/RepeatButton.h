#pragma once

#include <QPushButton>

// A button that clicks again and again while held. A type of its own for the sheet's repeat-button rules.
class RepeatButton : public QPushButton
{
    Q_OBJECT

public:
    explicit RepeatButton(const QString& text = {}, QWidget* parent = nullptr) : QPushButton(text, parent)
    {
        setAutoRepeat(true);
    }
};

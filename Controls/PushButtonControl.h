#pragma once

#include "Controls/TemplatedControl.h"
#include "engine/Command.h"

#include <QPointer>
#include <QString>

// The key of the frequency keypad: one caption and a command run when its template's button is clicked.
class PushButtonControl : public TemplatedControl
{
    Q_OBJECT
    Q_PROPERTY(QString ButtonText READ ButtonText WRITE SetButtonText NOTIFY ButtonTextChanged)
    Q_PROPERTY(Command* ButtonCommand READ ButtonCommand WRITE SetButtonCommand NOTIFY ButtonCommandChanged)
    Q_PROPERTY(QBrush HoverOverBrush READ HoverOverBrush WRITE SetHoverOverBrush NOTIFY HoverOverBrushChanged)

public:
    explicit PushButtonControl(QWidget* parent = nullptr) : TemplatedControl(parent) {}

    QString ButtonText() const { return _buttonText; }
    void SetButtonText(const QString& text);
    Command* ButtonCommand() const { return _buttonCommand; }
    void SetButtonCommand(Command* command);
    // Qt::NoBrush when unset.
    QBrush HoverOverBrush() const { return _hoverOverBrush; }
    void SetHoverOverBrush(const QBrush& brush);

signals:
    void ButtonTextChanged();
    void ButtonCommandChanged();
    void HoverOverBrushChanged();

private:
    QString _buttonText = QStringLiteral("1");
    QPointer<Command> _buttonCommand;
    QBrush _hoverOverBrush;
};

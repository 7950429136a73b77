#pragma once

#include "Controls/TemplatedControl.h"

#include <QString>

// The two-line toggle button of the band view: a caption, a smaller second caption and a checked state.
// Its look and its command come from its template.
class ButtonControl : public TemplatedControl
{
    Q_OBJECT
    Q_PROPERTY(QString ButtonText READ ButtonText WRITE SetButtonText NOTIFY ButtonTextChanged)
    Q_PROPERTY(QString AltButtonText READ AltButtonText WRITE SetAltButtonText NOTIFY AltButtonTextChanged)
    Q_PROPERTY(bool ButtonChecked READ ButtonChecked WRITE SetButtonChecked NOTIFY ButtonCheckedChanged)

public:
    explicit ButtonControl(QWidget* parent = nullptr) : TemplatedControl(parent) {}

    QString ButtonText() const { return _buttonText; }
    void SetButtonText(const QString& text);
    QString AltButtonText() const { return _altButtonText; }
    void SetAltButtonText(const QString& text);
    bool ButtonChecked() const { return _buttonChecked; }
    void SetButtonChecked(bool checked);

signals:
    void ButtonTextChanged();
    void AltButtonTextChanged();
    void ButtonCheckedChanged();

private:
    QString _buttonText = QStringLiteral("Band X");
    QString _altButtonText = QStringLiteral("AM");
    bool _buttonChecked = false;
};

#pragma once

#include "Controls/TemplatedControl.h"

#include <QString>

// A label with one text; its look comes from its template.
class LabelControl : public TemplatedControl
{
    Q_OBJECT
    Q_PROPERTY(QString LabelText READ LabelText WRITE SetLabelText NOTIFY LabelTextChanged)

public:
    explicit LabelControl(QWidget* parent = nullptr) : TemplatedControl(parent) {}

    QString LabelText() const { return _labelText; }
    void SetLabelText(const QString& text);

signals:
    void LabelTextChanged();

private:
    QString _labelText = QStringLiteral("Warning");
};

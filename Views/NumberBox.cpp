/*
 * Turns typed text into an optional number and back. The end of editing runs Commit, which parses
 * the text and stores an accepted number; Show then rewrites the field from the stored value, so
 * refused text gives way to the last accepted one.
 */
#include "Views/NumberBox.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, &NumberBox::Commit);
    Show();
}

void NumberBox::SetRange(double minimum, double maximum)
{
    _minimum = minimum;
    _maximum = maximum;
}

void NumberBox::SetDecimals(int decimals)
{
    _decimals = decimals;
    Show();
}

void NumberBox::SetValue(std::optional<double> value)
{
    _value = value;
    Show();
}

std::optional<double> NumberBox::Parse(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // The pattern lets "1e999" through, but it has no finite double, so it is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void NumberBox::Commit()
{
    const QString typed = text();
    if (typed.trimmed().isEmpty()) {
        _value.reset();
        Show();
        emit ValueEdited(_value);
        return;
    }
    const std::optional<double> parsed = Parse(typed);
    // An unchanged number emits nothing: with 1.5 stored, typing 1.50 just restores "1.500".
    if (parsed && *parsed >= _minimum && *parsed <= _maximum && parsed != _value) {
        _value = parsed;
        Show();
        emit ValueEdited(_value);
        return;
    }
    Show();
}

void NumberBox::Show()
{
    const QString shown = _value ? QLocale::c().toString(*_value, 'f', _decimals) : QString();
    // Skipping an equal text leaves the cursor and undo history alone.
    if (shown != text())
        setText(shown);
}

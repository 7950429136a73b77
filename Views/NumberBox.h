#pragma once

#include <QLineEdit>
#include <optional>

// A number field without spinner buttons: shows its value with a fixed number of decimals and takes a
// typed number when editing ends. Typing accepts white space around the number, a sign, a decimal point
// and an exponent, no group separators, always in the C locale. A number outside the range or a text that
// is no number is not taken: the field shows its value again. An emptied field has no value.
class NumberBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumberBox(QWidget* parent = nullptr);

    void SetRange(double minimum, double maximum);
    void SetDecimals(int decimals);
    std::optional<double> Value() const { return _value; }
    // Shows the value; emits nothing.
    void SetValue(std::optional<double> value);

    // The typed text as a number; none for an empty or unreadable text.
    static std::optional<double> Parse(const QString& text);

signals:
    void ValueEdited(std::optional<double> value);

private:
    void Commit();
    void Show();

    std::optional<double> _value;
    double _minimum = -1000.0;
    double _maximum = 1000.0;
    int _decimals = 3;
};

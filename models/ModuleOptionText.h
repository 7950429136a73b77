#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// The texts of module option values, always in the C locale so that a change of the user's
// locale cannot turn a stored number into another one.
class ModuleOptionText
{
public:
    static QString FromInt(std::int32_t value);
    // The shortest text that reads back as the same double; "Infinity", "-Infinity", "NaN".
    static QString FromDouble(double value);
    // "True" or "False".
    static QString FromBool(bool value);

    // Decimal digits with white space around them and a leading sign allowed; none on overflow.
    static std::optional<std::int32_t> ToInt(const QString& text);
    // A decimal number with white space around it, a leading sign, a point and an exponent.
    static std::optional<double> ToDouble(const QString& text);
    // "true" or "false" in any case, with white space around them.
    static std::optional<bool> ToBool(const QString& text);
};

/*
 * Turns option values into text and back. Both numeric readers first call Unsigned, which trims
 * the text and splits off the sign, then parse the bare magnitude and put the sign back. Text that
 * does not fit gives no value rather than a default, so callers must check the result.
 */
#include "models/ModuleOptionText.h"

#include "models/JsonNumber.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// The trimmed text with a leading '+' dropped; empty when nothing but a sign is left.
std::string Unsigned(const QString& text, bool& negative)
{
    std::string trimmed = text.trimmed().toStdString();
    negative = false;
    if (!trimmed.empty() && (trimmed.front() == '+' || trimmed.front() == '-')) {
        negative = trimmed.front() == '-';
        trimmed.erase(0, 1);
    }
    // A second sign, as in "+-5", gives an empty text, so that the number parser cannot take it
    // for a sign of its own.
    if (!trimmed.empty() && (trimmed.front() == '+' || trimmed.front() == '-'))
        return {};
    return trimmed;
}

} // namespace

QString ModuleOptionText::FromInt(std::int32_t value)
{
    return QString::number(value);
}

QString ModuleOptionText::FromDouble(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return QString::fromStdString(JsonNumber::FormatDouble(value));
}

QString ModuleOptionText::FromBool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

std::optional<std::int32_t> ModuleOptionText::ToInt(const QString& text)
{
    bool negative = false;
    const std::string digits = Unsigned(text, negative);
    const auto magnitude = JsonNumber::ParseInteger<std::uint64_t>(digits);
    if (!magnitude)
        return std::nullopt;
    const std::int64_t value =
        negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
    // The magnitude test catches huge numbers whose cast would wrap, such as 18446744073709551615
    // turning into -1. At the edge, "-2147483648" passes, while the same digits without the minus
    // fail the upper limit.
    if (*magnitude > 0x80000000ull || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<double> ModuleOptionText::ToDouble(const QString& text)
{
    bool negative = false;
    const std::string number = Unsigned(text, negative);
    // The words must be matched before the character test, which would reject their letters. Case
    // counts here, unlike in ToBool.
    if (number == "Infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (number == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    // from_chars would also take "inf" and "nan"; only digits, a point and an exponent count.
    if (number.find_first_not_of("0123456789.eE+-") != std::string::npos)
        return std::nullopt;
    const auto value = JsonNumber::ParseDouble(number);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

std::optional<bool> ModuleOptionText::ToBool(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1StringView("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

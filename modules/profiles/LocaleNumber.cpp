/*
 * Formats a number in C notation first and then swaps in the user's symbols, so the digits do not
 * depend on the locale.
 */
#include "modules/profiles/LocaleNumber.h"

#include "models/JsonNumber.h"

#include <QLocale>
#include <cmath>
#include <string>

namespace {

// Goes character by character, so the minus of an exponent is replaced too. With a decimal comma,
// "-0.5" becomes "-0,5".
QString InUserLocale(const std::string& cLocaleText)
{
    const QLocale locale;
    QString text;
    for (const char c : cLocaleText) {
        if (c == '.')
            text += locale.decimalPoint();
        else if (c == '-')
            text += locale.negativeSign();
        else
            text += QLatin1Char(c);
    }
    return text;
}

template <typename T> QString NotFinite(T value)
{
    // NaN is tested first, since it is not below 0 and would otherwise read as infinity.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    return value < 0 ? QLocale().negativeSign() + QStringLiteral("∞") : QStringLiteral("∞");
}

} // namespace

QString LocaleNumber::Single(float value)
{
    return std::isfinite(value) ? InUserLocale(JsonNumber::FormatSingle(value)) : NotFinite(value);
}

QString LocaleNumber::Double(double value)
{
    return std::isfinite(value) ? InUserLocale(JsonNumber::FormatDouble(value)) : NotFinite(value);
}

#pragma once

#include <QString>

// A floating-point number as the user reads it: the shortest digits that read back as the same value
// at its precision, the user's decimal point and minus sign, no grouping; an exponent only for very
// small or very large magnitudes ("1E-05"). Values that are not finite read "NaN", "∞" or "-∞".
namespace LocaleNumber {

QString Single(float value);
QString Double(double value);

} // namespace LocaleNumber

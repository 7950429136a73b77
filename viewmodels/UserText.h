#pragma once

#include <QLocale>
#include <QString>

// A number as the user reads it: the user's decimal point, no grouping, `decimals` places.
inline QString UserNumber(double value, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

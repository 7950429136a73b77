#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// An entry's antenna index as the antenna's name; an index without a name shows as its number.
class IndexToAntennaConverter
{
public:
    // A 32-bit index within the module's antenna names gives the name; anything else its own text.
    static QString Convert(const QVariant& value);
    // Names are shown, never read back.
    static QVariant ConvertBack(const QString& text);

    static const std::optional<QStringList>& AvailableAntennas();
};

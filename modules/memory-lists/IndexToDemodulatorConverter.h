#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// An entry's demodulator index as the demodulator's name; the empty text when there is none.
class IndexToDemodulatorConverter
{
public:
    static QString Convert(const QVariant& value);
    // Names are shown, never read back.
    static QVariant ConvertBack(const QString& text);

    static const std::optional<QStringList>& AvailableDemodulators();
};

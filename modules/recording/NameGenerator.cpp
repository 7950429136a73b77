/*
 * Composes recording file names from type, time, frequency and an optional cleaned name, and maps
 * the type index to its enum value and text.
 */
#include "modules/recording/NameGenerator.h"

namespace {

// Replaces characters one for one in a copy, so the length stays: "a/b" becomes "a_b".
QString SafeName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    return safe;
}

} // namespace

QString NameGenerator::GenerateName(std::uint64_t frequency, const QDateTime& time, const QString& type,
                                    const QString& recordingName)
{
    // Digits of the C locale whatever the user's: the playback panel reads the name back.
    const QString stem = QStringLiteral("Orvanta_%1_%2_%3_%4HZ")
                             .arg(type, time.toString(QStringLiteral("yyyyMMdd")),
                                  time.toString(QStringLiteral("HHmmss")), QString::number(frequency));
    if (recordingName.isEmpty())
        return stem + QStringLiteral(".wav");
    // The free name comes last, so underscores inside it cannot shift the date and time fields
    // that are read back by position.
    return stem + QLatin1Char('_') + SafeName(recordingName) + QStringLiteral(".wav");
}

NameGenerator::RecordingType NameGenerator::IndexToType(std::int32_t index)
{
    return index == 1 ? RecordingType::IQ : RecordingType::Audio;
}

QString NameGenerator::TypeToString(RecordingType type)
{
    return type == RecordingType::IQ ? QStringLiteral("IQ") : QStringLiteral("Audio");
}

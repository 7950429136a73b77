#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

// The names of the recording files: "Orvanta_<type>_<yyyyMMdd>_<HHmmss>_<frequency>HZ[_<name>].wav", the
// date and time local. Split at "_", the third field is the date and the fourth the time of day.
class NameGenerator
{
public:
    enum class RecordingType : std::int32_t { Audio = 0, IQ = 1 };

    // A recording name goes in as it is, but for path separators and control characters, which become
    // "_": a name never leads out of the recordings folder.
    static QString GenerateName(std::uint64_t frequency, const QDateTime& time, const QString& type,
                                const QString& recordingName);
    // IQ for 1, Audio for every other index.
    static RecordingType IndexToType(std::int32_t index);
    // "IQ" or "Audio".
    static QString TypeToString(RecordingType type);
};

#pragma once

#include "module/ModuleScheduledEvent.h"

#include <QString>
#include <cstdint>

// The start of a timed recording of one source.
class ModuleRecordingEvent : public ModuleScheduledEvent
{
public:
    enum class RecordingType : std::int32_t { Audio = 0, IQ = 1 };

    // `source` is the display name of the source to record ("Primary SP", ...).
    ModuleRecordingEvent(RecordingType type, QString source, QString recordingName)
        : ModuleScheduledEvent(EventType::Recording, EventAction::Start), _recordingType(type),
          _source(std::move(source)), _recordingName(std::move(recordingName))
    {}

    RecordingType RecordType() const { return _recordingType; }
    QString Source() const { return _source; }
    QString RecordingName() const { return _recordingName; }

private:
    RecordingType _recordingType;
    QString _source;
    QString _recordingName;
};

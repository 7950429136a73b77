#pragma once

#include "module/ModuleRecordingEvent.h"
#include "module/ModuleScheduledEvent.h"

#include <QString>
#include <cstdint>
#include <utility>

// The recorder's report that a recording has ended, whatever ended it, posted to every module once its
// file is closed: the timed recordings learn from it that an event's recording is over.
class ModuleRecordingEndedEvent : public ModuleScheduledEvent
{
public:
    enum class EndReason : std::int32_t {
        Requested = 0,     // the user, or a recording end of the timed recordings
        Replaced = 1,      // a recording start of the timed recordings came while it ran
        SourceStopped = 2, // the primary device stopped or changed its sample rate, or the source went away
        Aborted = 3,       // the file could not be made or written; Message says why
    };

    ModuleRecordingEndedEvent(ModuleRecordingEvent::RecordingType type, QString source, QString recordingName,
                              QString fileName, EndReason reason, QString message = {})
        : ModuleScheduledEvent(EventType::Recording, EventAction::Ended), _recordingType(type),
          _source(std::move(source)), _recordingName(std::move(recordingName)), _fileName(std::move(fileName)),
          _reason(reason), _message(std::move(message))
    {}

    ModuleRecordingEvent::RecordingType RecordType() const { return _recordingType; }
    // The display name of the recorded source.
    QString Source() const { return _source; }
    // The name the recording was started with (empty for one started by hand).
    QString RecordingName() const { return _recordingName; }
    // The full path of the file.
    QString FileName() const { return _fileName; }
    EndReason Reason() const { return _reason; }
    QString Message() const { return _message; }

private:
    ModuleRecordingEvent::RecordingType _recordingType;
    QString _source;
    QString _recordingName;
    QString _fileName;
    EndReason _reason;
    QString _message;
};

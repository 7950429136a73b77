#pragma once

#include "modules/recording/DateTime.h"
#include "modules/recording/TimeSpan.h"

#include <QString>
#include <cstdint>

template <typename Record> class JsonFieldTable;

// What a timed recording starts.
enum class StartEventTypes : std::int32_t { RecordingAudio = 0, RecordingIQ = 1 };

// What happens at a timed recording's end.
enum class EndEventTypes : std::int32_t {
    RecordingEnd = 0,
    // Stop the receiver and close the application.
    CloseApplication = 1,
};

// One timed recording ("event") of "events.json": at its start, on the local clock, record a source's
// audio or IQ, optionally with a receiver profile applied first; at its end, end the recording or
// close the application. Plain data; the last three members are the scheduler's run-time state and
// are never stored. A null text is an absent one.
class ScheduledEventModel
{
public:
    static constexpr const char* UnnamedEvent = "Unnamed Event";
    // The longest recording name made of a title, in UTF-8 bytes: the file name around it stays
    // well inside the 255 bytes a file name may have.
    static constexpr int MaxRecordingNameBytes = 120;

    ScheduledEventModel() = default;
    // Each argument as it is; TitleList from the title.
    ScheduledEventModel(QString title, DateTime startDateTime, DateTime endDateTime, TimeSpan duration,
                        std::uint32_t recurrences, TimeSpan recurrenceInterval, std::uint32_t recurrenceFrequency,
                        StartEventTypes startEvent, EndEventTypes endEvent, QString profileName, QString source,
                        bool profileLoaded, bool inProgress);

    QString Title = QStringLiteral("");
    // The label of the event list: not stored.
    QString TitleList = QStringLiteral("");
    DateTime StartDateTime;
    // Kept at StartDateTime + Duration by every edit.
    DateTime EndDateTime;
    TimeSpan Duration;
    // The three recurrence members are carried through the file and used by nothing: an event runs once.
    std::uint32_t Recurrences = 0;
    TimeSpan RecurrenceInterval;
    std::uint32_t RecurrenceFrequency = 0;
    StartEventTypes StartEvent = StartEventTypes::RecordingAudio;
    EndEventTypes EndEvent = EndEventTypes::RecordingEnd;
    // "None" for no profile.
    QString ProfileName = QStringLiteral("");
    // The display name of the recorded source.
    QString Source = QStringLiteral("");

    // Armed: the profile is applied and the recording start not yet posted.
    bool ProfileLoaded = false;
    // Armed or recording, and not yet stopped.
    bool InProgress = false;
    // Stopped since it was last read or edited: it does not arm again when the clock is set back or
    // repeats an hour.
    bool Completed = false;

    // "Unnamed Event" for an empty title, the title otherwise; an absent title stays absent.
    static QString ListTitle(const QString& title);
    // The title as a part of a recording file's name: without path separators, NUL and other control
    // characters, and at most MaxRecordingNameBytes long (whole characters).
    QString RecordingName() const;
    // Its recording start has been posted, and it has not been stopped since.
    bool IsRecording() const { return InProgress && !ProfileLoaded; }
    void ClearRunState()
    {
        ProfileLoaded = false;
        InProgress = false;
        Completed = false;
    }

    static const JsonFieldTable<ScheduledEventModel>& JsonFields();

    bool operator==(const ScheduledEventModel&) const = default;
};

/*
 * Builds timed recordings from their parts and maps them to the JSON of the events file.
 * JsonFields ties the stored members to their keys, and the two codecs carry dates and spans as
 * text through ToString and Parse, refusing text that does not parse with a JsonReadError. From a
 * title come two derived texts: the label of the event list, and a name that fits into a file
 * name.
 */
#include "modules/recording/ScheduledEventModel.h"

#include "models/JsonFields.h"

#include <utility>

// The date-time and span texts of the events file.
template <> struct JsonCodec<DateTime>
{
    static void Write(JsonWriter& writer, const DateTime& value) { writer.StringAsIs(value.ToString().toStdString()); }
    static DateTime Read(const JsonValue& value)
    {
        if (!value.IsString())
            throw JsonReadError("expected a date and time");
        const auto parsed = DateTime::Parse(JsonReader::ToQString(value.StringValue()));
        if (!parsed)
            throw JsonReadError("\"" + value.StringValue() + "\" is no date and time");
        return *parsed;
    }
};

template <> struct JsonCodec<TimeSpan>
{
    static void Write(JsonWriter& writer, const TimeSpan& value) { writer.StringAsIs(value.ToString().toStdString()); }
    static TimeSpan Read(const JsonValue& value)
    {
        if (!value.IsString())
            throw JsonReadError("expected a time span");
        const auto parsed = TimeSpan::Parse(JsonReader::ToQString(value.StringValue()));
        if (!parsed)
            throw JsonReadError("\"" + value.StringValue() + "\" is no time span");
        return *parsed;
    }
};

ScheduledEventModel::ScheduledEventModel(QString title, DateTime startDateTime, DateTime endDateTime, TimeSpan duration,
                                         std::uint32_t recurrences, TimeSpan recurrenceInterval,
                                         std::uint32_t recurrenceFrequency, StartEventTypes startEvent,
                                         EndEventTypes endEvent, QString profileName, QString source,
                                         bool profileLoaded, bool inProgress)
    : Title(std::move(title)), StartDateTime(startDateTime), EndDateTime(endDateTime), Duration(duration),
      Recurrences(recurrences), RecurrenceInterval(recurrenceInterval), RecurrenceFrequency(recurrenceFrequency),
      StartEvent(startEvent), EndEvent(endEvent), ProfileName(std::move(profileName)), Source(std::move(source)),
      ProfileLoaded(profileLoaded), InProgress(inProgress)
{
    // Made from the member, as the argument was moved into Title above and may hold nothing by
    // now.
    TitleList = ListTitle(Title);
}

QString ScheduledEventModel::ListTitle(const QString& title)
{
    // Asked before isEmpty, which is true for a null string as well: an absent title would
    // otherwise get the label of an empty one.
    if (title.isNull())
        return QString();
    return title.isEmpty() ? QString::fromLatin1(UnnamedEvent) : title;
}

QString ScheduledEventModel::RecordingName() const
{
    QString name;
    int bytes = 0;
    // Walked by code points, not by UTF-16 units, so a character outside the basic plane is kept
    // or dropped whole and no half of a surrogate pair reaches the name.
    for (const char32_t c : Title.toUcs4()) {
        if (c == U'/' || c == U'\\' || QChar::category(c) == QChar::Other_Control)
            continue;
        // Bytes of the character in UTF-8. With a limit of 120, forty three-byte characters fit
        // exactly; a forty-first would make 123 and ends the name.
        const int length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // Ends the name instead of skipping the character, so a shorter one further on is not
        // pulled forward. A title of nothing but dropped characters gives an empty name.
        if (bytes + length > MaxRecordingNameBytes)
            break;
        bytes += length;
        name += QString::fromUcs4(&c, 1);
    }
    return name;
}

const JsonFieldTable<ScheduledEventModel>& ScheduledEventModel::JsonFields()
{
    using M = ScheduledEventModel;
    // Built once, at the first call. TitleList and the three run-time flags have no entry, so
    // neither is written to the file.
    static const auto fields = JsonFieldTable<M>()
                                   .Member("Title", &M::Title)
                                   .Member("StartDateTime", &M::StartDateTime)
                                   .Member("EndDateTime", &M::EndDateTime)
                                   .Member("Duration", &M::Duration)
                                   .Member("Recurrences", &M::Recurrences)
                                   .Member("RecurrenceInterval", &M::RecurrenceInterval)
                                   .Member("RecurrenceFrequency", &M::RecurrenceFrequency)
                                   .Member("StartEvent", &M::StartEvent)
                                   .Member("EndEvent", &M::EndEvent)
                                   .Member("ProfileName", &M::ProfileName)
                                   .Member("Source", &M::Source);
    return fields;
}

#pragma once

#include "modules/recording/TimeSpan.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// What a date-time's clock reading refers to.
enum class DateTimeKind : std::int32_t { Unspecified = 0, Utc = 1, Local = 2 };

// A clock reading in 100-ns ticks since 0001-01-01 00:00:00 (proleptic Gregorian, up to the end of
// 9999) with its kind, as the events file keeps it: QDateTime holds only milliseconds. The scheduler
// compares ticks alone. A local value remembers which of a repeated hour (the end of summer time)
// it is, so that it is written with the offset it was read or taken with.
//
// Text: "yyyy-MM-ddTHH:mm:ss", a point and up to seven fraction digits without trailing zeros when
// there is a fraction, then the local UTC offset ("+02:00") for a local value, "Z" for a UTC one and
// nothing for an unspecified one.
class DateTime
{
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    DateTime() = default;
    // Ticks outside the range are clamped into it.
    DateTime(std::int64_t ticks, DateTimeKind kind);

    // None for a date or time that does not exist; `fractionTicks` below a second.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour, int minute, int second,
                                             std::int64_t fractionTicks, DateTimeKind kind);
    // A calendar date at a time of day (from 0 up to a day); none outside the range.
    static std::optional<DateTime> FromDate(const QDate& date, TimeSpan timeOfDay, DateTimeKind kind);
    // The local clock at the instant `utcTicks` (ticks since 0001-01-01 00:00:00 UTC).
    static DateTime LocalFromUtc(std::int64_t utcTicks);
    // The local clock now, to the tick the system clock gives.
    static DateTime Now();

    std::int64_t Ticks() const { return _ticks; }
    DateTimeKind Kind() const { return _kind; }
    QDate Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(_ticks % TimeSpan::TicksPerDay); }

    // None when the result leaves the range.
    std::optional<DateTime> Add(TimeSpan span) const;
    // The result held inside the range.
    DateTime AddSaturated(TimeSpan span) const;

    // The offset from UTC of a local value on this machine's clock, in seconds (0 for other kinds).
    int LocalUtcOffsetSeconds() const;

    QString ToString() const;
    // A date ("2024-05-01"), or a date and "T" with hours and minutes, optionally seconds and a fraction
    // (digits past the seventh are dropped), optionally followed by "Z" or an offset ("+01:00", "-05").
    // An offset gives the same instant on the local clock, marked local; "Z" a UTC value; no marker an
    // unspecified one. None for anything else.
    static std::optional<DateTime> Parse(QStringView text);

    // Ticks, kind and, for local values, which of a repeated hour.
    bool operator==(const DateTime&) const = default;

private:
    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
    // A local reading in the hour repeated at the end of summer time: the first (summer) one.
    bool _summerOfRepeatedHour = false;
};

/*
 * Converts between tick counts, calendar dates, the machine's local clock and text. Instants
 * become local readings through LocalFromUtc, which Now and Parse both use; the way back, from a
 * reading to its offset, goes through OffsetsOfWallTime, since a reading may have one offset, two
 * or none. The flag for the repeated hour is set in LocalFromUtc, carried along by Add and read by
 * LocalUtcOffsetSeconds, from which ToString takes the offset it writes. Time zone rules are asked
 * of the C library at each call and not cached.
 */
#include "modules/recording/DateTime.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

// Day 0 of the tick count. Check: 1970-01-01 is Julian day 2440588, so 719162 days lie between,
// and at 864,000,000,000 ticks a day that gives UnixEpochTicks.
constexpr std::int64_t JulianDayOfFirstDay = 1721426; // 0001-01-01
constexpr std::int64_t SecondsPerDay = 86400;

// Rounds down where C++ division rounds towards zero: -1 / 10 is 0, but FloorDiv(-1, 10) is -1.
// UnixSecondsOf needs this for times before 1970, which would otherwise land one second late.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// The machine's UTC offset, in seconds, at an instant given in seconds since 1970 UTC.
int OffsetAt(std::int64_t unixSeconds)
{
    tzset(); // a TZ set since the last reading counts
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    // A time the C library cannot convert is treated as having no offset.
    if (!localtime_r(&time, &parts))
        return 0;
    return static_cast<int>(parts.tm_gmtoff);
}

// The offsets under which a local wall time (in seconds since 1970 as if it were UTC) exists: one,
// two in a repeated hour (smaller first), none in the hour skipped at the start of summer time, where
// `before` is the offset in force before the gap.
struct WallTimeOffsets
{
    int count = 0;
    int offsets[2] = {0, 0};
    int before = 0;
};

// Tries the offsets in force a day before, at and a day after the reading. When clocks go back
// from +2 to +1 h at 03:00, a reading of 02:30 that night passes with both and gives {3600, 7200};
// when they go forward from 02:00 to 03:00, 02:30 passes with neither and the count stays 0.
WallTimeOffsets OffsetsOfWallTime(std::int64_t wallSeconds)
{
    WallTimeOffsets found;
    found.before = OffsetAt(wallSeconds - SecondsPerDay);
    for (const std::int64_t probe : {wallSeconds - SecondsPerDay, wallSeconds, wallSeconds + SecondsPerDay}) {
        const int offset = OffsetAt(probe);
        // An offset counts only if the instant it leads to really has that offset.
        if (OffsetAt(wallSeconds - offset) != offset)
            continue;
        // Away from a clock change all three probes give the same offset, which must be kept once
        // or the hour would look repeated.
        if (std::find(found.offsets, found.offsets + found.count, offset) != found.offsets + found.count)
            continue;
        if (found.count < 2)
            found.offsets[found.count++] = offset;
    }
    // LocalFromUtc and LocalUtcOffsetSeconds rely on this order: index 1 is the larger, summer
    // offset.
    if (found.count == 2 && found.offsets[0] > found.offsets[1])
        std::swap(found.offsets[0], found.offsets[1]);
    return found;
}

std::int64_t UnixSecondsOf(std::int64_t ticks)
{
    return FloorDiv(ticks - DateTime::UnixEpochTicks, TimeSpan::TicksPerSecond);
}

// Reads exactly `count` digits at `at`.
std::optional<int> Digits(QStringView text, qsizetype& at, int count)
{
    // `at` moves only after all digits are read, so a failed call leaves it where it was.
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[at + i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    at += count;
    return value;
}

// Steps over `c` if it comes next and otherwise leaves `at` alone, which lets Parse use it for
// optional parts too.
bool Take(QStringView text, qsizetype& at, char c)
{
    if (at < text.size() && text[at] == QLatin1Char(c)) {
        ++at;
        return true;
    }
    return false;
}

} // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind)
    : _ticks(std::clamp<std::int64_t>(ticks, 0, MaxTicks)), _kind(kind)
{}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            std::int64_t fractionTicks, DateTimeKind kind)
{
    // Second 60 is refused, so a leap second cannot be expressed.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
        fractionTicks >= TimeSpan::TicksPerSecond)
        return std::nullopt;
    return FromDate(QDate(year, month, day),
                    TimeSpan(hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
                             second * TimeSpan::TicksPerSecond + fractionTicks),
                    kind);
}

std::optional<DateTime> DateTime::FromDate(const QDate& date, TimeSpan timeOfDay, DateTimeKind kind)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999 || timeOfDay.Ticks() < 0 ||
        timeOfDay.Ticks() >= TimeSpan::TicksPerDay)
        return std::nullopt;
    const std::int64_t days = date.toJulianDay() - JulianDayOfFirstDay;
    return DateTime(days * TimeSpan::TicksPerDay + timeOfDay.Ticks(), kind);
}

DateTime DateTime::LocalFromUtc(std::int64_t utcTicks)
{
    const int offset = OffsetAt(UnixSecondsOf(utcTicks));
    DateTime local(utcTicks + offset * TimeSpan::TicksPerSecond, DateTimeKind::Local);
    const WallTimeOffsets offsets = OffsetsOfWallTime(UnixSecondsOf(local._ticks));
    // On a night going back from +2 to +1 h, 00:30 UTC and 01:30 UTC both read 02:30; only the
    // first has the larger offset and gets the flag.
    local._summerOfRepeatedHour = offsets.count == 2 && offset == offsets.offsets[1];
    return local;
}

DateTime DateTime::Now()
{
    std::timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return LocalFromUtc(UnixEpochTicks + static_cast<std::int64_t>(now.tv_sec) * TimeSpan::TicksPerSecond +
                        now.tv_nsec / 100);
}

QDate DateTime::Date() const
{
    return QDate::fromJulianDay(JulianDayOfFirstDay + _ticks / TimeSpan::TicksPerDay);
}

std::optional<DateTime> DateTime::Add(TimeSpan span) const
{
    // Both lie within ±2^63, and the range is far inside it: the sum cannot wrap when checked this way.
    if (span.Ticks() > MaxTicks - _ticks || span.Ticks() < -_ticks)
        return std::nullopt;
    DateTime sum = *this;
    // The span moves the clock reading, not the instant: a day added across a clock change keeps
    // the time of day.
    sum._ticks += span.Ticks();
    // Still the summer reading only while the sum lies in a repeated hour as well.
    if (sum._summerOfRepeatedHour)
        sum._summerOfRepeatedHour = OffsetsOfWallTime(UnixSecondsOf(sum._ticks)).count == 2;
    return sum;
}

DateTime DateTime::AddSaturated(TimeSpan span) const
{
    if (const auto sum = Add(span))
        return *sum;
    // Add fails only in the span's own direction, so its sign tells which end of the range was
    // passed.
    return DateTime(span.Ticks() < 0 ? 0 : MaxTicks, _kind);
}

int DateTime::LocalUtcOffsetSeconds() const
{
    if (_kind != DateTimeKind::Local)
        return 0;
    const WallTimeOffsets offsets = OffsetsOfWallTime(UnixSecondsOf(_ticks));
    // A reading in the skipped hour takes the offset from before the gap, so 02:30 skipped between
    // +1 and +2 h is written with +01:00.
    if (offsets.count == 0)
        return offsets.before;
    if (offsets.count == 2)
        return offsets.offsets[_summerOfRepeatedHour ? 1 : 0];
    return offsets.offsets[0];
}

QString DateTime::ToString() const
{
    const QDate date = Date();
    const std::int64_t inDay = _ticks % TimeSpan::TicksPerDay;
    QString text = QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(), date.day(),
                                     static_cast<int>(inDay / TimeSpan::TicksPerHour),
                                     static_cast<int>(inDay / TimeSpan::TicksPerMinute % 60),
                                     static_cast<int>(inDay / TimeSpan::TicksPerSecond % 60));
    if (const std::int64_t fraction = inDay % TimeSpan::TicksPerSecond; fraction != 0) {
        // Padding to seven digits keeps leading zeros: 500,000 ticks become "0500000" and then
        // ".05". The trimming ends because the fraction is not 0.
        QString digits = QString::asprintf("%07lld", static_cast<long long>(fraction));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    if (_kind == DateTimeKind::Utc) {
        text += QLatin1Char('Z');
    } else if (_kind == DateTimeKind::Local) {
        // Hours and minutes; an offset in seconds (local mean time of old dates) loses them.
        const int offset = LocalUtcOffsetSeconds();
        // The sign is split off before dividing: -12600 s gives 210 minutes and "-03:30".
        const int minutes = (offset < 0 ? -offset : offset) / 60;
        text += QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    }
    return text;
}

// Reads from left to right with `at` as the shared position; the first part that does not fit ends
// the call with none, and text left over at the end is refused as well.
std::optional<DateTime> DateTime::Parse(QStringView text)
{
    qsizetype at = 0;
    const auto year = Digits(text, at, 4);
    if (!year || !Take(text, at, '-'))
        return std::nullopt;
    const auto month = Digits(text, at, 2);
    if (!month || !Take(text, at, '-'))
        return std::nullopt;
    const auto day = Digits(text, at, 2);
    if (!day)
        return std::nullopt;
    if (at == text.size())
        return FromParts(*year, *month, *day, 0, 0, 0, 0, DateTimeKind::Unspecified);

    if (!Take(text, at, 'T'))
        return std::nullopt;
    const auto hour = Digits(text, at, 2);
    if (!hour || !Take(text, at, ':'))
        return std::nullopt;
    const auto minute = Digits(text, at, 2);
    if (!minute)
        return std::nullopt;
    int second = 0;
    std::int64_t fraction = 0;
    if (Take(text, at, ':')) {
        const auto s = Digits(text, at, 2);
        if (!s)
            return std::nullopt;
        second = *s;
        if (Take(text, at, '.')) {
            int read = 0;
            while (at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9')) {
                // Digits past the seventh are counted but not added, so ".123456789" gives
                // 1,234,567 ticks; more than 16 digits are refused.
                if (read < 7)
                    fraction = fraction * 10 + (text[at].unicode() - '0');
                ++read;
                ++at;
            }
            if (read == 0 || read > 16)
                return std::nullopt;
            // Short fractions are scaled up to ticks: ".5" is read as 5 and multiplied six times
            // to 5,000,000.
            for (int n = read; n < 7; ++n)
                fraction *= 10;
        }
    }
    const auto wall = FromParts(*year, *month, *day, *hour, *minute, second, fraction, DateTimeKind::Unspecified);
    if (!wall)
        return std::nullopt;
    if (at == text.size())
        return wall;
    if (Take(text, at, 'Z'))
        return at == text.size() ? std::optional(DateTime(wall->_ticks, DateTimeKind::Utc)) : std::nullopt;

    const bool east = Take(text, at, '+');
    if (!east && !Take(text, at, '-'))
        return std::nullopt;
    const auto offsetHours = Digits(text, at, 2);
    if (!offsetHours)
        return std::nullopt;
    int offsetMinutes = 0;
    if (Take(text, at, ':')) {
        const auto m = Digits(text, at, 2);
        if (!m)
            return std::nullopt;
        offsetMinutes = *m;
    }
    if (at != text.size() || *offsetHours > 14 || offsetMinutes > 59)
        return std::nullopt;
    // East of Greenwich the clock is ahead, so the offset is subtracted: 12:00+02:00 becomes 10:00
    // UTC.
    const std::int64_t offset =
        (east ? 1 : -1) * (*offsetHours * TimeSpan::TicksPerHour + offsetMinutes * TimeSpan::TicksPerMinute);
    const std::int64_t utc = wall->_ticks - offset;
    if (utc < 0 || utc > MaxTicks)
        return std::nullopt;
    // The constructor inside clamps a reading outside the range, which then differs from the plain
    // sum compared below.
    const DateTime local = LocalFromUtc(utc);
    // An instant whose local reading leaves the range is no date-time of this clock.
    if (local._ticks != utc + static_cast<std::int64_t>(OffsetAt(UnixSecondsOf(utc))) * TimeSpan::TicksPerSecond)
        return std::nullopt;
    return local;
}

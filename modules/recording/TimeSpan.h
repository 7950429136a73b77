#pragma once

#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

// A signed length of time in 100-ns ticks, the unit of the events file. Its text is
// "[-][d.]hh:mm:ss[.fffffff]": the days and the point only when there are days, the fraction always
// with seven digits and only when there is one ("00:05:00", "1.02:03:04.5000000").
class TimeSpan
{
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : _ticks(ticks) {}

    static constexpr TimeSpan FromSeconds(std::int64_t seconds) { return TimeSpan(seconds * TicksPerSecond); }
    static constexpr TimeSpan FromMinutes(std::int64_t minutes) { return TimeSpan(minutes * TicksPerMinute); }

    constexpr std::int64_t Ticks() const { return _ticks; }
    // Whole minutes, truncated toward zero.
    constexpr std::int64_t WholeMinutes() const { return _ticks / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }

    QString ToString() const;
    // The text form above, hours below 24 and minutes and seconds below 60, one to seven fraction
    // digits; none for anything else.
    static std::optional<TimeSpan> Parse(QStringView text);

    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    std::int64_t _ticks = 0;
};

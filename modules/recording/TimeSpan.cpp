/*
 * Turns a tick count into the text of the events file and back. Both directions work on an
 * unsigned magnitude and handle the sign apart, because the smallest signed value has no positive
 * counterpart. Parse goes through the text once with a position that Digits and Take move forward,
 * and checks the ranges after the last part is read.
 */
#include "modules/recording/TimeSpan.h"

#include <limits>

namespace {

// Reads `count` digits (or, with `upTo`, one to `count`) at `at`; moves `at` past them.
std::optional<std::uint64_t> Digits(QStringView text, qsizetype& at, int count, bool upTo = false)
{
    std::uint64_t value = 0;
    int read = 0;
    while (read < count && at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9')) {
        value = value * 10 + static_cast<std::uint64_t>(text[at].unicode() - '0');
        ++at;
        ++read;
    }
    // After a failure `at` may already have moved, so a caller has to give up rather than try
    // another form.
    if (read == 0 || (!upTo && read != count))
        return std::nullopt;
    return value;
}

// Moves on only when `c` is next; otherwise `at` stays, and the caller can test for something
// else.
bool Take(QStringView text, qsizetype& at, char c)
{
    if (at < text.size() && text[at] == QLatin1Char(c)) {
        ++at;
        return true;
    }
    return false;
}

} // namespace

QString TimeSpan::ToString() const
{
    // The magnitude of the smallest value does not fit a signed count.
    const std::uint64_t magnitude =
        _ticks < 0 ? static_cast<std::uint64_t>(-(_ticks + 1)) + 1 : static_cast<std::uint64_t>(_ticks);
    const std::uint64_t days = magnitude / TicksPerDay;
    const std::uint64_t inDay = magnitude % TicksPerDay;
    // For -15,000,000 ticks the rest is 5,000,000 and the text "-00:00:01.5000000".
    const std::uint64_t fraction = inDay % TicksPerSecond;
    QString text;
    if (_ticks < 0)
        text += QLatin1Char('-');
    if (days != 0)
        text += QString::number(days) + QLatin1Char('.');
    text += QString::asprintf("%02llu:%02llu:%02llu", static_cast<unsigned long long>(inDay / TicksPerHour),
                              static_cast<unsigned long long>(inDay / TicksPerMinute % 60),
                              static_cast<unsigned long long>(inDay / TicksPerSecond % 60));
    if (fraction != 0)
        text += QString::asprintf(".%07llu", static_cast<unsigned long long>(fraction));
    return text;
}

std::optional<TimeSpan> TimeSpan::Parse(QStringView text)
{
    qsizetype at = 0;
    const bool negative = Take(text, at, '-');
    // Days when a point follows, hours when a colon does.
    const auto first = Digits(text, at, 8, true);
    if (!first)
        return std::nullopt;
    std::uint64_t days = 0;
    std::uint64_t hours = *first;
    if (Take(text, at, '.')) {
        // In "1.02:03:04" the first number, 1, turns out to be the days, and the hours are read
        // next.
        days = *first;
        const auto h = Digits(text, at, 2, true);
        if (!h)
            return std::nullopt;
        hours = *h;
    } else if (hours > 99) {
        return std::nullopt;
    }
    if (!Take(text, at, ':'))
        return std::nullopt;
    const auto minutes = Digits(text, at, 2);
    if (!minutes || !Take(text, at, ':'))
        return std::nullopt;
    const auto seconds = Digits(text, at, 2);
    if (!seconds)
        return std::nullopt;
    std::uint64_t fraction = 0;
    if (Take(text, at, '.')) {
        const qsizetype begin = at;
        const auto digits = Digits(text, at, 7, true);
        if (!digits)
            return std::nullopt;
        fraction = *digits;
        // Missing digits count as zeros on the right: ".5" is 5 times 10 six times, 5,000,000
        // ticks or half a second.
        for (qsizetype n = at - begin; n < 7; ++n)
            fraction *= 10;
    }
    // The most days a span holds, so that the sum below cannot wrap.
    constexpr std::uint64_t MaxDays =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / TicksPerDay;
    // Text left over after the last part makes the whole invalid.
    if (at != text.size() || days > MaxDays || hours > 23 || *minutes > 59 || *seconds > 59)
        return std::nullopt;
    const std::uint64_t magnitude =
        days * TicksPerDay + hours * TicksPerHour + *minutes * TicksPerMinute + *seconds * TicksPerSecond + fraction;
    const auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // The negative side reaches one tick further than the positive.
    if (magnitude > largest + (negative ? 1 : 0))
        return std::nullopt;
    // The smallest value is named directly, since its magnitude does not fit the signed type that
    // is negated.
    if (negative)
        return TimeSpan(magnitude == largest + 1 ? std::numeric_limits<std::int64_t>::min()
                                                 : -static_cast<std::int64_t>(magnitude));
    return TimeSpan(static_cast<std::int64_t>(magnitude));
}

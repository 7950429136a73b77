/*
 * Checks the tick-based span and date values: their text forms in both directions, the texts they
 * refuse, and arithmetic at the ends of the range. A date carries a kind next to its ticks, and
 * the text of a local one depends on the machine's zone. Tests that need local times therefore
 * create a LocalTimeZone first, which changes TZ for the whole process and puts it back when the
 * test ends.
 */
#include "modules/recording/DateTime.h"
#include "LocalTimeZone.h"
#include "QtPrinters.h"
#include "modules/recording/TimeSpan.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr std::int64_t Second = TimeSpan::TicksPerSecond;

// The fraction counts ticks, so 5'000'000 is half a second. The result of FromParts is
// dereferenced unchecked, so the parts must form a real date and time.
DateTime At(int year, int month, int day, int hour, int minute, int second = 0, std::int64_t fraction = 0,
            DateTimeKind kind = DateTimeKind::Unspecified)
{
    return *DateTime::FromParts(year, month, day, hour, minute, second, fraction, kind);
}

// An unspecified value is the plain clock reading, so its ticks can stand for UTC without a zone
// conversion.
std::int64_t UtcTicks(int year, int month, int day, int hour, int minute)
{
    return At(year, month, day, hour, minute).Ticks();
}

} // namespace

TEST(TimeSpan, TextFormsBothWays)
{
    // 9999 minutes are 6 days (8640 minutes) and 1359 minutes, hence 6.22:39:00. The smallest
    // value lies one tick further from zero than the largest, so its negation does not fit in 64
    // bits; writing and parsing it must work without that step.
    const struct
    {
        std::int64_t ticks;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},
        {5 * TimeSpan::TicksPerMinute, "00:05:00"},
        {TimeSpan::TicksPerDay + 2 * TimeSpan::TicksPerHour + 3 * TimeSpan::TicksPerMinute + 4 * Second + Second / 2,
         "1.02:03:04.5000000"},
        {-(TimeSpan::TicksPerDay + 2 * TimeSpan::TicksPerHour + 3 * TimeSpan::TicksPerMinute + 4 * Second + Second / 2),
         "-1.02:03:04.5000000"},
        {1, "00:00:00.0000001"},
        {-1, "-00:00:00.0000001"},
        {9999 * TimeSpan::TicksPerMinute, "6.22:39:00"},
        {std::numeric_limits<std::int64_t>::max(), "10675199.02:48:05.4775807"},
        {std::numeric_limits<std::int64_t>::min(), "-10675199.02:48:05.4775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeSpan(c.ticks).ToString(), c.text);
        const auto parsed = TimeSpan::Parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->Ticks(), c.ticks) << c.text;
    }
    // Fewer fraction digits read as their value; the day count may be zero.
    EXPECT_EQ(TimeSpan::Parse(u"00:00:01.5")->Ticks(), Second * 3 / 2);
    EXPECT_EQ(TimeSpan::Parse(u"0.00:00:02")->Ticks(), 2 * Second);
}

TEST(TimeSpan, RefusesWhatIsNotItsForm)
{
    // Many rows are one step from a valid text: 60 where 59 is the highest, a missing field, a
    // space at either end. The two long spans ending in 5808 and 5809 lie one tick beyond the
    // 64-bit range. An eighth fraction digit is refused here, whereas DateTime::Parse drops
    // surplus digits.
    for (const char* text :
         {"", "5", "00:05", "00:60:00", "00:00:60", "24:00:00", "1.24:00:00", "00:05:00.", "00:05:00.12345678",
          " 00:05:00", "00:05:00 ", "+00:05:00", "0:5:0", "00-05-00", "10675199.02:48:05.4775808",
          "-10675199.02:48:05.4775809", "99999999.00:00:00", "1:00:00:00", "00:05:00Z"}) {
        EXPECT_FALSE(TimeSpan::Parse(QString::fromLatin1(text))) << text;
    }
}

TEST(DateTime, TextFormsOfTheThreeKinds)
{
    const LocalTimeZone berlin("Europe/Berlin");
    const struct
    {
        DateTime value;
        const char* text;
    } cases[] = {
        {DateTime(), "0001-01-01T00:00:00"},
        {At(2024, 12, 24, 18, 30), "2024-12-24T18:30:00"},
        {At(2024, 12, 24, 18, 30, 5, 5'000'000), "2024-12-24T18:30:05.5"},
        {At(2024, 5, 1, 10, 0, 0, 1'234'567, DateTimeKind::Utc), "2024-05-01T10:00:00.1234567Z"},
        {At(2024, 5, 1, 10, 0, 0, 1'234'567, DateTimeKind::Local), "2024-05-01T10:00:00.1234567+02:00"},
        {At(2024, 1, 15, 7, 0, 0, 0, DateTimeKind::Local), "2024-01-15T07:00:00+01:00"},
        {DateTime(DateTime::MaxTicks, DateTimeKind::Unspecified), "9999-12-31T23:59:59.9999999"},
    };
    for (const auto& c : cases) {
        // A date drops the trailing zeros of its fraction, so half a second is .5 here and
        // .5000000 in a span.
        EXPECT_EQ(c.value.ToString(), c.text);
        const auto parsed = DateTime::Parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.value) << c.text;
    }
}

TEST(DateTime, ReadsTheShorterIsoFormsAndAnOffsetAsTheSameInstantOnTheLocalClock)
{
    const LocalTimeZone berlin("Europe/Berlin");
    EXPECT_EQ(*DateTime::Parse(u"2024-05-01"), At(2024, 5, 1, 0, 0));
    EXPECT_EQ(*DateTime::Parse(u"2024-05-01T10:07"), At(2024, 5, 1, 10, 7));
    // Digits past the seventh are dropped.
    EXPECT_EQ(DateTime::Parse(u"2024-05-01T10:07:00.123456789")->Ticks(), At(2024, 5, 1, 10, 7, 0, 1'234'567).Ticks());

    // Another machine's offset: the same instant, read onto this clock and marked local.
    const auto fromNewYork = DateTime::Parse(u"2024-05-01T04:00:00-04:00");
    ASSERT_TRUE(fromNewYork);
    // 04:00 at -04:00 is 08:00 UTC, which Berlin's summer clock, two hours ahead, shows as 10:00.
    EXPECT_EQ(fromNewYork->Kind(), DateTimeKind::Local);
    EXPECT_EQ(*fromNewYork, At(2024, 5, 1, 10, 0, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(fromNewYork->ToString(), "2024-05-01T10:00:00+02:00");
    EXPECT_EQ(*DateTime::Parse(u"2024-05-01T08:00+00"), *fromNewYork);
}

TEST(DateTime, RefusesWhatIsNoDateAndTime)
{
    const LocalTimeZone berlin("Europe/Berlin");
    // Two rows are valid readings whose instants fall outside the range: 0001-01-01T00:00 at
    // +01:00 is an hour before the first date, and 9999-12-31T23:00 at -02:00 is already 01:00 UTC
    // in year 10000.
    for (const char* text : {"",
                             "2024",
                             "2024-05",
                             "2024-5-01",
                             "24-05-01",
                             "2024-13-01",
                             "2024-02-30",
                             "2023-02-29",
                             "2024-05-01T",
                             "2024-05-01T10",
                             "2024-05-01T24:00",
                             "2024-05-01T10:60",
                             "2024-05-01T10:00:60",
                             "2024-05-01 10:00:00",
                             "2024-05-01T10:00:00.",
                             "2024-05-01T10:00:00+15:00",
                             "2024-05-01T10:00:00+02:60",
                             "2024-05-01T10:00:00+2",
                             "2024-05-01T10:00:00Z+02:00",
                             "2024-05-01T10:00:00z",
                             "0000-12-31T00:00:00",
                             "0001-01-01T00:00:00+01:00",
                             "9999-12-31T23:00:00-02:00",
                             "2024-05-01+02:00",
                             "10000-01-01T00:00:00"}) {
        EXPECT_FALSE(DateTime::Parse(QString::fromLatin1(text))) << text;
    }
}

// Europe/Berlin leaves summer time on 2024-10-27 at 03:00 CEST (01:00 UTC), repeating 02:00 to 03:00.
TEST(DateTime, AReadingOfTheRepeatedHourKeepsItsOffset)
{
    const LocalTimeZone berlin("Europe/Berlin");
    // 00:30 UTC plus two hours and 01:30 UTC plus one hour both read 02:30, so ticks alone cannot
    // tell the two apart.
    const DateTime summer = DateTime::LocalFromUtc(UtcTicks(2024, 10, 27, 0, 30));
    const DateTime winter = DateTime::LocalFromUtc(UtcTicks(2024, 10, 27, 1, 30));
    EXPECT_EQ(summer.Ticks(), winter.Ticks()) << "one clock reading, 02:30, twice";
    EXPECT_EQ(summer.ToString(), "2024-10-27T02:30:00+02:00");
    EXPECT_EQ(winter.ToString(), "2024-10-27T02:30:00+01:00");
    EXPECT_EQ(*DateTime::Parse(summer.ToString()), summer);
    EXPECT_EQ(*DateTime::Parse(winter.ToString()), winter);
    // Equality must therefore weigh more than the ticks, which are the same here.
    EXPECT_NE(summer, winter);

    // The hour skipped on 2024-03-31 (02:00 to 03:00) is written with the offset before it.
    EXPECT_EQ(At(2024, 3, 31, 2, 30, 0, 0, DateTimeKind::Local).ToString(), "2024-03-31T02:30:00+01:00");
    // 01:00 UTC is the moment of the change, so the clock goes from 01:59:59 straight to 03:00.
    EXPECT_EQ(DateTime::LocalFromUtc(UtcTicks(2024, 3, 31, 1, 0)).ToString(), "2024-03-31T03:00:00+02:00");
}

TEST(DateTime, ArithmeticStaysInsideTheRange)
{
    const DateTime first;
    // Ticks run from 0 to MaxTicks; Add gives no value outside that range, while AddSaturated
    // stops at the nearer end.
    EXPECT_FALSE(first.Add(TimeSpan(-1)));
    EXPECT_EQ(first.AddSaturated(TimeSpan::FromSeconds(-5)).Ticks(), 0);
    const DateTime last(DateTime::MaxTicks, DateTimeKind::Local);
    EXPECT_FALSE(last.Add(TimeSpan(1)));
    // MaxTicks plus the largest span exceeds 64 bits, so the clamp cannot rely on looking at a
    // plain sum.
    EXPECT_EQ(last.AddSaturated(TimeSpan(std::numeric_limits<std::int64_t>::max())).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(first.AddSaturated(TimeSpan(std::numeric_limits<std::int64_t>::min())).Ticks(), 0);
    const DateTime noon = At(2024, 2, 28, 12, 0, 0, 0, DateTimeKind::Local);
    const DateTime later = noon.AddSaturated(TimeSpan(TimeSpan::TicksPerDay + 1));
    EXPECT_EQ(later.Date(), QDate(2024, 2, 29));
    EXPECT_EQ(later.TimeOfDay().Ticks(), 12 * TimeSpan::TicksPerHour + 1);
    EXPECT_EQ(later.Kind(), DateTimeKind::Local);
    // A time of day must be less than a full day; 24:00 does not roll over to the next date.
    EXPECT_FALSE(DateTime::FromDate(QDate(2024, 1, 1), TimeSpan(TimeSpan::TicksPerDay), DateTimeKind::Local));
}

TEST(DateTime, NowIsTheLocalClockToTheTick)
{
    const LocalTimeZone tokyo("Asia/Tokyo"); // no summer time
    const DateTime now = DateTime::Now();
    EXPECT_EQ(now.Kind(), DateTimeKind::Local);
    EXPECT_EQ(now.LocalUtcOffsetSeconds(), 9 * 3600);
    // Shifting the UTC clock by nine hours makes its fields read as Tokyo's, independent of the
    // code under test.
    const QDateTime qt = QDateTime::currentDateTimeUtc().addSecs(9 * 3600);
    const std::int64_t qtTicks =
        UtcTicks(qt.date().year(), qt.date().month(), qt.date().day(), qt.time().hour(), qt.time().minute()) +
        (qt.time().second() * 1000 + qt.time().msec()) * TimeSpan::TicksPerMillisecond;
    // The clocks are read one after the other, and Qt's only to the millisecond, so a small gap is
    // allowed.
    EXPECT_LT(std::abs(now.Ticks() - qtTicks), 2 * Second);
}

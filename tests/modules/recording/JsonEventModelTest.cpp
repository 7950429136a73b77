/*
 * Checks reading and writing of the stored event list. A fixture file must survive a round trip
 * byte for byte, while run-time flags are left out of the text and come back cleared. FromJson
 * gives no value as soon as one known member is of the wrong type, and the error text separates a
 * broken file from a plain null. The last test covers the recording names derived from event
 * titles, which are stripped of some characters and limited in bytes.
 */
#include "modules/recording/JsonEventModel.h"
#include "LocalTimeZone.h"
#include "QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// An unreadable fixture gives an empty string, so the caller must check for that before parsing.
QString Golden()
{
    QFile file(QStringLiteral(ORVANTA_TEST_FIXTURES "/events/golden.json"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One event with `members` (JSON text without braces) in a file.
QString FileWith(const QString& members)
{
    return QStringLiteral("{\"Version\": 1, \"StoredEvents\": [{%1}]}").arg(members);
}

} // namespace

TEST(JsonEventModel, GoldenFileReadsAndWritesBackByteForByte)
{
    // The fixture holds a local start time; its offset is written from the current zone, so
    // another zone could change the text.
    const LocalTimeZone berlin("Europe/Berlin");
    const QString golden = Golden();
    ASSERT_FALSE(golden.isEmpty());
    QString error;
    const auto model = JsonEventModel::FromJson(golden, &error);
    ASSERT_TRUE(model) << error.toStdString();
    EXPECT_EQ(model->Version, 3);
    ASSERT_EQ(model->StoredEvents.size(), 3);

    const ScheduledEventModel& net = model->StoredEvents[0];
    EXPECT_EQ(net.Title, "Net <40m> & more");
    EXPECT_EQ(net.TitleList, "Net <40m> & more");
    EXPECT_EQ(net.StartDateTime.Kind(), DateTimeKind::Local);
    EXPECT_EQ(net.StartDateTime.TimeOfDay().Ticks() % TimeSpan::TicksPerSecond, 1'234'567);
    EXPECT_EQ(net.Duration, TimeSpan::FromMinutes(5));
    EXPECT_EQ(net.Recurrences, 5u);
    EXPECT_EQ(net.RecurrenceFrequency, 2u);
    EXPECT_EQ(net.RecurrenceInterval.ToString(), "1.02:03:04.5000000");

    const ScheduledEventModel& unnamed = model->StoredEvents[1];
    EXPECT_EQ(unnamed.TitleList, "Unnamed Event");
    EXPECT_EQ(unnamed.StartDateTime.Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(unnamed.StartEvent, StartEventTypes::RecordingIQ);
    EXPECT_EQ(unnamed.EndEvent, EndEventTypes::CloseApplication);

    // A null string is kept apart from an empty one: a null title is listed as null, whereas an
    // empty one is listed as Unnamed Event.
    const ScheduledEventModel& absent = model->StoredEvents[2];
    EXPECT_TRUE(absent.Title.isNull());
    EXPECT_TRUE(absent.TitleList.isNull()) << "an absent title shows as an empty line";
    EXPECT_TRUE(absent.ProfileName.isNull());
    EXPECT_EQ(absent.EndDateTime.Kind(), DateTimeKind::Utc);

    const auto written = JsonEventModel::ToJson(*model, &error);
    ASSERT_TRUE(written) << error.toStdString();
    EXPECT_EQ(*written, golden);
}

TEST(JsonEventModel, ReadingLeavesNoRunTimeStateWhateverWasWritten)
{
    ScheduledEventModel event(QStringLiteral("Net"), DateTime(1000, DateTimeKind::Unspecified),
                              DateTime(2000, DateTimeKind::Unspecified), TimeSpan(1000), 0, TimeSpan(), 0,
                              StartEventTypes::RecordingAudio, EndEventTypes::RecordingEnd, QStringLiteral("None"),
                              QStringLiteral("Primary SP"), true, true);
    event.Completed = true;
    const auto read = JsonEventModel::FromJson(*JsonEventModel::ToJson(JsonEventModel(7, {event})));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->StoredEvents.size(), 1);
    const ScheduledEventModel& back = read->StoredEvents.first();
    EXPECT_FALSE(back.ProfileLoaded || back.InProgress || back.Completed);
    // The original still carries its run flags, so they are cleared before the two are compared.
    event.ClearRunState();
    EXPECT_EQ(back, event) << "the eleven stored members come back";
    // The name is missing from the text altogether, not written as false.
    EXPECT_FALSE(JsonEventModel::ToJson(JsonEventModel(7, {event}))->contains("ProfileLoaded"));
}

TEST(JsonEventModel, AnEmptyListAndTheMembersItDoesNotKnow)
{
    const auto empty = JsonEventModel::FromJson(QStringLiteral("{\"Version\": 4, \"StoredEvents\": []}"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Version, 4);
    EXPECT_TRUE(empty->StoredEvents.isEmpty());
    // An empty list stays on one line, and no line break ends the text.
    EXPECT_EQ(*JsonEventModel::ToJson(*empty), "{\n  \"Version\": 4,\n  \"StoredEvents\": []\n}");
    // A missing version reads as 0 and is no error, unlike a missing list.
    EXPECT_EQ(JsonEventModel::FromJson(QStringLiteral("{\"StoredEvents\": []}"))->Version, 0);

    // An extra member is skipped; "title" is another member than "Title".
    const auto extra = JsonEventModel::FromJson(FileWith(QStringLiteral("\"Colour\": [1, {}], \"title\": \"x\"")));
    ASSERT_TRUE(extra);
    const ScheduledEventModel& event = extra->StoredEvents.first();
    // Members left out take their defaults; a string becomes empty, not null.
    EXPECT_EQ(event.Title, "");
    EXPECT_FALSE(event.Title.isNull());
    EXPECT_EQ(event.TitleList, "Unnamed Event");
    EXPECT_EQ(event.StartDateTime, DateTime());
    EXPECT_EQ(event.ProfileName, "");
}

TEST(JsonEventModel, OneBadValueMakesTheWholeTextUnreadable)
{
    const LocalTimeZone berlin("Europe/Berlin");
    // The count is unsigned, so -1 must be refused rather than wrap to a large number. A missing
    // list, a null one and one of another type are errors alike, as are the trailing comma and the
    // comment, which strict JSON does not allow.
    const struct
    {
        const char* what;
        QString text;
    } cases[] = {
        {"a string StartEvent", FileWith(QStringLiteral("\"StartEvent\": \"RecordingIQ\""))},
        {"a fractional EndEvent", FileWith(QStringLiteral("\"EndEvent\": 0.5"))},
        {"a date that does not parse", FileWith(QStringLiteral("\"StartDateTime\": \"2024-02-30T10:00:00\""))},
        {"a date as a number", FileWith(QStringLiteral("\"EndDateTime\": 638500000000000000"))},
        {"a span that does not parse", FileWith(QStringLiteral("\"Duration\": \"5 minutes\""))},
        {"a negative count", FileWith(QStringLiteral("\"Recurrences\": -1"))},
        {"a title as a number", FileWith(QStringLiteral("\"Title\": 7"))},
        {"a null event", QStringLiteral("{\"StoredEvents\": [null]}")},
        {"no list", QStringLiteral("{\"Version\": 1}")},
        {"a null list", QStringLiteral("{\"Version\": 1, \"StoredEvents\": null}")},
        {"a list of another type", QStringLiteral("{\"StoredEvents\": {}}")},
        {"a trailing comma", QStringLiteral("{\"StoredEvents\": [],}")},
        {"a comment", QStringLiteral("{\"StoredEvents\": [] /* none */}")},
        {"an array", QStringLiteral("[]")},
        {"half a file", QStringLiteral("{\"StoredEvents\": [{\"Title\": \"Net\"")},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(JsonEventModel::FromJson(c.text, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what << ": the reader says why";
    }
    // Filled beforehand so that the check below proves the reader clears it. A caller can then
    // tell null, with no error, from a broken text.
    QString error = QStringLiteral("stale");
    EXPECT_FALSE(JsonEventModel::FromJson(QStringLiteral("null"), &error));
    EXPECT_TRUE(error.isEmpty()) << "null is no file, not a broken one";
}

TEST(JsonEventModel, RecordingNamesLeaveOutWhatCouldLeadOutOfTheFolder)
{
    const auto name = [](const QString& title) {
        ScheduledEventModel event;
        event.Title = title;
        return event.RecordingName();
    };
    EXPECT_EQ(name(QStringLiteral("Net")), "Net");
    // Only the slashes go; the four dots stay, but without a separator the result is a single
    // name.
    EXPECT_EQ(name(QStringLiteral("../../etc/passwd")), "....etcpasswd");
    EXPECT_EQ(name(QStringLiteral("a\\b/c")), "abc");
    // The length is given because the text holds a zero character, which would otherwise end it.
    // That, tab, line feed, U+007F and U+009F are dropped, while U+00E9 is kept.
    EXPECT_EQ(name(QString::fromUtf16(u"x\u0000y\ty\nz\u007F\u009F\u00E9", 10)), QString::fromUtf16(u"xyyz\u00E9"));
    EXPECT_EQ(name(QString()), "");
    // Capped at whole characters: 120 bytes of two-byte letters are 60 of them.
    EXPECT_EQ(name(QString(200, QLatin1Char('a'))).size(), ScheduledEventModel::MaxRecordingNameBytes);
    const QString umlauts = name(QString(100, QChar(0x00E4)));
    EXPECT_EQ(umlauts, QString(60, QChar(0x00E4)));
    // Each symbol takes four bytes in UTF-8 and two QChars; 30 of the 40 fit into 120 bytes.
    const QString emoji = name(QString::fromUtf16(u"\U0001F4FB").repeated(40));
    EXPECT_EQ(emoji.toUtf8().size(), 120);
    // A high surrogate at the end would mean the cut went through a pair.
    EXPECT_FALSE(emoji.back().isHighSurrogate());
}

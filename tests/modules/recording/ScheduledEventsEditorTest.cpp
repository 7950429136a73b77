/*
 * Drives ScheduledEventsViewModel through its setters and commands and checks how the event list,
 * the selection, the timer and a running recording respond. The fixture supplies a clock the tests
 * set by hand and a recorder that logs the recording calls, while Module() and ModuleWith() build
 * the module under test. Field setters act on the selected event, and AddEvent selects the event
 * it appends, so an edit right after an addition reaches the new one. Steps within a test build on
 * each other: many expected values depend on the edit just before them, so they cannot be
 * reordered freely.
 */
#include "QtPrinters.h"
#include "ScheduledEventsTestSupport.h"

#include "engine/Command.h"

#include <QSignalSpy>
#include <functional>

using namespace ScheduledEventsTestSupport;

namespace {

// Profiles made here differ in name, type and source alone. The display name and id are the same
// for all, so a test that tells them apart must do it by one of the three arguments.
ProfilesModel Profile(const char* name, DeviceType type, const char* source = "Primary SP")
{
    ProfilesModel profile;
    profile.Name = QString::fromUtf8(name);
    profile.Type = type;
    profile.Source = QString::fromUtf8(source);
    profile.DisplayName = QStringLiteral("Test Signal Receiver");
    profile.Id = QStringLiteral("test-signal-0");
    return profile;
}

} // namespace

// Walks one new event from its defaults to the title check. The start is the clock's reading plus
// five minutes, 12:00:30 giving 12:05:30, and the duration is another five minutes.
TEST_F(TimedRecordings, AddingAt120030GivesAnUnnamedFiveMinuteEventFrom120530)
{
    clock.Set(2024, 5, 1, 12, 0, 30);
    // One tick is 100 ns, so 1234567 ticks add 0.1234567 s. The fraction has to survive into the
    // start time, which shows that the reading is not rounded to whole seconds.
    clock.Reading = *clock.Reading.Add(TimeSpan(1234567)); // the clock's own sub-second digits
    ScheduledEventsViewModel& module = Module();
    EXPECT_FALSE(module.TimerRunning());
    // Taken after the module is built, so that readings made during its construction do not count
    // towards the single one allowed to AddEvent.
    const int readings = clock.Readings;
    module.AddEvent();
    EXPECT_EQ(clock.Readings, readings + 1) << "the end is the start and the duration, not a second reading";

    ASSERT_EQ(module.Events()->Count(), 1);
    const ScheduledEventModel& event = module.Events()->At(0);
    EXPECT_EQ(event.Title, "");
    EXPECT_EQ(event.TitleList, "Unnamed Event");
    // 27 characters reach exactly to the seventh fractional digit: 19 for date and time, one for
    // the point and seven digits. Whatever a local time prints after that, which depends on the
    // machine's zone, is cut off.
    EXPECT_EQ(event.StartDateTime.ToString().left(27), "2024-05-01T12:05:30.1234567");
    EXPECT_EQ(event.StartDateTime.Kind(), DateTimeKind::Local);
    // The end and the duration are separate members of the event, so both are checked; an edit
    // that updates one without the other would break the pair.
    EXPECT_EQ(event.EndDateTime.Ticks() - event.StartDateTime.Ticks(), TimeSpan::FromMinutes(5).Ticks());
    EXPECT_EQ(event.Duration, TimeSpan::FromMinutes(5));
    EXPECT_EQ(event.StartEvent, StartEventTypes::RecordingAudio);
    EXPECT_EQ(event.EndEvent, EndEventTypes::RecordingEnd);
    EXPECT_EQ(event.ProfileName, "None");
    EXPECT_EQ(event.Source, "Primary SP");
    EXPECT_EQ(module.SelectedEventIndex(), 0);
    EXPECT_TRUE(module.EventSelected());
    EXPECT_TRUE(module.Modified());
    EXPECT_TRUE(module.TimerRunning());
    EXPECT_EQ(module.EventDuration(), 5.0);
    EXPECT_EQ(module.EventStartDate(), QDate(2024, 5, 1));

    // Refused until it has a name; the list follows the name at once.
    EXPECT_TRUE(module.CheckForEmptyEntries());
    module.SetTitleField(QStringLiteral("Net"));
    EXPECT_EQ(Titles(), QStringList{"Net"});
    EXPECT_FALSE(module.CheckForEmptyEntries());
    // A null QString must be stored as an empty one that is not null. The placeholder appears in
    // the list text alone and never enters Title, otherwise it would pass for a real name in the
    // empty-entry check.
    module.SetTitleField(QString());
    EXPECT_EQ(Titles(), QStringList{"Unnamed Event"});
    EXPECT_EQ(module.Events()->At(0).Title, "");
    EXPECT_FALSE(module.Events()->At(0).Title.isNull());
}

TEST_F(TimedRecordings, DateTimeAndDurationEditsKeepTheEndAtStartPlusDuration)
{
    ScheduledEventsViewModel& module = ModuleWith({Event("Net", Local(2024, 5, 1, 10, 0, 30), 30)});
    QSignalSpy changes(&module, &ObservableObject::PropertyChanged);
    // Looks the event up again on each call and returns a copy, so every assertion sees the state
    // after the latest edit.
    const auto event = [&module] { return module.Events()->At(0); };

    // A date edit keeps the time of day and moves the end along: 10:00:30 plus 30 minutes gives
    // 10:30:30 on the new date.
    module.SetEventStartDate(QDate(2024, 6, 2));
    EXPECT_EQ(event().StartDateTime.ToString(), "2024-06-02T10:00:30") << "the time stays; no kind marker";
    EXPECT_EQ(event().EndDateTime.ToString(), "2024-06-02T10:30:30");
    module.SetEventStartDate(QDate());
    EXPECT_EQ(event().StartDateTime.ToString(), "2024-06-02T10:00:30") << "a cleared picker changes nothing";

    // A time edit replaces the whole time of day, so the 30 seconds of the old start are gone as
    // well.
    module.SetEventStartTime(TimeSpan(21 * TimeSpan::TicksPerHour + 15 * TimeSpan::TicksPerMinute));
    EXPECT_EQ(event().StartDateTime.ToString(), "2024-06-02T21:15:00");
    module.SetEventStartTime(std::nullopt);
    // A full day of ticks would be 24:00, one past the last valid time of day. It is ignored just
    // like the missing value before it, instead of rolling over to the next date.
    module.SetEventStartTime(TimeSpan(TimeSpan::TicksPerDay));
    EXPECT_EQ(event().StartDateTime.ToString(), "2024-06-02T21:15:00");

    module.SetEventDuration(90);
    EXPECT_EQ(event().Duration, TimeSpan::FromMinutes(90));
    EXPECT_EQ(event().EndDateTime.ToString(), "2024-06-02T22:45:00");
    // Typed minutes are cut to a whole number and held within 1 to 9999: 2.9 becomes 2, while 0
    // and -5 become 1. The order of rows matters, because the missing value keeps what the row
    // before it left, 9999. 1e300 fits no int, so the limit has to be applied before any
    // conversion.
    const struct
    {
        std::optional<double> typed;
        int minutes;
    } durations[] = {{0, 1}, {10000, 9999}, {std::nullopt, 9999}, {2.9, 2}, {-5, 1}, {1e300, 9999}};
    for (const auto& d : durations) {
        module.SetEventDuration(d.typed);
        EXPECT_EQ(event().Duration, TimeSpan::FromMinutes(d.minutes)) << d.typed.value_or(-1);
        EXPECT_EQ(module.EventDuration(), d.minutes);
    }
    EXPECT_TRUE(module.Modified());
    // Scans all recorded notifications for the property name, since the edits above raise others
    // too and their order is not part of the check.
    bool told = false;
    for (const QList<QVariant>& change : changes)
        told = told || change.first().toString() == "EventDuration";
    EXPECT_TRUE(told);
}

// An audio recording may use any of the three profiles, an IQ recording only those with an IQ
// device type. Index 0 is "None" in both lists, so the same index can mean different profiles
// after the type changes.
TEST_F(TimedRecordings, TheProfileChoiceFollowsTheRecordingType)
{
    WriteFile(
        JsonProfileModel::ToJson(
            JsonProfileModel(0, QList<ProfilesModel>{Profile("Local", DeviceType::IqDevice),
                                                     Profile("Net audio", DeviceType::NetworkAudioDevice),
                                                     Profile("Second", DeviceType::NetworkIqDevice, "Secondary SP")}))
            ->toUtf8(),
        "profiles.json");
    ScheduledEventsViewModel& module =
        ModuleWith({Event("Net", Local(2024, 5, 1, 10, 0), 30, EndEventTypes::RecordingEnd,
                          StartEventTypes::RecordingAudio, "Net audio")});
    module.PrepareWindow();
    EXPECT_EQ(module.ProfileNames(), (QStringList{"None", "Local", "Net audio", "Second"}));
    EXPECT_EQ(module.SelectedProfileIndex(), 2);
    EXPECT_FALSE(module.ProfileSummary().isEmpty());

    // Switching to IQ drops "Net audio" from the choice. The selection falls back to 0 because the
    // name is no longer listed, but that fallback must not be written into the event.
    module.SetStartEventTypeIndex(1);
    EXPECT_EQ(module.Events()->At(0).StartEvent, StartEventTypes::RecordingIQ);
    EXPECT_EQ(module.ProfileNames(), (QStringList{"None", "Local", "Second"}));
    EXPECT_EQ(module.SelectedProfileIndex(), 0);
    EXPECT_EQ(module.Events()->At(0).ProfileName, "Net audio") << "the event keeps its profile";

    // Index 2 now means "Second", where it meant "Net audio" before the switch. Choosing a profile
    // also copies its source into the event.
    module.SetSelectedProfileIndex(2);
    EXPECT_EQ(module.Events()->At(0).ProfileName, "Second");
    EXPECT_EQ(module.Events()->At(0).Source, "Secondary SP");
    EXPECT_EQ(module.ProfileSummary(), ProfilesViewModel::GenerateSummary(module.ProfilesList().at(2)));
    // Unlike the fallback above, an explicit choice of "None" is written to the event and puts the
    // source back to the default.
    module.SetSelectedProfileIndex(0);
    EXPECT_EQ(module.Events()->At(0).ProfileName, "None");
    EXPECT_EQ(module.Events()->At(0).Source, "Primary SP");
    EXPECT_EQ(module.ProfileSummary(), "");
    module.SetSelectedProfileIndex(7);
    EXPECT_EQ(module.Events()->At(0).ProfileName, "None") << "an index past the list only stores the index";

    module.SetEndEventTypeIndex(1);
    EXPECT_EQ(module.Events()->At(0).EndEvent, EndEventTypes::CloseApplication);
    // An index that matches no end type falls back to RecordingEnd, so the event still has a
    // defined end.
    module.SetEndEventTypeIndex(5);
    EXPECT_EQ(module.Events()->At(0).EndEvent, EndEventTypes::RecordingEnd);
}

TEST_F(TimedRecordings, ClashesAreOverlapsNotTouches)
{
    // Builds two events within the same hour from start minutes and lengths, so each case reads as
    // two intervals: (0, 31, 30, 30) is 10:00-10:31 against 10:30-11:00.
    const auto clash = [](int startMinute, int minutes, int otherStartMinute, int otherMinutes) {
        return ScheduledEventsViewModel::CheckCollision(
            Event("A", Local(2024, 5, 1, 10, startMinute), minutes),
            Event("B", Local(2024, 5, 1, 10, otherStartMinute), otherMinutes));
    };
    EXPECT_FALSE(clash(0, 30, 30, 30)) << "10:00-10:30 and 10:30-11:00 touch";
    EXPECT_TRUE(clash(0, 31, 30, 30)) << "10:00-10:31 and 10:30-11:00";
    // The same pair as before with the arguments swapped, since the answer must not depend on
    // which event comes first.
    EXPECT_TRUE(clash(30, 30, 0, 31));
    EXPECT_TRUE(clash(10, 5, 0, 30)) << "inside";
    EXPECT_FALSE(clash(0, 10, 40, 10));

    ScheduledEventsViewModel& module = ModuleWith({Event("A", Local(2024, 5, 1, 10, 0), 30)});
    // CheckAllEvents answers true when no two events clash, the opposite sense of CheckCollision.
    EXPECT_TRUE(module.CheckAllEvents());
    module.AddEvent();
    // The added event starts relative to the clock, so date, time and duration are all set to
    // place it exactly at 10:30-11:00, touching the first one.
    module.SetEventStartDate(QDate(2024, 5, 1));
    module.SetEventStartTime(TimeSpan(10 * TimeSpan::TicksPerHour + 30 * TimeSpan::TicksPerMinute));
    module.SetEventDuration(30);
    EXPECT_TRUE(module.CheckAllEvents());
    // One minute earlier gives 10:29-10:59, which overlaps 10:00-10:30 by a single minute, the
    // smallest step beyond touching.
    module.SetEventStartTime(TimeSpan(10 * TimeSpan::TicksPerHour + 29 * TimeSpan::TicksPerMinute));
    EXPECT_FALSE(module.CheckAllEvents());
}

TEST_F(TimedRecordings, DeletingMovesTheSelectionAndTheLastDeletionStopsTheTimer)
{
    ScheduledEventsViewModel& module =
        ModuleWith({Event("A", Local(2024, 5, 1, 10, 0), 10), Event("B", Local(2024, 5, 1, 11, 0), 10),
                    Event("C", Local(2024, 5, 1, 12, 0), 10)});
    module.SetSelectedEventIndex(2);
    // Deleting the last row moves the selection to the row before it, 2 to 1. Deleting row 0
    // further down keeps index 0, which then means the event that moved up.
    module.DeleteEventCommand()->Execute();
    EXPECT_EQ(Titles(), (QStringList{"A", "B"}));
    EXPECT_EQ(module.SelectedEventIndex(), 1);
    EXPECT_EQ(module.TitleField(), "B");
    module.SetSelectedEventIndex(0);
    module.DeleteEvent();
    EXPECT_EQ(Titles(), QStringList{"B"});
    EXPECT_EQ(module.SelectedEventIndex(), 0);
    EXPECT_TRUE(module.TimerRunning());
    module.DeleteEvent();
    EXPECT_EQ(module.SelectedEventIndex(), -1);
    EXPECT_FALSE(module.EventSelected());
    EXPECT_FALSE(module.TimerRunning());
    // With nothing selected a deletion has no effect, and the edits made so far still count as
    // unsaved.
    module.DeleteEvent();
    EXPECT_TRUE(module.Modified());
    module.SetSelectedEventIndex(3);
    EXPECT_EQ(module.SelectedEventIndex(), -1) << "no index past the list";
}

TEST_F(TimedRecordings, ResettingReadsTheFileAgain)
{
    ScheduledEventsViewModel& module = ModuleWith({Event("Stored", Local(2024, 5, 1, 10, 0), 10)});
    module.AddEvent();
    module.SetTitleField(QStringLiteral("Unsaved"));
    // The addition moved the selection to the new event, so the stored one has to be selected
    // again before it is renamed. The reset then has both an added and a changed event to discard.
    module.SetSelectedEventIndex(0);
    module.SetTitleField(QStringLiteral("Renamed"));
    EXPECT_EQ(Titles(), (QStringList{"Renamed", "Unsaved"}));
    module.ResetEvents();
    EXPECT_EQ(Titles(), QStringList{"Stored"});
    EXPECT_FALSE(module.Modified());
    EXPECT_EQ(module.SelectedEventIndex(), 0);
    EXPECT_EQ(module.TitleField(), "Stored");
}

// Each case changes the list while its event is being recorded. The recording must be ended within
// the change itself; whether another one starts depends on the event still covering the current
// time.
TEST_F(TimedRecordings, ARecordingIsNeverLeftWithoutAnEnd)
{
    const struct
    {
        const char* what;
        std::function<void(ScheduledEventsViewModel&)> act;
        QStringList after; // at the next tick inside the window and at the end
    } cases[] = {
        // The edited event arms and starts again at once: its new recording ends at its end time.
        {"a title edit",
         [](ScheduledEventsViewModel& m) { m.SetTitleField(QStringLiteral("Net 2")); },
         {"Start(Audio, Primary SP, Net 2)", "RecordingEnd", "StreamEnd"}},
        {"a profile choice",
         [](ScheduledEventsViewModel& m) { m.SetSelectedProfileIndex(1); },
         {"Start(Audio, Primary SP, Net)", "RecordingEnd", "StreamEnd"}},
        {"a start moved away", [](ScheduledEventsViewModel& m) { m.SetEventStartDate(QDate(2024, 5, 2)); }, {}},
        {"a deletion", [](ScheduledEventsViewModel& m) { m.DeleteEvent(); }, {}},
        // The window's Close with Yes: the unsaved event goes with the list read again.
        {"a reading of the file", [](ScheduledEventsViewModel& m) { m.ResetEvents(); }, {}},
    };
    // One stored profile, so that index 1 is a real choice beside "None".
    ProfilesModel other;
    other.Name = QStringLiteral("Other");
    WriteFile(JsonProfileModel::ToJson(JsonProfileModel(0, QList<ProfilesModel>{other}))->toUtf8(), "profiles.json");
    for (const auto& c : cases) {
        // The old module goes first because its destruction can write the event file. Removing the
        // file before that would let the events of one case leak into the next.
        timed.reset();
        profiles.reset();
        QFile::remove(FilePath());
        primary.SetStarted(false);
        clock.Set(2024, 5, 1, 9, 0);
        ScheduledEventsViewModel& module = Module();
        SourcesReady();
        module.AddEvent(); // unsaved: 09:05 to 09:10
        module.SetTitleField(QStringLiteral("Net"));
        // Fills the profile choice, which the second case picks from.
        module.PrepareWindow();
        TickAt(9, 5);
        ASSERT_EQ(recorder.Take(), QStringList{"Start(Audio, Primary SP, Net)"}) << c.what;

        c.act(module);
        // No tick lies between the change and this check, so the end has to come from the change
        // and not from the timer.
        EXPECT_EQ(recorder.Take(), QStringList{"RecordingEnd"}) << c.what << ": the recording ends now";
        // 09:06 is inside the window, 09:10 is its end and 09:11 lies past it. An edited event
        // starts again and ends in this span, while one that was moved or removed must stay silent
        // throughout.
        TickAt(9, 6);
        TickAt(9, 10);
        TickAt(9, 11);
        EXPECT_EQ(recorder.Take(), c.after) << c.what;
    }
}

/*
 * Drives the timed recordings tick by tick on a fake clock and checks what they ask of the
 * recorder and the receiver. A test stores its events with ModuleWith, which builds the module
 * that reads them, then calls SourcesReady, because no event arms before a source has reported
 * ready. TickAt sets the clock and runs one scheduler pass; no real time passes. Results are read
 * from the recorder's log, which Take empties, and from the receiver's call list, which keeps
 * growing until a test clears it. Tests that run several scenarios drop the module in between,
 * while receiver, recorder and controller carry their state over.
 */
#include "LocalTimeZone.h"
#include "QtPrinters.h"
#include "ScheduledEventsTestSupport.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace ScheduledEventsTestSupport;

namespace {

// The empty log: nothing was posted to the recorder since the last Take.
const QStringList None;
// Has to match the text Recorder builds, type, source and name, for an event called "Net" with the
// default arguments of Event.
const QString NetStart = QStringLiteral("Start(Audio, Primary SP, Net)");
// Recorder logs this for a scheduled event that is neither a recording start, a recording-ended
// report nor of type Stream.
const QString End = QStringLiteral("RecordingEnd");
const QString StreamEnd = QStringLiteral("StreamEnd");

} // namespace

TEST_F(TimedRecordings, ANoneEventStartsTheStoppedReceiverFiveSecondsAheadRecordsAndStopsIt)
{
    ScheduledEventsViewModel& module = ModuleWith({Event("Net", Local(2024, 5, 1, 10, 0), 30)});
    EXPECT_TRUE(module.TimerRunning());
    SourcesReady();

    // The lead is five seconds, so for a 10:00 start 9:59:54 is the last second at which nothing
    // may happen.
    TickAt(9, 59, 54);
    EXPECT_EQ(recorder.Take(), None);
    EXPECT_TRUE(primary.Calls.filter("Start").isEmpty());

    TickAt(9, 59, 55);
    // SetUp selects device index 1, hence Start(1). The filter matches substrings and the call
    // list is not emptied here, so this also says there was one start so far.
    EXPECT_EQ(primary.Calls.filter("Start"), QStringList{"Start(1)"}) << "its selected device";
    EXPECT_TRUE(module.StartAuto());
    EXPECT_TRUE(module.Started());
    EXPECT_EQ(recorder.Take(), None);

    TickAt(9, 59, 59);
    EXPECT_EQ(recorder.Take(), None);
    TickAt(10, 0, 0);
    EXPECT_EQ(recorder.Take(), QStringList{NetStart});
    TickAt(10, 29, 59);
    EXPECT_EQ(recorder.Take(), None);

    TickAt(10, 30, 0);
    // The order counts: the recording is ended before the stream that feeds it.
    EXPECT_EQ(recorder.Take(), (QStringList{End, StreamEnd}));
    EXPECT_EQ(primary.Calls.filter("Stop"), QStringList{"Stop()"}) << "the stream end stops the receiver";
    EXPECT_FALSE(primary.Started());
    EXPECT_FALSE(module.StartAuto());

    // Ticks after the end must not post it again or arm the event a second time.
    TickAt(10, 30, 1);
    TickAt(11, 0, 0);
    EXPECT_EQ(recorder.Take(), None);
    EXPECT_EQ(module.Events()->Count(), 1) << "the scheduler never removes an event";
}

TEST_F(TimedRecordings, TheOverrideRuleLeavesTheUsersReceiverAloneOrRunsTheEventOnIt)
{
    for (const bool override : {false, true}) {
        // Module() returns the existing module if there is one, so without this reset the second
        // round would keep the first round's module and never read the new file.
        timed.reset();
        recorder.Take();
        // The receiver runs before the event is due, which makes it the user's and not one the
        // scheduler started.
        primary.SetStarted(true);
        primary.Calls.clear();
        ScheduledEventsViewModel& module = ModuleWith({Event("Net", Local(2024, 5, 1, 10, 0), 30)});
        module.SetOverride(override);
        // The opposite value is passed as the default, so a setting that was not stored would fail
        // the check.
        EXPECT_EQ(modules->Get(QStringLiteral("ScheduledEvents.Override"), !override), override);
        SourcesReady();
        TickAt(9, 59, 55);
        // The event's start, a moment inside it and its end.
        for (const int minute : {0, 10, 30})
            TickAt(10, minute);
        if (override)
            EXPECT_EQ(recorder.Take(), (QStringList{NetStart, End})) << "no stream end: the receiver keeps running";
        else
            EXPECT_EQ(recorder.Take(), None);
        EXPECT_TRUE(primary.Started());
        // Calls were cleared above, so any Start or Stop in the list would come from the
        // scheduler. None may appear with either setting.
        EXPECT_TRUE(primary.Calls.filter(QRegularExpression("^St(art|op)")).isEmpty()) << override;
    }
}

TEST_F(TimedRecordings, WithOverrideOffARunningEventStillEndsAtItsEndTime)
{
    primary.SetStarted(true);
    ScheduledEventsViewModel& module = ModuleWith({Event("Net", Local(2024, 5, 1, 10, 0), 30)});
    SourcesReady();
    // No tick fell in the five seconds before, so this one both arms and starts the event. The
    // override was not set, so this also shows that recording on a running receiver is the
    // default.
    TickAt(10, 0);
    EXPECT_EQ(recorder.Take(), QStringList{NetStart});
    // The rule is switched off in the middle of the recording. It decides whether an event may
    // begin, so one already begun must still get its end at 10:30.
    module.SetOverride(false);
    TickAt(10, 15);
    TickAt(10, 30);
    EXPECT_EQ(recorder.Take(), QStringList{End});
}

TEST_F(TimedRecordings, ALateStartArmsAndStartsInOneTickButOnlyOnceASourceIsReady)
{
    ScheduledEventsViewModel& module = ModuleWith({Event("Net", Local(2024, 5, 1, 10, 0), 30)});
    // Both ticks lie inside the event's time, so only the missing SourceReady holds it back.
    TickAt(10, 10);
    TickAt(10, 10, 1);
    EXPECT_EQ(recorder.Take(), None) << "no source has reported ready";
    EXPECT_TRUE(primary.Calls.filter("Start").isEmpty());

    SourcesReady();
    // Setting the clock does not count as a reading; only Now() does. A second reading within a
    // tick could return a later time and let one pass work with two different times.
    const int readings = clock.Readings;
    TickAt(10, 10, 2);
    EXPECT_EQ(clock.Readings, readings + 1) << "one clock reading per tick";
    EXPECT_EQ(primary.Calls.filter("Start"), QStringList{"Start(1)"});
    EXPECT_EQ(recorder.Take(), QStringList{NetStart});
    TickAt(10, 30);
    EXPECT_EQ(recorder.Take(), (QStringList{End, StreamEnd}));
    EXPECT_TRUE(module.Events()->At(0).Completed);
}

TEST_F(TimedRecordings, WindowsAreHalfOpen)
{
    // Each row is the first tick a new module sees. For 10:00 to 10:30 the event can arm from
    // 9:59:55 up to, but not including, 10:29:55, both limits being five seconds ahead of start
    // and end.
    const struct
    {
        int hour, minute, second;
        QStringList posted;
    } firstTicks[] = {
        {9, 59, 54, None},        // before the lead
        {10, 29, 54, {NetStart}}, // the last second it arms
        {10, 29, 55, None},       // armUntil itself: too late to arm
        {10, 30, 0, None},        // the end itself
        {8, 0, 0, None},          // long before
    };
    for (const auto& tick : firstTicks) {
        timed.reset();
        recorder.Take();
        // With the receiver already running, a row depends on the arming window alone and not on a
        // receiver start.
        primary.SetStarted(true);
        ModuleWith({Event("Net", Local(2024, 5, 1, 10, 0), 30)});
        SourcesReady();
        TickAt(tick.hour, tick.minute, tick.second);
        EXPECT_EQ(recorder.Take(), tick.posted) << tick.hour << ":" << tick.minute << ":" << tick.second;
    }

    // Touching events: the first ends in the tick the second starts, once each.
    timed.reset();
    // The receiver still runs from the loop above, so neither event is followed by a stream end.
    // The log is taken once after all ticks, which checks the order of the posts and that none is
    // doubled.
    ModuleWith({Event("A", Local(2024, 5, 1, 10, 0), 30), Event("B", Local(2024, 5, 1, 10, 30), 30)});
    SourcesReady();
    TickAt(10, 0);
    TickAt(10, 29, 55);
    TickAt(10, 30);
    TickAt(11, 0);
    EXPECT_EQ(recorder.Take(), (QStringList{"Start(Audio, Primary SP, A)", End, "Start(Audio, Primary SP, B)", End}));
}

TEST_F(TimedRecordings, AnEventWhoseEndIsNotAfterItsStartNeverArms)
{
    ScheduledEventModel backwards = Event("Backwards", Local(2024, 5, 1, 10, 0), 30);
    // Ends an hour before it starts.
    backwards.EndDateTime = Local(2024, 5, 1, 9, 0);
    // A length of 0 minutes puts the end on the start, so the half-open window holds no moment at
    // all.
    ScheduledEventModel empty = Event("Empty", Local(2024, 5, 1, 10, 0), 0);
    ScheduledEventModel unset;
    unset.Title = QStringLiteral("Unset"); // 0001-01-01 all through
    ModuleWith({backwards, empty, unset, Event("Past", Local(2024, 5, 1, 8, 0), 30)});
    SourcesReady();
    // The ticks cover the backwards event's end, the lead, the common start and a moment after it.
    // "Past" was over at 8:30, before the first of them.
    for (const auto& [hour, minute, second] : {std::tuple{9, 0, 0}, {9, 59, 55}, {10, 0, 0}, {10, 15, 0}})
        TickAt(hour, minute, second);
    // Tries the default date as the present time too. TickAt would set the clock to 2024-05-01, so
    // the timer handler is called directly.
    clock.Reading = DateTime();
    timed->OnTimerElapsed();
    EXPECT_EQ(recorder.Take(), None);
    EXPECT_TRUE(primary.Calls.filter("Start").isEmpty());
}

TEST_F(TimedRecordings, OverlappingEventsEndTheEarlierRecordingOnce)
{
    // A (10:00-10:30) and B (10:20-10:40): at 10:19:55 A ends and B is armed.
    ModuleWith({Event("A", Local(2024, 5, 1, 10, 0), 30), Event("B", Local(2024, 5, 1, 10, 20), 20)});
    SourcesReady();
    TickAt(9, 59, 55);
    TickAt(10, 0);
    EXPECT_EQ(recorder.Take(), QStringList{"Start(Audio, Primary SP, A)"});
    // B's lead begins at 10:20 less 5 s. Only the recording ends here: the stream has to go on for
    // B, so no stream end is posted.
    TickAt(10, 19, 55);
    EXPECT_EQ(recorder.Take(), QStringList{End});
    // A could still arm by its times alone, as its window runs to 10:29:55. Having ended once is
    // what must keep it out.
    for (int second = 56; second < 60; ++second)
        TickAt(10, 19, second);
    TickAt(10, 20);
    EXPECT_EQ(recorder.Take(), QStringList{"Start(Audio, Primary SP, B)"}) << "A does not arm again in its window";
    TickAt(10, 30);
    EXPECT_EQ(recorder.Take(), None) << "A posts no second end";
    TickAt(10, 40);
    // The scheduler started the receiver for A and kept it for B, so the single stream end comes
    // after the last of them.
    EXPECT_EQ(recorder.Take(), (QStringList{End, StreamEnd}));
}

TEST_F(TimedRecordings, TwoEventsArmedInOneTickRecordOneAfterTheOther)
{
    // Both armed at the first tick after the device list is ready; B starts while A records.
    ModuleWith({Event("A", Local(2024, 5, 1, 10, 0), 10), Event("B", Local(2024, 5, 1, 10, 0, 2), 10)});
    // Before both leads, 9:59:55 for A and 9:59:57 for B, and before any source is ready. The next
    // tick is past both, so it arms the two together.
    TickAt(9, 59, 50);
    SourcesReady();
    TickAt(9, 59, 58);
    EXPECT_TRUE(timed->Events()->At(0).ProfileLoaded && timed->Events()->At(1).ProfileLoaded);
    // Receiver::Start toggles, so a second call would have switched the receiver off again.
    EXPECT_EQ(primary.Calls.filter("Start"), QStringList{"Start(1)"}) << "the second finds it started";
    TickAt(10, 0);
    // B's start ends A after two seconds. The end has to come before the new start in the log, or
    // it would end B instead.
    TickAt(10, 0, 2);
    EXPECT_EQ(recorder.Take(), (QStringList{"Start(Audio, Primary SP, A)", End, "Start(Audio, Primary SP, B)"}));
    // A's planned end. B runs until 10:10:02.
    TickAt(10, 10);
    EXPECT_EQ(recorder.Take(), None) << "A's end time does not end B's recording";
    TickAt(10, 10, 2);
    EXPECT_EQ(recorder.Take(), (QStringList{End, StreamEnd}));
}

TEST_F(TimedRecordings, ARecordingThatEndedByItselfIsNotAskedToEndAgain)
{
    // The recorder reports every end; at 10:10 the file cannot be written, and the user records by hand.
    recorder.Reports = true;
    ModuleWith({Event("Net", Local(2024, 5, 1, 10, 0), 30), Event("Next", Local(2024, 5, 1, 11, 0), 30)});
    SourcesReady();
    TickAt(10, 0);
    EXPECT_EQ(recorder.Take(), QStringList{NetStart});
    // Posts the ended report for "Net", from which the scheduler learns that its recording is
    // gone.
    recorder.End(Recorder::EndReason::Aborted);
    // The new recording has the same source but an empty name, so it is not the scheduler's. An
    // end request at 10:30 would cut it off.
    recorder.StartByHand(QStringLiteral("Primary SP"));
    TickAt(10, 30);
    // The receiver was started by the scheduler, so the stream end is still due even though no
    // recording end is.
    EXPECT_EQ(recorder.Take(), QStringList{StreamEnd}) << "the user's recording is left alone";
    EXPECT_TRUE(recorder.Recording());

    // A recording the scheduler's start replaced is the recorder's to end; the next one ends as asked.
    primary.SetStarted(true);
    // Starting "Next" makes the recorder report the user's recording as replaced while the start
    // is still being posted. That report must not be taken for the end of "Next", whose own end is
    // still expected at 11:30.
    TickAt(11, 0);
    TickAt(11, 30);
    EXPECT_EQ(recorder.Take(), (QStringList{"Start(Audio, Primary SP, Next)", End}));
    EXPECT_FALSE(recorder.Recording());
}

TEST_F(TimedRecordings, CloseApplicationStopsTheReceiverAndAsksToClose)
{
    QSignalSpy close(modules.get(), &IModuleController::OnRequestToClose);
    // The receiver is the user's here. A recording end would leave it running, but closing the
    // application stops it all the same.
    primary.SetStarted(true);
    ModuleWith({Event("Net", Local(2024, 5, 1, 10, 0), 30, EndEventTypes::CloseApplication)});
    SourcesReady();
    TickAt(10, 0);
    EXPECT_EQ(recorder.Take(), QStringList{NetStart});
    TickAt(10, 30);
    EXPECT_EQ(recorder.Take(), None) << "no recording end for a close";
    EXPECT_EQ(primary.Calls.filter("Stop"), QStringList{"Stop()"});
    EXPECT_EQ(close.count(), 1);

    // Still running when a later event arms: closed 5 s before that one's start.
    timed.reset();
    close.clear();
    primary.Calls.clear();
    primary.SetStarted(true);
    // "Long" would run to 11:00, but the lead of "Net" begins at 10:29:55 and takes its place
    // there. The end type of "Long" applies then, so the early end closes the application too.
    ModuleWith({Event("Long", Local(2024, 5, 1, 10, 0), 60, EndEventTypes::CloseApplication),
                Event("Net", Local(2024, 5, 1, 10, 30), 10)});
    SourcesReady();
    TickAt(10, 0);
    TickAt(10, 29, 54);
    EXPECT_EQ(close.count(), 0);
    TickAt(10, 29, 55);
    EXPECT_EQ(close.count(), 1);
    EXPECT_EQ(primary.Calls.filter("Stop"), QStringList{"Stop()"});
}

TEST_F(TimedRecordings, AProfileIsAppliedThroughTheProfilesModule)
{
    ProfilesModel broadcast;
    broadcast.Name = QStringLiteral("Broadcast");
    // Name and id are those of the second device in SetUp, so the profile resolves to index 1.
    broadcast.DisplayName = QStringLiteral("Test Signal Receiver");
    broadcast.Id = QStringLiteral("test-signal-0");
    broadcast.Type = DeviceType::IqDevice;
    broadcast.Demodulator = ITessaroBackend::Demodulator::WFM;
    broadcast.VFOFrequency = 98'000'000;
    // Written before ModuleWith, which creates the profiles module on its first use.
    WriteFile(JsonProfileModel::ToJson(JsonProfileModel(0, QList<ProfilesModel>{broadcast}))->toUtf8(),
              "profiles.json");
    // The primary pane answers a change of device by starting it.
    QSignalSpy changes(modules.get(), &IModuleController::OnRequestChangeDevice);
    // Receiver::Start toggles, so this brings the receiver up only because it is stopped when the
    // request comes.
    QObject::connect(modules.get(), &IModuleController::OnRequestChangeDevice, &primary,
                     [this](std::int32_t index) { primary.Start(index); });

    ModuleWith({Event("FM", Local(2024, 5, 1, 10, 0), 30, EndEventTypes::RecordingEnd, StartEventTypes::RecordingIQ,
                      "Broadcast"),
                Event("Lost", Local(2024, 5, 1, 11, 0), 30, EndEventTypes::RecordingEnd,
                      StartEventTypes::RecordingAudio, "Gone")});
    SourcesReady();
    TickAt(9, 59, 55);
    // An assertion, because the next line takes the first element and the list must not be empty.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.first().first().toInt(), 1);
    EXPECT_EQ(primary.Demodulator(), ITessaroBackend::Demodulator::WFM) << "the profile's settings";
    TickAt(10, 0);
    EXPECT_EQ(recorder.Take(), QStringList{"Start(IQ, Primary SP, FM)"});
    TickAt(10, 30);
    EXPECT_EQ(recorder.Take(), (QStringList{End, StreamEnd}));

    // A profile that is not there: nothing applied (the receiver stays as it is), the recording is
    // asked for all the same.
    TickAt(11, 0);
    TickAt(11, 30);
    EXPECT_EQ(changes.count(), 1);
    // The stream end at 10:30 stopped the receiver, and with no such profile nothing starts it
    // again. The start, end and stream end are posted regardless.
    EXPECT_FALSE(primary.Started());
    EXPECT_EQ(recorder.Take(), (QStringList{"Start(Audio, Primary SP, Lost)", End, StreamEnd}));
}

TEST_F(TimedRecordings, AProfileWaitsForAReceiverThatIsStillStarting)
{
    ProfilesModel broadcast;
    broadcast.Name = QStringLiteral("Broadcast");
    broadcast.DisplayName = QStringLiteral("Test Signal Receiver");
    broadcast.Id = QStringLiteral("test-signal-0");
    broadcast.Type = DeviceType::IqDevice;
    broadcast.Demodulator = ITessaroBackend::Demodulator::WFM;
    WriteFile(JsonProfileModel::ToJson(JsonProfileModel(0, QList<ProfilesModel>{broadcast}))->toUtf8(),
              "profiles.json");
    // The pane asks the receiver to start; it comes up a moment later.
    primary.SetDemodulator(ITessaroBackend::Demodulator::AM);
    ModuleWith({Event("FM", Local(2024, 5, 1, 10, 0), 30, EndEventTypes::RecordingEnd, StartEventTypes::RecordingAudio,
                      "Broadcast"),
                Event("Late", Local(2024, 5, 1, 11, 0), 30, EndEventTypes::RecordingEnd,
                      StartEventTypes::RecordingAudio, "Broadcast")});
    SourcesReady();
    // Nothing is connected to the change request in this test, so the receiver stays stopped and
    // the profile has to wait.
    TickAt(9, 59, 55);
    EXPECT_EQ(primary.Demodulator(), ITessaroBackend::Demodulator::AM);
    // Coming up after the lead but before the event's start is still in time.
    primary.SetStarted(true);
    EXPECT_EQ(primary.Demodulator(), ITessaroBackend::Demodulator::WFM) << "applied once it has started";

    // One that comes up only after the event started gets nothing: the recording runs as it is.
    TickAt(10, 30);
    primary.SetStarted(false);
    primary.SetDemodulator(ITessaroBackend::Demodulator::AM);
    TickAt(10, 59, 55);
    TickAt(11, 0);
    // The event has started at 11:00, so changing the demodulator now would alter a recording
    // under way. AM therefore stays.
    primary.SetStarted(true);
    EXPECT_EQ(primary.Demodulator(), ITessaroBackend::Demodulator::AM);
}

TEST_F(TimedRecordings, AStartNeverStopsAReceiverThatRuns)
{
    // The secondary device stopping leaves the scheduler thinking nothing runs; the primary does.
    Receiver secondary(DeviceIdentifier::Secondary);
    modules->RegisterSource(secondary.DisplayName(), &secondary);
    primary.SetStarted(true);
    ScheduledEventsViewModel& module = ModuleWith({Event("Net", Local(2024, 5, 1, 10, 0), 30)});
    // Done after the module exists, so that it sees the secondary start and stop. Its Started() is
    // then false although the primary runs.
    secondary.SetStarted(true);
    secondary.SetStarted(false);
    EXPECT_FALSE(module.Started());
    SourcesReady();
    TickAt(9, 59, 55);
    // As a start toggles, one sent on the strength of Started() alone would switch off the user's
    // receiver.
    EXPECT_TRUE(primary.Calls.filter("Start").isEmpty());
    EXPECT_TRUE(primary.Started());
    EXPECT_FALSE(module.StartAuto()) << "the receiver the user runs is not the scheduler's to stop";
    TickAt(10, 30);
    EXPECT_TRUE(primary.Started());
    // The receiver is local to this test and the controller outlives it, so the controller must
    // not keep its pointer.
    modules->UnregisterSource(secondary.DisplayName());
}

TEST_F(TimedRecordings, AClockJumpOrASuspendPastAWindowSkipsTheEvent)
{
    ModuleWith({Event("Skipped", Local(2024, 5, 1, 10, 0), 30), Event("Cut", Local(2024, 5, 1, 11, 0), 30)});
    SourcesReady();
    TickAt(9, 0);
    // The clock passes from 9:00 to 10:45 with no tick between 9:59:55 and 10:29:55, so the event
    // never arms and is not made up for later.
    TickAt(10, 45);
    EXPECT_EQ(recorder.Take(), None);
    EXPECT_TRUE(primary.Calls.filter("Start").isEmpty());

    // A suspend while recording: the end comes with the first tick after it.
    TickAt(11, 0);
    // An hour and a half after the planned end at 11:30. An event that has started is ended
    // however late the tick comes.
    TickAt(13, 0);
    EXPECT_EQ(recorder.Take(), (QStringList{"Start(Audio, Primary SP, Cut)", End, StreamEnd}));
}

// Europe/Berlin: summer time ends on 2024-10-27 (03:00 CEST becomes 02:00 CET) and starts on
// 2024-03-31 (02:00 CET becomes 03:00 CEST). Events are set by the clock's reading.
TEST_F(TimedRecordings, SummerTimeChangesGoByTheClockReading)
{
    // Has to stay in scope for the whole test, as the conversions from UTC below depend on the
    // local zone.
    const LocalTimeZone berlin("Europe/Berlin");
    // Takes UTC because a local reading such as 02:30 cannot tell the two passes of the repeated
    // hour apart.
    const auto tick = [this](std::int64_t utcTicks) {
        clock.Reading = DateTime::LocalFromUtc(utcTicks);
        timed->OnTimerElapsed();
    };
    const auto utc = [](int month, int day, int hour, int minute, int second = 0) {
        return DateTime::FromParts(2024, month, day, hour, minute, second, 0, DateTimeKind::Utc)->Ticks();
    };

    // Fall back: 02:30-02:40 happens twice on the clock; the event runs at the first.
    const auto wall = [](int month, int day, int hour, int minute) {
        // Unspecified kind: a plain wall time, tied to neither UTC nor an offset.
        return *DateTime::FromParts(2024, month, day, hour, minute, 0, 0, DateTimeKind::Unspecified);
    };
    ModuleWith({Event("Twice", wall(10, 27, 2, 30), 10)});
    SourcesReady();
    tick(utc(10, 27, 0, 29, 55)); // 02:29:55 CEST
    tick(utc(10, 27, 0, 30));     // 02:30 CEST
    tick(utc(10, 27, 0, 40));     // 02:40 CEST
    EXPECT_EQ(recorder.Take(), (QStringList{"Start(Audio, Primary SP, Twice)", End, StreamEnd}));
    // An hour after the first pass, yet the clock reads 02:29:55 again. By the reading alone the
    // event would arm a second time.
    tick(utc(10, 27, 1, 29, 55)); // 02:29:55 CET
    tick(utc(10, 27, 1, 30));     // 02:30 CET
    tick(utc(10, 27, 1, 40));
    EXPECT_EQ(recorder.Take(), None) << "an event runs once";

    // Spring forward: an event in the skipped hour never arms; one across it ends at 03:00.
    timed.reset();
    primary.SetStarted(false);
    // "Across" ends at 01:50 plus 50 minutes, a reading of 02:40 that never occurs. The first
    // reading past it is 03:00, ten real minutes after the start. "Skipped" could arm from
    // 02:29:55 to 02:39:55, which the clock jumps over.
    ModuleWith({Event("Skipped", wall(3, 31, 2, 30), 10), Event("Across", wall(3, 31, 1, 50), 50)});
    SourcesReady();
    tick(utc(3, 31, 0, 49, 55)); // 01:49:55 CET
    tick(utc(3, 31, 0, 50));     // 01:50 CET
    tick(utc(3, 31, 0, 59, 59)); // 01:59:59 CET
    tick(utc(3, 31, 1, 0));      // 03:00 CEST
    tick(utc(3, 31, 1, 30));     // 03:30 CEST
    EXPECT_EQ(recorder.Take(), (QStringList{"Start(Audio, Primary SP, Across)", End, StreamEnd}));
}

TEST_F(TimedRecordings, AStreamEndStopsTheSelectedReceiverAndSourcesFollowTheController)
{
    ScheduledEventsViewModel& module = Module();
    EXPECT_EQ(module.SelectedSourceName(), "Primary SP");
    primary.SetStarted(true);
    // Posted by the test itself, to show that the module reacts to a stream end and not to a
    // recording end.
    modules->PostScheduledEvent(
        ModuleScheduledEvent(ModuleScheduledEvent::EventType::Recording, ModuleScheduledEvent::EventAction::End));
    EXPECT_TRUE(primary.Started()) << "a recording end is the recorder's";
    module.StopStream();
    EXPECT_FALSE(primary.Started());

    Receiver vrx(DeviceIdentifier::Primary, VrxIdentifier::Zero);
    modules->RegisterSource(vrx.DisplayName(), &vrx);
    modules->PostEvent(IModuleControllerEvent(IModuleControllerEvent::EventType::VrxAdded, DeviceIdentifier::Primary));
    EXPECT_EQ(module.ActiveSources(), (QStringList{"Primary SP", "Primary SP-VRX0"}));
    module.SetSelectedSourceIndex(1);
    EXPECT_EQ(module.SelectedSourceName(), "Primary SP-VRX0");
    EXPECT_EQ(module.SourceNameToIndex(QStringLiteral("Primary SP-VRX0")), 1);
    // An unknown name gives 0, the same as the first source, so the result does not tell whether
    // the name was found.
    EXPECT_EQ(module.SourceNameToIndex(QStringLiteral("Nowhere")), 0);
    // Unregistered before the event is posted, so that the module finds the source gone when it
    // looks at the list again.
    modules->UnregisterSource(vrx.DisplayName());
    modules->PostEvent(
        IModuleControllerEvent(IModuleControllerEvent::EventType::VrxRemoved, DeviceIdentifier::Primary));
    EXPECT_EQ(module.SelectedSourceName(), "Primary SP") << "a source that went gives way to the first";
    EXPECT_EQ(module.SelectedSourceIndex(), 0);
}

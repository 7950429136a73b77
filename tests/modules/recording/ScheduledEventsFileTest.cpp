/*
 * Follows the event file through the life of the module: read when the module controller is handed
 * over, written by SaveEvents or when the module is destroyed. Tests therefore call timed.reset()
 * to trigger the closing write and then compare the bytes on disk. What that write does depends on
 * the read: a good or repaired file is written back even without edits, an unreadable one is
 * replaced only once there are edits, and a list that was never read is not written. Before a
 * damaged file is replaced, its original bytes are moved to a file of their own.
 */
#include "LocalTimeZone.h"
#include "QtPrinters.h"
#include "ScheduledEventsTestSupport.h"

#include <QFileInfo>

using namespace ScheduledEventsTestSupport;

namespace {

// The comma before the closing brace is what breaks it. That brace is character 67 counted from
// one, the column the error message has to name.
const QByteArray Unreadable = "{\"Version\": 2, \"StoredEvents\": [{\"Title\": \"Kept\", \"StartEvent\": 1,}]}";

// Reads raw bytes without text translation, so comparisons with it also cover line endings and
// spacing. A fixture that cannot be opened gives an empty array.
QByteArray Golden()
{
    QFile file(QStringLiteral(ORVANTA_TEST_FIXTURES "/events/golden.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(TimedRecordings, TheFileIsReadWhenWiredAndWrittenBackAsItWasAtTheEnd)
{
    // Local times are written with their offset, so the zone has to be fixed for the result to
    // match on every machine. It must stay in force until the write in timed.reset(), not just
    // during the read.
    const LocalTimeZone berlin("Europe/Berlin");
    WriteFile(Golden());
    ScheduledEventsViewModel& module = Module();
    // The titles cover characters that an escaping writer might alter, such as < and &, which the
    // byte comparison at the end would reveal.
    EXPECT_EQ(Titles(), (QStringList{"Net <40m> & more", "Unnamed Event", QString()}));
    EXPECT_TRUE(module.TimerRunning());
    EXPECT_EQ(module.SelectedEventIndex(), 0);
    EXPECT_FALSE(module.Modified());
    EXPECT_TRUE(module.FileError().isEmpty());
    EXPECT_EQ(module.Events()->At(0).Recurrences, 5u);

    // Destroying the module is what writes the file; no edit and no SaveEvents call came before.
    timed.reset();
    EXPECT_EQ(ReadFile(), Golden()) << "version, recurrences and offsets kept";
    EXPECT_TRUE(OtherFiles().isEmpty());
}

TEST_F(TimedRecordings, NoFileOrNullGivesAnEmptyListWithoutComplaint)
{
    const QByteArray null = "null";
    // The null pointer stands for no file at all, the other entry for a file holding the JSON
    // value null. Both must end in the same quiet, empty state.
    for (const QByteArray* contents : {static_cast<const QByteArray*>(nullptr), &null}) {
        // Destroy first, remove second: the module of the previous round writes a file as it goes,
        // which would otherwise be there for the case that needs none.
        timed.reset();
        QFile::remove(FilePath());
        if (contents)
            WriteFile(*contents);
        ScheduledEventsViewModel& module = Module();
        EXPECT_TRUE(module.Events()->IsEmpty());
        EXPECT_FALSE(module.TimerRunning());
        EXPECT_EQ(module.SelectedEventIndex(), -1);
        EXPECT_TRUE(module.FileError().isEmpty());
    }
    timed.reset();
    // An empty list is still written as a full document, replacing the bare null, with version 0
    // because none was read.
    EXPECT_EQ(ReadFile(), "{\n  \"Version\": 0,\n  \"StoredEvents\": []\n}");
}

// Covers three endings for the same broken file: no edits, an explicit save, and edits saved by
// the closing write. Only the last two may move it.
TEST_F(TimedRecordings, AnUnreadableFileIsKeptUntilTheListIsSavedAndThenSetAside)
{
    WriteFile(Unreadable);
    ScheduledEventsViewModel& module = Module();
    EXPECT_TRUE(module.Events()->IsEmpty());
    // The message is checked in parts: the file's name, the position, and in the notice what it
    // means for the user.
    EXPECT_TRUE(module.FileError().contains("\"events.json\" could not be read")) << module.FileError();
    EXPECT_TRUE(module.FileError().contains("line 1, column 67: unexpected ")) << module.FileError();
    // And at the start in the main window: no timed recording will run.
    const QStringList notices = modules->TakeDocumentNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first(), module.FileError());
    EXPECT_TRUE(notices.first().contains("No timed recording will run")) << notices.first();

    // Ending without an edit leaves it where it is, untouched.
    timed.reset();
    // The list is empty because reading failed, not because there are no events, so writing it
    // back here would destroy the user's data.
    EXPECT_EQ(ReadFile(), Unreadable);
    EXPECT_TRUE(OtherFiles().isEmpty());

    // A save sets it aside first.
    ScheduledEventsViewModel& again = Module();
    again.AddEvent();
    again.SetTitleField(QStringLiteral("Net"));
    ASSERT_TRUE(again.SaveEvents());
    const QStringList aside = OtherFiles();
    ASSERT_EQ(aside.size(), 1);
    // Only the prefix is fixed, so the full name is taken from the folder listing and used to open
    // the file below.
    EXPECT_TRUE(aside.first().startsWith("events.json.corrupt-")) << aside.first();
    QFile kept(FilePath(aside.first().toUtf8().constData()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), Unreadable);
    // A successful save clears the error, since the file in place is now a readable one.
    EXPECT_TRUE(again.FileError().isEmpty()) << again.FileError();
    const auto saved = JsonEventModel::FromJson(QString::fromUtf8(ReadFile()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Version, 0) << "nothing was read";
    EXPECT_EQ(saved->StoredEvents.size(), 1);

    // Edits left in the list at the end (the window's close control) are saved the same way.
    timed.reset();
    // The copy set aside by the first save is removed, so that the single one counted below can
    // only come from the closing write.
    QFile::remove(FilePath(aside.first().toUtf8().constData()));
    WriteFile(Unreadable);
    // The addition alone marks the list as edited, which is enough for the closing write to
    // happen. The event has no title and is stored all the same.
    Module().AddEvent();
    timed.reset();
    ASSERT_EQ(OtherFiles().size(), 1);
    EXPECT_EQ(JsonEventModel::FromJson(QString::fromUtf8(ReadFile()))->StoredEvents.size(), 1);
}

// Each case spoils one spot of a valid document. The damage may cost that one value, but both
// events must load and run, and the closing write must keep the damaged original.
TEST_F(TimedRecordings, AFileReadWithRepairsRunsItsEventsIsToldOnceAndKeptAsideAtTheEnd)
{
    const QByteArray file =
        "{\n"
        "  \"Version\": 2,\n"
        "  \"StoredEvents\": [\n"
        "    {\"Title\": \"Caf\", \"StartDateTime\": \"2030-01-01T10:00:00\", \"Duration\": \"00:05:00\",\n"
        "     \"Recurrences\": 5, \"StartEvent\": 1},\n"
        "    {\"Title\": \"Net\", \"StartDateTime\": \"2030-01-02T10:00:00\", \"Duration\": \"00:05:00\"}\n"
        "  ]\n"
        "}";
    // Each row replaces one piece of text and gives the values expected in the first event. An
    // invalid byte turns into U+FFFD, the later of two equal members wins, and a wrong type or an
    // out-of-range number falls back to the default: 1e39 does not fit 32 bits, so Recurrences
    // becomes 0.
    const struct
    {
        const char* what;
        QByteArray from, to;
        QString title;
        std::uint32_t recurrences;
        StartEventTypes start;
        const char* told;
    } cases[] = {
        {"a Latin-1 byte", "\"Caf\"", "\"Caf\xE9\"", QStringLiteral("Caf\uFFFD"), 5, StartEventTypes::RecordingIQ,
         "line 4: 1 byte that is not UTF-8"},
        {"a member given twice", "\"StartEvent\": 1}", "\"StartEvent\": 1, \"StartEvent\": 0}", QStringLiteral("Caf"),
         5, StartEventTypes::RecordingAudio, "line 5: \"StartEvent\" is given twice; the later one is used."},
        {"a wrong type", "\"StartEvent\": 1}", "\"StartEvent\": \"RecordingIQ\"}", QStringLiteral("Caf"), 5,
         StartEventTypes::RecordingAudio,
         "line 5: \"StartEvent\" of item 1 of \"StoredEvents\" is \"RecordingIQ\": expected a whole number; its "
         "default is used."},
        {"a number out of range", "\"Recurrences\": 5", "\"Recurrences\": 1e39", QStringLiteral("Caf"), 0,
         StartEventTypes::RecordingIQ, "line 5: \"Recurrences\" of item 1 of \"StoredEvents\" is 1e39"},
    };
    for (const auto& c : cases) {
        // The module of the previous case has to end before the cleanup, because its closing write
        // creates the very copies that the loop deletes.
        timed.reset();
        for (const QString& name : OtherFiles())
            QFile::remove(FilePath(name.toUtf8().constData()));
        QByteArray hostile = file;
        hostile.replace(c.from, c.to);
        WriteFile(hostile);
        // Discards notices left from earlier, so that the count of one below belongs to this read.
        modules->TakeDocumentNotices();
        ScheduledEventsViewModel& module = Module();
        ASSERT_EQ(module.Events()->Count(), 2) << c.what;
        const ScheduledEventModel first = module.Events()->At(0);
        EXPECT_EQ(first.Title, c.title) << c.what;
        EXPECT_EQ(first.Recurrences, c.recurrences) << c.what;
        EXPECT_EQ(first.StartEvent, c.start) << c.what;
        EXPECT_EQ(module.Events()->At(1).Title, "Net") << c.what << ": the rest is read";
        EXPECT_TRUE(module.TimerRunning()) << c.what << ": its events will run";
        const QStringList notices = modules->TakeDocumentNotices();
        ASSERT_EQ(notices.size(), 1) << c.what;
        EXPECT_TRUE(notices.first().startsWith("\"events.json\" was read with 1 repair:\n")) << c.what;
        EXPECT_TRUE(notices.first().contains(QLatin1String(c.told))) << notices.first();
        // This separates a repaired file from an unreadable one, whose error stays visible in
        // FileError as well as in the notices.
        EXPECT_TRUE(module.FileError().isEmpty()) << c.what << ": not told again in the window";
        EXPECT_EQ(ReadFile(), hostile) << c.what << ": untouched while reading";

        // The end's save keeps the original aside first.
        timed.reset();
        const QStringList aside = OtherFiles();
        ASSERT_EQ(aside.size(), 1) << c.what;
        EXPECT_TRUE(aside.first().startsWith("events.json.corrupt-")) << aside.first();
        QFile kept(FilePath(aside.first().toUtf8().constData()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), hostile) << c.what;
        const auto saved = JsonEventModel::FromJson(QString::fromUtf8(ReadFile()));
        ASSERT_TRUE(saved) << c.what;
        EXPECT_EQ(saved->StoredEvents.size(), 2) << c.what;
        // Masks the group and other read bits and expects neither to be set on the file the
        // closing write left behind.
        EXPECT_EQ(QFileInfo(FilePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                  QFileDevice::Permissions())
            << c.what << ": the owner's alone";
    }
}

TEST_F(TimedRecordings, AFailedSaveIsShownAndLeavesTheEditsUnsaved)
{
    // The settings folder is a file: nothing can be written there.
    const QString blocked = QDir(folder.path()).filePath(QStringLiteral("blocked"));
    WriteFile("x", "blocked");
    // A path below a regular file cannot be created, so the save fails without relying on
    // permissions, which may not stop a privileged user.
    backend.SettingsPath = blocked;
    ScheduledEventsViewModel& module = Module();
    module.AddEvent();
    module.SetTitleField(QStringLiteral("Net"));
    EXPECT_FALSE(module.SaveEvents());
    // The list stays marked as edited and keeps its event, so a failed save loses nothing in
    // memory.
    EXPECT_TRUE(module.Modified());
    EXPECT_TRUE(module.FileError().startsWith("The timed recordings could not be saved")) << module.FileError();
    EXPECT_EQ(module.Events()->Count(), 1);
}

TEST_F(TimedRecordings, NothingIsWrittenForAListThatWasNeverRead)
{
    // Never handed a module controller.
    WriteFile(Golden());
    // Created and destroyed at once without a controller: its list is empty only because nothing
    // was read, and the destructor must not write that over the stored events.
    std::make_unique<ScheduledEventsViewModel>().reset();
    EXPECT_EQ(ReadFile(), Golden());

    // Handed one without a settings folder.
    backend.SettingsPath.clear();
    {
        ScheduledEventsViewModel alone;
        alone.SetModuleController(modules.get());
        alone.AddEvent();
        EXPECT_FALSE(alone.SaveEvents());
    }
    EXPECT_EQ(ReadFile(), Golden());
}

TEST_F(TimedRecordings, AStoredLayoutMayWireTheProfilesLater)
{
    const LocalTimeZone berlin("Europe/Berlin");
    WriteFile(Golden());
    // The timed recordings first, then the profiles, as a restored layout may hand them over.
    timed = std::make_unique<ScheduledEventsViewModel>();
    // The clock goes in before the controller, because handing over the controller already reads
    // the events.
    timed->SetClock(&clock);
    timed->SetModuleController(modules.get());
    EXPECT_EQ(timed->Events()->Count(), 3) << "the events do not wait for the profiles";
    ProfilesModel broadcast;
    broadcast.Name = QStringLiteral("Broadcast");
    // Written only after the events were loaded, so the profile name cannot have been picked up at
    // that time.
    WriteFile(JsonProfileModel::ToJson(JsonProfileModel(0, QList<ProfilesModel>{broadcast}))->toUtf8(),
              "profiles.json");
    profiles = std::make_unique<ProfilesViewModel>();
    profiles->SetModuleController(modules.get());
    // Looks for the profiles again each time the window is prepared, which is why the late arrival
    // is found without wiring the events anew.
    timed->PrepareWindow();
    EXPECT_EQ(timed->ProfileNames(), (QStringList{"None", "Broadcast"})) << "found once it is there";
    timed.reset();
    EXPECT_EQ(ReadFile(), Golden());
}

TEST_F(TimedRecordings, TheModuleJoinsAndLeavesTheModulesAndTheMenu)
{
    // Collects additions with a plus and removals with a minus in one list, so their order is
    // checked too. The signals are connected before the module is built, as its entry is added
    // during wiring.
    QStringList menu;
    QObject::connect(modules.get(), &IModuleController::OnRequestAddToMenu,
                     [&menu](const QString& header) { menu.append("+" + header); });
    QObject::connect(modules.get(), &IModuleController::OnRequestRemoveFromMenu,
                     [&menu](const QString& header) { menu.append("-" + header); });
    ScheduledEventsViewModel& module = Module();
    EXPECT_EQ(modules->GetModuleByName(QStringLiteral("ScheduledEvents")), &module);
    EXPECT_EQ(menu, QStringList{"+Timed Recordings"});
    // Without a window to show, the entry ends at once.
    EXPECT_TRUE(modules->OpenMenu(QStringLiteral("Timed Recordings")).isFinished());
    int opened = 0;
    // The opener gets the module and returns a future, which lets the menu entry last as long as
    // the window does. This one finishes immediately, so the wait below returns.
    module.SetWindowOpener([&opened](ScheduledEventsViewModel&) {
        ++opened;
        return QtFuture::makeReadyFuture();
    });
    modules->OpenMenu(QStringLiteral("Timed Recordings")).waitForFinished();
    EXPECT_EQ(opened, 1);
    // Destruction must undo both registrations, since a lookup by name would otherwise return a
    // pointer to a module that no longer exists.
    timed.reset();
    EXPECT_EQ(menu, (QStringList{"+Timed Recordings", "-Timed Recordings"}));
    EXPECT_EQ(modules->GetModuleByName(QStringLiteral("ScheduledEvents")), nullptr);
}

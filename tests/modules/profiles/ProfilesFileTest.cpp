/*
 * Checks loading and saving when the profiles file is broken, repairable, missing or impossible to
 * replace. The outcome shows in the notices collected by the module controller, in the view
 * model's FileError and in the folder, where OtherFiles lists what lies beside the profiles file.
 * Reading leaves a damaged file untouched; the first save afterwards moves it aside and then
 * writes a new one. Since destroying the view model also saves, vm is reset before the files for
 * the next case are prepared.
 */
#include "ProfilesTestSupport.h"

#include <QFileInfo>
#include <functional>

using namespace ProfilesTestSupport;

namespace {

// The comma after "Kept" makes this invalid JSON. The closing brace behind it is the 51st
// character, which is the column the notice has to name. The profile before it is not loaded
// either.
const QByteArray Unreadable = "{\"Version\": 1, \"StoredProfiles\": [{\"Name\": \"Kept\",}]}";

} // namespace

TEST_F(ProfilesModule, AnUnreadableFileIsReportedAndSetAsideBeforeTheNextWrite)
{
    // The ways in which the module comes to its first save after the failed read. Each has to move
    // the broken file aside before it writes.
    const struct
    {
        const char* what;
        std::function<void(ProfilesModule&)> write;
    } triggers[] = {
        {"a delete",
         [](ProfilesModule& t) {
             // Adding writes nothing by itself, so the delete is what causes the save.
             t.Module().AddProfile();
             t.Module().DeleteProfile();
         }},
        {"a rename",
         [](ProfilesModule& t) {
             t.Module().AddProfile();
             t.Module().SetNameField(QStringLiteral("New"));
             t.Module().CommitNameEdit(QStringLiteral("New"));
         }},
        {"the shutdown", [](ProfilesModule& t) { t.vm.reset(); }},
    };
    for (const auto& trigger : triggers) {
        vm.reset();
        // Leftovers of the previous round would spoil the count of files set aside, which has to
        // be exactly one.
        for (const QString& name : OtherFiles())
            QFile::remove(QDir(folder.path()).filePath(name));
        WriteFile(Unreadable);
        primary.SetStarted(true);

        ProfilesViewModel& module = Module();
        EXPECT_TRUE(module.Profiles()->IsEmpty()) << trigger.what;
        // Told once, at the start in the main window, not again in the pane.
        const QStringList notices = modules->TakeDocumentNotices();
        // Has to stop the test on a mismatch, since the lines below take the first notice.
        ASSERT_EQ(notices.size(), 1) << trigger.what;
        EXPECT_TRUE(notices.first().startsWith("\"profiles.json\" could not be read (line 1, column 51: "))
            << notices.first().toStdString();
        EXPECT_TRUE(notices.first().contains("profiles.json.corrupt-<time>"));
        EXPECT_EQ(module.FileError(), "") << trigger.what;
        EXPECT_EQ(ReadFile(), Unreadable) << trigger.what << ": nothing is written while reading";

        // Up to here the file has its original bytes. This is the first write after the failed
        // read.
        trigger.write(*this);
        const QStringList aside = OtherFiles();
        ASSERT_EQ(aside.size(), 1) << trigger.what;
        EXPECT_TRUE(aside.first().startsWith("profiles.json.corrupt-")) << aside.first().toStdString();
        // The copy must match byte for byte, so that the profiles in the broken text are not lost
        // with the new file.
        QFile kept(QDir(folder.path()).filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), Unreadable) << trigger.what;
        EXPECT_TRUE(JsonProfileModel::FromJson(QString::fromUtf8(ReadFile()))) << trigger.what;
        // The shutdown trigger has already destroyed the view model, so there is none left to ask.
        if (vm) {
            EXPECT_EQ(vm->FileError(), "") << trigger.what;
        }
    }

    // Once set aside, the next write simply replaces the new file.
    vm.reset();
    // The file now in place is the valid one written by the last round. Reading it gives no reason
    // to set anything aside, and the count stays at the one file from before.
    ProfilesViewModel& module = Module();
    module.AddProfile();
    module.CommitNameEdit(QStringLiteral("x"));
    EXPECT_EQ(OtherFiles().size(), 1);
    EXPECT_EQ(module.FileError(), "");
}

TEST_F(ProfilesModule, AFileReadWithRepairsIsUsedAsReadToldOnceAndKeptAsideAtTheShutdown)
{
    const QByteArray file =
        "{\n"
        "  \"Version\": 4,\n"
        "  \"StoredProfiles\": [\n"
        "    {\"Name\": \"Caf\", \"Type\": 1, \"LOFrequency\": 7000000, \"Source\": \"Primary SP\"},\n"
        "    {\"Name\": \"Radio\", \"Type\": 2}\n"
        "  ]\n"
        "}";
    const struct
    {
        const char* what;
        // The text to find and what replaces it. Each search text occurs just once, so the second
        // item stays intact. The fields after them are what the first profile must hold after the
        // repair, and a part of the notice.
        QByteArray from, to;
        QString name;
        DeviceType type;
        std::uint64_t frequency;
        const char* told;
    } cases[] = {
        {"a Latin-1 byte", "\"Caf\"", "\"Caf\xE9\"", QStringLiteral("Caf\uFFFD"), DeviceType(1), 7000000,
         "line 4: 1 byte that is not UTF-8"},
        {"a member given twice", "\"Type\": 1,", "\"Type\": 1, \"Type\": 3,", QStringLiteral("Caf"), DeviceType(3),
         7000000, "line 4: \"Type\" is given twice; the later one is used."},
        {"a wrong type", "\"Type\": 1,", "\"Type\": \"IqDevice\",", QStringLiteral("Caf"), DeviceType(0), 7000000,
         "line 4: \"Type\" of item 1 of \"StoredProfiles\" is \"IqDevice\": expected a whole number; its default is "
         "used."},
        {"a number out of range", "7000000", "1e39", QStringLiteral("Caf"), DeviceType(1), 0,
         "line 4: \"LOFrequency\" of item 1 of \"StoredProfiles\" is 1e39"},
    };
    for (const auto& c : cases) {
        vm.reset();
        for (const QString& name : OtherFiles())
            QFile::remove(QDir(folder.path()).filePath(name));
        QByteArray hostile = file;
        hostile.replace(c.from, c.to);
        WriteFile(hostile);
        // Empties what earlier rounds may have left, so that the single notice counted below
        // belongs to this read.
        modules->TakeDocumentNotices();
        ProfilesViewModel& module = Module();
        // A repair costs one value and not the item or the list. The text in place of a number
        // sets Type to 0 and leaves the frequency at 7000000, while 1e39, far beyond 64 bits, sets
        // the frequency to 0 and leaves Type at 1.
        ASSERT_EQ(module.Profiles()->Count(), 2) << c.what;
        const ProfilesModel first = module.Profiles()->Items().at(0);
        EXPECT_EQ(first.Name, c.name) << c.what;
        EXPECT_EQ(first.Type, c.type) << c.what;
        EXPECT_EQ(first.LOFrequency, c.frequency) << c.what;
        EXPECT_EQ(first.Source, "Primary SP") << c.what;
        EXPECT_EQ(module.Profiles()->Items().at(1).Name, "Radio") << c.what << ": the rest is read";
        const QStringList notices = modules->TakeDocumentNotices();
        ASSERT_EQ(notices.size(), 1) << c.what;
        EXPECT_TRUE(notices.first().startsWith("\"profiles.json\" was read with 1 repair:\n")) << c.what;
        EXPECT_TRUE(notices.first().contains(QLatin1String(c.told))) << notices.first().toStdString();
        EXPECT_EQ(module.FileError(), "") << c.what;
        EXPECT_EQ(ReadFile(), hostile) << c.what << ": untouched while reading";

        // The shutdown's save keeps the original aside first, and writes the owner's file alone.
        vm.reset();
        const QStringList aside = OtherFiles();
        ASSERT_EQ(aside.size(), 1) << c.what;
        EXPECT_TRUE(aside.first().startsWith("profiles.json.corrupt-")) << aside.first().toStdString();
        QFile kept(QDir(folder.path()).filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), hostile) << c.what;
        // The repaired list is what gets saved: both items and the version 4 are still there when
        // the new file is parsed.
        const auto stored = JsonProfileModel::FromJson(QString::fromUtf8(ReadFile()));
        ASSERT_TRUE(stored && stored->StoredProfiles) << c.what;
        EXPECT_EQ(stored->StoredProfiles->size(), 2) << c.what;
        EXPECT_EQ(stored->Version, 4) << c.what;
        // Takes the owner's read and write bits away and expects nothing to remain. Qt reports the
        // owner and the current user separately, so both pairs are masked. Any right for the group
        // or others would be left over and fail.
        EXPECT_EQ(QFileInfo(FilePath()).permissions() &
                      ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                  QFileDevice::Permissions())
            << c.what << ": mode 0600";
    }
}

TEST_F(ProfilesModule, AFailedSaveIsReportedAndTheListIsKept)
{
    StoreProfiles({Named("One")});
    ProfilesViewModel& module = Module();
    // A folder in the file's place cannot be replaced.
    ASSERT_TRUE(QFile::remove(FilePath()));
    // Done after the module has read its list, so that only the saving fails and not the loading.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("profiles.json")));

    module.AddProfile();
    module.SetNameField(QStringLiteral("Two"));
    // The result speaks for the name, which was accepted. The failed save shows only in FileError.
    EXPECT_TRUE(module.CommitNameEdit(QStringLiteral("Two")));
    EXPECT_TRUE(module.FileError().startsWith("The profiles could not be saved")) << module.FileError().toStdString();
    QStringList names;
    // A commit normally reads the list back from the file. After a failed save that would lose
    // "Two", so the list in memory has to stand.
    for (const ProfilesModel& profile : module.Profiles()->Items())
        names.append(profile.Name);
    EXPECT_EQ(names, QStringList({"One", "Two"})) << "nothing is read back over the list";

    // Once the file can be written again, the next save clears the report.
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("profiles.json")));
    // Row 0 is "One", so its deletion saves a list with "Two" alone.
    module.SetSelectedProfileIndex(0);
    module.DeleteProfile();
    EXPECT_EQ(module.FileError(), "");
    const auto stored = JsonProfileModel::FromJson(QString::fromUtf8(ReadFile()));
    ASSERT_TRUE(stored && stored->StoredProfiles);
    EXPECT_EQ(stored->StoredProfiles->size(), 1);
}

TEST_F(ProfilesModule, AMissingFileOrTheTextNullGivesAnEmptyListWithoutAReport)
{
    // The empty array stands for no file at all. The other two are valid JSON without a list of
    // profiles, which counts as an empty list and not as damage.
    for (const QByteArray& contents : {QByteArray(), QByteArray("null"), QByteArray("{\"Version\": 2}")}) {
        vm.reset();
        // Only after the reset above, since the shutdown would create the file again.
        QFile::remove(FilePath());
        if (!contents.isEmpty())
            WriteFile(contents);
        ProfilesViewModel& module = Module();
        EXPECT_TRUE(module.Profiles()->IsEmpty()) << contents.constData();
        EXPECT_EQ(module.FileError(), "") << contents.constData();
        EXPECT_EQ(module.SelectedProfileIndex(), -1);
        // The shutdown saves even though nothing was added, so a file exists afterwards in every
        // case.
        vm.reset();
        EXPECT_TRUE(OtherFiles().isEmpty()) << contents.constData();
        // The third text brings its own version, 2, which is kept. The other two give 0.
        EXPECT_EQ(ReadFile(), QByteArray("{\n  \"Version\": ") + (contents.contains('2') ? "2" : "0") +
                                  ",\n  \"StoredProfiles\": []\n}");
    }
}

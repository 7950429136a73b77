#include "ProfilesTestSupport.h"

#include <QFileInfo>
#include <functional>

using namespace ProfilesTestSupport;

namespace {

const QByteArray Unreadable = "{\"Version\": 1, \"StoredProfiles\": [{\"Name\": \"Kept\", \"Type\": \"IqDevice\"}]}";

} // namespace

TEST_F(ProfilesModule, AnUnreadableFileIsReportedAndSetAsideBeforeTheNextWrite)
{
    const struct
    {
        const char* what;
        std::function<void(ProfilesModule&)> write;
    } triggers[] = {
        {"a delete",
         [](ProfilesModule& t) {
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
        for (const QString& name : OtherFiles())
            QFile::remove(QDir(folder.path()).filePath(name));
        WriteFile(Unreadable);
        primary.SetStarted(true);

        ProfilesViewModel& module = Module();
        EXPECT_TRUE(module.Profiles()->IsEmpty()) << trigger.what;
        EXPECT_TRUE(module.FileError().contains("\"profiles.json\" could not be read")) << trigger.what;
        EXPECT_EQ(ReadFile(), Unreadable) << trigger.what << ": nothing is written while reading";

        trigger.write(*this);
        const QStringList aside = OtherFiles();
        ASSERT_EQ(aside.size(), 1) << trigger.what;
        EXPECT_TRUE(aside.first().startsWith("profiles.json.corrupt-")) << aside.first().toStdString();
        QFile kept(QDir(folder.path()).filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), Unreadable) << trigger.what;
        EXPECT_TRUE(JsonProfileModel::FromJson(QString::fromUtf8(ReadFile()))) << trigger.what;
        if (vm) {
            EXPECT_TRUE(vm->FileError().contains(aside.first())) << trigger.what << ": the user is told where";
        }
    }

    // Once set aside, the next write simply replaces the new file.
    vm.reset();
    ProfilesViewModel& module = Module();
    module.AddProfile();
    module.CommitNameEdit(QStringLiteral("x"));
    EXPECT_EQ(OtherFiles().size(), 1);
    EXPECT_EQ(module.FileError(), "");
}

TEST_F(ProfilesModule, AFailedSaveIsReportedAndTheListIsKept)
{
    StoreProfiles({Named("One")});
    ProfilesViewModel& module = Module();
    // A folder in the file's place cannot be replaced.
    ASSERT_TRUE(QFile::remove(FilePath()));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("profiles.json")));

    module.AddProfile();
    module.SetNameField(QStringLiteral("Two"));
    EXPECT_TRUE(module.CommitNameEdit(QStringLiteral("Two")));
    EXPECT_TRUE(module.FileError().startsWith("The profiles could not be saved")) << module.FileError().toStdString();
    QStringList names;
    for (const ProfilesModel& profile : module.Profiles()->Items())
        names.append(profile.Name);
    EXPECT_EQ(names, QStringList({"One", "Two"})) << "nothing is read back over the list";

    // Once the file can be written again, the next save clears the report.
    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("profiles.json")));
    module.SetSelectedProfileIndex(0);
    module.DeleteProfile();
    EXPECT_EQ(module.FileError(), "");
    const auto stored = JsonProfileModel::FromJson(QString::fromUtf8(ReadFile()));
    ASSERT_TRUE(stored && stored->StoredProfiles);
    EXPECT_EQ(stored->StoredProfiles->size(), 1);
}

TEST_F(ProfilesModule, AMissingFileOrTheTextNullGivesAnEmptyListWithoutAReport)
{
    for (const QByteArray& contents : {QByteArray(), QByteArray("null"), QByteArray("{\"Version\": 2}")}) {
        vm.reset();
        QFile::remove(FilePath());
        if (!contents.isEmpty())
            WriteFile(contents);
        ProfilesViewModel& module = Module();
        EXPECT_TRUE(module.Profiles()->IsEmpty()) << contents.constData();
        EXPECT_EQ(module.FileError(), "") << contents.constData();
        EXPECT_EQ(module.SelectedProfileIndex(), -1);
        vm.reset();
        EXPECT_TRUE(OtherFiles().isEmpty()) << contents.constData();
        EXPECT_EQ(ReadFile(), QByteArray("{\n  \"Version\": ") + (contents.contains('2') ? "2" : "0") +
                                  ",\n  \"StoredProfiles\": []\n}");
    }
}

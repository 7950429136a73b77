/*
 * Drives adding, renaming, deleting, selecting and looking up profiles through the view model,
 * against the fixture's file, module controller and fake devices. Tests that need stored profiles
 * write them before calling Module(), because the file is read when the module comes up.
 * Destroying it with vm.reset() saves the list and takes the module off the controller. In
 * between, the tests compare the list in memory, the order of the PropertyChanged names and the
 * bytes on disk, which do not change at the same moment during an edit.
 */
#include "ProfilesTestSupport.h"

#include "module/IModuleControllerEvent.h"
#include "modules/profiles/ProfilesPropertyNames.h"

using namespace ProfilesTestSupport;
namespace P = ProfilesProperty;

namespace {

// Keeps the order of the list, so one comparison checks which profiles are there and where they
// stand.
QStringList NamesOf(const ProfilesList& list)
{
    QStringList names;
    for (const ProfilesModel& profile : list.Items())
        names.append(profile.Name);
    return names;
}

} // namespace

TEST_F(ProfilesModule, TheModuleRegistersReadsItsFileAndSelectsTheStoredRow)
{
    // The 4 is the version stored in the file. It has to survive the load and the save at the end.
    StoreProfiles({Named("One"), Named("Two"), Named("Three")}, 4);
    // Set before Module(), since the stored row is taken up on loading. Rows count from 0, so 1
    // selects "Two".
    modules->Set(QStringLiteral("Profiles.LastSelectedIndex"), 1);
    ProfilesViewModel& module = Module();
    EXPECT_EQ(modules->GetModuleByName("Profiles"), &module);
    EXPECT_EQ(NamesOf(*module.Profiles()), QStringList({"One", "Two", "Three"}));
    EXPECT_EQ(module.SelectedProfileIndex(), 1);
    EXPECT_TRUE(module.ProfileSelected());
    EXPECT_EQ(module.NameField(), "Two");
    EXPECT_TRUE(module.ProfileSummary().startsWith("Device Profile Summary\n"));

    // The module's end both unregisters it and saves the file. The reference above is dead from
    // here on, so only the controller and the file are looked at.
    vm.reset();
    EXPECT_EQ(modules->GetModuleByName("Profiles"), nullptr) << "it leaves the list when it goes";
    EXPECT_TRUE(ReadFile().startsWith("{\n  \"Version\": 4,")) << "the version read is written back";
}

TEST_F(ProfilesModule, AStoredRowPastTheListSelectsNothing)
{
    StoreProfiles({Named("One"), Named("Two"), Named("Three")});
    // Three rows end at index 2. The 5 is kept as it is and not clamped, so ProfileSelected, not
    // the index, tells whether there is a row to work on.
    modules->Set(QStringLiteral("Profiles.LastSelectedIndex"), 5);
    ProfilesViewModel& module = Module();
    EXPECT_EQ(module.SelectedProfileIndex(), 5);
    EXPECT_FALSE(module.ProfileSelected());
    EXPECT_EQ(module.ProfileSummary(), "");
    EXPECT_EQ(module.NameField(), "");
    // Nothing that works on the selection acts on the missing row.
    module.ApplyProfile();
    module.DeleteProfile();
    module.SetNameField(QStringLiteral("renamed"));
    EXPECT_EQ(NamesOf(*module.Profiles()), QStringList({"One", "Two", "Three"}));
    // A valid index is enough to leave that state, without a reload.
    module.SetSelectedProfileIndex(2);
    EXPECT_EQ(module.NameField(), "Three");
}

TEST_F(ProfilesModule, AddingSelectsTheNewRowForItsNameAndWritesOnlyWhenTheEditEnds)
{
    // A new profile captures the state of the primary device. CW marks it, as the check on row 1
    // below shows.
    primary.SetDemodulator(Demod::CW);
    StoreProfiles({Named("One")});
    ProfilesViewModel& module = Module();
    // Both the add and the typing are compared with these bytes, because neither may touch the
    // file.
    const QByteArray before = ReadFile();
    QSignalSpy changes(&module, &ObservableObject::PropertyChanged);
    module.AddProfile();
    // Order and repeats both count. NameField is announced with the selection and again after
    // NameEditEnabled, and SelectedProfileIndex comes last, once the new row can be edited.
    EXPECT_EQ(PropertyNames(changes),
              QStringList({P::LastSelectedIndex, P::NameField, P::ProfileSummary, P::ProfileSelected,
                           P::NameEditEnabled, P::NameField, P::SelectedProfileIndex}));
    EXPECT_EQ(module.SelectedProfileIndex(), 1);
    EXPECT_TRUE(module.NameEditEnabled());
    EXPECT_EQ(module.Profiles()->At(1).Demodulator, Demod::CW);
    EXPECT_EQ(ReadFile(), before);

    // Typing renames the row at once.
    changes.clear();
    module.SetNameField(QStringLiteral("Night <b>"));
    EXPECT_EQ(PropertyNames(changes), QStringList({P::Profiles, P::SelectedProfileIndex, P::NameField}));
    EXPECT_EQ(module.Profiles()->At(1).Name, "Night <b>");
    EXPECT_EQ(ReadFile(), before);

    EXPECT_TRUE(module.CommitNameEdit(QStringLiteral("Night <b>")));
    EXPECT_FALSE(module.NameEditEnabled());
    // Angle brackets are escaped in the file only. The list keeps the plain characters, and the
    // next check shows that reading the file undoes the escape.
    EXPECT_TRUE(ReadFile().contains("\"Name\": \"Night \\u003Cb\\u003E\""));
    EXPECT_EQ(NamesOf(*module.Profiles()), QStringList({"One", "Night <b>"})) << "read back from the file";
    EXPECT_EQ(module.SelectedProfileIndex(), 1);
    // The 0 is the fallback for a setting that was never stored, so only a stored row gives 1.
    EXPECT_EQ(modules->Get(QStringLiteral("Profiles.LastSelectedIndex"), 0), 1);
}

TEST_F(ProfilesModule, AnEmptyOrTakenNameDeletesTheEditedProfile)
{
    StoreProfiles({Named("One"), Named("Two")});
    // Every case adds a third row and commits the typed name for it. An empty name, or "Two",
    // which row 1 already has, removes the new row and leaves two. "Three" is free, so three
    // remain.
    const struct
    {
        const char* typed;
        QStringList left;
    } cases[] = {
        {"", {"One", "Two"}},
        {"Two", {"One", "Two"}},
        {"Three", {"One", "Two", "Three"}},
    };
    for (const auto& c : cases) {
        // The old module saves as it goes, so it has to go before the file is prepared again, or
        // its save would replace the fresh list.
        vm.reset();
        StoreProfiles({Named("One"), Named("Two")});
        ProfilesViewModel& module = Module();
        module.AddProfile();
        module.SetNameField(QString::fromLatin1(c.typed));
        // The commit returns true only if the edited profile is kept, which here means three names
        // are left.
        EXPECT_EQ(module.CommitNameEdit(QString::fromLatin1(c.typed)), c.left.size() == 3) << c.typed;
        EXPECT_EQ(NamesOf(*module.Profiles()), c.left) << c.typed;
        EXPECT_FALSE(module.NameEditEnabled());
        // Parses the file itself, to show that the deletion reached the disk and not just the list
        // in memory.
        const auto stored = JsonProfileModel::FromJson(QString::fromUtf8(ReadFile()));
        ASSERT_TRUE(stored && stored->StoredProfiles);
        EXPECT_EQ(stored->StoredProfiles->size(), c.left.size()) << c.typed;
    }

    // Renaming an existing profile to nothing deletes it as well.
    ProfilesViewModel& module = Module();
    // The last case left "One", "Two" and "Three", so row 0 is "One" and clearing its name leaves
    // the other two.
    module.SetSelectedProfileIndex(0);
    module.SetNameEditEnabled(true);
    module.SetNameField(QString());
    module.CommitNameEdit(QString());
    EXPECT_EQ(NamesOf(*module.Profiles()), QStringList({"Two", "Three"}));
}

TEST_F(ProfilesModule, ACommitActsOnceAndNeverDeletesWithoutASelection)
{
    // With two empty names, a commit that ran twice would find the next row empty as well and
    // delete it, leaving 0 rows instead of 1.
    StoreProfiles({Named(""), Named("")});
    ProfilesViewModel& module = Module();
    module.SetSelectedProfileIndex(0);
    module.SetNameEditEnabled(true);

    // Ending the edit hides the box, which loses the focus and commits again: that second commit is
    // no commit, though the next row's name is empty as well.
    int nested = 0;
    // Plays the box that loses its focus. It runs inside the outer CommitNameEdit, when the edit
    // flag is already off. The counter goes up each time the end of an edit is announced, and only
    // the first time commits again.
    QObject::connect(&module, &ObservableObject::PropertyChanged, &module, [&](const QString& name) {
        if (name == P::NameEditEnabled && !module.NameEditEnabled() && nested++ == 0)
            module.CommitNameEdit(QString());
    });
    module.CommitNameEdit(QString());
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(module.Profiles()->Count(), 1);
    EXPECT_FALSE(module.CommitNameEdit(QString())) << "no edit in progress";
    EXPECT_EQ(module.Profiles()->Count(), 1);

    // The edit can be entered with nothing selected: committing then deletes nothing.
    module.SetSelectedProfileIndex(-1);
    // The handler is still connected, but its counter is past 0 by now, so the commit below is the
    // only one.
    module.SetNameEditEnabled(true);
    module.CommitNameEdit(QString());
    EXPECT_EQ(module.Profiles()->Count(), 1);
    EXPECT_FALSE(module.NameEditEnabled());
}

TEST_F(ProfilesModule, DeletingKeepsTheRowOrMovesToTheNewLastOne)
{
    StoreProfiles({Named("One"), Named("Two"), Named("Three")});
    ProfilesViewModel& module = Module();
    // Deleting row 2 of three leaves no row 2, so the selection moves to 1. Deleting row 0
    // afterwards keeps the index at 0, which then means the row that moved up, "Two".
    module.SetSelectedProfileIndex(2);
    module.DeleteProfileCommand()->Execute();
    EXPECT_EQ(module.SelectedProfileIndex(), 1);
    EXPECT_EQ(module.NameField(), "Two");
    module.SetSelectedProfileIndex(0);
    module.DeleteProfile();
    EXPECT_EQ(module.SelectedProfileIndex(), 0);
    EXPECT_EQ(module.NameField(), "Two");
    // Taken while "Two" still exists, to compare with what is shown after its deletion.
    const QString summary = module.ProfileSummary();
    module.DeleteProfile();
    EXPECT_EQ(module.SelectedProfileIndex(), -1);
    EXPECT_FALSE(module.ProfileSelected());
    EXPECT_EQ(module.NameField(), "Two") << "the last one deleted is still shown";
    EXPECT_EQ(module.ProfileSummary(), summary);
    // An empty list is written as an empty array, not left out.
    EXPECT_EQ(ReadFile(), "{\n  \"Version\": 0,\n  \"StoredProfiles\": []\n}");

    // With no rows left, deleting the selection, a row past the end and a negative row must all
    // leave the index at -1.
    module.DeleteProfile();
    module.DeleteProfileAt(0);
    module.DeleteProfileAt(-1);
    EXPECT_EQ(module.SelectedProfileIndex(), -1);
}

TEST_F(ProfilesModule, NameExistsCountsOtherProfilesOfThatName)
{
    StoreProfiles({Named("A"), Named("B"), Named("A")});
    ProfilesViewModel& module = Module();
    // One row of that name is not enough. "A" is on rows 0 and 2 and counts as existing, while "B"
    // is on row 1 alone and does not. Case matters, so "a" is not found.
    EXPECT_TRUE(module.NameExists(QStringLiteral("A")));
    EXPECT_FALSE(module.NameExists(QStringLiteral("B")));
    EXPECT_FALSE(module.NameExists(QStringLiteral("a")));
    EXPECT_FALSE(module.NameExists(QStringLiteral("C")));
}

TEST_F(ProfilesModule, ATimedRecordingFindsTheModuleAndAProfileByItsExactName)
{
    // Rows 0 and 2 share a name and differ in the demodulator, which tells below which of them was
    // found. Row 1 differs by case only.
    StoreProfiles({Named("Night"), Named("night"), Named("Night", Demod::USB)});
    Module();
    // Goes through the controller by name, as a caller without a pointer to the view model has to,
    // and must reach the same object.
    auto* found = dynamic_cast<ProfilesViewModel*>(modules->GetModuleByName(QStringLiteral("Profiles")));
    ASSERT_EQ(found, vm.get());
    const auto night = found->ProfileByName(QStringLiteral("Night"));
    ASSERT_TRUE(night);
    EXPECT_EQ(night->Demodulator, Demod::AM) << "the first of that name";
    EXPECT_EQ(found->RequiredDeviceIndex(*night), 1);
    EXPECT_TRUE(ProfilesViewModel::GenerateSummary(*night).contains("Demodulator: AM\n"));
    EXPECT_FALSE(found->ProfileByName(QStringLiteral("NIGHT")));
    EXPECT_FALSE(found->ProfileByName(QString()));
}

TEST_F(ProfilesModule, StartedFollowsTheLastSourceToReportAndSourcesAreReannounced)
{
    // Registered before the module is created, so its presence has to be picked up from the
    // sources already there. It is unregistered below, before it goes out of scope.
    Fake secondary(DeviceIdentifier::Secondary);
    modules->RegisterSource(secondary.DisplayName(), &secondary);
    ProfilesViewModel& module = Module();
    EXPECT_TRUE(module.IsSecondaryPresent());
    QSignalSpy changes(&module, &ObservableObject::PropertyChanged);
    primary.SetStarted(true);
    EXPECT_TRUE(module.Started());
    secondary.SetStarted(true);
    // The primary is still running here, yet Started turns false, because the flag takes the
    // latest report and does not combine the two. The reports true, true and false give three
    // announcements, though the second changes nothing.
    secondary.SetStarted(false);
    EXPECT_FALSE(module.Started()) << "the secondary device's stop wins";
    EXPECT_EQ(PropertyNames(changes).count(P::Started), 3);

    changes.clear();
    for (const auto type :
         {IModuleControllerEvent::EventType::VrxAdded, IModuleControllerEvent::EventType::VrxRemoved,
          IModuleControllerEvent::EventType::SourceChanged, IModuleControllerEvent::EventType::SourceReady})
        modules->PostEvent(IModuleControllerEvent(type, DeviceIdentifier::Primary));
    // Four events were posted and three announcements are expected, so one of the types passes
    // without one.
    EXPECT_EQ(PropertyNames(changes), QStringList({P::ActiveSources, P::ActiveSources, P::ActiveSources}));
    modules->UnregisterSource(secondary.DisplayName());
    EXPECT_FALSE(module.IsSecondaryPresent());
}

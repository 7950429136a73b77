/*
 * Drives StoredFrequenciesViewModel through the MemoryLists fixture and checks each action in up
 * to three places: the entries and lists in memory, the JSON file they are saved to, and the
 * property names it announces. Data runs from a fake radio controller through a store into the
 * entry sequence, from there into the filtered table and the file. A restart is played by
 * vm.reset() followed by Connect(), after which the state can come only from the file and the
 * saved options. Controllers are registered in the shared modules object by pointer, so tests that
 * register a local one unregister it before it goes out of scope.
 */
#include "MemoryListTestSupport.h"

#include "modules/memory-lists/JsonFrequencyModel.h"
#include "modules/memory-lists/MemoryListNames.h"

#include <QDir>
#include <QFileInfo>

using D = ITessaroBackend::Demodulator;

// Without a file the two starting lists exist in memory only, and connecting must not create the
// file. The first store writes them together with the entry, because the entry's ListId would
// otherwise point to a list that the file does not hold.
TEST_F(MemoryLists, AFirstStartShowsNewListAndTheAdderAndTheFirstStoreWritesThemWithTheEntry)
{
    StoredFrequenciesViewModel& lists = Connect();
    EXPECT_EQ(lists.Name(), "StoredFrequencies");
    EXPECT_EQ(modules.GetModuleByName("StoredFrequencies"), &lists);
    EXPECT_EQ(Titles(), QStringList({"New List", "+"}));
    EXPECT_TRUE(lists.AvailableLists().at(0)->IsCloseable);
    EXPECT_FALSE(lists.AvailableLists().at(0)->IsAdder);
    EXPECT_FALSE(lists.AvailableLists().at(1)->IsCloseable);
    EXPECT_TRUE(lists.AvailableLists().at(1)->IsAdder);
    // Entries refer to their list by Id alone, so two lists sharing one would also share their
    // entries.
    EXPECT_NE(lists.AvailableLists().at(0)->Id, lists.AvailableLists().at(1)->Id);
    EXPECT_EQ(lists.SelectedList(), lists.AvailableLists().at(0));
    EXPECT_EQ(lists.DropDownCommandList(), QStringList{"Store from Primary SP"});
    EXPECT_EQ(lists.SelectedSourceName(), "Primary SP");
    EXPECT_EQ(*StoredFrequenciesViewModel::AvailableDemodulators(), primary.AvailableDemodulators());
    EXPECT_TRUE(lists.Problem().isEmpty());
    EXPECT_FALSE(QFile::exists(FilePath()));

    lists.StoreCurrentFrequency();
    const auto model = JsonFrequencyModel::FromFileBytes(FileText());
    ASSERT_TRUE(model && model->Lists && model->StoredFrequencies);
    // The adder is saved like a list, which makes two.
    EXPECT_EQ(model->Lists->size(), 2u);
    ASSERT_EQ(model->StoredFrequencies->size(), 1u);
    const StoredFrequencyModel& entry = *model->StoredFrequencies->at(0);
    EXPECT_EQ(entry.FrequencyHz, 7100000u);
    EXPECT_EQ(entry.ListId, lists.AvailableLists().at(0)->Id);
    EXPECT_EQ(entry.Description, "");
    EXPECT_EQ(entry.DemodulatorIndex, 2);
    EXPECT_EQ(entry.FilterBandwidthLower, -3000);
    EXPECT_EQ(entry.FilterBandwidthUpper, 0);
    EXPECT_EQ(entry.AntennaIndex, 2);
    // A store also selects the new entry. This compares pointers, so the selection is the very
    // object in the sequence and not an equal copy.
    EXPECT_EQ(lists.SelectedFrequency(), lists.StoredFrequencies().back());
}

// Frequency, demodulator and filter come from the named source itself, while the antenna is looked
// up on the device that the source belongs to. The three controllers hold different values, so a
// mix-up between them would show in the stored entries.
TEST_F(MemoryLists, StoringTakesTheSourcesTuningAndTheAntennaOfItsDevice)
{
    FakeRadioDeviceController vrx(DeviceIdentifier::Primary, VrxIdentifier::Zero);
    FakeRadioDeviceController secondary(DeviceIdentifier::Secondary);
    Tune(vrx, 7200000, D::RAW, -100, 2000);
    vrx.SetSelectedAntenna(0); // a virtual receiver's own value counts for nothing
    Tune(secondary, 98000000, D::WFM, -100000, 100000);
    secondary.SetSelectedAntenna(1);
    modules.RegisterSource(vrx.DisplayName(), &vrx);
    modules.RegisterSource(secondary.DisplayName(), &secondary);
    StoredFrequenciesViewModel& lists = Connect();
    lists.UpdateSources();
    EXPECT_EQ(lists.DropDownCommandList(),
              QStringList({"Store from Primary SP", "Store from Primary SP-VRX0", "Store from Secondary SP"}));

    // The source is found by its display name, independent of the one currently selected.
    lists.StoreCurrentFrequency(QStringLiteral("Primary SP-VRX0"));
    lists.StoreCurrentFrequency(QStringLiteral("Secondary SP"));
    ASSERT_EQ(lists.StoredFrequencies().size(), 2u);
    const StoredFrequencyModel& fromVrx = *lists.StoredFrequencies().at(0);
    EXPECT_EQ(fromVrx.FrequencyHz, 7200000u);
    EXPECT_EQ(fromVrx.DemodulatorIndex, 0); // RAW is kept as AM
    EXPECT_EQ(fromVrx.FilterBandwidthLower, -100);
    EXPECT_EQ(fromVrx.FilterBandwidthUpper, 2000);
    EXPECT_EQ(fromVrx.AntennaIndex, 2); // the primary device's
    // The secondary receiver is a device of its own, so its antenna 1 is stored and not the
    // primary's 2.
    EXPECT_EQ(lists.StoredFrequencies().at(1)->DemodulatorIndex, 4);
    EXPECT_EQ(lists.StoredFrequencies().at(1)->AntennaIndex, 1);
    // An unknown source stores nothing.
    lists.StoreCurrentFrequency(QStringLiteral("Tertiary SP"));
    EXPECT_EQ(lists.StoredFrequencies().size(), 2u);
    modules.UnregisterSource(vrx.DisplayName());
    modules.UnregisterSource(secondary.DisplayName());
}

// The selected row index refers to the table as it is sorted, whereas the entry to overwrite sits
// in the unsorted sequence. Replacing has to go from the row to the entry and then to that entry's
// place in the sequence.
TEST_F(MemoryLists, ReplacingInASortedTableOverwritesThatEntryKeepingItsListAndDescription)
{
    StoredFrequenciesViewModel& lists = Connect();
    for (std::uint64_t frequency : {3000000u, 1000000u, 2000000u}) {
        primary.SetDeviceTunedFrequency(frequency);
        lists.StoreCurrentFrequency();
    }
    lists.StoredFrequencies().at(0)->Description = QStringLiteral("three");
    StoredFrequenciesTableModel* table = lists.StoredFrequenciesFiltered();
    // The table now shows 3, 2, 1 MHz while the sequence still holds 3, 1, 2, so a row number is
    // not a position in the sequence: row 1 is the entry at position 2.
    table->sort(0, Qt::DescendingOrder);
    ASSERT_EQ(table->Entry(0)->FrequencyHz, 3000000u);
    lists.SetSelectedFrequencyIndex(0);
    lists.SetSelectedFrequency(table->Entry(0));
    Tune(primary, 3500000, D::USB, 0, 2700);
    // Saves are counted as a difference, since the three stores above have already started some.
    const std::uint64_t saves = lists.SavesStarted();

    lists.ReplaceCurrentFrequency();
    ASSERT_EQ(lists.StoredFrequencies().size(), 3u);
    const StoredFrequencyModel& replaced = *lists.StoredFrequencies().at(0);
    EXPECT_EQ(replaced.FrequencyHz, 3500000u);
    EXPECT_EQ(replaced.Description, "three");
    EXPECT_EQ(replaced.ListId, lists.SelectedList()->Id);
    EXPECT_EQ(replaced.DemodulatorIndex, 1);
    EXPECT_EQ(lists.StoredFrequencies().at(1)->FrequencyHz, 1000000u);
    EXPECT_EQ(lists.StoredFrequencies().at(2)->FrequencyHz, 2000000u);
    // The selection has to follow the replacement. If it kept an entry that is no longer in the
    // sequence, later edits would go to an object that is not saved.
    EXPECT_EQ(lists.SelectedFrequency(), lists.StoredFrequencies().at(0));
    EXPECT_EQ(lists.SavesStarted(), saves + 1);
    EXPECT_EQ(lists.StoredFrequenciesFiltered()->Entry(0), lists.StoredFrequencies().at(0));

    // A row index outside the table replaces nothing.
    lists.SetSelectedFrequencyIndex(3);
    lists.ReplaceCurrentFrequency();
    EXPECT_EQ(lists.StoredFrequencies().at(0)->FrequencyHz, 3500000u);
}

// With the option on, a store turns into a replace as long as the remembered row index points to a
// shown row; otherwise it falls back to adding. Each step checks the entry count to tell the two
// apart.
TEST_F(MemoryLists, WithReplacingOnTheDropDownsSourceOverwritesTheSelectedEntry)
{
    FakeRadioDeviceController secondary(DeviceIdentifier::Secondary);
    Tune(secondary, 98000000, D::WFM, -100000, 100000);
    modules.RegisterSource(secondary.DisplayName(), &secondary);
    StoredFrequenciesViewModel& lists = Connect();
    lists.SetStoreReplacesCurrent(true);
    // The option is written at once, as the text "True", under its own key.
    EXPECT_EQ(modules.Get(QStringLiteral("Frequency.StoreReplacesCurrentEnable"), QString()), "True");
    lists.StoreCurrentFrequency(); // nothing to replace yet: adds
    ASSERT_EQ(lists.StoredFrequencies().size(), 1u);
    lists.SetSelectedFrequencyIndex(0);
    // Row 0 exists, so the count stays at 1 and the entry takes the 98 MHz of the named source,
    // not the primary's 7.1 MHz.
    lists.StoreCurrentFrequency(QStringLiteral("Secondary SP"));
    ASSERT_EQ(lists.StoredFrequencies().size(), 1u);
    EXPECT_EQ(lists.StoredFrequencies().at(0)->FrequencyHz, 98000000u);

    // A remembered row no longer shown: the store adds an entry rather than doing nothing.
    lists.SetSelectedFrequencyIndex(4);
    lists.StoreCurrentFrequency(QStringLiteral("Primary SP"));
    ASSERT_EQ(lists.StoredFrequencies().size(), 2u);
    EXPECT_EQ(lists.StoredFrequencies().at(0)->FrequencyHz, 98000000u);
    EXPECT_EQ(lists.StoredFrequencies().at(1)->FrequencyHz, 7100000u);

    // The option is read back when the module connects.
    vm.reset();
    EXPECT_TRUE(Connect().StoreReplacesCurrent());
    modules.UnregisterSource(secondary.DisplayName());
}

// Covers the buffer in both modes. Copying leaves the originals in place and each paste makes new
// entries in the selected list; cutting removes the originals from memory straight away but leaves
// the file as it was until something is saved.
TEST_F(MemoryLists, CutCopyAndPasteTwiceBetweenLists)
{
    StoredFrequenciesViewModel& lists = Connect();
    const ListPtr first = lists.SelectedList();
    for (std::uint64_t frequency : {1000000u, 2000000u, 3000000u}) {
        primary.SetDeviceTunedFrequency(frequency);
        lists.StoreCurrentFrequency();
    }
    const ListPtr second = lists.AddNewList();
    EXPECT_EQ(lists.SelectedList(), second);
    EXPECT_EQ(Titles(), QStringList({"New List", "New List", "+"}));

    lists.SetSelectedList(first);
    lists.SetCopyMode(true);
    // Takes the first and third entries, 1 and 3 MHz, so the order of the paste can be checked as
    // well as its size.
    lists.StoreBuffer({lists.StoredFrequencies().at(0), lists.StoredFrequencies().at(2)});
    EXPECT_EQ(lists.StoredFrequencies().size(), 3u);
    lists.SetSelectedList(second);
    EXPECT_EQ(lists.MoveBuffer(), 2);
    // A paste does not empty the buffer. The second one adds the same two again, which gives 1, 3,
    // 1, 3 MHz in the second list.
    EXPECT_EQ(lists.MoveBuffer(), 2);
    const auto pasted = EntriesOf(second);
    ASSERT_EQ(pasted.size(), 4u);
    EXPECT_EQ(pasted.at(0)->FrequencyHz, 1000000u);
    EXPECT_EQ(pasted.at(1)->FrequencyHz, 3000000u);
    EXPECT_EQ(pasted.at(2)->FrequencyHz, 1000000u);
    // The list is a field of the entry, so one shared object could not be in both lists: giving it
    // the new ListId would pull it out of the first.
    EXPECT_NE(pasted.at(0), lists.StoredFrequencies().at(0)); // copies
    EXPECT_EQ(lists.StoredFrequenciesFiltered()->rowCount(), 4);
    EXPECT_EQ(EntriesOf(first).size(), 3u);

    // A cut takes the entries out at once and saves nothing.
    const QByteArray before = FileText();
    lists.SetSelectedList(first);
    lists.SetCopyMode(false);
    const std::uint64_t saves = lists.SavesStarted();
    // Cuts the 2 MHz entry, the middle one of the first list.
    lists.StoreBuffer({EntriesOf(first).at(1)});
    EXPECT_EQ(EntriesOf(first).size(), 2u);
    EXPECT_EQ(lists.SelectedFrequency(), nullptr);
    EXPECT_EQ(lists.SavesStarted(), saves);
    EXPECT_EQ(FileText(), before);
    // Closed without pasting, the next start shows the cut entry again.
    vm.reset();
    StoredFrequenciesViewModel& again = Connect();
    // The file was last written after the second paste: 3 entries in the first list and 4 in the
    // second make 7, the cut one among them.
    EXPECT_EQ(again.StoredFrequencies().size(), 7u);

    // Pasting with no buffer, or no list, adds nothing.
    EXPECT_EQ(again.MoveBuffer(), 0);
}

// The two modes differ in where the entries are when their list goes: cut ones have already left
// the sequence, copied ones are still in it and are deleted with the list. In both cases the
// buffer holds them by shared pointer, so they outlive the list.
TEST_F(MemoryLists, DeletingTheListOfCutOrCopiedEntriesKeepsThemInTheBufferForAPasteElsewhere)
{
    for (const bool copy : {false, true}) {
        StoredFrequenciesViewModel& lists = Connect();
        const ListPtr first = lists.SelectedList();
        for (std::uint64_t frequency : {1000000u, 2000000u}) {
            primary.SetDeviceTunedFrequency(frequency);
            lists.StoreCurrentFrequency();
        }
        const ListPtr second = lists.AddNewList();
        lists.SetSelectedList(first);
        lists.SetCopyMode(copy);
        lists.StoreBuffer(EntriesOf(first));
        lists.DeleteListAndFrequencies(first);
        ASSERT_EQ(lists.FrequencyBuffer().size(), 2u) << (copy ? "copy" : "cut");

        lists.SetSelectedList(second);
        EXPECT_EQ(lists.MoveBuffer(), 2) << (copy ? "copy" : "cut");
        const auto model = JsonFrequencyModel::FromFileBytes(FileText());
        ASSERT_TRUE(model && model->StoredFrequencies);
        // Two and not four: the originals are gone from the file and just the pasted entries
        // remain.
        ASSERT_EQ(model->StoredFrequencies->size(), 2u);
        EXPECT_EQ(model->StoredFrequencies->at(0)->FrequencyHz, 1000000u);
        // The pasted entry must carry the new list's Id. With the old one it would belong to a
        // list that no longer exists and appear in no tab.
        EXPECT_EQ(model->StoredFrequencies->at(1)->ListId, second->Id);
        // The view model goes first and its file after it, so that the second mode begins from a
        // first start again.
        vm.reset();
        QFile::remove(FilePath());
    }
}

TEST_F(MemoryLists, AddingAListPutsItBeforeTheAdderAndSelectsIt)
{
    StoredFrequenciesViewModel& lists = Connect();
    // Recording starts here, after Connect, so the names heard belong to the calls below.
    QStringList& names = Follow();
    const ListPtr added = lists.AddNewList();
    EXPECT_EQ(Titles(), QStringList({"New List", "New List", "+"}));
    EXPECT_EQ(lists.AvailableLists().at(1), added);
    EXPECT_TRUE(added->IsCloseable);
    EXPECT_FALSE(added->IsAdder);
    EXPECT_EQ(lists.SelectedList(), added);
    EXPECT_TRUE(names.contains("SelectedList"));
    EXPECT_TRUE(names.contains("AvailableLists"));
    // The adder is never the selected list.
    lists.SetSelectedList(lists.AvailableLists().last());
    EXPECT_EQ(lists.SelectedList(), added);
    const auto model = JsonFrequencyModel::FromFileBytes(FileText());
    ASSERT_TRUE(model && model->Lists);
    // Two ordinary lists and the adder.
    EXPECT_EQ(model->Lists->size(), 3u);
}

// DeleteList drops just the tab, DeleteListAndFrequencies its entries too. There is 1 entry in the
// first list and 2 in the second, so the total goes 3, 3, 1 over the two deletions.
TEST_F(MemoryLists, DeletingAListKeepsOrDropsItsEntriesWithOneSave)
{
    StoredFrequenciesViewModel& lists = Connect();
    const ListPtr first = lists.SelectedList();
    lists.StoreCurrentFrequency();
    const ListPtr second = lists.AddNewList();
    lists.StoreCurrentFrequency();
    lists.StoreCurrentFrequency();
    ASSERT_EQ(EntriesOf(second).size(), 2u);

    std::uint64_t saves = lists.SavesStarted();
    lists.DeleteList(first);
    // Removing the list and moving the selection count as a single change, with one save for both.
    EXPECT_EQ(lists.SavesStarted(), saves + 1);
    EXPECT_EQ(Titles(), QStringList({"New List", "+"}));
    EXPECT_EQ(lists.StoredFrequencies().size(), 3u); // its entry stays, shown in no tab

    saves = lists.SavesStarted();
    lists.DeleteListAndFrequencies(second);
    EXPECT_EQ(lists.SavesStarted(), saves + 1);
    EXPECT_EQ(Titles(), QStringList{"+"});
    EXPECT_EQ(lists.StoredFrequencies().size(), 1u);
    // Only the adder: no list is selected, nothing can be stored or deleted.
    EXPECT_EQ(lists.SelectedList(), nullptr);
    // The adder does not count as a list here, although AvailableLists still contains it.
    EXPECT_FALSE(lists.AnyLists());
    EXPECT_FALSE(lists.CanDelete());
    lists.StoreCurrentFrequency();
    EXPECT_EQ(lists.StoredFrequencies().size(), 1u);
    // The adder cannot be deleted.
    lists.DeleteListAndFrequencies(lists.AvailableLists().last());
    EXPECT_EQ(Titles(), QStringList{"+"});
    const auto model = JsonFrequencyModel::FromFileBytes(FileText());
    ASSERT_TRUE(model && model->Lists && model->StoredFrequencies);
    EXPECT_EQ(model->Lists->size(), 1u);
    // The entry kept by DeleteList is still written, even though no list in the file has its
    // ListId.
    EXPECT_EQ(model->StoredFrequencies->size(), 1u);
}

// Deletes by two routes: entries passed in directly, and entries held in the buffer. Both take
// them out of the sequence, from 3 to 2 and then to 1.
TEST_F(MemoryLists, DeletingRowsAndTheBuffer)
{
    StoredFrequenciesViewModel& lists = Connect();
    for (std::uint64_t frequency : {1000000u, 2000000u, 3000000u}) {
        primary.SetDeviceTunedFrequency(frequency);
        lists.StoreCurrentFrequency();
    }
    lists.SetMultipleRowsSelected(true);
    EXPECT_TRUE(lists.CanDelete());
    QStringList& names = Follow();
    const std::uint64_t saves = lists.SavesStarted();
    // An equal copy that is not in the sequence. Passed along with the real entry, it must be
    // skipped without taking a second entry with it.
    const auto stranger = std::make_shared<StoredFrequencyModel>(*lists.StoredFrequencies().at(0));
    lists.DeleteRows({lists.StoredFrequencies().at(0), stranger});
    EXPECT_EQ(lists.SavesStarted(), saves + 1);
    EXPECT_EQ(lists.StoredFrequencies().size(), 2u);
    EXPECT_EQ(lists.SelectedFrequency(), nullptr);
    EXPECT_FALSE(lists.MultipleRowsSelected());
    // The comparison is exact and ordered: two names are announced, and SelectedFrequency is not
    // among them although the selection is null afterwards.
    EXPECT_EQ(names, QStringList({"MultipleRowsSelected", "CanDelete"}));

    lists.SetCopyMode(true);
    lists.StoreBuffer({lists.StoredFrequencies().at(1)});
    // Besides emptying the buffer, this deletes the buffered entry from the sequence. The copied
    // one was 3 MHz, so 2 MHz is left.
    lists.DeleteBuffer();
    EXPECT_EQ(lists.StoredFrequencies().size(), 1u);
    EXPECT_TRUE(lists.FrequencyBuffer().empty());
    EXPECT_EQ(lists.StoredFrequencies().at(0)->FrequencyHz, 2000000u);
}

// A table of setters with the names each must announce, in order. Dependent properties follow the
// one that was set, so a listener can read their new values.
TEST_F(MemoryLists, SettersNotifyInTheirOrderAndOnlyOnAChange)
{
    StoredFrequenciesViewModel& lists = Connect();
    lists.StoreCurrentFrequency();
    // Adding selects the new list, which makes the later switch back to the first a real change.
    const ListPtr other = lists.AddNewList();
    const ListPtr first = lists.AvailableLists().first();
    const StoredFrequencyPtr entry = lists.StoredFrequencies().front();
    // The store left this entry selected; without clearing it, the SelectedFrequency case below
    // would set the same value and announce nothing.
    lists.SetSelectedFrequency(nullptr);
    // The cases run one after another on the same view model, so each starts from the values set
    // by those before it. Reordering or repeating one can turn its set into a non-change.
    const struct
    {
        const char* what;
        std::function<void()> set;
        QStringList expected;
    } cases[] = {
        {"CopyMode", [&] { lists.SetCopyMode(true); }, {"CopyMode"}},
        {"SelectedList",
         [&] { lists.SetSelectedList(first); },
         {"SelectedList", "AvailableLists", "StoredFrequenciesFiltered"}},
        {"MultipleRowsSelected",
         [&] { lists.SetMultipleRowsSelected(true); },
         {"MultipleRowsSelected", "CanTuneOrReplace"}},
        {"FieldEditEnabled", [&] { lists.SetFieldEditEnabled(true); }, {"FieldEditEnabled"}},
        {"LowerMinimum", [&] { lists.SetLowerMinimum(-8000); }, {"LowerMinimum"}},
        {"UpperMaximum", [&] { lists.SetUpperMaximum(8000); }, {"UpperMaximum"}},
        {"StoreReplacesCurrent", [&] { lists.SetStoreReplacesCurrent(true); }, {"StoreReplacesCurrent"}},
        {"SelectedFrequency",
         [&] { lists.SetSelectedFrequency(entry); },
         {"SelectedFrequency", "CanTuneOrReplace", "CanDelete"}},
        {"SelectedFrequencyIndex", [&] { lists.SetSelectedFrequencyIndex(4); }, {"SelectedFrequencyIndex"}},
    };
    for (const auto& c : cases) {
        QStringList& names = Follow();
        c.set();
        EXPECT_EQ(names, c.expected) << c.what;
        names.clear();
        c.set(); // the same value again
        EXPECT_TRUE(names.isEmpty()) << c.what;
        // Removes the listeners of this signal that have the view model as receiver. If they
        // stayed, the next Follow() would add another and names could be recorded twice.
        QObject::disconnect(vm.get(), &ObservableObject::PropertyChanged, vm.get(), nullptr);
    }
    (void)other;
}

// The list of sources is rebuilt on the module events, not on registration itself, so each change
// here is made in the registry first and posted afterwards. The chosen source is kept by name and
// its index is worked out again.
TEST_F(MemoryLists, SourcesFollowVirtualReceiversAndTheChoiceMovesWhenItsSourceGoes)
{
    StoredFrequenciesViewModel& lists = Connect();
    FakeRadioDeviceController vrx0(DeviceIdentifier::Primary, VrxIdentifier::Zero);
    FakeRadioDeviceController vrx1(DeviceIdentifier::Primary, VrxIdentifier::One);
    modules.RegisterSource(vrx1.DisplayName(), &vrx1);
    modules.PostEvent(IModuleControllerEvent(IModuleControllerEvent::EventType::VrxAdded, DeviceIdentifier::Primary));
    EXPECT_EQ(lists.ActiveSources(), QStringList({"Primary SP", "Primary SP-VRX1"}));
    lists.SetSelectedSourceIndex(1);
    EXPECT_EQ(lists.SelectedSourceName(), "Primary SP-VRX1");

    // A receiver sorted before the chosen one: the choice keeps its source and shows it at its new place.
    modules.RegisterSource(vrx0.DisplayName(), &vrx0);
    // VRX0 sorts between the primary and VRX1, moving the chosen source from index 1 to 2 while
    // its name stays.
    modules.PostEvent(IModuleControllerEvent(IModuleControllerEvent::EventType::VrxAdded, DeviceIdentifier::Primary));
    EXPECT_EQ(lists.SelectedSourceName(), "Primary SP-VRX1");
    EXPECT_EQ(lists.SelectedSourceIndex(), 2);
    EXPECT_EQ(lists.DropDownCommandList(),
              QStringList({"Store from Primary SP", "Store from Primary SP-VRX0", "Store from Primary SP-VRX1"}));

    QStringList& names = Follow();
    // The source has to be gone from the registry before the event is posted, as the handler reads
    // the registry to rebuild its list.
    modules.UnregisterSource(vrx1.DisplayName());
    modules.PostEvent(IModuleControllerEvent(IModuleControllerEvent::EventType::VrxRemoved, DeviceIdentifier::Primary));
    // The choice falls back to the first source, not to the neighbour VRX0, which is still
    // registered.
    EXPECT_EQ(lists.SelectedSourceName(), "Primary SP");
    EXPECT_EQ(lists.SelectedSourceIndex(), 0);
    // The selection is announced before the sources it indexes, and the texts of the drop-down
    // come last.
    EXPECT_EQ(names, QStringList({"SelectedSourceIndex", "SelectedSourceName", "ActiveSources",
                                  "SecondaryReceiverPresent", "DropDownCommandList"}));
    // An index out of range chooses nothing.
    lists.SelectSource(7);
    EXPECT_EQ(lists.SelectedSourceName(), "Primary SP");
    modules.UnregisterSource(vrx0.DisplayName());
}

// Starting the device brings in its maximum frequency and antenna names, which the table needs to
// show text for an antenna index. That update must not swap the entries for new objects, or the
// selection and the buffer would point to entries outside the sequence.
TEST_F(MemoryLists, TheStartOfThePrimaryDeviceBringsItsAntennasAndKeepsSelectionAndBuffer)
{
    StoredFrequenciesViewModel& lists = Connect();
    lists.StoreCurrentFrequency();
    lists.StoreCurrentFrequency();
    lists.SetCopyMode(true);
    lists.StoreBuffer({lists.StoredFrequencies().at(1)});
    const StoredFrequencyPtr selected = lists.SelectedFrequency();
    // The antenna names are shared beyond this view model. Clearing them makes sure that the names
    // found below were brought by the start; the same call at the end keeps them from reaching
    // other tests.
    MemoryListNames::SetAvailableAntennas(std::nullopt);
    EXPECT_FALSE(lists.Started());
    EXPECT_EQ(lists.MaxFrequency(), 0u);

    StartPrimary(2000000000);
    EXPECT_TRUE(lists.Started());
    EXPECT_EQ(lists.MaxFrequency(), 2000000000u);
    EXPECT_EQ(*StoredFrequenciesViewModel::AvailableAntennas(), primary.AvailableAntennas());
    EXPECT_TRUE(lists.CanTuneOrReplace());
    // Column 5 is the antenna. The stored index 2 is now shown as the device's name for it.
    EXPECT_EQ(lists.StoredFrequenciesFiltered()->data(lists.StoredFrequenciesFiltered()->index(0, 5)), "Hi-Z");
    // The selection and the buffer still hold the entries of the sequence.
    EXPECT_EQ(lists.SelectedFrequency(), selected);
    EXPECT_EQ(lists.SelectedFrequency(), lists.StoredFrequencies().at(1));
    // The entry count falling to 1 shows that the buffer still held the object in the sequence,
    // since a detached copy would have matched nothing.
    lists.DeleteBuffer();
    EXPECT_EQ(lists.StoredFrequencies().size(), 1u);

    // The maximum stays when the device stops; changes of a virtual receiver are not the device's.
    primary.SetStarted(false);
    EXPECT_FALSE(lists.Started());
    EXPECT_EQ(lists.MaxFrequency(), 2000000000u);
    lists.OnReceiverPropertyChanged(DeviceIdentifier::Primary, VrxIdentifier::Zero, "Primary SP-VRX0", "Started");
    EXPECT_FALSE(lists.Started());
    MemoryListNames::SetAvailableAntennas(std::nullopt);
}

// A file that cannot be parsed leads to the same lists as a first start. It stays where it is
// until the first save, which moves the content to a file with a time in its name before writing
// the new one, so hand-made edits are not lost.
TEST_F(MemoryLists, AnUnreadableFileIsKeptAsideBeforeTheFirstSaveAndReported)
{
    const QByteArray broken = "{\"Version\": 1, \"Lists\": [ // hand-edited\n";
    WriteFile(broken);
    StoredFrequenciesViewModel& lists = Connect();
    EXPECT_EQ(Titles(), QStringList({"New List", "+"}));
    EXPECT_TRUE(lists.StoredFrequencies().empty());
    // Told once, at the start in the main window, in the words of someone who edits the file.
    const QStringList notices = modules.TakeDocumentNotices();
    ASSERT_EQ(notices.size(), 1);
    // JSON has no comments, so parsing stops at the first slash. Counting from 1, the opening
    // bracket is column 25, the space 26 and the slash 27.
    EXPECT_TRUE(notices.first().startsWith("\"frequencies.json\" could not be read (line 1, column 27: "))
        << notices.first().toStdString();
    // The parser's own exception prefix would mean nothing to someone who edits the file.
    EXPECT_FALSE(notices.first().contains("json.exception"));
    EXPECT_TRUE(notices.first().contains("frequencies.json.corrupt-<time>"));
    EXPECT_TRUE(lists.Problem().isEmpty()) << "not told again in the pane";
    EXPECT_EQ(FileText(), broken); // untouched until something is saved

    lists.StoreCurrentFrequency();
    // The name ends in a time that the test cannot know, hence the pattern.
    const QStringList aside = QDir(folder.path()).entryList({"frequencies.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(folder.path() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), broken);
    const auto model = JsonFrequencyModel::FromFileBytes(FileText());
    ASSERT_TRUE(model && model->StoredFrequencies);
    EXPECT_EQ(model->StoredFrequencies->size(), 1u);
    // Later saves replace the new file only.
    lists.StoreCurrentFrequency();
    // Saves run on after the call returns; counting files earlier could miss a second one kept
    // aside.
    lists.WaitForSaves();
    EXPECT_EQ(QDir(folder.path()).entryList({"frequencies.json.corrupt-*"}, QDir::Files).size(), 1);
}

// Here the load fails while lists are already held. Unlike a failed first start, it must keep them
// and not fall back to the default lists.
TEST_F(MemoryLists, AFileThatBreaksTheRulesLeavesTheListsHeld)
{
    StoredFrequenciesViewModel& lists = Connect();
    lists.StoreCurrentFrequency();
    const QByteArray good = FileText();
    const ListPtr held = lists.SelectedList();
    QByteArray bad = good;
    // Opens an array that is not properly closed, so the whole text stops being valid JSON.
    bad.replace("\"Version\": 0", "\"Version\": [");
    WriteFile(bad);
    // Taking the notices empties them, so the single one counted below comes from this load.
    modules.TakeDocumentNotices();
    lists.LoadStoredFrequencies();
    EXPECT_EQ(lists.StoredFrequencies().size(), 1u);
    EXPECT_EQ(lists.SelectedList(), held);
    EXPECT_EQ(modules.TakeDocumentNotices().size(), 1);
    // The literal null is no record: nothing changes and nothing is wrong.
    WriteFile("null");
    lists.LoadStoredFrequencies();
    EXPECT_EQ(lists.StoredFrequencies().size(), 1u);
    EXPECT_TRUE(lists.Problem().isEmpty());
    EXPECT_TRUE(modules.TakeDocumentNotices().isEmpty());
}

// Faults inside otherwise valid JSON are repaired value by value: the rest of the entry and the
// other entries are used as read. Since a save would write the repaired values, the original is
// kept aside first, as with an unreadable file.
TEST_F(MemoryLists, AFileReadWithRepairsIsUsedAsReadToldOnceAndKeptAsideBeforeTheFirstSave)
{
    const QByteArray file = "{\n"
                            "  \"Version\": 3,\n"
                            "  \"Lists\": [\n"
                            "    {\"Id\": \"16fd2706-8baf-433b-82eb-8c7fada847da\", \"Title\": \"Mine\", "
                            "\"IsCloseable\": true, \"IsAdder\": false}\n"
                            "  ],\n"
                            "  \"StoredFrequencies\": [\n"
                            "    {\"FrequencyHz\": 7100000, \"ListId\": \"16fd2706-8baf-433b-82eb-8c7fada847da\",\n"
                            "     \"Description\": \"Caf\", \"DemodulatorIndex\": 5},\n"
                            "    {\"FrequencyHz\": 9500000, \"ListId\": \"16fd2706-8baf-433b-82eb-8c7fada847da\",\n"
                            "     \"Description\": \"Radio\", \"DemodulatorIndex\": 0}\n"
                            "  ]\n"
                            "}";
    // Each case swaps one piece of text that occurs once in the file, then lists what the first
    // entry must hold and part of the message. Values a case does not touch keep 7100000, 5 and
    // "Caf".
    const struct
    {
        const char* what;
        QByteArray from, to;
        QString description;
        std::uint64_t frequency;
        std::int32_t demodulator;
        const char* told;
    } cases[] = {
        {"a Latin-1 byte", "\"Caf\"", "\"Caf\xE9\"", QStringLiteral("Caf\uFFFD"), 7100000, 5,
         "line 8: 1 byte that is not UTF-8"},
        {"a member given twice", "\"DemodulatorIndex\": 5}", "\"DemodulatorIndex\": 5, \"DemodulatorIndex\": 2}",
         QStringLiteral("Caf"), 7100000, 2, "line 8: \"DemodulatorIndex\" is given twice; the later one is used."},
        {"a number as text", "\"DemodulatorIndex\": 5}", "\"DemodulatorIndex\": \"5\"}", QStringLiteral("Caf"), 7100000,
         0,
         "line 8: \"DemodulatorIndex\" of item 1 of \"StoredFrequencies\" is \"5\": expected a whole number; its "
         "default is used."},
        {"a number out of range", "7100000", "1e39", QStringLiteral("Caf"), 0, 5,
         "line 7: \"FrequencyHz\" of item 1 of \"StoredFrequencies\" is 1e39"},
    };
    for (const auto& c : cases) {
        QByteArray hostile = file;
        hostile.replace(c.from, c.to);
        WriteFile(hostile);
        modules.TakeDocumentNotices();
        StoredFrequenciesViewModel& lists = Connect();
        ASSERT_EQ(lists.StoredFrequencies().size(), 2u) << c.what;
        const StoredFrequencyPtr first = lists.StoredFrequencies().at(0);
        EXPECT_EQ(first->Description, c.description) << c.what;
        EXPECT_EQ(first->FrequencyHz, c.frequency) << c.what;
        EXPECT_EQ(first->DemodulatorIndex, c.demodulator) << c.what;
        EXPECT_EQ(lists.StoredFrequencies().at(1)->FrequencyHz, 9500000u) << c.what << ": the rest is read";
        EXPECT_EQ(Titles(), QStringList({"Mine", "+"})) << c.what;
        const QStringList notices = modules.TakeDocumentNotices();
        ASSERT_EQ(notices.size(), 1) << c.what;
        EXPECT_TRUE(notices.first().startsWith("\"frequencies.json\" was read with 1 repair:\n")) << c.what;
        EXPECT_TRUE(notices.first().contains(QLatin1String(c.told))) << notices.first().toStdString();
        EXPECT_EQ(FileText(), hostile) << c.what << ": untouched until a save";

        // The first save keeps the original aside, byte for byte; later ones do not again.
        lists.StoreCurrentFrequency();
        lists.StoreCurrentFrequency();
        lists.WaitForSaves();
        const QStringList aside = QDir(folder.path()).entryList({"frequencies.json.corrupt-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << c.what;
        QFile kept(folder.path() + QLatin1Char('/') + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), hostile) << c.what;
        const auto saved = JsonFrequencyModel::FromFileBytes(FileText());
        ASSERT_TRUE(saved && saved->StoredFrequencies) << c.what;
        // Two entries read and two stored; the repaired one is saved along with the rest.
        EXPECT_EQ(saved->StoredFrequencies->size(), 4u) << c.what;
        EXPECT_TRUE(lists.Problem().isEmpty()) << c.what;
        vm.reset();
        // The next case expects exactly one file kept aside, so this one has to go. The main file
        // can stay, because WriteFile replaces it.
        QFile::remove(kept.fileName());
    }
}

// Whatever the file holds, loading ends with one adder in last place: a missing one is added,
// extra ones are dropped, and one in front is moved. The selection then goes to the first ordinary
// list, or to none.
TEST_F(MemoryLists, AFileWithoutListsOrAdderGetsExactlyOneAdderLast)
{
    const struct
    {
        const char* lists;
        QStringList titles;
    } cases[] = {
        {"[]", {"+"}},
        {R"([{"Id": "0f8fad5b-d9cb-469f-a165-70867728950e", "Title": "A", "IsCloseable": true, "IsAdder": false}])",
         {"A", "+"}},
        {R"([{"Id": "16fd2706-8baf-433b-82eb-8c7fada847da", "Title": "+", "IsCloseable": false, "IsAdder": true},
             {"Id": "0f8fad5b-d9cb-469f-a165-70867728950e", "Title": "A", "IsCloseable": true, "IsAdder": false},
             {"Id": "7c9e6679-7425-40de-944b-e07fc1f90ae7", "Title": "+", "IsCloseable": false, "IsAdder": true}])",
         {"A", "+"}},
    };
    for (const auto& c : cases) {
        // Resetting at the top of the loop instead of its end leaves the last case's view model
        // alive for the checks after it.
        vm.reset();
        // The text has neither a version nor entries, so members missing from the file must not
        // stop the lists from loading.
        WriteFile(QByteArray("{\"Lists\": ") + c.lists + "}");
        StoredFrequenciesViewModel& lists = Connect();
        EXPECT_EQ(Titles(), c.titles) << c.lists;
        EXPECT_TRUE(lists.AvailableLists().last()->IsAdder);
        // The selected list is one that a tab shows.
        if (c.titles.size() > 1)
            EXPECT_EQ(lists.SelectedList(), lists.AvailableLists().first());
        else
            EXPECT_EQ(lists.SelectedList(), nullptr);
        EXPECT_EQ(lists.AnyLists(), c.titles.size() > 1);
    }
    // The adder's own id is kept.
    EXPECT_EQ(vm->AvailableLists().last()->Id, QUuid(QStringLiteral("16fd2706-8baf-433b-82eb-8c7fada847da")));
    vm->AddNewList();
    EXPECT_EQ(Titles(), QStringList({"A", "New List", "+"}));
}

// Saves are started in quick succession and must reach the file in order, each with the text of
// its own moment. If an older text were written last, the newest entries would be missing from the
// file.
TEST_F(MemoryLists, SavesFollowOneAnotherEachWithItsOwnTextAndAFailedOneIsReported)
{
    StoredFrequenciesViewModel& lists = Connect();
    for (int i = 0; i < 50; ++i) {
        primary.SetDeviceTunedFrequency(1000000u + static_cast<std::uint64_t>(i));
        lists.StoreCurrentFrequency();
    }
    const auto model = JsonFrequencyModel::FromFileBytes(FileText());
    ASSERT_TRUE(model && model->StoredFrequencies);
    ASSERT_EQ(model->StoredFrequencies->size(), 50u);
    // The last store used 1000000 + 49, so finding it at the back shows that the final text won.
    EXPECT_EQ(model->StoredFrequencies->back()->FrequencyHz, 1000049u);
    // No temporary file is left over and nothing was kept aside. The second pattern needs a
    // further dot, so it does not match frequencies.json itself.
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.tmp", "frequencies.json.*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(lists.Problem().isEmpty());

    // A folder in the file's place is kept aside like an unreadable file.
    vm.reset();
    QFile::remove(FilePath());
    ASSERT_TRUE(QDir(folder.path()).mkdir("frequencies.json"));
    Connect().StoreCurrentFrequency();
    vm->WaitForSaves();
    EXPECT_TRUE(QFileInfo(FilePath()).isFile());
    // What was moved aside is still a folder, so the search asks for directories and not files.
    EXPECT_EQ(QDir(folder.path()).entryList({"frequencies.json.corrupt-*"}, QDir::Dirs).size(), 1);

    // A settings folder that cannot be made: the save fails, the user is told, the notifications still come.
    vm.reset();
    // A plain file is used as the settings path. No folder can be made where a file exists, so the
    // save is bound to fail.
    QFile blocker(folder.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    backend.SettingsPath = blocker.fileName();
    StoredFrequenciesViewModel& failing = Connect();
    // Clears what connecting may have reported, so that the text checked below comes from the
    // save.
    failing.AcknowledgeProblem();
    QStringList& names = Follow();
    failing.StoreCurrentFrequency();
    failing.WaitForSaves();
    EXPECT_TRUE(failing.Problem().contains("could not be saved")) << failing.Problem().toStdString();
    // The entry is in memory even though writing failed, so the view still has to be told to
    // update.
    EXPECT_TRUE(names.contains("StoredFrequenciesFiltered"));
    EXPECT_TRUE(names.contains("AnyLists"));
    EXPECT_TRUE(names.contains("Problem"));
}

// Column options are kept per column index and count as visible until set. The second half checks
// that changing the demodulator and renaming a list reach the file as well as memory.
TEST_F(MemoryLists, ColumnOptionsAndTheDemodulatorUpdate)
{
    StoredFrequenciesViewModel& lists = Connect();
    EXPECT_TRUE(lists.GetColumnVisibility(5));
    lists.UpdateColumnVisibility(5, false);
    EXPECT_EQ(modules.Get(QStringLiteral("Frequency.ColumnVisibleEnable[5]"), QString()), "False");
    EXPECT_FALSE(lists.GetColumnVisibility(5));
    EXPECT_TRUE(lists.GetColumnVisibility(4));

    lists.StoreCurrentFrequency();
    // This acts on the selected entry, which is the one just stored.
    lists.UpdateDemodulator(5);
    EXPECT_EQ(lists.StoredFrequencies().front()->DemodulatorIndex, 5);
    EXPECT_TRUE(FileText().contains("\"DemodulatorIndex\": 5"));
    EXPECT_TRUE(lists.RenameList(lists.SelectedList(), QStringLiteral("Shortwave")));
    // An empty title is refused and the return value says so; the file keeps the title from the
    // call before.
    EXPECT_FALSE(lists.RenameList(lists.SelectedList(), QString()));
    EXPECT_TRUE(FileText().contains("\"Title\": \"Shortwave\""));
}

/*
 * Keeps stored radio frequencies grouped into lists, fills new entries from a receiver's current
 * tuning, and edits entries and lists. Entries of every list share one vector and name their list
 * by id; the table holds only the rows of the selected list. An edit typically changes the vector
 * or the lists, refreshes the table, raises the affected properties and starts a save, in that
 * spirit of order. Connecting a controller registers the module and loads the file. Cut and copy
 * pass entries through a buffer, from which a paste makes new ones.
 */
#include "modules/memory-lists/StoredFrequenciesViewModel.h"

#include "engine/Command.h"
#include "engine/IRadioDeviceController.h"
#include "module/IModuleController.h"
#include "modules/memory-lists/DemodulatorConverters.h"
#include "modules/memory-lists/MemoryListNames.h"
#include "modules/memory-lists/StoredFrequenciesPropertyNames.h"

#include <algorithm>

namespace P = StoredFrequenciesProperty;

namespace {

// Each call draws a fresh id, so two lists with the same title stay distinct; entries refer to a
// list by this id and not by its title. The last two arguments are opposites, so an ordinary list
// and the adder differ in both flags.
ListPtr MakeList(const char* title, bool isAdder)
{
    return std::make_shared<ListModel>(QUuid::createUuid(), QString::fromLatin1(title), !isAdder, isAdder);
}

} // namespace

StoredFrequenciesViewModel::StoredFrequenciesViewModel(QObject* parent) : Tool(parent)
{
    // The inner lambda captures the member pointer by value, so the command can still call it
    // after this helper has gone out of scope. The argument a command is run with is ignored.
    const auto command = [this](void (StoredFrequenciesViewModel::*operation)()) {
        return new Command([this, operation](const QVariant&) { (this->*operation)(); }, {}, this);
    };
    _tuneInCurrentSourceCommand = command(&StoredFrequenciesViewModel::TuneInCurrentSource);
    _createNewVrxAndTunePrimarySPCommand = command(&StoredFrequenciesViewModel::CreateNewVrxAndTunePrimarySP);
    _createNewVrxAndTuneSecondarySPCommand = command(&StoredFrequenciesViewModel::CreateNewVrxAndTuneSecondarySP);
    // The adder must stand last from the start: AddNewList inserts at size minus one, and
    // CanDelete and AnyLists count it as the one list that does not matter.
    _availableLists = {MakeList(NewListTitle, false), MakeList(AdderTitle, true)};
    _selectedList = _availableLists.first();
    // The source name still has its initial value here, so the drop-down starts with the single
    // text "Store from Primary SP".
    _dropDownCommandList = {QString::fromLatin1(StoreFromPrefix) + _selectedSourceName};
    _filtered.Refresh(_storedFrequencies, _selectedList.get());
}

StoredFrequenciesViewModel::~StoredFrequenciesViewModel()
{
    // What the user changed last reaches the file before the pane goes.
    _writer.WaitForDone();
    // The QPointer becomes null when the controller is destroyed first, so there is then nothing
    // to unregister from.
    if (_moduleController)
        _moduleController->Unregister(this);
}

const std::optional<QStringList>& StoredFrequenciesViewModel::AvailableDemodulators()
{
    return MemoryListNames::AvailableDemodulators();
}

const std::optional<QStringList>& StoredFrequenciesViewModel::AvailableAntennas()
{
    return MemoryListNames::AvailableAntennas();
}

// Module contract.

void StoredFrequenciesViewModel::SetModuleController(IModuleController* controller)
{
    // Setting the same controller again must not register twice or load the file over the lists in
    // memory. Null is accepted: it unregisters from the old controller and leaves the lists as
    // they are.
    if (controller == _moduleController)
        return;
    if (_moduleController)
        _moduleController->Unregister(this);
    _moduleController = controller;
    UpdateModuleController();
}

void StoredFrequenciesViewModel::UpdateModuleController()
{
    if (!_moduleController)
        return;
    _moduleController->Register(this);
    _pathName = _moduleController->GetSettingsPath();
    // Without a primary source the module-wide demodulator names stay as they were.
    if (IRadioDeviceController* primary = Source(QStringLiteral("Primary SP")))
        MemoryListNames::SetAvailableDemodulators(primary->AvailableDemodulators());
    // The current value is handed over as the default, and the settings path and this option are
    // both in place before the file is loaded.
    _storeReplacesCurrent =
        _moduleController->Get(QString::fromLatin1(StoreReplacesCurrentOption), _storeReplacesCurrent);
    LoadStoredFrequencies();
}

void StoredFrequenciesViewModel::OnModuleControllerEvent(const IModuleControllerEvent& ev)
{
    using Type = IModuleControllerEvent::EventType;
    if (ev.Type() == Type::VrxAdded || ev.Type() == Type::VrxRemoved || ev.Type() == Type::SourceChanged)
        UpdateSources();
}

void StoredFrequenciesViewModel::OnReceiverPropertyChanged(DeviceIdentifier deviceId, VrxIdentifier vrxId,
                                                           const QString& displayName, const QString& propertyName)
{
    // Only the primary device itself matters here; changes on its virtual receivers or on another
    // device are ignored.
    if (deviceId != DeviceIdentifier::Primary || vrxId != VrxIdentifier::None)
        return;
    if (propertyName == QLatin1StringView("Started")) {
        UpdateSources();
        IRadioDeviceController* source = Source(displayName);
        // A source that cannot be found counts as not started. CanTuneOrReplace depends on this
        // flag, so both are announced.
        _started = source && source->Started();
        RaisePropertyChanged(P::Started);
        RaisePropertyChanged(P::CanTuneOrReplace);
        IRadioDeviceController* primary = Source(QStringLiteral("Primary SP"));
        // No value means that the antennas are unknown because there is no primary source, which
        // differs from a device that reports an empty list.
        MemoryListNames::SetAvailableAntennas(primary ? std::optional(primary->AvailableAntennas()) : std::nullopt);
        RaisePropertyChanged(P::AvailableAntennas);
        // Comes after the antenna names are set, so that the rows are read again with the new
        // names.
        ReloadFrequencies();
    } else if (propertyName == QLatin1StringView("DeviceMaxCenterFrequency")) {
        if (IRadioDeviceController* primary = Source(QStringLiteral("Primary SP")))
            _maxFrequency = primary->DeviceMaxCenterFrequency();
    }
}

// Properties.

StoredFrequenciesTableModel* StoredFrequenciesViewModel::StoredFrequenciesFiltered()
{
    // Refreshing on each read means a caller gets current rows even if no notification came
    // before. The returned model is a member of this object, so the caller must not delete it.
    _filtered.Refresh(_storedFrequencies, _selectedList.get());
    return &_filtered;
}

void StoredFrequenciesViewModel::SetSelectedList(const ListPtr& value)
{
    // Only a list that a tab shows can be selected.
    if (value == _selectedList || (value && (value->IsAdder || !_availableLists.contains(value))))
        return;
    _selectedList = value;
    RaisePropertyChanged(P::SelectedList);
    RaisePropertyChanged(P::AvailableLists);
    RaiseFiltered();
}

void StoredFrequenciesViewModel::SetSelectedFrequency(const StoredFrequencyPtr& value)
{
    if (value == _selectedFrequency)
        return;
    _selectedFrequency = value;
    RaisePropertyChanged(P::SelectedFrequency);
    RaisePropertyChanged(P::CanTuneOrReplace);
    RaisePropertyChanged(P::CanDelete);
}

void StoredFrequenciesViewModel::SetSelectedFrequencyIndex(std::int32_t value)
{
    SetField(_selectedFrequencyIndex, value, P::SelectedFrequencyIndex);
}

void StoredFrequenciesViewModel::SetMultipleRowsSelected(bool value)
{
    // SetField tells whether the value really changed, so the dependent property is announced only
    // then.
    if (SetField(_multipleRowsSelected, value, P::MultipleRowsSelected))
        RaisePropertyChanged(P::CanTuneOrReplace);
}

void StoredFrequenciesViewModel::SetFieldEditEnabled(bool value)
{
    SetField(_fieldEditEnabled, value, P::FieldEditEnabled);
}

void StoredFrequenciesViewModel::SetCopyMode(bool value)
{
    SetField(_copyMode, value, P::CopyMode);
}

void StoredFrequenciesViewModel::SetSelectedSourceIndex(std::int32_t value)
{
    if (value == _selectedSourceIndex)
        return;
    SelectSource(value);
}

void StoredFrequenciesViewModel::SetStoreReplacesCurrent(bool value)
{
    if (value == _storeReplacesCurrent)
        return;
    _storeReplacesCurrent = value;
    // Without a controller the choice lives only in this object; it is then the default when a
    // controller is connected later.
    if (_moduleController)
        _moduleController->Set(QString::fromLatin1(StoreReplacesCurrentOption), value);
    RaisePropertyChanged(P::StoreReplacesCurrent);
}

void StoredFrequenciesViewModel::SetLowerMinimum(std::int32_t value)
{
    SetField(_lowerMinimum, value, P::LowerMinimum);
}

void StoredFrequenciesViewModel::SetLowerMaximum(std::int32_t value)
{
    SetField(_lowerMaximum, value, P::LowerMaximum);
}

void StoredFrequenciesViewModel::SetUpperMinimum(std::int32_t value)
{
    SetField(_upperMinimum, value, P::UpperMinimum);
}

void StoredFrequenciesViewModel::SetUpperMaximum(std::int32_t value)
{
    SetField(_upperMaximum, value, P::UpperMaximum);
}

void StoredFrequenciesViewModel::SetVersion(std::uint32_t value)
{
    SetField(_version, value, P::Version);
}

// The adder is in the list count, so "more than one" means at least one real list. With one list,
// the adder and three rows the count is 2, and a selected entry or a multiple selection gives
// true. With only the adder it is 1 and the answer is false.
bool StoredFrequenciesViewModel::CanDelete()
{
    // Every change of the rows refreshes the table at once: its count is current.
    return _filtered.rowCount() > 0 && _availableLists.size() > 1 &&
           (_selectedFrequency != nullptr || _multipleRowsSelected);
}

// Tuning and replacing work on exactly one entry, so a multiple selection rules them out even
// while an entry is selected.
bool StoredFrequenciesViewModel::CanTuneOrReplace() const
{
    return _selectedFrequency != nullptr && !_multipleRowsSelected && _started;
}

bool StoredFrequenciesViewModel::AnyLists() const
{
    return _availableLists.size() > 1;
}

void StoredFrequenciesViewModel::AcknowledgeProblem()
{
    SetField(_problem, QString(), P::Problem);
}

void StoredFrequenciesViewModel::SetProblem(const QString& text)
{
    SetField(_problem, text, P::Problem);
}

void StoredFrequenciesViewModel::RaiseFiltered()
{
    // The table is refreshed before the notification, so a listener finds the new rows.
    _filtered.Refresh(_storedFrequencies, _selectedList.get());
    RaisePropertyChanged(P::StoredFrequenciesFiltered);
}

void StoredFrequenciesViewModel::RaiseListsChanged()
{
    RaisePropertyChanged(P::AvailableLists);
    RaisePropertyChanged(P::AnyLists);
}

// Entries.

StoredFrequencyPtr StoredFrequenciesViewModel::MakeEntry(const QString& sp, const QUuid& listId,
                                                         const QString& description) const
{
    // A source that cannot be found gives null, which the callers take as nothing to store or
    // replace.
    IRadioDeviceController* source = Source(sp);
    if (!source)
        return nullptr;
    // A virtual receiver's antenna is its device's.
    IRadioDeviceController* device = Source(
        sp.contains(QLatin1StringView("Primary SP")) ? QStringLiteral("Primary SP") : QStringLiteral("Secondary SP"));
    // A name containing "Primary SP" leads to the primary device and any other name to the
    // secondary one. Antenna 0 is stored when that device cannot be found.
    const auto antenna = device ? static_cast<std::int32_t>(device->SelectedAntenna()) : 0;
    return std::make_shared<StoredFrequencyModel>(source->DeviceTunedFrequency(), listId, description,
                                                  DemodulatorConverters::DemodulatorToIndex(source->Demodulator()),
                                                  source->SelectionFilterLower(), source->SelectionFilterUpper(),
                                                  antenna);
}

void StoredFrequenciesViewModel::StoreCurrentFrequency(const QString& sp)
{
    // A replacement that cannot be made (its row no longer shown) stores a new entry instead.
    if (_storeReplacesCurrent && !_storedFrequencies.empty() && _selectedFrequency && ReplaceSelected(sp))
        return;
    // An entry needs the id of a list to belong to, so nothing is stored while no list is
    // selected.
    if (!_selectedList)
        return;
    StoredFrequencyPtr entry = MakeEntry(sp, _selectedList->Id, QStringLiteral(""));
    if (!entry)
        return;
    _storedFrequencies.push_back(entry);
    // The new entry is selected and the table refreshed before the notifications go out, so a
    // listener that looks for the entry's row can find it.
    _selectedFrequency = entry;
    _filtered.Refresh(_storedFrequencies, _selectedList.get());
    RaisePropertyChanged(P::SelectedFrequency);
    RaisePropertyChanged(P::CanDelete);
    SaveStoredFrequencies();
}

void StoredFrequenciesViewModel::ReplaceCurrentFrequency(const QString& sp)
{
    // The result is dropped: unlike StoreCurrentFrequency, a replacement that fails stores
    // nothing.
    ReplaceSelected(sp);
}

bool StoredFrequenciesViewModel::ReplaceSelected(const QString& sp)
{
    if (!_selectedFrequency)
        return false;
    // The tuning comes from the source, while the list and the description are carried over from
    // the old entry. The result is a new object, so a buffer that holds the old entry keeps the
    // old values.
    StoredFrequencyPtr entry = MakeEntry(sp, _selectedFrequency->ListId, _selectedFrequency->Description);
    if (!entry)
        return false;
    // The index only proves that a row is shown; it does not choose the entry to replace. With
    // three rows, 0 to 2 pass and -1 or 3 stop here. The count call also refreshes the table
    // first.
    if (_selectedFrequencyIndex < 0 || _selectedFrequencyIndex >= CurrentCollectionCount())
        return false;
    // The selected entry's own place, whatever the table's order.
    const auto found = std::find(_storedFrequencies.begin(), _storedFrequencies.end(), _selectedFrequency);
    if (found == _storedFrequencies.end())
        return false;
    *found = entry;
    _selectedFrequency = entry;
    _filtered.Refresh(_storedFrequencies, _selectedList.get());
    RaisePropertyChanged(P::SelectedFrequency);
    SaveStoredFrequencies();
    return true;
}

void StoredFrequenciesViewModel::DeleteRows(const std::vector<StoredFrequencyPtr>& selectedItems)
{
    // Entries are matched by object and not by value, so a duplicate with the same frequency
    // stays. Items that are no longer in the sequence are passed over.
    for (const StoredFrequencyPtr& item : selectedItems) {
        const auto found = std::find(_storedFrequencies.begin(), _storedFrequencies.end(), item);
        if (found != _storedFrequencies.end())
            _storedFrequencies.erase(found);
    }
    _filtered.Refresh(_storedFrequencies, _selectedList.get());
    SaveStoredFrequencies();
    _selectedFrequency = nullptr;
    _multipleRowsSelected = false;
    RaisePropertyChanged(P::MultipleRowsSelected);
    RaisePropertyChanged(P::CanDelete);
}

void StoredFrequenciesViewModel::StoreBuffer(const std::vector<StoredFrequencyPtr>& selectedItems)
{
    // The buffer shares its objects with the sequence after a copy, so a demodulator changed
    // before the paste shows in the pasted entry too. Each call replaces what the buffer held.
    _frequencyBuffer = selectedItems;
    if (_copyMode)
        return;
    // For a cut, the entries leave the sequence but stay alive through the buffer's shared
    // pointers.
    for (const StoredFrequencyPtr& item : selectedItems) {
        const auto found = std::find(_storedFrequencies.begin(), _storedFrequencies.end(), item);
        if (found != _storedFrequencies.end())
            _storedFrequencies.erase(found);
    }
    _selectedFrequency = nullptr;
    _filtered.Refresh(_storedFrequencies, _selectedList.get());
    RaisePropertyChanged(P::CanDelete);
}

int StoredFrequenciesViewModel::MoveBuffer()
{
    if (_frequencyBuffer.empty() || !_selectedList)
        return 0;
    // Each paste makes new objects, so the same buffer can be pasted again without two lists
    // sharing an entry. Two buffered entries pasted into two lists give four independent ones. The
    // buffer itself stays filled.
    for (const StoredFrequencyPtr& item : _frequencyBuffer) {
        auto copy = std::make_shared<StoredFrequencyModel>(*item);
        copy->ListId = _selectedList->Id;
        _storedFrequencies.push_back(std::move(copy));
    }
    _filtered.Refresh(_storedFrequencies, _selectedList.get());
    SaveStoredFrequencies();
    RaisePropertyChanged(P::CanDelete);
    return static_cast<int>(_frequencyBuffer.size());
}

void StoredFrequenciesViewModel::DeleteBuffer()
{
    // These early returns leave the buffer as it is. A completed run empties it at the end, so a
    // second call does nothing.
    if (_storedFrequencies.empty() || _frequencyBuffer.empty() || _frequencyBuffer.size() > _storedFrequencies.size())
        return;
    for (const StoredFrequencyPtr& item : _frequencyBuffer) {
        const auto found = std::find(_storedFrequencies.begin(), _storedFrequencies.end(), item);
        if (found != _storedFrequencies.end())
            _storedFrequencies.erase(found);
    }
    _filtered.Refresh(_storedFrequencies, _selectedList.get());
    SaveStoredFrequencies();
    RaisePropertyChanged(P::CanDelete);
    _frequencyBuffer.clear();
}

void StoredFrequenciesViewModel::UpdateDemodulator(std::int32_t index)
{
    if (!_selectedFrequency)
        return;
    // The entry is edited in place and the set of rows stays the same, so the table is only told
    // to read its values again.
    _selectedFrequency->DemodulatorIndex = index;
    _filtered.RowsRead();
    SaveStoredFrequencies();
}

int StoredFrequenciesViewModel::CurrentCollectionCount()
{
    // Going through the getter refreshes the table first, so the count fits the selected list at
    // this moment.
    return StoredFrequenciesFiltered()->rowCount();
}

void StoredFrequenciesViewModel::ReloadFrequencies()
{
    // The entries keep their objects, so that the selection and the buffer still hold them; the rows
    // are read again.
    if (_storedFrequencies.empty())
        return;
    RaiseFiltered();
    _filtered.RowsRead();
}

bool StoredFrequenciesViewModel::FilterList(const StoredFrequencyModel* entry) const
{
    // Without an entry or a selected list nothing matches.
    return entry && _selectedList && entry->ListId == _selectedList->Id;
}

// Lists.

ListPtr StoredFrequenciesViewModel::AddNewList()
{
    ListPtr list = MakeList(NewListTitle, false);
    // Inserts just before the adder: with one list and the adder the size is 2, so the new list
    // goes to position 1 and the adder moves to 2. The lower bound of 0 covers an empty
    // collection, where the position would be -1.
    _availableLists.insert(std::max<qsizetype>(0, _availableLists.size() - 1), list);
    // The new list, not the adder, is the one shown.
    _selectedList = list;
    RaisePropertyChanged(P::SelectedList);
    RaiseListsChanged();
    RaiseFiltered();
    SaveStoredFrequencies();
    return list;
}

void StoredFrequenciesViewModel::DeleteList(const ListPtr& list)
{
    if (!_availableLists.removeOne(list))
        return;
    // Must follow the removal, because it checks whether the selected list is still among the
    // available ones.
    KeepSelectionShown();
    RaiseListsChanged();
    SaveStoredFrequencies();
}

void StoredFrequenciesViewModel::DeleteAllFreqsInList(const ListPtr& list)
{
    if (!list)
        return;
    // Only the entries go; the list keeps its tab, and the buffer keeps any of these entries it
    // holds.
    std::erase_if(_storedFrequencies, [&list](const StoredFrequencyPtr& entry) { return entry->ListId == list->Id; });
    _filtered.Refresh(_storedFrequencies, _selectedList.get());
    SaveStoredFrequencies();
}

void StoredFrequenciesViewModel::DeleteListAndFrequencies(const ListPtr& list)
{
    // The closeable flag and the membership test come before any change, so a refused list leaves
    // entries and lists untouched.
    if (!list || !list->IsCloseable || !_availableLists.contains(list))
        return;
    std::erase_if(_storedFrequencies, [&list](const StoredFrequencyPtr& entry) { return entry->ListId == list->Id; });
    // KeepSelectionShown drops the selected entry only when it has to choose another list. This
    // covers an entry of the deleted list that is selected while a different list is shown.
    if (_selectedFrequency && _selectedFrequency->ListId == list->Id)
        _selectedFrequency = nullptr;
    _availableLists.removeOne(list);
    KeepSelectionShown();
    RaiseListsChanged();
    // Needed here as well, since KeepSelectionShown returns without a refresh when the selected
    // list is still there.
    RaiseFiltered();
    RaisePropertyChanged(P::CanDelete);
    SaveStoredFrequencies();
}

ListPtr StoredFrequenciesViewModel::FindListByTag(const QUuid& tag) const
{
    // Gives null when no list has this id, as for an entry that stayed behind after DeleteList.
    for (const ListPtr& list : _availableLists) {
        if (list->Id == tag)
            return list;
    }
    return nullptr;
}

bool StoredFrequenciesViewModel::RenameList(const ListPtr& list, const QString& title)
{
    if (!list || title.isEmpty() || !_availableLists.contains(list))
        return false;
    // The title changes on the shared object and the id stays, so the entries still belong to the
    // list. Titles need not be unique.
    list->Title = title;
    RaisePropertyChanged(P::AvailableLists);
    SaveStoredFrequencies();
    return true;
}

void StoredFrequenciesViewModel::NormaliseLists()
{
    ListPtr adder;
    // The first adder found is kept with its id, and further ones are dropped. The order adder,
    // list, adder becomes list, adder. Without any adder a new one is made. The const view keeps
    // the loop from detaching the QList.
    for (const ListPtr& list : std::as_const(_availableLists)) {
        if (list->IsAdder) {
            adder = list;
            break;
        }
    }
    _availableLists.removeIf([](const ListPtr& list) { return list->IsAdder; });
    if (!adder)
        adder = MakeList(AdderTitle, true);
    _availableLists.append(adder);
    KeepSelectionShown();
}

void StoredFrequenciesViewModel::KeepSelectionShown()
{
    // A null selection also falls through to the search below, so a list is chosen as soon as one
    // exists.
    if (_selectedList && !_selectedList->IsAdder && _availableLists.contains(_selectedList))
        return;
    // Else the first list that a tab shows.
    ListPtr next;
    for (const ListPtr& list : std::as_const(_availableLists)) {
        if (!list->IsAdder) {
            next = list;
            break;
        }
    }
    // Stays null when only the adder is left. The selected entry is dropped with the change, since
    // it was chosen under the previous list.
    _selectedList = next;
    _selectedFrequency = nullptr;
    RaisePropertyChanged(P::SelectedList);
    RaiseFiltered();
}

// Column options.

void StoredFrequenciesViewModel::UpdateColumnVisibility(int column, bool visible)
{
    // The key holds the column number, so column 2 is stored as
    // "Frequency.ColumnVisibleEnable[2]". GetColumnVisibility builds the same key, and both must
    // change together.
    if (_moduleController)
        _moduleController->Set(QStringLiteral("Frequency.ColumnVisibleEnable[%1]").arg(column), visible);
}

bool StoredFrequenciesViewModel::GetColumnVisibility(int column) const
{
    // Columns count as visible without a controller, matching the default of true passed below.
    if (!_moduleController)
        return true;
    return _moduleController->Get(QStringLiteral("Frequency.ColumnVisibleEnable[%1]").arg(column), true);
}

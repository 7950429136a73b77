#pragma once

#include "models/StoredDocument.h"
#include "module/IModule.h"
#include "module/IModuleController.h"
#include "modules/memory-lists/FrequencyFileWriter.h"
#include "modules/memory-lists/StoredFrequenciesTableModel.h"
#include "modules/memory-lists/StoredFrequencyModel.h"
#include "viewmodels/Tool.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class Command;
class IRadioDeviceController;

// The memory lists: the pane "Frequencies" and the feature module "StoredFrequencies". It holds every
// list and every entry, the rows the table shows, the selection, the buffer of cut and copy, the
// source that entries are stored from and recalled into, and the file "frequencies.json". Names of
// the notifications: StoredFrequenciesPropertyNames.h. Everything runs on the UI thread.
class StoredFrequenciesViewModel : public Tool, public IModule
{
    Q_OBJECT

public:
    static constexpr const char* ModuleName = "StoredFrequencies";
    static constexpr const char* OutputFileName = "frequencies.json";
    static constexpr const char* StoreReplacesCurrentOption = "Frequency.StoreReplacesCurrentEnable";
    // Each text of the store drop-down is this prefix and a source name.
    static constexpr const char* StoreFromPrefix = "Store from ";
    static constexpr const char* NewListTitle = "New List";
    static constexpr const char* AdderTitle = "+";
    // A larger lists file is not read.
    static constexpr std::int64_t MaxFileBytes = 512LL * 1024 * 1024;

    explicit StoredFrequenciesViewModel(QObject* parent = nullptr);
    ~StoredFrequenciesViewModel() override;

    // The module contract.
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier, const std::vector<float>&, bool) override {}
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent& ev) override;
    void OnModuleScheduledEvent(const ModuleScheduledEvent&) override {}
    void OnReceiverPropertyChanged(DeviceIdentifier deviceId, VrxIdentifier vrxId, const QString& displayName,
                                   const QString& propertyName) override;
    void OnGlobalSettingsPropertyChanged(const QString&) override {}
    // A different controller connects the module to it: registers, reads the option and the file.
    void SetModuleController(IModuleController* controller) override;
    QString Name() const override { return QString::fromLatin1(ModuleName); }
    IModuleController* ModuleController() const { return _moduleController; }

    // The module-wide name lists (shared by every instance and the converters).
    static const std::optional<QStringList>& AvailableDemodulators();
    static const std::optional<QStringList>& AvailableAntennas();

    // The entry sequence: all entries of all lists, in the order they were stored.
    const std::vector<StoredFrequencyPtr>& StoredFrequencies() const { return _storedFrequencies; }
    // The selected list's rows, brought up to date.
    StoredFrequenciesTableModel* StoredFrequenciesFiltered();
    const std::vector<StoredFrequencyPtr>& FrequencyBuffer() const { return _frequencyBuffer; }
    // The lists in tab order, the adder last.
    const QList<ListPtr>& AvailableLists() const { return _availableLists; }

    // Always a list that a tab shows (never the adder), or null when there is none.
    ListPtr SelectedList() const { return _selectedList; }
    void SetSelectedList(const ListPtr& value);
    StoredFrequencyPtr SelectedFrequency() const { return _selectedFrequency; }
    void SetSelectedFrequency(const StoredFrequencyPtr& value);
    std::int32_t SelectedFrequencyIndex() const { return _selectedFrequencyIndex; }
    void SetSelectedFrequencyIndex(std::int32_t value);
    bool MultipleRowsSelected() const { return _multipleRowsSelected; }
    void SetMultipleRowsSelected(bool value);
    bool FieldEditEnabled() const { return _fieldEditEnabled; }
    void SetFieldEditEnabled(bool value);
    bool CopyMode() const { return _copyMode; }
    void SetCopyMode(bool value);
    bool Started() const { return _started; }
    QString SelectedSourceName() const { return _selectedSourceName; }
    std::int32_t SelectedSourceIndex() const { return _selectedSourceIndex; }
    void SetSelectedSourceIndex(std::int32_t value);
    const QStringList& DropDownCommandList() const { return _dropDownCommandList; }
    bool StoreReplacesCurrent() const { return _storeReplacesCurrent; }
    void SetStoreReplacesCurrent(bool value);
    std::int32_t LowerMinimum() const { return _lowerMinimum; }
    void SetLowerMinimum(std::int32_t value);
    std::int32_t LowerMaximum() const { return _lowerMaximum; }
    void SetLowerMaximum(std::int32_t value);
    std::int32_t UpperMinimum() const { return _upperMinimum; }
    void SetUpperMinimum(std::int32_t value);
    std::int32_t UpperMaximum() const { return _upperMaximum; }
    void SetUpperMaximum(std::int32_t value);
    std::uint32_t Version() const { return _version; }
    void SetVersion(std::uint32_t value);
    // The primary device's highest centre frequency as last reported; 0 before.
    std::uint64_t MaxFrequency() const { return _maxFrequency; }

    bool CanDelete();
    bool CanTuneOrReplace() const;
    bool AnyLists() const;
    QStringList ActiveSources() const;
    bool SecondaryReceiverPresent() const;
    bool CanAddVrxPrimary() const;
    bool CanAddVrxSecondary() const;
    bool MultipleAntennas() const;

    // What went wrong with the lists file and was not yet shown; empty when nothing did.
    QString Problem() const { return _problem; }
    // The view has shown the problem.
    void AcknowledgeProblem();

    Command* TuneInCurrentSourceCommand() const { return _tuneInCurrentSourceCommand; }
    Command* CreateNewVrxAndTunePrimarySPCommand() const { return _createNewVrxAndTunePrimarySPCommand; }
    Command* CreateNewVrxAndTuneSecondarySPCommand() const { return _createNewVrxAndTuneSecondarySPCommand; }

    // Entries.
    void StoreCurrentFrequency(const QString& sp);
    void StoreCurrentFrequency() { StoreCurrentFrequency(_selectedSourceName); }
    void ReplaceCurrentFrequency(const QString& sp);
    void ReplaceCurrentFrequency() { ReplaceCurrentFrequency(_selectedSourceName); }
    void DeleteRows(const std::vector<StoredFrequencyPtr>& selectedItems);
    // Cut (CopyMode false) or copy into the buffer; a cut saves nothing.
    void StoreBuffer(const std::vector<StoredFrequencyPtr>& selectedItems);
    // Pastes copies of the buffer into the selected list; returns how many.
    int MoveBuffer();
    void DeleteBuffer();
    void UpdateDemodulator(std::int32_t index);
    int CurrentCollectionCount();

    // Lists.
    // A list "New List" before the adder, which becomes the selected list.
    ListPtr AddNewList();
    // Takes the list out; its entries stay.
    void DeleteList(const ListPtr& list);
    void DeleteAllFreqsInList(const ListPtr& list);
    // The list and its entries, with one save; the buffer keeps what was cut or copied from it.
    void DeleteListAndFrequencies(const ListPtr& list);
    ListPtr FindListByTag(const QUuid& tag) const;
    // A list's new title, saved; an empty title changes nothing and gives false.
    bool RenameList(const ListPtr& list, const QString& title);

    // Sources.
    void SelectSource(std::int32_t index);
    bool SelectedSourceExists() const;
    void UpdateSources();
    void BuildDropDownCommandList();
    // Every row shows its values again (antenna names after the device started, for instance).
    void ReloadFrequencies();

    // Column options "Frequency.ColumnVisibleEnable[n]".
    void UpdateColumnVisibility(int column, bool visible);
    bool GetColumnVisibility(int column) const;

    // The filter of the table's rows.
    bool FilterList(const StoredFrequencyModel* entry) const;

    // The file.
    QString FilePath() const;
    void LoadStoredFrequencies();
    // Starts a save of the lists as they are now and goes on at once.
    void SaveStoredFrequencies();
    // Waits for the saves under way (and runs what follows them).
    void WaitForSaves();
    std::uint64_t SavesStarted() const { return _writer.SavesStarted(); }

    // Recall.
    void TuneInCurrentSource();
    void CreateNewVrxAndTunePrimarySP();
    void CreateNewVrxAndTuneSecondarySP();

    // Import of a memory-bank file into the selected list: what was taken, and why it stopped.
    struct ImportReport
    {
        bool Imported = false;
        int Taken = 0;
        int Skipped = 0;
        QString Text;
    };
    ImportReport ImportVelmiraFile(const QString& fullpath);

private:
    void UpdateModuleController();
    IRadioDeviceController* Source(const QString& name) const;
    bool IsDevice(const IRadioDeviceController* source) const;
    StoredFrequencyPtr MakeEntry(const QString& sp, const QUuid& listId, const QString& description) const;
    // False when there is nothing to replace, or its row is not shown.
    bool ReplaceSelected(const QString& sp);
    // One adder, last; a selected list that a tab shows.
    void NormaliseLists();
    void KeepSelectionShown();
    void RaiseListsChanged();
    void RaiseFiltered();
    void AfterSave(bool ok, const QString& why);
    void SetProblem(const QString& text);
    void CreateNewVrxAndTune(const QString& device);

    QPointer<IModuleController> _moduleController;
    std::vector<StoredFrequencyPtr> _storedFrequencies;
    std::vector<StoredFrequencyPtr> _frequencyBuffer;
    StoredFrequenciesTableModel _filtered;
    QList<ListPtr> _availableLists;
    ListPtr _selectedList;
    StoredFrequencyPtr _selectedFrequency;
    std::int32_t _selectedFrequencyIndex = 0;
    bool _multipleRowsSelected = false;
    bool _fieldEditEnabled = false;
    bool _copyMode = false;
    bool _started = false;
    QString _selectedSourceName = QStringLiteral("Primary SP");
    std::int32_t _selectedSourceIndex = 0;
    QStringList _dropDownCommandList;
    bool _storeReplacesCurrent = false;
    std::int32_t _lowerMinimum = 0, _lowerMaximum = 0, _upperMinimum = 0, _upperMaximum = 0;
    std::uint32_t _version = 0;
    std::uint64_t _maxFrequency = 0;
    QString _pathName;
    // The file as read at the start.
    StoredDocument _document;
    QString _problem;
    FrequencyFileWriter _writer;
    Command* _tuneInCurrentSourceCommand;
    Command* _createNewVrxAndTunePrimarySPCommand;
    Command* _createNewVrxAndTuneSecondarySPCommand;
};

#pragma once

#include "engine/ITessaroBackend.h"
#include "modules/memory-lists/StoredFrequencyModel.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

class Bindings;
class ListTabStrip;
class Popup;
class QAction;
class QComboBox;
class QHeaderView;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class StoredFrequenciesViewModel;
class StoredFrequencyDelegate;
class ToggleButton;
class ToggleSwitch;

// The pane "Frequencies": a tool bar (store from a source, delete, settings, import, the lock), the
// table of the selected list's entries and the list tabs below it. Gestures become calls of the view
// model; the table is read-only with several rows selectable while locked, editable one row at a time
// while unlocked.
class StoredFrequenciesView : public QWidget
{
    Q_OBJECT

public:
    explicit StoredFrequenciesView(StoredFrequenciesViewModel* viewModel, QWidget* parent = nullptr);
    ~StoredFrequenciesView() override;

    StoredFrequenciesViewModel* ViewModel() const { return _viewModel; }

    // The picker's type filter.
    static QString GetFileTypes();
    // The header text of a column by its display index.
    static QString FindHeaderText(int displayIndex);

    // The named parts.
    QToolButton* StoreCurrentFrequencyButton() const { return _store; }
    QMenu* DropDownCommandListBox() const { return _dropDown; }
    QPushButton* DeleteMultipleRowsButton() const { return _delete; }
    ToggleButton* FrequencySettingsButton() const { return _settings; }
    Popup* FrequencySettingsPopup() const { return _settingsPopup; }
    QComboBox* SourceComboBox() const { return _source; }
    ToggleSwitch* ReplaceCurrentEntrySwitch() const { return _replace; }
    QPushButton* ImportVelmiraButton() const { return _import; }
    ToggleButton* FieldEditEnabledButton() const { return _lock; }
    QTableView* DataGridStoredFrequencies() const { return _table; }
    QMenu* CellContextMenu() const { return _cellMenu; }
    QMenu* ColumnMenu() const { return _columnMenu; }
    ListTabStrip* ListTabControl() const { return _tabs; }

    // Actions of the tool bar, the menus and the keys.
    void StoreCurrentFrequency();
    void StoreFrom(const QString& sourceName);
    void ReplaceCurrentFrequency();
    void DeleteSelectedRows();
    void ImportFile(const QString& path);
    void InitialiseColumnVisibility();
    void ShowContextMenu(QHeaderView* header, QPoint at);
    void UpdateColumnSettings(int column);
    void UpdateFilterLowerLimits(ITessaroBackend::Demodulator demodulator);
    void UpdateFilterUpperLimits(ITessaroBackend::Demodulator demodulator);
    // The selected rows' entries, from the top of the table down.
    std::vector<StoredFrequencyPtr> SelectedEntries() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildToolBar();
    void BuildTable();
    void BuildMenus();
    void Bind();
    bool TableKeyPressed(QKeyEvent* event);
    void CellPressed(QMouseEvent* event);
    void ToggleFieldEdit();
    void ApplyFieldEdit();
    void SelectList(const ListPtr& list);
    void AddList();
    void DeleteList(const QUuid& tag);
    void ShowLists();
    void SelectEntry(const StoredFrequencyPtr& entry);
    // The table's current row, when it is the only selected one, becomes the view model's selected
    // entry and index.
    void TakeCurrentRow();
    void ShowProblem();
    void Import();

    QPointer<StoredFrequenciesViewModel> _viewModel;
    Bindings* _bindings;
    QToolButton* _store = nullptr;
    QMenu* _dropDown = nullptr;
    QPushButton* _delete = nullptr;
    ToggleButton* _settings = nullptr;
    Popup* _settingsPopup = nullptr;
    QComboBox* _source = nullptr;
    ToggleSwitch* _replace = nullptr;
    QPushButton* _import = nullptr;
    ToggleButton* _lock = nullptr;
    QTableView* _table = nullptr;
    StoredFrequencyDelegate* _delegate = nullptr;
    QMenu* _cellMenu = nullptr;
    QAction* _tune = nullptr;
    QAction* _newVrxPrimary = nullptr;
    QAction* _newVrxSecondary = nullptr;
    QAction* _deleteRows = nullptr;
    QAction* _replaceEntry = nullptr;
    QMenu* _columnMenu = nullptr;
    ListTabStrip* _tabs = nullptr;
    // The lists the tabs were built from, with their titles.
    std::vector<std::pair<ListPtr, QString>> _shownLists;
    bool _problemShowing = false;
};

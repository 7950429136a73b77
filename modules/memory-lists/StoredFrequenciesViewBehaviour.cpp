// What the gestures on the tool bar, the table and the tabs do.
#include "modules/memory-lists/StoredFrequenciesView.h"

#include "Controls/MessageBox.h"
#include "Themes/ToggleButton.h"
#include "engine/FutureContinuation.h"
#include "modules/memory-lists/ListTabStrip.h"
#include "modules/memory-lists/StoredFrequenciesTableModel.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <algorithm>

using D = ITessaroBackend::Demodulator;
using MB = MessageBox;

namespace {

// The allowed ranges of a filter's two edges, the lower edge's first.
struct EdgeLimits
{
    // LimitsOf fills these by position, so a changed order here would swap limits without an error
    // from the compiler.
    std::int32_t LowerMinimum, LowerMaximum, UpperMinimum, UpperMaximum;
};

// The filter-edge limits of an edit, by the entry's demodulator.
EdgeLimits LimitsOf(D demodulator)
{
    // In all cases UpperMinimum lies 100 above LowerMaximum (50 and -50, 100 and 0, 0 and -100,
    // 650 and 550), so edges within their ranges cannot cross or come closer than that. USB holds
    // the lower edge at 0 and LSB the upper one. Demodulators not named get the widest ranges, out
    // to 125000 on both sides.
    switch (demodulator) {
    case D::AM:
    case D::NFM:
    case D::SAM:
        return {-16000, -50, 50, 16000};
    case D::USB:
        return {0, 0, 100, 16000};
    case D::LSB:
        return {-16000, -100, 0, 0};
    case D::CW:
        return {-8000, 550, 650, 8000};
    default:
        return {-125000, -50, 50, 125000};
    }
}

} // namespace

// Also fixes the order in which copy and cut hand entries to the buffer. The result holds no null
// entries.
std::vector<StoredFrequencyPtr> StoredFrequenciesView::SelectedEntries() const
{
    // There is no selection model until a model is set; the selection then counts as empty.
    QModelIndexList rows = _table->selectionModel() ? _table->selectionModel()->selectedRows() : QModelIndexList();
    // selectedRows() promises no order: rows picked with Ctrl may come as 5, 2, 7 and leave here
    // as 2, 5, 7.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<StoredFrequencyPtr> entries;
    auto* model = qobject_cast<StoredFrequenciesTableModel*>(_table->model());
    for (const QModelIndex& row : rows) {
        if (StoredFrequencyPtr entry = model ? model->Entry(row.row()) : nullptr)
            entries.push_back(std::move(entry));
    }
    return entries;
}

// Needs a view model, which the callers check for. An entry that is not among the rows, or a null
// one, clears the selection.
void StoredFrequenciesView::SelectEntry(const StoredFrequencyPtr& entry)
{
    StoredFrequenciesTableModel* model = _viewModel->StoredFrequenciesFiltered();
    const int row = model->RowOf(entry.get());
    if (row < 0) {
        _table->clearSelection();
        return;
    }
    // This row alone, whatever modifier keys are held.
    const QModelIndex index = model->index(row, 0);
    // Moves the current index without touching the selection, which the next call then replaces
    // with this row. Both are needed, because TakeCurrentRow accepts a row only if it is current
    // and selected.
    _table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    _table->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    _table->scrollTo(index);
}

void StoredFrequenciesView::TakeCurrentRow()
{
    // The row the keys moved to, or the one clicked last: the only selected row, which is current.
    const QModelIndex current = _table->currentIndex();
    // The current index survives clearSelection(), so a valid one does not prove that its row is
    // selected. With no row or several rows selected, the view model keeps what it had.
    QItemSelectionModel* selection = _table->selectionModel();
    if (!current.isValid() || !selection || selection->selectedRows().size() != 1 ||
        !selection->isRowSelected(current.row(), {}))
        return;
    // Entry and index are set together, so that they describe the same row.
    if (StoredFrequencyPtr entry = _viewModel->StoredFrequenciesFiltered()->Entry(current.row())) {
        _viewModel->SetSelectedFrequency(entry);
        _viewModel->SetSelectedFrequencyIndex(current.row());
    }
}

void StoredFrequenciesView::StoreCurrentFrequency()
{
    if (!_viewModel)
        return;
    // Arrow keys move the selection without passing through CellPressed, so the view model's
    // selected entry may lag behind. It is brought up to date before the test below reads it.
    if (_viewModel->StoreReplacesCurrent())
        TakeCurrentRow();
    // With replacing switched on but no entry selected, there is nothing to replace and the call
    // goes on to StoreFrom.
    if (_viewModel->StoreReplacesCurrent() && _viewModel->SelectedFrequency()) {
        ReplaceCurrentFrequency();
        return;
    }
    StoreFrom(_viewModel->SelectedSourceName());
}

// Reached from the button and directly from the drop-down menu, which is why it takes the current
// row itself; after StoreCurrentFrequency that only repeats the same values.
void StoredFrequenciesView::StoreFrom(const QString& sourceName)
{
    if (!_viewModel || sourceName.isEmpty())
        return;
    if (_viewModel->StoreReplacesCurrent())
        TakeCurrentRow();
    _viewModel->StoreCurrentFrequency(sourceName);
    // The stored (or replaced) entry, wherever the table's order puts it.
    SelectEntry(_viewModel->SelectedFrequency());
}

void StoredFrequenciesView::ReplaceCurrentFrequency()
{
    if (!_viewModel)
        return;
    TakeCurrentRow();
    const QModelIndex current = _table->currentIndex();
    // Set even when TakeCurrentRow took nothing, so that the index follows the table; -1 stands
    // for no current row.
    _viewModel->SetSelectedFrequencyIndex(current.isValid() ? current.row() : -1);
    _viewModel->ReplaceCurrentFrequency(_viewModel->SelectedSourceName());
    SelectEntry(_viewModel->SelectedFrequency());
}

void StoredFrequenciesView::DeleteSelectedRows()
{
    if (!_viewModel)
        return;
    // Entries are passed and not row numbers, because row numbers shift as soon as the first row
    // is gone.
    _viewModel->DeleteRows(SelectedEntries());
    _table->clearSelection();
}

// The view model answers whether a column is visible, the table wants to know whether it is
// hidden, hence the negation here and in UpdateColumnSettings.
void StoredFrequenciesView::InitialiseColumnVisibility()
{
    if (!_viewModel)
        return;
    for (int column = 0; column < StoredFrequenciesTableModel::ColumnCount; ++column)
        _table->setColumnHidden(column, !_viewModel->GetColumnVisibility(column));
}

// Builds the menu anew each time, so its check marks match the table at that moment. Of the six
// columns five are offered: the frequency column is left out and so cannot be hidden from here.
void StoredFrequenciesView::ShowContextMenu(QHeaderView* header, QPoint at)
{
    // The menu object is reused; without clearing it the columns would be listed again on each
    // opening.
    _columnMenu->clear();
    for (int column = 0; column < StoredFrequenciesTableModel::ColumnCount; ++column) {
        const QString text = FindHeaderText(header->visualIndex(column));
        if (column == StoredFrequenciesTableModel::Frequency)
            continue;
        QAction* item = _columnMenu->addAction(text);
        item->setCheckable(true);
        item->setChecked(!_table->isColumnHidden(column));
        // The new state is taken from the table and not from the action's check mark. The table
        // changes first, because UpdateColumnSettings reads the table to learn what to store.
        connect(item, &QAction::triggered, this, [this, column] {
            _table->setColumnHidden(column, !_table->isColumnHidden(column));
            UpdateColumnSettings(column);
        });
    }
    _columnMenu->popup(header->viewport()->mapToGlobal(at));
}

void StoredFrequenciesView::UpdateColumnSettings(int column)
{
    if (_viewModel)
        _viewModel->UpdateColumnVisibility(column, !_table->isColumnHidden(column));
}

// Needs a view model and does not check for one; the delegate's BeginningEdit calls it only after
// getting an entry from the view model. The same holds for the upper limits.
void StoredFrequenciesView::UpdateFilterLowerLimits(D demodulator)
{
    const EdgeLimits limits = LimitsOf(demodulator);
    _viewModel->SetLowerMinimum(limits.LowerMinimum);
    _viewModel->SetLowerMaximum(limits.LowerMaximum);
}

void StoredFrequenciesView::UpdateFilterUpperLimits(D demodulator)
{
    const EdgeLimits limits = LimitsOf(demodulator);
    _viewModel->SetUpperMinimum(limits.UpperMinimum);
    _viewModel->SetUpperMaximum(limits.UpperMaximum);
}

// Changes the property only. The button's look and the table's mode follow through the bindings on
// FieldEditEnabled.
void StoredFrequenciesView::ToggleFieldEdit()
{
    if (_viewModel)
        _viewModel->SetFieldEditEnabled(!_viewModel->FieldEditEnabled());
}

void StoredFrequenciesView::ApplyFieldEdit()
{
    // Without a view model the table counts as locked.
    const bool editing = _viewModel && _viewModel->FieldEditEnabled();
    _table->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(editing ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    // Switching to single selection does not reduce a selection that already exists. Several
    // selected rows are cut down to the view model's selected entry, or to none if it has no such
    // entry.
    if (editing && _table->selectionModel() && _table->selectionModel()->selectedRows().size() > 1)
        SelectEntry(_viewModel->SelectedFrequency());
}

void StoredFrequenciesView::SelectList(const ListPtr& list)
{
    // Pressing the tab of the list already shown keeps the selection.
    if (!_viewModel || list == _viewModel->SelectedList())
        return;
    // The selection goes before the list changes, so that an entry of the old list is not still
    // the selected one when the new rows appear.
    _viewModel->SetSelectedFrequency(nullptr);
    _table->clearSelection();
    _viewModel->SetSelectedList(list);
}

void StoredFrequenciesView::AddList()
{
    if (_viewModel)
        _viewModel->AddNewList();
}

void StoredFrequenciesView::DeleteList(const QUuid& tag)
{
    if (!_viewModel)
        return;
    const ListPtr list = _viewModel->FindListByTag(tag);
    // The list may be gone by the time the click arrives, and a list that is not closeable is
    // never deleted.
    if (!list || !list->IsCloseable)
        return;
    // The question box has no parent window and does not hold up this method, so the pane is
    // disabled to stop further gestures until the answer is in.
    setEnabled(false);
    const QString text = QStringLiteral("Are you sure you want to delete the '") + list->Title +
                         QStringLiteral("' frequency list? This action cannot be undone.");
    const auto answer = MB::Show(nullptr, QStringLiteral("Delete List Confirmation"), text,
                                 MB::MessageBoxButtons::YesNo, MB::MessageBoxIcon::Warning, false);
    // Capturing the list pointer keeps the choice fixed to the list that was asked about,
    // whichever one is selected by then. A future without a result, as after a cancellation,
    // counts as No.
    FutureContinuation::Then(this, answer, [this, list](const QFuture<MB::MessageBoxResult>& done) {
        if (_viewModel && done.resultCount() > 0 && done.result() == MB::MessageBoxResult::Yes) {
            // The fields are locked first, so that the table is not in edit mode when the entries
            // go.
            _viewModel->SetFieldEditEnabled(false);
            _viewModel->DeleteListAndFrequencies(list);
        }
        // Runs for both answers; otherwise a No would leave the pane disabled.
        setEnabled(true);
    });
}

void StoredFrequenciesView::ShowLists()
{
    if (!_viewModel)
        return;
    std::vector<std::pair<ListPtr, QString>> lists;
    for (const ListPtr& list : _viewModel->AvailableLists())
        lists.emplace_back(list, list->Title);
    // Setting the lists again is spared when only the selected one changed. Titles are compared as
    // copies because a rename changes the list in place: the pointers would still be equal and the
    // tab would keep its old title.
    if (lists != _shownLists) {
        _shownLists = lists;
        _tabs->SetLists(_viewModel->AvailableLists());
    }
    _tabs->SetSelected(_viewModel->SelectedList());
}

void StoredFrequenciesView::ShowProblem()
{
    // A hidden pane leaves the problem unacknowledged, and showEvent tries again. The flag keeps a
    // second box from opening over the first.
    if (!_viewModel || _viewModel->Problem().isEmpty() || _problemShowing || !isVisible())
        return;
    _problemShowing = true;
    // The text is copied before the problem is acknowledged, since it may not be available
    // afterwards.
    const QString text = _viewModel->Problem();
    _viewModel->AcknowledgeProblem();
    const auto shown = MB::Show(window(), QStringLiteral("Frequencies"), text, MB::MessageBoxButtons::Ok,
                                MB::MessageBoxIcon::Error, false);
    FutureContinuation::Then(this, shown, [this](const QFuture<MB::MessageBoxResult>&) {
        // The flag must fall before the next call, which would otherwise return at once. That call
        // shows a problem that came up while the box was open and ends when there is none.
        _problemShowing = false;
        ShowProblem();
    });
}

void StoredFrequenciesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A problem found before the pane was shown (the file read at start-up).
    QTimer::singleShot(0, this, [this] { ShowProblem(); });
}

void StoredFrequenciesView::Import()
{
    if (!_viewModel || !window())
        return;
    // Blocks in its own event loop and returns an empty path when cancelled. Since the view model
    // could go away meanwhile, ImportFile checks for it again.
    const QString path =
        QFileDialog::getOpenFileName(window(), QStringLiteral("Select Velmira qvbk File"), QString(), GetFileTypes());
    if (!path.isEmpty())
        ImportFile(path);
}

void StoredFrequenciesView::ImportFile(const QString& path)
{
    if (!_viewModel)
        return;
    const StoredFrequenciesViewModel::ImportReport report = _viewModel->ImportVelmiraFile(path);
    _table->clearSelection();
    // Nothing depends on the box being closed, so the returned future is not used.
    MB::Show(window(), QStringLiteral("Import Velmira .qvbk file"), report.Text, MB::MessageBoxButtons::Ok,
             report.Imported ? MB::MessageBoxIcon::Information : MB::MessageBoxIcon::Warning, false);
}

// Returns true for a key that is dealt with here, which keeps it from the table's own handling.
bool StoredFrequenciesView::TableKeyPressed(QKeyEvent* event)
{
    // Delete whatever the modifiers: the keypad's key comes with KeypadModifier.
    if (event->key() == Qt::Key_Delete) {
        // Deletes only while locked. While unlocked the key is still swallowed and does nothing.
        if (_viewModel && !_viewModel->FieldEditEnabled())
            DeleteSelectedRows();
        return true;
    }
    // Compares for equality, so Ctrl+Shift+C, for example, is left to the table.
    if (event->modifiers() != Qt::ControlModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_A:
        _table->selectAll();
        return true;
    case Qt::Key_C:
        if (_viewModel) {
            // Copy and cut fill the buffer in the same way; the mode set beforehand is what tells
            // them apart.
            _viewModel->SetCopyMode(true);
            _viewModel->StoreBuffer(SelectedEntries());
        }
        return true;
    case Qt::Key_X:
        if (_viewModel) {
            _viewModel->SetCopyMode(false);
            _viewModel->StoreBuffer(SelectedEntries());
            _table->clearSelection();
            StoredFrequenciesTableModel* model = _viewModel->StoredFrequenciesFiltered();
            // An empty table has no first row to scroll to.
            if (model->rowCount() > 0)
                _table->scrollTo(model->index(0, 0));
        }
        return true;
    case Qt::Key_V:
        if (_viewModel) {
            const int pasted = _viewModel->MoveBuffer();
            if (pasted > 0) {
                // The first pasted entry, wherever the table's order puts it.
                const auto& all = _viewModel->StoredFrequencies();
                // Counts back from the end, relying on MoveBuffer having appended the pasted
                // entries: with 10 entries after pasting 3, the first of them is at index 7.
                const StoredFrequencyPtr first = all[all.size() - static_cast<std::size_t>(pasted)];
                _viewModel->SetSelectedFrequency(first);
                SelectEntry(first);
            }
        }
        return true;
    default:
        return false;
    }
}

// Called from the event filter, before the table handles the press, so the selection read here is
// still the previous one.
void StoredFrequenciesView::CellPressed(QMouseEvent* event)
{
    if (!_viewModel)
        return;
    const QModelIndex index = _table->indexAt(event->position().toPoint());
    const StoredFrequencyPtr entry = _viewModel->StoredFrequenciesFiltered()->Entry(index.row());
    if (!index.isValid() || !entry)
        return;
    // The rows selected before this press.
    const qsizetype selected = _table->selectionModel()->selectedRows().size();
    if (!_viewModel->FieldEditEnabled()) {
        // Only makes the entry the target of the context menu; a right press never tunes.
        if (event->button() == Qt::RightButton) {
            _viewModel->SetSelectedFrequency(entry);
            return;
        }
        // A press on the row that is already the only selected one tunes to it. On a double click
        // the first press selects the entry and the second finds it selected and tunes.
        if (entry == _viewModel->SelectedFrequency() && selected == 1 &&
            _table->selectionModel()->isRowSelected(index.row(), {})) {
            _viewModel->TuneInCurrentSource();
            return;
        }
        // After a multiple selection there is no single entry to act on, so the press clears the
        // selected entry and does not tune.
        if (selected > 1) {
            _viewModel->SetMultipleRowsSelected(true);
            _viewModel->SetSelectedFrequency(nullptr);
            return;
        }
        _viewModel->SetMultipleRowsSelected(false);
    }
    // Reached while unlocked too, where a press selects the entry for editing and does not tune.
    _viewModel->SetSelectedFrequency(entry);
}

bool StoredFrequenciesView::eventFilter(QObject* watched, QEvent* event)
{
    // Keys can be consumed here, whereas mouse events are only observed and still reach the table,
    // which does the selecting.
    if (watched == _table && event->type() == QEvent::KeyPress)
        return TableKeyPressed(static_cast<QKeyEvent*>(event));
    // Qt delivers the second press of a double click as MouseButtonDblClick and not as another
    // press, so both types have to be handled.
    if (watched == _table->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        CellPressed(static_cast<QMouseEvent*>(event));
        // A pressed row that is partly shown stays where it is, so that a second click hits it again.
        _table->setAutoScroll(false);
    }
    // Delayed until the table has processed the release, so scrolling stays off for the whole
    // click. The table is the timer's context, so the call is dropped if the table is destroyed
    // first.
    if (watched == _table->viewport() && event->type() == QEvent::MouseButtonRelease)
        QTimer::singleShot(0, _table, [table = _table] { table->setAutoScroll(true); });
    return QWidget::eventFilter(watched, event);
}

/*
 * Drives the stored frequencies pane with simulated clicks, key presses and menu triggers, then
 * checks the result in the view model, the primary device, the table's selection and the saved
 * file. A shared fixture builds the pane over a known set of tunings, and the tests work through
 * its helpers for clicking rows, sending keys, reading the selection and answering message boxes.
 * Much of what is checked depends on order: the same click selects or tunes depending on what was
 * selected before it, and the field lock changes what clicks, Delete and edits do.
 */
#include "MemoryListTestSupport.h"

#include "Controls/MessageBox.h"
#include "Themes/Popup.h"
#include "Themes/Theme.h"
#include "Themes/ToggleButton.h"
#include "Themes/ToggleSwitch.h"
#include "modules/memory-lists/ListTabHeader.h"
#include "modules/memory-lists/ListTabStrip.h"
#include "modules/memory-lists/MemoryListNames.h"
#include "modules/memory-lists/StoredFrequenciesView.h"
#include "modules/memory-lists/StoredFrequencyDelegate.h"
#include "modules/memory-lists/TextTrimmingTooltipBehavior.h"
#include "support/Repolishes.h"
#include "support/TestEvents.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using TestEvents::Pump;
using TestEvents::WaitFor;
using D = ITessaroBackend::Demodulator;

namespace {

// Fixture that adds the shown pane to what its base sets up. Tests call Show() before they use the
// helpers that go through `table`, because that pointer is null until then. A test that builds its
// own view reaches the table through the view instead.
class MemoryListView : public MemoryLists
{
protected:
    void SetUp() override
    {
        // The function-local static applies the theme once per process, on the first test that
        // gets here. It runs in SetUp because it needs the application object to exist.
        static const bool themed = [] {
            Theme::Apply(*qApp);
            return true;
        }();
        (void)themed;
        // The antenna names are static state shared by all tests, so they are cleared both before
        // and after each one. Otherwise names set in one test would change what the antenna column
        // shows in the next.
        MemoryListNames::SetAvailableAntennas(std::nullopt);
    }

    void TearDown() override
    {
        // The view was built on a raw pointer to the view model, so it goes first, while the model
        // is still alive. `table` belongs to the view and dangles from here on.
        view.reset();
        MemoryListNames::SetAvailableAntennas(std::nullopt);
    }

    // The pane with `count` stored tunings 1 kHz apart, the device started.
    StoredFrequenciesView& Show(int count = 3)
    {
        // The device has to be connected and running before the loop, since each stored entry is
        // taken from its current tuning. Row i then holds 7000000 + i * 1000 Hz, and the device
        // stays on the last one: after Show(3) that is 7002000.
        Connect();
        StartPrimary();
        for (int i = 0; i < count; ++i) {
            primary.SetDeviceTunedFrequency(7000000 + static_cast<std::uint64_t>(i) * 1000);
            vm->StoreCurrentFrequency();
        }
        // Drops the entry left selected by the storing, so that the first click of a test meets a
        // pane with nothing selected. The table's own selection is cleared separately below, once
        // the view exists.
        vm->SetSelectedFrequency(nullptr);
        view = std::make_unique<StoredFrequenciesView>(vm.get());
        view->resize(900, 400);
        view->show();
        // The helpers need a window that is really on screen: cell positions come from the
        // laid-out table, and the keyboard tests look for the focused editor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        table = view->DataGridStoredFrequencies();
        table->clearSelection();
        return *view;
    }

    // The centre of a cell in viewport coordinates, which is what visualRect() returns. The cell
    // must be scrolled into view for a click there to land on it.
    QPoint Cell(int row, int column = 0) const
    {
        return table->visualRect(table->model()->index(row, column)).center();
    }
    // Clicks go to the viewport, because an item view receives its mouse events there and not on
    // its frame. Without modifiers, this is the plain click that selects a row or tunes to it.
    void Press(int row, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(table->viewport(), button, {}, Cell(row));
    }
    // Keys go to the table itself, not to its viewport. Control is the default modifier, so a
    // plain key such as Delete or Down has to pass Qt::NoModifier.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(table, static_cast<Qt::Key>(key), modifiers);
    }
    // Sorted because the selection model gives rows in no promised order, for example the order in
    // which they were clicked. Only rows selected across their whole width are counted.
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : table->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // The message box that opened last, once it shows.
    MessageBox* OpenBox()
    {
        // Stays null if no visible box turns up before WaitFor gives up, so callers assert on the
        // result before they use it.
        MessageBox* box = nullptr;
        WaitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* candidate = qobject_cast<MessageBox*>(widget); candidate && candidate->isVisible())
                    box = candidate;
            return box != nullptr;
        });
        return box;
    }
    // Clicks the button whose text equals `button` exactly, then waits for the box to hide. A text
    // that matches no button clicks nothing, and the wait simply runs out.
    void Answer(MessageBox* box, const char* button)
    {
        for (QPushButton* candidate : box->findChildren<QPushButton*>())
            if (candidate->text() == QLatin1String(button))
                candidate->click();
        WaitFor([box] { return !box->isVisible(); });
    }
    QWidget* OpenEditor(int row, int column)
    {
        table->setCurrentIndex(table->model()->index(row, column));
        table->edit(table->model()->index(row, column));
        QWidget* editor = nullptr;
        WaitFor([&] {
            return (editor = table->indexWidget(table->model()->index(row, column))) ||
                   (editor = QApplication::focusWidget()) != table;
        });
        return QApplication::focusWidget();
    }

    std::unique_ptr<StoredFrequenciesView> view;
    QTableView* table = nullptr;
};

} // namespace

TEST_F(MemoryListView, TheLayoutHasItsNamedPartsAndTheirConditions)
{
    // The view is built without Show() because the device must still be stopped: the first group
    // of checks covers the disabled state, and StartPrimary() below then has to enable the same
    // buttons on the living view.
    Connect();
    view = std::make_unique<StoredFrequenciesView>(vm.get());
    view->show();
    for (const char* name : {"StoreCurrentFrequencyButton", "DropDownCommandListBox", "DeleteMultipleRowsButton",
                             "FrequencySettingsButton", "FrequencySettingsPopup", "FrequencySettingsPopupBorder",
                             "ImportVelmiraButton", "FieldEditEnabledButton", "DataGridStoredFrequencies",
                             "CellContextMenu", "DeleteMultipleRows", "ReplaceCurrentFrequencyMenu", "ListTabControl"})
        EXPECT_NE(view->findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(view->DeleteMultipleRowsButton()->toolTip(), "Delete Selected Frequencies");
    EXPECT_EQ(view->ImportVelmiraButton()->toolTip(), "Import Velmira .qvbk file");
    EXPECT_EQ(view->FrequencySettingsButton()->toolTip(), "Settings");
    EXPECT_EQ(view->FieldEditEnabledButton()->toolTip(), "Unlock Fields");
    EXPECT_EQ(StoredFrequenciesView::GetFileTypes(), "Velmira Files (*.qvbk)");

    // Stopped: store, import, settings and the replace switch are off.
    EXPECT_FALSE(view->StoreCurrentFrequencyButton()->isEnabled());
    EXPECT_FALSE(view->ImportVelmiraButton()->isEnabled());
    EXPECT_FALSE(view->FrequencySettingsButton()->isEnabled());
    EXPECT_FALSE(view->ReplaceCurrentEntrySwitch()->isEnabled());
    EXPECT_FALSE(view->DeleteMultipleRowsButton()->isEnabled());
    StartPrimary();
    EXPECT_TRUE(view->StoreCurrentFrequencyButton()->isEnabled());
    EXPECT_TRUE(view->ImportVelmiraButton()->isEnabled());
    EXPECT_TRUE(view->FrequencySettingsButton()->isEnabled());

    // The table: six columns, only the first sorts, both bars always there, 12-pixel cells.
    QTableView* grid = view->DataGridStoredFrequencies();
    ASSERT_EQ(grid->model()->columnCount(), 6);
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(),
                  StoredFrequenciesView::FindHeaderText(column));
    // Columns run from 0 to 5, so 6 is the first index past the end and gets the fallback text.
    EXPECT_EQ(StoredFrequenciesView::FindHeaderText(6), "Unknown Column");
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_FALSE(grid->horizontalHeader()->sectionsMovable());
    EXPECT_TRUE(grid->showGrid());
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(grid->font().pixelSize(), 12);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(view->ListTabControl()->height(), 50);

    // The lock: its icon's tool tip says what a click does; the close buttons follow it.
    view->FieldEditEnabledButton()->click();
    // The pane starts locked, so one click unlocks it. Unlocking also narrows the table from
    // extended to single selection, as an edit concerns one row.
    EXPECT_TRUE(vm->FieldEditEnabled());
    EXPECT_EQ(view->FieldEditEnabledButton()->toolTip(), "Lock Fields");
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::SingleSelection);
    const auto& headers = view->ListTabControl()->Headers();
    // One real list plus the adder, which is itself a header at the end of the strip. Tests
    // therefore reach it with last(), and a strip with n lists has n + 1 headers.
    ASSERT_EQ(headers.size(), 2);
    EXPECT_TRUE(headers.at(0)->CloseButton()->isVisible());
    EXPECT_FALSE(headers.at(1)->CloseButton()->isVisible()); // the adder
    EXPECT_FALSE(headers.at(1)->Label()->isVisible());
    EXPECT_TRUE(headers.at(1)->AddButton()->isVisible());
    EXPECT_FALSE(headers.at(0)->Editor()->isVisible());
}

TEST_F(MemoryListView, AClickOnTheOnlySelectedRowTunesAndSeveralSelectedRowsClearTheSelection)
{
    Show(3);
    primary.Calls.clear();
    // With nothing selected before it, this click only selects row 1. The device keeps 7002000,
    // where Show(3) left it.
    Press(1);
    EXPECT_EQ(vm->SelectedFrequency(), vm->StoredFrequencies().at(1));
    EXPECT_EQ(primary.DeviceTunedFrequency(), 7002000u); // not tuned by the first click
    // Moves the device away from every stored tuning, so that 7001000 after the second click can
    // only come from the click.
    primary.SetDeviceTunedFrequency(9000000);
    Press(1);
    EXPECT_EQ(primary.DeviceTunedFrequency(), 7001000u);

    // Two rows: the next plain click counts the old selection and clears the entry.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, Cell(2));
    EXPECT_EQ(SelectedRows(), QList<int>({1, 2}));
    EXPECT_TRUE(vm->MultipleRowsSelected());
    EXPECT_FALSE(vm->CanTuneOrReplace());
    // The click is judged by the selection it finds, which is still rows 1 and 2, so the entry
    // becomes null although the table now has row 0 alone. The next click finds one row and sets
    // the entry, and only the third finds that entry already selected and tunes to it.
    Press(0);
    EXPECT_EQ(vm->SelectedFrequency(), nullptr);
    Press(0);
    EXPECT_EQ(vm->SelectedFrequency(), vm->StoredFrequencies().at(0));
    EXPECT_FALSE(vm->MultipleRowsSelected());
    Press(0);
    EXPECT_EQ(primary.DeviceTunedFrequency(), 7000000u);

    // Unlocked, clicks only select.
    vm->SetFieldEditEnabled(true);
    // When locked, the second of these clicks would tune to 7002000. The device staying on 7000000
    // shows that the lock state decides.
    Press(2);
    Press(2);
    EXPECT_EQ(primary.DeviceTunedFrequency(), 7000000u);
    EXPECT_EQ(vm->SelectedFrequency(), vm->StoredFrequencies().at(2));
}

TEST_F(MemoryListView, KeysDeleteSelectAllCopyAndPaste)
{
    Show(3);
    Key(Qt::Key_A);
    EXPECT_EQ(SelectedRows(), QList<int>({0, 1, 2}));

    // Ctrl+C on this tab, Ctrl+V on another: the copies land there and the first one is selected.
    table->clearSelection();
    Press(0);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, Cell(2));
    Key(Qt::Key_C);
    EXPECT_TRUE(vm->CopyMode());
    // Rows 0 and 2 are in the buffer, 7000000 and 7002000 Hz. Copying leaves them in their own
    // list, which the total at the end of this test relies on.
    ASSERT_EQ(vm->FrequencyBuffer().size(), 2u);
    view->ListTabControl()->Headers().last()->AddButton()->click();
    const ListPtr second = vm->SelectedList();
    ASSERT_EQ(second, vm->AvailableLists().at(1));
    // Gives the second list an entry of its own, at row 0, so the paste has something to land
    // behind: 1 + 2 = 3 rows, with the first copy at row 1.
    primary.SetDeviceTunedFrequency(5000000);
    view->StoreCurrentFrequencyButton()->click();
    Key(Qt::Key_V);
    ASSERT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    EXPECT_EQ(vm->SelectedFrequency()->FrequencyHz, 7000000u);
    // A pasted copy takes the id of the list it lands in, not that of the list it came from. With
    // the old id it would show up under the wrong tab.
    EXPECT_EQ(vm->SelectedFrequency()->ListId, second->Id);

    // More modifiers than Control: not the view's.
    const std::size_t buffered = vm->FrequencyBuffer().size();
    Key(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(vm->FrequencyBuffer().size(), buffered);

    // Ctrl+X takes the rows out at once.
    table->clearSelection();
    Press(0);
    Key(Qt::Key_X);
    // Cutting fills the buffer too but turns copy mode off, which tells a later paste that the
    // entries were moved and not duplicated.
    EXPECT_FALSE(vm->CopyMode());
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_TRUE(SelectedRows().isEmpty());

    // Delete deletes while locked and does nothing while unlocked.
    Press(0);
    vm->SetFieldEditEnabled(true);
    Key(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(table->model()->rowCount(), 2);
    // Locked again and clicked again, so that Delete has a selected row to work on whatever the
    // change of selection mode did to the old selection.
    vm->SetFieldEditEnabled(false);
    Press(0);
    Key(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(table->model()->rowCount(), 1);
    // The model's collection spans all lists, while the table shows only the selected one: 3
    // entries left in the first list plus 1 in the second. The second went 1, then 3 after the
    // paste, 2 after the cut and 1 after Delete.
    EXPECT_EQ(vm->StoredFrequencies().size(), 4u);
}

TEST_F(MemoryListView, EditsAreBoundedPerDemodulatorEndOnlyAsACommitAndAreSaved)
{
    Show(1);
    // Written straight into the entry, past the editors and their limits, as a value read from a
    // file would be.
    vm->StoredFrequencies().at(0)->DemodulatorIndex = 5;          // CW
    vm->StoredFrequencies().at(0)->FilterBandwidthLower = -12000; // beyond CW's limits, from a hand-edited file
    // Locked: no edit begins.
    table->setCurrentIndex(table->model()->index(0, 3));
    QTest::keyClick(table, Qt::Key_F2);
    EXPECT_EQ(qobject_cast<QSpinBox*>(QApplication::focusWidget()), nullptr);

    vm->SetFieldEditEnabled(true);
    Press(0);
    table->setCurrentIndex(table->model()->index(0, 3));
    QTest::keyClick(table, Qt::Key_F2);
    // An open editor takes the keyboard focus, so the focus widget is the way to reach it. The
    // cast yields null when no spin box was opened.
    auto* lower = qobject_cast<QSpinBox*>(QApplication::focusWidget());
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->objectName(), "FilterBWLowerEditUpDown");
    EXPECT_EQ(lower->minimum(), -8000);
    EXPECT_EQ(lower->maximum(), 550);
    EXPECT_EQ(lower->value(), -8000); // opened clamped
    // Opening the lower edge's editor also sets the limits for the upper edge. In both modes tried
    // here the upper minimum lies 100 above the lower maximum: 550 and 650 for CW, 0 and 100 for
    // USB.
    EXPECT_EQ(vm->UpperMinimum(), 650);
    EXPECT_EQ(vm->UpperMaximum(), 8000);
    // Clamping changes only what the editor shows. Opening an editor must not alter the entry, so
    // -12000 stays until a commit.
    EXPECT_EQ(vm->StoredFrequencies().at(0)->FilterBandwidthLower, -12000); // nothing written yet

    // Escape keeps the editor; Enter commits, and the file is written.
    QTest::keyClick(lower, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), lower);
    lower->selectAll();
    QTest::keyClicks(lower, "-700");
    QTest::keyClick(lower, Qt::Key_Return);
    // Lets the queued events run, so the editor has closed and the value has been committed before
    // the checks. The same pause follows each Return in this test.
    Pump(20);
    EXPECT_NE(QApplication::focusWidget(), lower);
    EXPECT_EQ(vm->StoredFrequencies().at(0)->FilterBandwidthLower, -700);
    EXPECT_TRUE(FileText().contains("\"FilterBandwidthLower\": -700"));

    // USB: the lower edge is fixed at 0.
    vm->StoredFrequencies().at(0)->DemodulatorIndex = 1;
    table->setCurrentIndex(table->model()->index(0, 3));
    QTest::keyClick(table, Qt::Key_F2);
    lower = qobject_cast<QSpinBox*>(QApplication::focusWidget());
    ASSERT_NE(lower, nullptr);
    // A range from 0 to 0 leaves the editor open but with a single possible value, so the edge
    // cannot be moved away from the carrier.
    EXPECT_EQ(lower->minimum(), 0);
    EXPECT_EQ(lower->maximum(), 0);
    QTest::keyClick(lower, Qt::Key_Return);
    Pump(20);
    EXPECT_EQ(vm->UpperMinimum(), 100);
    EXPECT_EQ(vm->UpperMaximum(), 16000);

    // The frequency runs from 1 to 2 000 000 000 without buttons.
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_F2);
    auto* frequency = qobject_cast<QSpinBox*>(QApplication::focusWidget());
    ASSERT_NE(frequency, nullptr);
    EXPECT_EQ(frequency->minimum(), 1);
    // QSpinBox works on int, whose largest 32-bit value is 2147483647, so this upper limit still
    // fits.
    EXPECT_EQ(frequency->maximum(), 2000000000);
    EXPECT_EQ(frequency->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QTest::keyClick(frequency, Qt::Key_Return);
    Pump(20);

    // Without antenna names the antenna editor offers none and writes nothing.
    MemoryListNames::SetAvailableAntennas(std::nullopt);
    // An index with no name behind it. A combo box without items has the current index -1, and a
    // commit that wrote that back would destroy the stored 4, so the editor has to write nothing.
    // The cell falls back to showing the number.
    vm->StoredFrequencies().at(0)->AntennaIndex = 4;
    table->setCurrentIndex(table->model()->index(0, 5));
    QTest::keyClick(table, Qt::Key_F2);
    auto* antenna = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(antenna, nullptr);
    EXPECT_EQ(antenna->count(), 0);
    QTest::keyClick(antenna, Qt::Key_Return);
    Pump(20);
    EXPECT_EQ(vm->StoredFrequencies().at(0)->AntennaIndex, 4);
    EXPECT_EQ(table->model()->index(0, 5).data().toString(), "4");
}

TEST_F(MemoryListView, EditLimitsAndReplaceFollowTheRowTheKeysMovedTo)
{
    Show(2);
    vm->StoredFrequencies().at(0)->DemodulatorIndex = 5; // CW
    vm->StoredFrequencies().at(1)->DemodulatorIndex = 1; // USB
    // The arrow keys in this test move the current row only if the table has the focus.
    table->setFocus();

    // A click on the CW row, Down to the USB row: the USB row's limits.
    vm->SetFieldEditEnabled(true);
    Press(0);
    // No mouse event reaches the second row, so limits that were taken only from clicks would
    // still be CW's, with a lower range of -8000 to 550.
    Key(Qt::Key_Down, Qt::NoModifier);
    ASSERT_EQ(table->currentIndex().row(), 1);
    table->setCurrentIndex(table->model()->index(1, 3));
    QTest::keyClick(table, Qt::Key_F2);
    auto* lower = qobject_cast<QSpinBox*>(QApplication::focusWidget());
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->minimum(), 0);
    EXPECT_EQ(lower->maximum(), 0);
    EXPECT_EQ(vm->UpperMinimum(), 100);
    QTest::keyClick(lower, Qt::Key_Return);
    Pump(20);
    vm->SetFieldEditEnabled(false);

    // Locked: a click on the first row, Down, and Replace overwrites the second row.
    table->setFocus();
    Press(0);
    Key(Qt::Key_Down, Qt::NoModifier);
    ASSERT_EQ(SelectedRows(), QList<int>{1});
    // A frequency that neither row holds, so the checks below show which entry was overwritten.
    primary.SetDeviceTunedFrequency(7654000);
    view->findChild<QAction*>(QStringLiteral("ReplaceCurrentFrequencyMenu"))->trigger();
    EXPECT_EQ(vm->StoredFrequencies().at(0)->FrequencyHz, 7000000u);
    EXPECT_EQ(vm->StoredFrequencies().at(1)->FrequencyHz, 7654000u);
    EXPECT_EQ(SelectedRows(), QList<int>{1});
}

TEST_F(MemoryListView, StoringWithReplacingOnFromTheDropDownAlwaysStoresOrReplaces)
{
    Show(3);
    vm->SetStoreReplacesCurrent(true);
    // A replacement of the last row remembers its index; two rows go, and the first is clicked.
    table->setFocus();
    Press(2);
    view->findChild<QAction*>(QStringLiteral("ReplaceCurrentFrequencyMenu"))->trigger();
    // The starting point for the case below: the remembered index is 2, the last of three rows.
    ASSERT_EQ(vm->SelectedFrequencyIndex(), 2);
    Press(1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, Cell(2));
    Key(Qt::Key_Delete, Qt::NoModifier);
    // Rows 1 and 2 are gone, so a remembered index of 2 would now point past the only row left.
    // The store that follows has to work from the row selected now.
    ASSERT_EQ(table->model()->rowCount(), 1);
    Press(0);

    primary.SetDeviceTunedFrequency(7777000);
    view->DropDownCommandListBox()->actions().at(0)->trigger();
    ASSERT_EQ(vm->StoredFrequencies().size(), 1u);
    EXPECT_EQ(vm->StoredFrequencies().at(0)->FrequencyHz, 7777000u) << "the current row is replaced";

    // With no row selected it stores a new entry.
    table->clearSelection();
    // The table's selection and the model's selected entry are separate, so both are cleared to
    // reach the state with nothing to replace. Storing then appends, even with replacing on.
    vm->SetSelectedFrequency(nullptr);
    primary.SetDeviceTunedFrequency(7888000);
    view->DropDownCommandListBox()->actions().at(0)->trigger();
    ASSERT_EQ(vm->StoredFrequencies().size(), 2u);
    EXPECT_EQ(vm->StoredFrequencies().at(1)->FrequencyHz, 7888000u);
}

TEST_F(MemoryListView, DeleteDeletesTheSelectedRowsWithTheKeypadOrShift)
{
    // Qt reports a key of the numeric pad with KeypadModifier set, so a handler that accepts
    // Delete only without modifiers would miss it.
    const struct
    {
        const char* what;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"keypad Delete", Qt::KeypadModifier}, {"Shift+Delete", Qt::ShiftModifier}};
    Show(3);
    table->setFocus();
    int rows = 3;
    for (const auto& key : keys) {
        Press(0);
        Key(Qt::Key_Delete, key.modifiers);
        // The expected count drops by one with each pass: 3 to 2 for the keypad, then 2 to 1 for
        // Shift.
        EXPECT_EQ(table->model()->rowCount(), --rows) << key.what;
    }
}

TEST_F(MemoryListView, TheHeaderMenuHidesColumnsButNeverTheFrequency)
{
    Show(1);
    QHeaderView* header = table->horizontalHeader();
    // The signal is emitted directly, as the header would do on a right click, so the test does
    // not depend on how the platform makes context menu events.
    emit header->customContextMenuRequested(QPoint(10, 5));
    QMenu* menu = view->ColumnMenu();
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    QStringList items;
    for (QAction* action : menu->actions())
        items.append(action->text());
    // The frequency column is left out, so action i belongs to column i + 1, and the last action,
    // at index 4, switches column 5.
    EXPECT_EQ(items, QStringList({"Description", "Demodulator", "Filter BW Lower", "Filter BW Upper", "Antenna"}));
    EXPECT_TRUE(menu->actions().last()->isChecked());
    menu->actions().last()->trigger();
    menu->close();
    EXPECT_TRUE(table->isColumnHidden(5));
    // Visibility is kept as text under a key that carries the column index. The second view below
    // reads it back, which is how the choice outlives the pane.
    EXPECT_EQ(modules.Get(QStringLiteral("Frequency.ColumnVisibleEnable[5]"), QString()), "False");
    EXPECT_FALSE(view->CellContextMenu()->isVisible());

    // A new view of the same options starts without the column.
    view.reset();
    // `table` still points into the view just destroyed, so the checks below ask the new view for
    // its table.
    view = std::make_unique<StoredFrequenciesView>(vm.get());
    EXPECT_TRUE(view->DataGridStoredFrequencies()->isColumnHidden(5));
    EXPECT_FALSE(view->DataGridStoredFrequencies()->isColumnHidden(4));
}

TEST_F(MemoryListView, TheCellMenuIsEvaluatedWhenItOpens)
{
    Show(2);
    // Set before the menu opens, because its state is worked out at that moment.
    primary.SetSupportsMultipleVrx(false);
    Press(0, Qt::RightButton);
    emit table->customContextMenuRequested(Cell(0));
    QMenu* menu = view->CellContextMenu();
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    QStringList items;
    for (QAction* action : menu->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items, QStringList({"Tune", "-", "New VRX in Primary SP", "New VRX in Secondary SP", "-", "Delete", "-",
                                  "Replace"}));
    EXPECT_EQ(vm->SelectedFrequency(), vm->StoredFrequencies().at(0));
    // Separators count as actions too: 0 is Tune, 2 is the primary's new VRX and 3 is the
    // secondary's. A hidden action stays in actions(), which is why the list above includes the
    // secondary's text.
    EXPECT_TRUE(menu->actions().at(0)->isEnabled());
    EXPECT_FALSE(menu->actions().at(2)->isEnabled());
    EXPECT_FALSE(menu->actions().at(3)->isVisible()); // no secondary device
    menu->close();

    // The capability changed without an announcement: the next opening reads it.
    primary.SetSupportsMultipleVrx(true);
    emit table->customContextMenuRequested(Cell(0));
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    EXPECT_TRUE(menu->actions().at(2)->isEnabled());
    menu->actions().at(0)->trigger(); // Tune
    menu->close();
    // Show(2) left the device on 7001000, so this value comes from the Tune action on row 0.
    EXPECT_EQ(primary.DeviceTunedFrequency(), 7000000u);
}

TEST_F(MemoryListView, TabsAddRenameAndDeleteLists)
{
    Show(2);
    ListTabStrip* tabs = view->ListTabControl();
    tabs->Headers().last()->AddButton()->click();
    Pump(20);
    // One list and the adder make two headers. The new list goes in before the adder, at index 1,
    // is selected at once and has no rows yet.
    ASSERT_EQ(tabs->Headers().size(), 3);
    EXPECT_EQ(vm->SelectedList(), vm->AvailableLists().at(1));
    EXPECT_TRUE(tabs->Headers().at(1)->IsSelected());
    EXPECT_EQ(table->model()->rowCount(), 0);

    // Rename: a double click on the title, Enter with a name saves it.
    ListTabHeader* header = tabs->Headers().at(1);
    QTest::mouseDClick(header->Label(), Qt::LeftButton);
    ASSERT_TRUE(header->Editor()->isVisible());
    // The whole title is selected when the editor opens, so typing replaces it and does not append
    // to it.
    EXPECT_EQ(header->Editor()->selectedText(), "New List");
    QTest::keyClicks(header->Editor(), "Shortwave");
    QTest::keyClick(header->Editor(), Qt::Key_Return);
    Pump(20);
    // Fetched again after the save, so the checks do not rely on the strip having kept the same
    // header object.
    header = tabs->Headers().at(1);
    EXPECT_EQ(header->Label()->text(), "Shortwave");
    EXPECT_EQ(vm->AvailableLists().at(1)->Title, "Shortwave");
    EXPECT_TRUE(FileText().contains("\"Title\": \"Shortwave\""));

    // Escape and an empty name keep the old title, on screen and in the list.
    for (const auto& [typed, key] : {std::pair{"Other", Qt::Key_Escape}, std::pair{"", Qt::Key_Return}}) {
        QTest::mouseDClick(header->Label(), Qt::LeftButton);
        // Emptied first, so the second pair, which types nothing, really ends with Return on an
        // empty text. The first pair types a new name and drops it with Escape.
        header->Editor()->clear();
        QTest::keyClicks(header->Editor(), typed);
        QTest::keyClick(header->Editor(), key);
        EXPECT_FALSE(header->Editor()->isVisible());
        EXPECT_EQ(header->Label()->text(), "Shortwave");
        EXPECT_EQ(vm->AvailableLists().at(1)->Title, "Shortwave");
    }
    // The adder's label opens no editor.
    QTest::mouseDClick(tabs->Headers().last(), Qt::LeftButton);
    EXPECT_FALSE(tabs->Headers().last()->Editor()->isVisible());

    // Pressing a tab shows its list.
    QTest::mouseClick(tabs->Headers().at(0), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(vm->SelectedList(), vm->AvailableLists().at(0));
    EXPECT_EQ(table->model()->rowCount(), 2);

    // Delete: No keeps the list, Yes removes it with its entries; the view is disabled meanwhile.
    vm->SetFieldEditEnabled(true);
    // Close buttons show only while the fields are unlocked, hence the unlocking just before.
    tabs->Headers().at(0)->CloseButton()->click();
    MessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle().isEmpty() ? box->Title->text() : box->Title->text(), "Delete List Confirmation");
    EXPECT_EQ(box->Text->text(),
              "Are you sure you want to delete the 'New List' frequency list? This action cannot be undone.");
    // Plain text matters because the message contains the list's title, which the user types.
    // Markup in a title would otherwise be rendered.
    EXPECT_EQ(box->Text->textFormat(), Qt::PlainText);
    EXPECT_FALSE(view->isEnabled());
    Answer(box, "No");
    EXPECT_TRUE(WaitFor([&] { return view->isEnabled(); }));
    // Both lists and the adder: nothing was removed.
    EXPECT_EQ(vm->AvailableLists().size(), 3);

    tabs->Headers().at(0)->CloseButton()->click();
    box = OpenBox();
    ASSERT_NE(box, nullptr);
    Answer(box, "Yes");
    EXPECT_TRUE(WaitFor([&] { return view->isEnabled(); }));
    // The remaining list moves up to index 0 and becomes the selected one. Both stored entries
    // belonged to the deleted list, so none are left, and the deletion has locked the fields
    // again.
    EXPECT_EQ(Titles(), QStringList({"Shortwave", "+"}));
    EXPECT_TRUE(vm->StoredFrequencies().empty());
    EXPECT_FALSE(vm->FieldEditEnabled());
    EXPECT_EQ(vm->SelectedList(), vm->AvailableLists().at(0));
    const QByteArray file = FileText();
    EXPECT_FALSE(file.contains("New List"));
    EXPECT_TRUE(file.contains("\"StoredFrequencies\": []"));
}

TEST_F(MemoryListView, TextsShowVerbatimElidedAndTheirToolTipsAsPlainText)
{
    Show(1);
    const QString html = QStringLiteral("<b>x</b><img src=x>");
    vm->StoredFrequencies().at(0)->Description = html;
    // The description was changed behind the model's back, so the rows are reloaded to bring it
    // into the table.
    vm->ReloadFrequencies();
    const QModelIndex description = table->model()->index(0, 1);
    EXPECT_EQ(description.data().toString(), html);
    auto* delegate = qobject_cast<StoredFrequencyDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->displayText(description.data(), QLocale()), html);
    // A control character is shown as its visible symbol at U+2400 plus its code: tab (0x09)
    // becomes U+2409, line feed (0x0A) U+240A and 0x01 U+2401. Each cell thus stays on one line.
    EXPECT_EQ(StoredFrequencyDelegate::DisplayText(QStringLiteral("a\tb\nc\x01")),
              QString::fromUtf8("a\u2409b\u240Ac\u2401"));

    const QFontMetrics metrics(table->font());
    const QString longText(5000, QLatin1Char('W'));
    EXPECT_TRUE(TextTrimmingTooltipBehavior::IsTrimmed(longText, metrics, 200));
    // A text that fits the given width gets an empty tip, which means that no tool tip is shown.
    EXPECT_TRUE(TextTrimmingTooltipBehavior::Tip(QStringLiteral("abc"), metrics, 200).isEmpty());
    const QString tip = TextTrimmingTooltipBehavior::Tip(html + longText, metrics, 200);
    // Qt renders a tool tip that looks like rich text as such, so the text is escaped and its tags
    // appear as typed.
    EXPECT_TRUE(tip.contains("&lt;b&gt;x&lt;/b&gt;&lt;img src=x&gt;")) << tip.left(80).toStdString();
    EXPECT_FALSE(tip.contains("<b>"));
    EXPECT_TRUE(TextTrimmingTooltipBehavior::GetAttach(table));
    EXPECT_TRUE(TextTrimmingTooltipBehavior::GetAttach(table->horizontalHeader()));
}

TEST_F(MemoryListView, StoreFromTheDropDownAndReplaceWithTheSwitch)
{
    FakeRadioDeviceController secondary(DeviceIdentifier::Secondary);
    Tune(secondary, 98000000, D::WFM, -100000, 100000);
    // The registry is given the address of a local object, so the source is unregistered at the
    // end of the test, before the object is destroyed.
    modules.RegisterSource(secondary.DisplayName(), &secondary);
    Show(1);
    vm->UpdateSources();
    QMenu* dropDown = view->DropDownCommandListBox();
    // Action 0 stores from the primary device, and action 1 is there because a secondary one is
    // registered.
    ASSERT_EQ(dropDown->actions().size(), 2);
    EXPECT_EQ(dropDown->actions().at(1)->text(), "Store from Secondary SP");
    dropDown->actions().at(1)->trigger();
    ASSERT_EQ(vm->StoredFrequencies().size(), 2u);
    EXPECT_EQ(vm->StoredFrequencies().back()->FrequencyHz, 98000000u);
    EXPECT_EQ(SelectedRows(), QList<int>{1});
    // The same entry again, right away.
    dropDown->actions().at(1)->trigger();
    // Storing does not look for duplicates: the same tuning twice in a row makes two entries.
    EXPECT_EQ(vm->StoredFrequencies().size(), 3u);

    // With replacing on, the store button overwrites the selected entry.
    view->FrequencySettingsButton()->setChecked(true);
    // The popup follows the button's checked state, so setChecked(false) below closes it before
    // the table is clicked.
    EXPECT_TRUE(view->FrequencySettingsPopup()->IsOpen());
    view->ReplaceCurrentEntrySwitch()->click();
    EXPECT_TRUE(vm->StoreReplacesCurrent());
    view->FrequencySettingsButton()->setChecked(false);
    Press(0);
    primary.SetDeviceTunedFrequency(7123000);
    view->StoreCurrentFrequencyButton()->click();
    EXPECT_EQ(vm->StoredFrequencies().size(), 3u);
    // The entry is overwritten in place: the count stays at 3 and the row keeps its position and
    // its selection.
    EXPECT_EQ(vm->StoredFrequencies().front()->FrequencyHz, 7123000u);
    EXPECT_EQ(SelectedRows(), QList<int>{0});
    modules.UnregisterSource(secondary.DisplayName());
}

TEST_F(MemoryListView, TheToolBarAndTheTabStripLeaveEveryOtherPixelOfALowPaneToTheTable)
{
    // The pane's height in the default layout on a 1920 x 1080 screen.
    Show(5);
    view->resize(1080, 180);
    Pump(50);
    auto* bar = view->findChild<QFrame*>(QStringLiteral("FrequenciesToolBar"));
    ASSERT_NE(bar, nullptr);
    // The bar adds no height of its own inside its frame: its contents are exactly as high as the
    // button.
    EXPECT_EQ(bar->contentsRect().height(), view->DeleteMultipleRowsButton()->height());
    EXPECT_EQ(view->ListTabControl()->height(), 50);
    // QRect::bottom() is top + height - 1, so the first row of pixels below the bar is bottom() +
    // 1. Equality means no gap and no overlap.
    EXPECT_EQ(table->geometry().top(), bar->geometry().bottom() + 1);
    // With the pane 180 high and the tab strip 50, the table gets 130 less the height of the bar.
    EXPECT_EQ(table->height(), view->height() - bar->height() - view->ListTabControl()->height());
}

// Each widget of the pane is made in its place, so the style sheet polishes it once: none is polished
// again while the pane is made, shown over its stored tunings and its list tabs are laid out.
TEST_F(MemoryListView, EachWidgetOfThePaneIsPolishedOnce)
{
    // Created before Show(), so that it is already watching while the pane is built and first
    // shown.
    Repolishes repolishes;
    Show();
    Pump(100);
    // The names are joined into one string, so a failure prints which widgets were polished again.
    EXPECT_EQ(repolishes.Within(*view).join(", ").toStdString(), "");
}

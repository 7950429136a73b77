// The scenarios of the memory lists: a user stores, recalls, edits, copies and pastes channels in the
// pane "Frequencies" of the real program on the Test Signal Receiver, keeps a list under a new name,
// deletes another, imports a memory-bank file; after a restart the lists and a hidden column are back.

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Controls/MessageBox.h"
#include "Themes/ToggleButton.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "engine/IRadioDeviceController.h"
#include "modules/memory-lists/ListTabHeader.h"
#include "modules/memory-lists/ListTabStrip.h"
#include "modules/memory-lists/StoredFrequenciesView.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Driver;
using D = ITessaroBackend::Demodulator;

namespace {

// Filled by FindPane with pointers that the window's own objects stand behind; the scenarios only
// borrow them. If no view was found, lists and table stay null, so each scenario tests view before
// it goes on.
struct Pane
{
    MainRadioView* panel = nullptr;
    StoredFrequenciesView* view = nullptr;
    StoredFrequenciesViewModel* lists = nullptr;
    QTableView* table = nullptr;
};

Pane FindPane(App& app)
{
    Pane pane;
    MainWindow& window = *app.Window();
    // The search runs afresh at each poll and writes into pane, so what the last poll found stays
    // there after the wait, even if the time ran out. The check after it then tests those same
    // pointers.
    WaitFor([&] {
        pane.panel = window.findChild<MainRadioView*>();
        pane.view = window.findChild<StoredFrequenciesView*>();
        return window.isVisible() && pane.panel && pane.view;
    });
    Check(pane.panel && pane.view, "the receiver panel and the pane Frequencies show");
    if (pane.view) {
        pane.lists = pane.view->ViewModel();
        pane.table = pane.view->DataGridStoredFrequencies();
    }
    return pane;
}

// Waits for two flags, the receiver's and the lists' own, because the steps that follow store
// through the lists what the receiver is tuned to. If the device can't be chosen, nothing is
// clicked.
void StartTheReceiver(const Pane& pane)
{
    if (!ChooseDevice(pane.panel, QStringLiteral("Test Signal Receiver")))
        return;
    pane.panel->ToolBar()->StartButton()->click();
    Check(WaitFor([&] { return pane.panel->ViewModel()->Started() && pane.lists->Started(); }), "the receiver starts");
}

// The point is in the coordinates of the table's viewport, as visualRect gives them, so clicks
// with it must go to table->viewport() and not to the table, whose origin also takes in the
// headers.
QPoint Cell(const Pane& pane, int row, int column = 0)
{
    return pane.table->visualRect(pane.table->model()->index(row, column)).center();
}

// Pending saves are waited for first; otherwise the text could be that of the save before. A file
// that can't be opened gives an empty text, in which a search for an entry finds nothing.
QByteArray FileText(const Pane& pane)
{
    pane.lists->WaitForSaves();
    QFile file(pane.lists->FilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the cell current, opens its editor with F2 and takes the editor from the keyboard focus.
// The result is null if no spin box has the focus within 5 seconds, for example when the cell
// opens a line edit, so callers must test it.
QSpinBox* EditorOf(const Pane& pane, int row, int column)
{
    pane.table->setCurrentIndex(pane.table->model()->index(row, column));
    QTest::keyClick(pane.table, Qt::Key_F2);
    QSpinBox* editor = nullptr;
    WaitFor([&] { return (editor = qobject_cast<QSpinBox*>(QApplication::focusWidget())) != nullptr; }, 5000);
    return editor;
}

// A new user's session with the memory lists.
void Use(App& app, const Scenario::Arguments& args)
{
    const Pane pane = FindPane(app);
    if (!pane.view)
        return;
    StartTheReceiver(pane);
    MainRadioViewModel* receiver = pane.panel->ViewModel();
    IRadioDeviceController* controller = receiver->Controller();
    QTableView* table = pane.table;
    table->setFocus();

    // Store: a row, and the file.
    receiver->SetDeviceTunedFrequency(7050000);
    // The click goes to a point near the button's top left corner; without a point QTest would
    // click the centre.
    QTest::mouseClick(pane.view->StoreCurrentFrequencyButton(), Qt::LeftButton, {}, QPoint(8, 8));
    Check(WaitFor([&] { return table->model()->rowCount() == 1; }), "Store adds a row");
    // The search text is matched byte for byte, including the one space after the colon, so it
    // depends on how the file's JSON is laid out.
    Check(FileText(pane).contains("\"FrequencyHz\": 7050000"), "the store writes frequencies.json");
    receiver->SetDeviceTunedFrequency(7150000);
    // The second entry is stored as CW because the edge limits tested further down in row 1 are
    // those of a CW entry.
    controller->SetDemodulator(D::CW);
    QTest::mouseClick(pane.view->StoreCurrentFrequencyButton(), Qt::LeftButton, {}, QPoint(8, 8));
    Check(table->model()->rowCount() == 2, "a second store adds a second row");
    Wait(500);
    Screenshot(args.folder, QStringLiteral("stored"));

    // A double click on a row retunes the engine's receiver.
    receiver->SetDeviceTunedFrequency(7300000);
    // The receiver now stands at 7300000, which no row holds, so a reading of 7050000 has to come
    // from row 0. A plain click on the row goes before the double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, Cell(pane, 0));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, Cell(pane, 0));
    // The frequency is read from the controller and not from the pane, so the check covers the way
    // from the table to the device.
    Check(WaitFor([&] { return controller->DeviceTunedFrequency() == 7050000; }, 5000),
          QStringLiteral("a double click tunes 7050000 Hz (now %1)").arg(controller->DeviceTunedFrequency()));

    // The lock on: the CW entry's lower edge is limited, Escape keeps the editor, Enter saves.
    QTest::mouseClick(pane.view->FieldEditEnabledButton(), Qt::LeftButton);
    Check(pane.lists->FieldEditEnabled(), "the lock unlocks the fields");
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, Cell(pane, 1));
    // Column 3 holds the lower filter edge; the value typed here is looked for in the file under
    // "FilterBandwidthLower".
    QSpinBox* lower = EditorOf(pane, 1, 3);
    // The null test comes first, so a missing editor fails the check and the message shows 0 to 0
    // instead of reading through a null pointer.
    Check(lower && lower->minimum() == -8000 && lower->maximum() == 550,
          QStringLiteral("a CW lower edge runs from -8000 to 550 (%1 to %2)")
              .arg(lower ? lower->minimum() : 0)
              .arg(lower ? lower->maximum() : 0));
    if (lower) {
        QTest::keyClick(lower, Qt::Key_Escape);
        // Gives an editor that does close on Escape the time to lose the focus. A stock Qt item
        // editor closes on that key, so the check tells this editor's behaviour from the default.
        Wait(100);
        Check(QApplication::focusWidget() == lower, "Escape keeps the editor open");
        // Selecting the old value makes the typed text replace it. The new value, -450, lies
        // inside the range of -8000 to 550 tested above.
        lower->selectAll();
        QTest::keyClicks(lower, "-450");
        QTest::keyClick(lower, Qt::Key_Return);
        // Each poll reads the file again after the pending saves, so an edit that reaches the
        // lists a little after the key is still seen.
        Check(WaitFor([&] { return FileText(pane).contains("\"FilterBandwidthLower\": -450"); }, 5000),
              "Enter saves the edge and the file is written");
    }
    // A description that looks like markup shows as it is.
    table->setCurrentIndex(table->model()->index(0, 1));
    QTest::keyClick(table, Qt::Key_F2);
    auto* description = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    Check(description != nullptr, "the description editor opens");
    if (description) {
        QTest::keyClicks(description, "<b>x</b><img src=x>");
        QTest::keyClick(description, Qt::Key_Return);
    }
    // Compares the model's display text with what was typed, character for character; how the cell
    // paints it is left to the screenshot below.
    Check(WaitFor([&] { return table->model()->index(0, 1).data().toString() == "<b>x</b><img src=x>"; }, 5000),
          "the description shows verbatim");
    Wait(500);
    Screenshot(args.folder, QStringLiteral("edited"));
    // The same button turns field editing off again. The next step needs this, as the Delete key
    // is to act on the row there and not on a field.
    QTest::mouseClick(pane.view->FieldEditEnabledButton(), Qt::LeftButton);

    // With the lock off, Delete deletes the selected row.
    receiver->SetDeviceTunedFrequency(7250000);
    QTest::mouseClick(pane.view->StoreCurrentFrequencyButton(), Qt::LeftButton, {}, QPoint(8, 8));
    Check(table->model()->rowCount() == 3, "a third row");
    table->setFocus();
    // Nothing is clicked in the table between the store and this key, so Delete works on the
    // selection as the store left it. The check counts rows, from 3 back to 2.
    QTest::keyClick(table, Qt::Key_Delete);
    Check(table->model()->rowCount() == 2, "Delete deletes the selected row");

    // Ctrl+C on this tab, "+" for a new list, Ctrl+V there: the first copy is selected.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, Cell(pane, 0));
    // The plain click before sets the start of the selection at row 0 and the Shift click extends
    // it to row 1, so the copy takes two rows.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, Cell(pane, 1));
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    ListTabStrip* tabs = pane.view->ListTabControl();
    // The last header of the strip is not a list's but the one with the "+" button. With two lists
    // the strip therefore has 3 headers, and the new list's is at index 1.
    QTest::mouseClick(tabs->Headers().last()->AddButton(), Qt::LeftButton);
    Wait(100); // runs the queued passes that lay out the strip's new headers, for the gestures below
    Check(tabs->Headers().size() == 3 && tabs->Headers().at(1)->IsSelected() &&
              pane.lists->SelectedList() == pane.lists->AvailableLists().at(1),
          "\"+\" adds a list and selects it");
    table->setFocus();
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    // Two rows are pasted into an empty list, but the selection must hold just row 0, not both
    // copies.
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    Check(table->model()->rowCount() == 2 && selected.size() == 1 && selected.first().row() == 0,
          "Ctrl+V pastes into the new list and selects the first pasted row");

    // Rename with Enter.
    ListTabHeader* header = tabs->Headers().at(1);
    QTest::mouseDClick(header->Label(), Qt::LeftButton);
    Check(header->Editor()->isVisible(), "a double click opens the rename editor");
    // The editor isn't cleared before typing. The quotes around the title in the search below make
    // the check fail if any of the old name were left beside the new one.
    QTest::keyClicks(header->Editor(), "Shortwave");
    QTest::keyClick(header->Editor(), Qt::Key_Return);
    Check(WaitFor([&] { return FileText(pane).contains("\"Title\": \"Shortwave\""); }, 5000),
          "Enter saves the new name");

    // Delete the first list: No keeps it, Yes removes it.
    QTest::mouseClick(pane.view->FieldEditEnabledButton(), Qt::LeftButton);
    Wait(100);
    QTest::mouseClick(tabs->Headers().at(0)->CloseButton(), Qt::LeftButton);
    MessageBox* box = ShownMessageBox();
    Check(box != nullptr, "the delete confirmation opens");
    Wait(500);
    Screenshot(args.folder, QStringLiteral("confirmation"));
    Answer(box, "No");
    // The wait for the pane to be enabled lets the question finish before the lists are counted.
    // The count includes the entry for "+": two lists give 3, and 2 are left once one is deleted.
    Check(WaitFor([&] { return pane.view->isEnabled(); }) && pane.lists->AvailableLists().size() == 3,
          "No keeps the list");
    QTest::mouseClick(tabs->Headers().at(0)->CloseButton(), Qt::LeftButton);
    Answer(ShownMessageBox(), "Yes");
    Check(WaitFor([&] { return pane.lists->AvailableLists().size() == 2; }), "Yes removes the list");
    // This works because the added list was renamed to Shortwave above; another list still titled
    // "New List" would keep the text in the file.
    Check(!FileText(pane).contains("New List"), "the removed list is gone from the file");

    // Hide the column "Antenna" through the header's menu.
    QHeaderView* columns = table->horizontalHeader();
    QTest::mouseClick(columns->viewport(), Qt::RightButton, {}, QPoint(10, columns->height() / 2));
    // A right click made by QTest brings no context menu event with it, so the header's signal is
    // emitted by hand at the same point.
    emit columns->customContextMenuRequested(QPoint(10, columns->height() / 2));
    QMenu* menu = pane.view->ColumnMenu();
    Check(WaitFor([menu] { return menu->isVisible(); }, 5000) && menu->actions().size() == 5,
          "the header's menu offers five columns");
    // The action is found by its text because menu places and column numbers differ: the menu has
    // five actions, while Antenna is column 5, the table's sixth.
    for (QAction* action : menu->actions())
        if (action->text() == QLatin1String("Antenna"))
            action->trigger();
    // Triggering an action from code doesn't close its menu as a user's click would, and an open
    // popup would stand in the way of the next steps.
    menu->close();
    Check(table->isColumnHidden(5), "the column Antenna is hidden");

    // Import a small memory-bank file into the list.
    if (!args.extras.isEmpty()) {
        pane.view->ImportFile(args.extras.first());
        MessageBox* report = ShownMessageBox();
        Check(report && report->Text->text().startsWith(QLatin1String("3 of 3 lines")),
              "the import reports three entries: " + (report ? report->Text->text() : QString()));
        Wait(500);
        Screenshot(args.folder, QStringLiteral("imported"));
        Answer(report, "Ok");
        // Two pasted rows and three imported ones make 5.
        Check(table->model()->rowCount() == 5, "the imported entries join the list");
    }
    Wait(500);
    Screenshot(args.folder, QStringLiteral("lists"));
}

// After a restart: the list, its entries and the hidden column are as they were left.
void Again(App& app, const Scenario::Arguments& args)
{
    const Pane pane = FindPane(app);
    if (!pane.view)
        return;
    // The count of 2 is the list Shortwave and the entry for "+".
    Check(pane.lists->AvailableLists().size() == 2 && pane.lists->AvailableLists().at(0)->Title == "Shortwave",
          "the list Shortwave is back");
    Check(pane.table->isColumnHidden(5), "the column Antenna stays hidden after a restart");
    // The lower bound fits both ways Use can end: 2 rows without an import file, 5 with one.
    Check(pane.table->model()->rowCount() >= 2, "its entries are back");
    Wait(500);
    Screenshot(args.folder, QStringLiteral("restarted"));
}

// Entries cut from a list outlive the list: Ctrl+X, the list's close button and Yes, then Ctrl+V in
// another list pastes them, and the file has them.
void CutDeleteAndPaste(App& app, const Scenario::Arguments& args)
{
    const Pane pane = FindPane(app);
    if (!pane.view)
        return;
    StartTheReceiver(pane);
    MainRadioViewModel* receiver = pane.panel->ViewModel();
    QTableView* table = pane.table;
    for (const std::uint64_t frequency : {7010000u, 7020000u}) {
        receiver->SetDeviceTunedFrequency(frequency);
        QTest::mouseClick(pane.view->StoreCurrentFrequencyButton(), Qt::LeftButton, {}, QPoint(8, 8));
    }
    Check(WaitFor([&] { return table->model()->rowCount() == 2; }), "two rows are stored in the first list");
    ListTabStrip* tabs = pane.view->ListTabControl();
    QTest::mouseClick(tabs->Headers().last()->AddButton(), Qt::LeftButton);
    Check(WaitFor([&] { return tabs->Headers().size() == 3; }), "\"+\" adds a second list");
    QTest::mouseClick(tabs->Headers().at(0)->Label(), Qt::LeftButton);
    // The added list is empty and was in front, so a count of 2 shows that the table has gone back
    // to the first list.
    Check(WaitFor([&] { return table->model()->rowCount() == 2; }), "the first list shows again");

    // Ctrl+X on both rows.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, Cell(pane, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ShiftModifier, Cell(pane, 1));
    QTest::keyClick(table, Qt::Key_X, Qt::ControlModifier);
    Check(table->model()->rowCount() == 0, "Ctrl+X takes both rows out");

    // The padlock shows the close buttons; the first list's, and Yes.
    QTest::mouseClick(pane.view->FieldEditEnabledButton(), Qt::LeftButton);
    Wait(100);
    QTest::mouseClick(tabs->Headers().at(0)->CloseButton(), Qt::LeftButton);
    MessageBox* box = ShownMessageBox();
    Check(box != nullptr, "the delete confirmation opens");
    Answer(box, "Yes");
    // Waits for the pane to be enabled as well as for the count, so that the clicks and keys below
    // reach a pane that takes input.
    Check(WaitFor([&] { return pane.view->isEnabled() && pane.lists->AvailableLists().size() == 2; }),
          "Yes deletes the first list");

    // Ctrl+V in the list that is left.
    QTest::mouseClick(tabs->Headers().at(0)->Label(), Qt::LeftButton);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_V, Qt::ControlModifier);
    Check(WaitFor([&] { return table->model()->rowCount() == 2; }),
          QStringLiteral("Ctrl+V pastes the cut rows (%1 rows)").arg(table->model()->rowCount()));
    const QByteArray file = FileText(pane);
    Check(file.contains("\"FrequencyHz\": 7010000") && file.contains("\"FrequencyHz\": 7020000"),
          "the file has the pasted entries");
    Wait(500);
    Screenshot(args.folder, QStringLiteral("pasted"));
}

} // namespace

// These objects at file scope are built before main runs, which makes the scenarios known by name
// to the driver's lookup.
const Scenario memoryListsCutDeletePaste("memory-lists-cut-delete-paste",
                                         [](App& app, const Scenario::Arguments& args) {
                                             CutDeleteAndPaste(app, args);
                                         });
const Scenario memoryLists("memory-lists", [](App& app, const Scenario::Arguments& args) { Use(app, args); });
// Meant for a second start of the program on the data that "memory-lists" left, not for a new
// user.
const Scenario memoryListsAgain("memory-lists-again",
                                [](App& app, const Scenario::Arguments& args) { Again(app, args); });

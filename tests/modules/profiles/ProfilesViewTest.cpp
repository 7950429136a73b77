/*
 * Drives the real profiles pane with simulated clicks and keys and compares the widgets, the view
 * model and the stored file. The fixture puts a visible ProfilesView on the view model of
 * ProfilesModule. A test prepares the file and settings, calls Open(), and then acts on one side,
 * a widget or the view model, to see the other follow. Keyboard focus is part of what is tested,
 * so the window has to be exposed and active before the first step.
 */
#include "ProfilesTestSupport.h"

#include "Styles/Theme.h"
#include "modules/profiles/ProfilesView.h"

#include "support/WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

using namespace ProfilesTestSupport;

namespace {

// As the window system delivers it: a click, then the second press as a double click.
void DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

// `vm` and `view` exist only after Open(), which the helpers below rely on.
class ProfilesPanel : public ProfilesModule
{
public:
    void Open()
    {
        // The application object outlives the single test, so the theme is applied on the first
        // Open() of the process and not again.
        static const bool themed = [] {
            Theme::Apply(*qApp);
            return true;
        }();
        (void)themed;
        view = std::make_unique<ProfilesView>(&Module());
        view->resize(700, 400);
        view->show();
        // A widget reports focus only in the active window, so the focus checks depend on this
        // call.
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Lets pending layout events finish, so that row positions are final before a test clicks
        // on them.
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The view was given a plain pointer to the view model, which the base class destroys
        // next, so the view has to go first.
        view.reset();
        ProfilesModule::TearDown();
    }

    // The names as stored, in list order: an unnamed profile is "" here.
    QStringList Names() const
    {
        QStringList names;
        for (const ProfilesModel& profile : vm->Profiles()->Items())
            names.append(profile.Name);
        return names;
    }
    int GridRow() const
    {
        // With no row selected this gives -1, the same value the view model uses, so both can be
        // compared directly.
        const QModelIndexList rows = view->ProfilesDataGrid()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    QPoint RowCentre(int row) const
    {
        // The point is in viewport coordinates, so clicks must be sent to the grid's viewport(),
        // not to the grid.
        return view->ProfilesDataGrid()->visualRect(vm->Profiles()->index(row, 0)).center();
    }

    std::unique_ptr<ProfilesView> view;
};

} // namespace

TEST_F(ProfilesPanel, TheButtonsFollowTheStartedSourceAndTheSelection)
{
    StoreProfiles({Named("One")});
    Open();
    EXPECT_EQ(view->ProfilesDataGrid()->model()->headerData(0, Qt::Horizontal), "Device Profile Name");
    // Nothing can be captured while the source is stopped, whereas deleting depends on the
    // selection alone.
    EXPECT_FALSE(view->StoreProfileButton()->isEnabled());
    EXPECT_TRUE(view->DeleteProfileButton()->isEnabled()) << "the first row is selected";
    primary.SetStarted(true);
    EXPECT_TRUE(view->StoreProfileButton()->isEnabled());
    vm->SetSelectedProfileIndex(-1);
    EXPECT_FALSE(view->DeleteProfileButton()->isEnabled());
    EXPECT_FALSE(view->NameEditButton()->isEnabled());
    EXPECT_EQ(GridRow(), -1);
    // Above, the view model cleared the selection and the grid followed. This click checks the
    // opposite direction, from the grid to the view model.
    QTest::mouseClick(view->ProfilesDataGrid()->viewport(), Qt::LeftButton, {}, RowCentre(0));
    EXPECT_EQ(vm->SelectedProfileIndex(), 0);
    EXPECT_TRUE(view->NameEditButton()->isEnabled());
    EXPECT_EQ(view->NameTextBlock()->text(), "One");
}

TEST_F(ProfilesPanel, AddingFromThePrimaryAloneOrChoosingTheSource)
{
    Open();
    primary.SetStarted(true);
    view->StoreProfileButton()->click();
    // With a single source there is nothing to choose, so the click adds the profile at once.
    EXPECT_FALSE(view->AddProfileContextMenu()->isVisible());
    EXPECT_EQ(vm->Profiles()->Count(), 1);
    EXPECT_EQ(vm->Profiles()->At(0).Source, "Primary SP");
    EXPECT_TRUE(view->NameTextBox()->isVisible());
    EXPECT_FALSE(view->NameTextBlock()->isVisible());
    // The new row goes straight into name editing with the focus in the box, so the keys below
    // need no click first.
    EXPECT_TRUE(view->NameTextBox()->hasFocus());
    // The placeholder is not part of the text, so typing "First" gives exactly that name.
    EXPECT_EQ(view->NameTextBox()->placeholderText(), "Unnamed Profile");
    QTest::keyClicks(view->NameTextBox(), QStringLiteral("First"));
    QTest::keyClick(view->NameTextBox(), Qt::Key_Return);
    EXPECT_EQ(Names(), QStringList{"First"});

    Fake secondary(DeviceIdentifier::Secondary);
    // The demodulator marks this source, so the profile added below shows that its values, and not
    // just its name, came from the secondary.
    secondary.SetDemodulator(Demod::SAM);
    modules->RegisterSource(secondary.DisplayName(), &secondary);
    view->StoreProfileButton()->click();
    QMenu* menu = view->AddProfileContextMenu();
    // The menu need not be visible yet when click() returns, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, TestWait::Scaled(5000)));
    QStringList items;
    for (QAction* action : menu->actions())
        items.append(action->text());
    EXPECT_EQ(items, QStringList({"Use Primary SP", "Use Secondary SP"}));
    menu->findChild<QAction*>(QStringLiteral("AddProfileSecondarySP"))->trigger();
    // Triggering the action in code does not go through the menu, so the menu is closed by hand.
    menu->close();
    ASSERT_EQ(vm->Profiles()->Count(), 2);
    EXPECT_EQ(vm->Profiles()->At(1).Source, "Secondary SP");
    EXPECT_EQ(vm->Profiles()->At(1).Demodulator, Demod::SAM);
    EXPECT_EQ(GridRow(), 1);
    // The fake lives on this test's stack while the module controller lives on until the fixture
    // ends, so it must be unregistered before it goes out of scope.
    modules->UnregisterSource(secondary.DisplayName());
}

TEST_F(ProfilesPanel, EnterTabAndFocusLossCommitOnceAndEmptyOrTakenNamesDelete)
{
    // The unnamed row is the trap: once a new row is deleted, this last one becomes selected, and
    // a second commit would delete it as well.
    StoreProfiles({Named("A"), Named("")});
    Open();
    primary.SetStarted(true);

    // Enter on an empty name deletes the new row; the box then hides and loses the focus, which
    // must not commit again and delete the unnamed row that is selected now.
    view->StoreProfileButton()->click();
    QTest::keyClick(view->NameTextBox(), Qt::Key_Return);
    EXPECT_EQ(Names(), QStringList({"A", ""}));
    EXPECT_FALSE(vm->NameEditEnabled());

    // Another profile's name, then Tab.
    view->StoreProfileButton()->click();
    QTest::keyClicks(view->NameTextBox(), QStringLiteral("A"));
    // The list may hold the name twice while it is being typed. Only the commit looks for
    // duplicates, and it removes the row being edited, not the older "A".
    EXPECT_EQ(Names(), QStringList({"A", "", "A"})) << "typing renames at once";
    QTest::keyClick(view->NameTextBox(), Qt::Key_Tab);
    EXPECT_EQ(Names(), QStringList({"A", ""}));

    // Other keys never commit; leaving the box does.
    view->StoreProfileButton()->click();
    QTest::keyClicks(view->NameTextBox(), QStringLiteral("Night"));
    QTest::keyClick(view->NameTextBox(), Qt::Key_Escape);
    // Space doesn't commit but is typed, which is why the name ends in a blank below. The commit
    // keeps that blank, also in the file.
    QTest::keyClick(view->NameTextBox(), Qt::Key_Space);
    EXPECT_TRUE(vm->NameEditEnabled());
    // Moving the focus makes the box lose it within this call, so the result can be checked
    // without processing events.
    view->ProfilesDataGrid()->setFocus();
    EXPECT_FALSE(vm->NameEditEnabled());
    EXPECT_EQ(Names(), QStringList({"A", "", "Night "}));
    EXPECT_TRUE(ReadFile().contains("\"Name\": \"Night \""));

    // Renaming the first one to nothing deletes it.
    vm->SetSelectedProfileIndex(0);
    view->NameEditButton()->click();
    EXPECT_TRUE(view->NameTextBox()->hasFocus());
    view->NameTextBox()->selectAll();
    QTest::keyClick(view->NameTextBox(), Qt::Key_Backspace);
    QTest::keyClick(view->NameTextBox(), Qt::Key_Return);
    // Only the renamed row is gone. The other row without a name was not being edited and stays.
    EXPECT_EQ(Names(), QStringList({"", "Night "}));
}

TEST_F(ProfilesPanel, ACommittedNameLeavesTheFocusOnTheListAndTheDetailsAtTheirStart)
{
    StoreProfiles({Named("A long name for a profile of the shortwave broadcast band")});
    Open();
    // Makes the pane so narrow that the long name and the summary need horizontal scrolling.
    view->resize(420, 300);
    QApplication::processEvents();
    QScrollArea* scroll = nullptr;
    // Climbs from the summary label through its parents to the nearest scroll area and ends with
    // null if there is none.
    for (QWidget* up = view->Summary(); up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(scroll, nullptr);
    // Without room to scroll, the position would be 0 in any case and the check in the loop would
    // prove nothing.
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0) << "the details are wider than their column";

    // Both keys are tried because Tab, unlike Return, normally moves the focus on by itself.
    for (const int key : {Qt::Key_Return, Qt::Key_Tab}) {
        view->NameEditButton()->click();
        // End drops any selection and puts the cursor last, so the "s" is appended. Each round
        // makes the name one letter longer, so it is neither empty nor taken and the row survives.
        QTest::keyClick(view->NameTextBox(), Qt::Key_End);
        QTest::keyClicks(view->NameTextBox(), QStringLiteral("s"));
        QTest::keyClick(view->NameTextBox(), static_cast<Qt::Key>(key));
        QApplication::processEvents();
        EXPECT_FALSE(vm->NameEditEnabled());
        EXPECT_TRUE(view->ProfilesDataGrid()->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0) << "the start of the name and summary shows";
    }
}

TEST_F(ProfilesPanel, ADoubleClickOnARowAppliesAndElsewhereNothing)
{
    StoreProfiles({Named("AM", Demod::AM), Named("USB", Demod::USB)});
    Open();
    primary.SetStarted(true);
    QSignalSpy switches(modules.get(), &IModuleController::OnRequestChangeDevice);
    QTableView* grid = view->ProfilesDataGrid();
    const Demod before = primary.Demodulator();
    DoubleClick(grid->horizontalHeader()->viewport(), grid->horizontalHeader()->rect().center());
    // Five pixels above the lower edge lies well below the two rows, on the empty part of the
    // grid.
    DoubleClick(grid->viewport(), QPoint(20, grid->viewport()->height() - 5));
    EXPECT_TRUE(switches.isEmpty());
    EXPECT_EQ(primary.Demodulator(), before);

    DoubleClick(grid->viewport(), RowCentre(1));
    // Stops here if the count is wrong, as the next line reads the first entry. The count of one
    // also shows that the single click before the double click asks for nothing.
    ASSERT_EQ(switches.size(), 1);
    EXPECT_EQ(switches.at(0).at(0).toInt(), 1);
    EXPECT_EQ(vm->SelectedProfileIndex(), 1);
    EXPECT_EQ(primary.Demodulator(), Demod::USB);
}

TEST_F(ProfilesPanel, TheStoredRowIsSelectedAndNamesShowAsPlainText)
{
    StoreProfiles({Named("<b>bold</b> &amp;"), Named("Two"), Named("Three")});
    // Set before Open(), since the view model takes up the stored row when it starts. Row 1
    // differs from the first row, which is selected when nothing is stored.
    modules->Set(QStringLiteral("Profiles.LastSelectedIndex"), 1);
    Open();
    EXPECT_EQ(GridRow(), 1);
    EXPECT_EQ(view->NameTextBlock()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view->Summary()->textFormat(), Qt::PlainText);
    vm->SetSelectedProfileIndex(0);
    EXPECT_EQ(GridRow(), 0);
    EXPECT_EQ(view->NameTextBlock()->text(), "<b>bold</b> &amp;");

    // Deleting the last row selects the new last one in the grid too.
    vm->SetSelectedProfileIndex(2);
    view->DeleteProfileButton()->click();
    // Row 2 of 0 to 2 was deleted, so the index moves back to 1, the new end of the list.
    EXPECT_EQ(vm->SelectedProfileIndex(), 1);
    EXPECT_EQ(GridRow(), 1);
    EXPECT_FALSE(view->FileError()->isVisible());
}

TEST_F(ProfilesPanel, WhatTheStartFoundOfTheFileIsToldInTheMainWindowNotAgainInThePanel)
{
    // 1.5 is not accepted as an antenna, yet the profile is kept: the file is repaired and not
    // refused, and a notice tells of it.
    WriteFile("{\"StoredProfiles\": [{\"Name\": \"Mine\", \"Antenna\": 1.5}]}");
    Open();
    EXPECT_FALSE(view->FileError()->isVisible());
    EXPECT_EQ(vm->Profiles()->Count(), 1);
    const QStringList notices = modules->TakeDocumentNotices();
    ASSERT_EQ(notices.size(), 1);
    // The notice counts from 1, so "item 1" is the profile at index 0.
    EXPECT_TRUE(notices.first().contains("\"Antenna\" of item 1 of \"StoredProfiles\" is 1.5"))
        << notices.first().toStdString();
}

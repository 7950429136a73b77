/*
 * Drives the timed recordings window through its widgets and checks the outcome in the controls,
 * in the view model behind Module() and in the JSON file on disk. The fixture opens the view as a
 * child of an ordinary main window and keeps a guarded pointer to it and the future of the opening
 * call, so tests can tell when the window is deleted and when that call has ended. Message boxes
 * are looked up among the application's top-level widgets and answered by button text. Stored
 * events, a file or a clock time are set before Open().
 */
#include "QtPrinters.h"
#include "ScheduledEventsTestSupport.h"

#include "Controls/MessageBox.h"
#include "Controls/ScreenRoom.h"
#include "Themes/Theme.h"
#include "Themes/ToggleSwitch.h"
#include "modules/recording/ScheduledEventsView.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

using namespace ScheduledEventsTestSupport;

namespace {

class TimedRecordingsWindow : public TimedRecordings
{
public:
    void SetUp() override
    {
        TimedRecordings::SetUp();
        // A function-local static runs its initialiser once per process, so the theme is applied
        // by the first test only. It cannot run earlier, because it needs the application object
        // behind qApp.
        static const bool themed = [] {
            Theme::Apply(*qApp);
            return true;
        }();
        (void)themed;
        owner.resize(1300, 800);
        owner.show();
    }

    void TearDown() override
    {
        // Finds a box only when a test stopped before answering it. Boxes() returns its own list,
        // so deleting while looping does not disturb the loop.
        for (MessageBox* box : Boxes())
            delete box;
        // Does nothing when the test already closed the window, as the guarded pointer is null
        // then. It comes before the base TearDown, so that no view is left when the base fixture
        // cleans up.
        delete window.data();
        TimedRecordings::TearDown();
    }

    // Opens the window as the menu entry does.
    ScheduledEventsView& Open()
    {
        ScheduledEventsViewModel& module = Module();
        // Execute() calls this opener, which puts the view under `owner`. That is why findChild()
        // below can reach it. An earlier window must be deleted before Open() is called again, or
        // the lookup could return the old one.
        module.SetWindowOpener([this](ScheduledEventsViewModel& m) { return ScheduledEventsView::Open(m, &owner); });
        shown = module.Execute();
        window = owner.findChild<ScheduledEventsView*>();
        EXPECT_TRUE(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        return *window;
    }

    static QList<MessageBox*> Boxes()
    {
        QList<MessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // The visibility test leaves out boxes already answered and hidden but not yet
            // deleted, since topLevelWidgets() lists hidden widgets too.
            if (auto* box = qobject_cast<MessageBox*>(widget); box && box->isVisible())
                boxes.append(box);
        }
        return boxes;
    }
    // The title of the one message box open, after pressing nothing.
    QString BoxTitle()
    {
        // Runs queued work first, so a box opened from an event is counted. With no box the answer
        // is "0 boxes", which tests compare with to show that no question was asked.
        QApplication::processEvents();
        const QList<MessageBox*> boxes = Boxes();
        return boxes.size() == 1 ? boxes.first()->Title->text() : QStringLiteral("%1 boxes").arg(boxes.size());
    }
    // Presses `button` of the open message box and lets the answer arrive.
    void Answer(const char* button)
    {
        const QList<MessageBox*> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1);
        // The text must match exactly; without a match nothing is pressed and the box stays open.
        for (QPushButton* candidate : boxes.first()->findChildren<QPushButton*>()) {
            if (candidate->text() == QLatin1String(button))
                candidate->click();
        }
        // Several rounds, because handling one event can post another, as when a closing box sets
        // off the code that waits for its answer.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    bool WindowGone()
    {
        for (int i = 0; i < 5 && window; ++i) {
            // processEvents() alone does not carry out deleteLater() here, where no event loop is
            // running, so deferred deletions are asked for by name. The loop stops once the
            // pointer is null; a result of false means all five rounds left the window alive.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
        return window.isNull();
    }

    QMainWindow owner;
    // Becomes null by itself when the view is deleted, which WindowGone() and TearDown() rely on.
    QPointer<ScheduledEventsView> window;
    // What Execute() returned; it stays unfinished for as long as the window is open.
    QFuture<void> shown;
};

} // namespace

TEST_F(TimedRecordingsWindow, IsTheFixedWindowOfTheListTheEditorAndTheOverrideSwitch)
{
    ScheduledEventsView& view = Open();
    EXPECT_EQ(view.windowTitle(), "Timed Recordings");
    // 820 by 630, less where the screen (800 px wide offscreen) cannot hold it, its content then scrolling.
    const QSize room = ScreenRoom::For(view);
    // One short side is enough: a room of 800 by 900 counts as shrunk although the height fits.
    const bool shrunk = room.width() < 820 || room.height() < 630;
    // Comparing two truth values checks both directions: the full size where it fits, and another
    // size where it does not.
    EXPECT_EQ(view.size() == QSize(820, 630), !shrunk);
    EXPECT_TRUE(view.width() <= room.width() && view.height() <= room.height());
    EXPECT_EQ(view.minimumSize(), view.maximumSize());
    // Only a direct child counts, so a scroll area nested deeper in the content is not taken for
    // the window's own.
    const auto* scroll = view.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(scroll && scroll->isAncestorOf(view.ListBoxControl()), shrunk);
    EXPECT_TRUE(view.isModal());
    EXPECT_EQ(view.ListBoxControl()->size(), QSize(175, 420));
    EXPECT_EQ(view.OverrideSwitch()->toolTip(), "Timed Recordings override user activity");
    EXPECT_TRUE(view.OverrideSwitch()->isChecked()) << "on by default";
    EXPECT_EQ(view.AddButton()->toolTip(), "Add Event");
    EXPECT_EQ(view.DeleteButton()->toolTip(), "Delete Event");
    EXPECT_FALSE(view.DeleteButton()->isEnabled());
    EXPECT_FALSE(view.Editor()->isVisible()) << "no event, no editor";
    EXPECT_FALSE(view.SaveButton()->isEnabled());
    EXPECT_EQ(view.SaveButton()->text(), "Save Changes");
    EXPECT_EQ(view.CloseButton()->text(), "Close");
    EXPECT_EQ(view.EventDuration()->minimum(), 1);
    EXPECT_EQ(view.EventDuration()->maximum(), 9999);
    EXPECT_EQ(view.TitleTextBox()->placeholderText(), "Enter an event name");

    view.OverrideSwitch()->click();
    EXPECT_FALSE(Module().Override());
    // The fallback given here is true, so false can only come from a stored setting.
    EXPECT_EQ(modules->Get(QStringLiteral("ScheduledEvents.Override"), true), false);
}

TEST_F(TimedRecordingsWindow, AddingShowsTheNewEventAndTypingNamesIt)
{
    // The odd 30 seconds show that a new event starts on a whole minute: 12:00:30 leads to
    // 12:05:00, not 12:05:30.
    clock.Set(2024, 5, 1, 12, 0, 30);
    ScheduledEventsView& view = Open();
    // Keyboard focus belongs to the active window; without this the focusWidget() check below
    // could find nothing.
    QApplication::setActiveWindow(&view);
    view.AddButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(view.Editor()->isVisible());
    EXPECT_TRUE(view.DeleteButton()->isEnabled());
    EXPECT_TRUE(view.SaveButton()->isEnabled());
    EXPECT_EQ(view.ListBoxControl()->currentIndex().row(), 0);
    EXPECT_EQ(view.ListBoxControl()->model()->index(0, 0).data().toString(), "Unnamed Event");
    EXPECT_EQ(view.DateEventStart()->date(), QDate(2024, 5, 1));
    EXPECT_EQ(view.TimeEventStart()->time(), QTime(12, 5));
    EXPECT_EQ(view.EventDuration()->value(), 5);
    EXPECT_EQ(view.RecordingType()->currentText(), "Audio");
    EXPECT_EQ(view.EndOperation()->currentText(), "Stop Recording");
    EXPECT_EQ(view.Profile()->currentText(), "None");
    EXPECT_EQ(QApplication::focusWidget(), view.TitleTextBox());

    QTest::keyClicks(view.TitleTextBox(), QStringLiteral("Net"));
    EXPECT_EQ(view.ListBoxControl()->model()->index(0, 0).data().toString(), "Net");
    EXPECT_EQ(Module().Events()->At(0).Title, "Net");

    // Typed into the picker, section by section; its time starts on the minute.
    view.TimeEventStart()->setFocus();
    // Picks the part that the typed digits replace. The same is done for the minutes, which stay
    // selected, so Key_Up later steps 07 to 08.
    view.TimeEventStart()->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(view.TimeEventStart(), QStringLiteral("14"));
    view.TimeEventStart()->setSelectedSection(QDateTimeEdit::MinuteSection);
    QTest::keyClicks(view.TimeEventStart(), QStringLiteral("07"));
    EXPECT_EQ(Module().Events()->At(0).StartDateTime.ToString(), "2024-05-01T14:07:00");
    QTest::keyClick(view.TimeEventStart(), Qt::Key_Up);
    EXPECT_EQ(view.TimeEventStart()->time(), QTime(14, 8));
    EXPECT_EQ(Module().Events()->At(0).StartDateTime.ToString(), "2024-05-01T14:08:00");
    view.TimeEventStart()->setTime(QTime(13, 7));
    EXPECT_EQ(Module().Events()->At(0).StartDateTime.ToString(), "2024-05-01T13:07:00");
    view.EventDuration()->setValue(90);
    // The end follows from start and duration: 13:07 plus 90 minutes is 14:37.
    EXPECT_EQ(Module().Events()->At(0).EndDateTime.ToString(), "2024-05-01T14:37:00");
    view.RecordingType()->setCurrentIndex(1);
    EXPECT_EQ(Module().Events()->At(0).StartEvent, StartEventTypes::RecordingIQ);

    view.AddButton()->click();
    // Adding moved the selection to the second event. Going back to row 0 must load the first
    // one's name and type into the editor again.
    view.ListBoxControl()->setCurrentIndex(view.ListBoxControl()->model()->index(0, 0));
    EXPECT_EQ(Module().SelectedEventIndex(), 0);
    EXPECT_EQ(view.TitleTextBox()->text(), "Net");
    EXPECT_EQ(view.RecordingType()->currentText(), "IQ");
}

TEST_F(TimedRecordingsWindow, SavingIsRefusedForAnUnnamedEventAndAsksAboutAClash)
{
    // The stored event runs 31 minutes, from 10:00 to 10:31, so that it overlaps a start at 10:30
    // by a single minute.
    ModuleWith({Event("A", Local(2024, 5, 1, 10, 0), 31)});
    ScheduledEventsView& view = Open();
    view.AddButton()->click();
    view.SaveButton()->click();
    EXPECT_EQ(BoxTitle(), "Empty Event Fields");
    EXPECT_FALSE(view.isEnabled()) << "disabled while the box is open";
    Answer("Ok");
    EXPECT_TRUE(view.isEnabled());
    EXPECT_TRUE(Module().Modified());
    // Reads the file itself, since the module's list already holds the second event.
    EXPECT_EQ(JsonEventModel::FromJson(QString::fromUtf8(ReadFile()))->StoredEvents.size(), 1) << "nothing saved";

    // 10:00-10:31 against 10:30-11:00.
    QTest::keyClicks(view.TitleTextBox(), QStringLiteral("B"));
    view.DateEventStart()->setDate(QDate(2024, 5, 1));
    view.TimeEventStart()->setTime(QTime(10, 30));
    view.EventDuration()->setValue(30);
    view.SaveButton()->click();
    EXPECT_EQ(BoxTitle(), "Event Clash!");
    Answer("No");
    EXPECT_TRUE(Module().Modified());
    // Answering No settles nothing for later: the same save asks again.
    view.SaveButton()->click();
    Answer("Yes");
    EXPECT_FALSE(Module().Modified());
    EXPECT_FALSE(view.SaveButton()->isEnabled());
    EXPECT_EQ(JsonEventModel::FromJson(QString::fromUtf8(ReadFile()))->StoredEvents.size(), 2);
    EXPECT_FALSE(window.isNull()) << "the window stays open";

    // Touching events save without asking.
    view.EventDuration()->setValue(31);
    // Row 0 is the event at 10:00. Cut to 30 minutes it ends at 10:30, just when the other begins,
    // and a shared instant is no clash.
    view.ListBoxControl()->setCurrentIndex(view.ListBoxControl()->model()->index(0, 0));
    view.EventDuration()->setValue(30);
    view.SaveButton()->click();
    EXPECT_EQ(BoxTitle(), "0 boxes");
    EXPECT_FALSE(Module().Modified());
}

TEST_F(TimedRecordingsWindow, CloseAsksAboutUnsavedChangesReloadsOnYesAndEndsTheWindow)
{
    ModuleWith({Event("Stored", Local(2024, 5, 1, 10, 0), 10)});
    ScheduledEventsView& view = Open();
    view.AddButton()->click();
    view.CloseButton()->click();
    EXPECT_EQ(BoxTitle(), "Unsaved Changes");
    Answer("No");
    EXPECT_FALSE(WindowGone()) << "No keeps the window with the edits";
    EXPECT_EQ(Titles(), (QStringList{"Stored", "Unnamed Event"}));
    EXPECT_FALSE(shown.isFinished());

    // Yes drops the edit: the unnamed event is gone and the stored one is back from the file.
    view.CloseButton()->click();
    Answer("Yes");
    EXPECT_TRUE(WindowGone());
    EXPECT_TRUE(shown.isFinished()) << "the menu entry's run ends with the window";
    EXPECT_EQ(Titles(), QStringList{"Stored"}) << "the list read again";
    EXPECT_FALSE(Module().Modified());

    // A new window each time; without changes Close just ends it.
    ScheduledEventsView& again = Open();
    EXPECT_EQ(again.ListBoxControl()->model()->rowCount(), 1);
    again.CloseButton()->click();
    EXPECT_EQ(BoxTitle(), "0 boxes");
    EXPECT_TRUE(WindowGone());
}

TEST_F(TimedRecordingsWindow, TheCloseControlKeepsTheEditsRunningAndSavedAtTheEnd)
{
    ScheduledEventsView& view = Open();
    view.AddButton()->click();
    QTest::keyClicks(view.TitleTextBox(), QStringLiteral("Kept"));
    // Closes the window itself instead of pressing the Close button, which would ask about the
    // unsaved event.
    view.close();
    EXPECT_EQ(BoxTitle(), "0 boxes") << "no question";
    EXPECT_TRUE(WindowGone());
    EXPECT_TRUE(shown.isFinished());
    EXPECT_EQ(Titles(), QStringList{"Kept"});
    EXPECT_TRUE(Module().TimerRunning());
    // Save was not pressed, so ending the module is what writes the event to the file. The file is
    // read only after this.
    timed.reset();
    EXPECT_EQ(JsonEventModel::FromJson(QString::fromUtf8(ReadFile()))->StoredEvents.first().Title, "Kept");
}

TEST_F(TimedRecordingsWindow, AnUnreadableFileIsToldInTheWindow)
{
    // The comma before the closing brace is not valid JSON.
    WriteFile("{\"StoredEvents\": [{\"StartEvent\": 1,}]}");
    ScheduledEventsView& view = Open();
    EXPECT_TRUE(view.FileError()->isVisible());
    EXPECT_TRUE(view.FileError()->text().contains("\"events.json\" could not be read")) << view.FileError()->text();
}

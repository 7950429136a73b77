// The scenarios of the timed recordings on the Test Signal Receiver: a user opens "Timed Recordings" from
// the application menu, adds the event "Net" with the profile "None", saves it and leaves the receiver
// stopped; the scheduler starts the receiver 5 s ahead, the recorder records the minute into "…_Net.wav"
// and the scheduler stops the receiver.
// After a restart the stored event is there and, being past, does nothing.
//
// A minute ahead is shortened to 20 s: the window's pickers hold whole minutes, so the driver sets the
// start through the window's view model to the second. The duration is the window's own, one minute.

#include "AudioCounter.h"
#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "controllers/ModuleControllerSingleton.h"
#include "modules/recording/DateTime.h"
#include "modules/recording/RecordingView.h"
#include "modules/recording/RecordingViewModel.h"
#include "modules/recording/ScheduledEventsList.h"
#include "modules/recording/ScheduledEventsView.h"
#include "modules/recording/ScheduledEventsViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include "tests/support/WaitUntil.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <cstdio>

using namespace Driver;

namespace {

MainRadioView* PanelWithTestReceiver(App& app)
{
    MainRadioView* panel = ReceiverPanel(app);
    if (panel && ChooseDevice(panel, QStringLiteral("Test Signal Receiver")))
        Wait(300);
    return panel;
}

bool Started(MainRadioView* panel)
{
    return panel && panel->ViewModel() && panel->ViewModel()->Started();
}

// Chooses "Timed Recordings" in the application menu and waits for its window.
ScheduledEventsView* OpenTimedRecordings(App& app)
{
    bool chosen = false;
    for (QAction* action : app.Window()->ApplicationMenuView()->actions()) {
        if (action->text() == QLatin1String("Timed Recordings")) {
            action->trigger();
            chosen = true;
        }
    }
    Check(chosen, "the application menu has Timed Recordings");
    ScheduledEventsView* view = nullptr;
    Check(WaitFor([&] { return (view = app.Window()->findChild<ScheduledEventsView*>()) && view->isVisible(); }, 20000),
          "the window Timed Recordings opens");
    if (view) {
        Check(view->isModal() && view->parentWidget() == app.Window(), "modal over the main window");
        Wait(300);
    }
    return view;
}

void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

void CloseWindow(ScheduledEventsView* view)
{
    QPointer<ScheduledEventsView> open(view);
    view->CloseButton()->click();
    // Deleted once the event loop is back at its outer level, after the scenario.
    Check(WaitFor([&] { return open.isNull() || !open->isVisible(); }, 20000), "Close ends the window");
}

// Seconds from `from` to now.
double Since(const QDateTime& from)
{
    return static_cast<double>(from.msecsTo(QDateTime::currentDateTime())) / 1000.0;
}

// Runs the event loop until `offset` seconds from `at`.
void WaitUntil(const QDateTime& at, double offset)
{
    const auto milliseconds = static_cast<int>((offset - Since(at)) * 1000);
    if (milliseconds > 0)
        Wait(milliseconds);
}

void TimedRecording(App& app, const Scenario::Arguments& args)
{
    MainRadioView* panel = PanelWithTestReceiver(app);
    if (!panel)
        return;
    if (!args.extras.isEmpty())
        GlobalSettingsProviderSingleton::Instance().SetRecordingFolder(args.extras.first());
    Check(!Started(panel), "the receiver is stopped");
    RecordingView* recorder = app.Window()->findChild<RecordingView*>();
    Check(recorder != nullptr, "the Recording pane is there");

    ScheduledEventsView* view = OpenTimedRecordings(app);
    if (!view)
        return;
    Screenshot(args.folder, QStringLiteral("empty"));
    ScheduledEventsViewModel* timed = view->ViewModel();
    view->AddButton()->click();
    Check(WaitFor([&] { return timed->EventSelected() && view->Editor()->isVisible(); }, 5000),
          "Add shows the new event");
    Check(view->TitleTextBox()->hasFocus(), "the name box has the focus");
    Type(view->TitleTextBox(), QStringLiteral("Net"));
    Check(view->ListBoxControl()->model()->index(0, 0).data().toString() == QLatin1String("Net"),
          "the list shows the name");
    view->EventDuration()->setValue(1);

    // The start, to the second: 20 s from now.
    const QDateTime start = QDateTime::currentDateTime().addSecs(20);
    timed->SetEventStartDate(start.date());
    const QTime time = start.time();
    timed->SetEventStartTime(TimeSpan(time.hour() * TimeSpan::TicksPerHour + time.minute() * TimeSpan::TicksPerMinute +
                                      time.second() * TimeSpan::TicksPerSecond));
    const QDateTime at(start.date(), QTime(time.hour(), time.minute(), time.second()));
    Wait(300);
    Screenshot(args.folder, QStringLiteral("event"));
    view->SaveButton()->click();
    Check(WaitFor([&] { return !timed->Modified() && !view->SaveButton()->isEnabled(); }, 5000),
          "Save Changes stores the list");
    Check(timed->FileError().isEmpty(), "no file error: " + timed->FileError());
    CloseWindow(view);

    WaitUntil(at, -6.0);
    Check(!Started(panel), "the receiver is still stopped 6 s before the start");
    Check(WaitFor([&] { return Started(panel); }, 5000), "the receiver starts for the event");
    const double startedAt = Since(at);
    // Started 5 s ahead on the scheduler's tick; the receiver's start takes a loaded machine (more so an
    // instrumented build) a second or more beyond it, though still well ahead of the event.
    Check(startedAt > -5.6 && startedAt < -1.0,
          QStringLiteral("it starts 5 s ahead (%1 s from the start)").arg(startedAt));
    // What the recorder is handed while it records, for the test to find in the file.
    AudioCounter counter;
    counter.Counting = [recorder] { return recorder && recorder->ViewModel()->IsRecording(); };
    ModuleControllerSingleton::Instance().Register(&counter);
    Check(recorder && WaitFor([&] { return recorder->ViewModel()->IsRecording(); }, 15000), "the recorder records");
    const double recordingAt = Since(at);
    Check(recordingAt < 3.0, QStringLiteral("it records from the start (%1 s after it)").arg(recordingAt));
    Check(recorder && recorder->ViewModel()->OutputFileName().endsWith(QLatin1String("_Net.wav")),
          "into a file named after the event: " + (recorder ? recorder->ViewModel()->OutputFileName() : QString()));
    Screenshot(args.folder, QStringLiteral("recording"));

    Check(WaitFor([&] { return !Started(panel); }, static_cast<int>((64.0 - Since(at)) * 1000)),
          "the receiver stops at the end");
    const double stoppedAt = Since(at);
    Check(stoppedAt > 59.9 && stoppedAt < 62.5,
          QStringLiteral("it stops at the end of the minute (%1 s from the start)").arg(stoppedAt));
    Check(recorder && !recorder->ViewModel()->IsRecording(), "the recording has ended");
    ModuleControllerSingleton::Instance().Unregister(&counter);
    Wait(500);
    Screenshot(args.folder, QStringLiteral("stopped"));
    std::printf("event: %s\n", qPrintable(at.toString(Qt::ISODate)));
    std::printf("handed: %.3f s\n", static_cast<double>(counter.Values) / (2 * 48000));
}

// After a restart: the stored event is listed; being past, it leaves the receiver alone.
void TimedRecordingAgain(App& app, const Scenario::Arguments& args)
{
    MainRadioView* panel = PanelWithTestReceiver(app);
    if (!panel)
        return;
    ScheduledEventsView* view = OpenTimedRecordings(app);
    if (!view)
        return;
    Check(WaitFor(
              [view] {
                  return view->ListBoxControl()->model()->rowCount() == 1 &&
                         view->ListBoxControl()->model()->index(0, 0).data().toString() == QLatin1String("Net");
              },
              5000),
          "the stored event is listed");
    Check(view->TitleTextBox()->text() == QLatin1String("Net") && view->EventDuration()->value() == 1,
          "and shown in the editor");
    Screenshot(args.folder, QStringLiteral("stored"));
    CloseWindow(view);
    Wait(3000);
    Check(!Started(panel), "a past event starts nothing");
}

const Scenario timedRecording("timed-recording", TimedRecording);
const Scenario timedRecordingAgain("timed-recording-again", TimedRecordingAgain);

} // namespace

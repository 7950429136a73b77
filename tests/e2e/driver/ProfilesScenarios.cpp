// The scenarios of the profiles and AGC panes on the Test Signal Receiver: a new user stores two
// profiles and switches between them; after a restart switches again; an unreadable profiles file.

#include "DriverSupport.h"
#include "PaneTabs.h"
#include "ReceiverSteps.h"

#include "Controls/MessageBox.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "Views/Slider.h"
#include "app/App.h"
#include "app/DockHost.h"
#include "app/MainView.h"
#include "app/MainWindow.h"
#include "app/PaneDockWidget.h"
#include "controllers/ITessaroBackendSingleton.h"
#include "engine/IRadioDeviceController.h"
#include "modules/profiles/AudioAgcProfilesView.h"
#include "modules/profiles/ProfilesList.h"
#include "modules/profiles/ProfilesView.h"
#include "modules/profiles/ProfilesViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

using namespace Driver;

namespace {

struct Panes
{
    MainRadioView* receiver = nullptr;
    ProfilesView* profiles = nullptr;
    AudioAgcProfilesView* agc = nullptr;
};

Panes FindPanes(App& app)
{
    Panes panes;
    MainWindow& window = *app.Window();
    // Must come before the search: a pane behind others has no view until its tab is clicked, and
    // findChild would return null for it.
    VisitTabs(app, {"Profiles", "AGC"});
    Check(WaitFor([&] {
              panes.receiver = window.findChild<MainRadioView*>();
              panes.profiles = window.findChild<ProfilesView*>();
              panes.agc = window.findChild<AudioAgcProfilesView*>();
              return window.isVisible() && panes.receiver && panes.profiles && panes.agc;
          }),
          "the receiver, Profiles and AGC panes show");
    return panes;
}

// Brings a pane's tab to the front and waits for its view.
void Show(App& app, const char* id)
{
    PaneDockWidget* dock = app.Window()->View()->Host()->DockWidgetOf(QString::fromLatin1(id));
    if (!dock)
        return Check(false, QStringLiteral("the layout has the pane %1").arg(id));
    // Raises the dock from code and not by its tab, so this works the same whether or not the pane
    // shares its place with others.
    dock->show();
    dock->raise();
    Check(WaitFor([dock] { return dock->widget() && dock->widget()->isVisible(); }, 10000),
          QStringLiteral("the pane %1 shows").arg(id));
}

// Sends the press and the release straight to the widget and returns when both are handled, so the
// key arrives even if the window isn't the active one.
void Key(QWidget* widget, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Key code 0 is enough because a line edit inserts the event's text; characters such as "<" then
// need no key or Shift of their own.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        Key(widget, 0, QString(c));
}

// A double click as the window system delivers it.
void DoubleClick(QWidget* widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                    QEvent::MouseButtonRelease}) {
        // Qt's buttons() tells what is held after the event, so a release carries no button while
        // a press and a double click carry the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

void DoubleClickRow(ProfilesView& view, int row)
{
    QTableView* grid = view.ProfilesDataGrid();
    DoubleClick(grid->viewport(), grid->visualRect(grid->model()->index(row, 0)).center());
}

// What a profile restores, read from the pane and from the engine.
struct Tuning
{
    std::uint64_t tuned = 0;
    int demodulator = -1;
    double sampleRate = 0;

    // Compares the three fields, the rate exactly. That holds without a tolerance because both
    // sides read the rate through the same engine call.
    bool operator==(const Tuning&) const = default;
    QString Text() const
    {
        return QStringLiteral("%1 Hz, demodulator %2, %3 Hz rate").arg(tuned).arg(demodulator).arg(sampleRate);
    }
};

// The frequency and the demodulator come from the pane's view model, the rate from the engine by
// the device's handle. A rate that changed in the pane but didn't reach the engine therefore shows
// as a difference.
Tuning Now(MainRadioView& panel)
{
    IRadioDeviceController* controller = panel.ViewModel()->Controller();
    return Tuning{panel.ViewModel()->DeviceTunedFrequency(), panel.ViewModel()->DemodulatorIndex(),
                  ITessaroBackendSingleton::Instance()->GetDeviceSampleRate(controller->DeviceHandle())};
}

// Applies the profile of `row` with a double click and waits until the receiver tunes as it says.
void ApplyRow(ProfilesView& view, MainRadioView& panel, int row)
{
    // The profile is copied before the double click, so the wait compares with what was stored. A
    // row outside the list would give a default profile here.
    const ProfilesModel profile = view.ViewModel()->Profiles()->Items().value(row);
    DoubleClickRow(view, row);
    WaitFor(
        [&] {
            // The engine is asked for the rate by device handle, so nothing is read until the
            // receiver runs; applying a profile may have to start it first.
            if (!panel.ViewModel()->Started())
                return false;
            const Tuning now = Now(panel);
            // The demodulator is not part of this wait and may follow later, which is why callers
            // wait for it themselves afterwards. This function counts no failed check if the time
            // runs out.
            return now.tuned == profile.VFOFrequency && now.sampleRate == profile.SampleRate;
        },
        20000);
}

// Waits until the receiver tunes to `tuned` with `demodulator`, its rate that of entry `rateIndex`
// through to the engine.
void WaitForTuning(MainRadioView& panel, std::uint64_t tuned, int demodulator, int rateIndex)
{
    MainRadioViewModel& receiver = *panel.ViewModel();
    WaitFor([&] {
        const Tuning now = Now(panel);
        // Two things are asked of the rate: that the pane has chosen the entry, and that the
        // engine reports the same rate as the pane. A snapshot taken after this is of a settled
        // receiver.
        return now.tuned == tuned && now.demodulator == demodulator && receiver.SampleRateIndex() == rateIndex &&
               now.sampleRate == receiver.DeviceSampleRate();
    });
}

// The button must be enabled, as click() does nothing on a disabled one; so the receiver has to
// run first. The name box opens for the new row, and its closing after Enter marks the end of the
// edit.
void Store(ProfilesView& view, const QString& name)
{
    view.StoreProfileButton()->click();
    Check(WaitFor([&] { return view.NameTextBox()->isVisible(); }, 5000), name + ": the name box opens");
    Type(view.NameTextBox(), name);
    Key(view.NameTextBox(), Qt::Key_Return);
    Check(WaitFor([&] { return !view.NameTextBox()->isVisible(); }, 5000), name + ": Enter ends the edit");
}

QStringList Names(const ProfilesView& view)
{
    QStringList names;
    for (const ProfilesModel& profile : view.ViewModel()->Profiles()->Items())
        names.append(profile.Name);
    return names;
}

// Two profiles stored and switched: a WFM station at 1 MHz of rate, a USB one at 500 kHz.
void StoreAndSwitch(App& app, const QString& folder)
{
    Panes panes = FindPanes(app);
    if (!panes.receiver)
        return;
    // FindPanes puts back the tabs that were in front before its visit, so Profiles has to be
    // raised again.
    Show(app, "Profiles");
    Check(!panes.profiles->StoreProfileButton()->isEnabled(), "Add Profile waits for a started receiver");
    StartTestReceiver(panes.receiver);
    MainRadioViewModel& receiver = *panes.receiver->ViewModel();
    Check(WaitFor([&] { return panes.profiles->StoreProfileButton()->isEnabled(); }, 5000),
          "Add Profile is there once the receiver runs");

    // The rate is set before the centre frequency is read, and the station is then placed from
    // that centre. At 1 MHz of rate the band reaches 500 kHz to either side, so an offset of 100
    // kHz stays inside it.
    receiver.SetSampleRateIndex(4);
    const std::uint64_t broadcastTuned = receiver.Controller()->DeviceCenterFrequency() + 100000;
    receiver.SetDeviceTunedFrequency(broadcastTuned);
    receiver.SetDemodulatorIndex(4);
    WaitForTuning(*panes.receiver, broadcastTuned, 4, 4);
    // Taken before the store, as the reference that the engine and the pane must match when this
    // profile is applied again.
    const Tuning broadcast = Now(*panes.receiver);
    Store(*panes.profiles, QStringLiteral("Broadcast"));

    receiver.SetSampleRateIndex(3);
    // The centre is read again after the change of rate. At 500 kHz the band reaches 250 kHz to
    // either side, so 50 kHz below the centre is inside.
    const std::uint64_t hamTuned = receiver.Controller()->DeviceCenterFrequency() - 50000;
    receiver.SetDeviceTunedFrequency(hamTuned);
    receiver.SetDemodulatorIndex(1);
    WaitForTuning(*panes.receiver, hamTuned, 1, 3);
    const Tuning ham = Now(*panes.receiver);
    // The angle brackets look like markup; the name must come back from the list just as it was
    // typed.
    Store(*panes.profiles, QStringLiteral("Ham <USB>"));
    Check(Names(*panes.profiles) == QStringList({"Broadcast", "Ham <USB>"}),
          "two profiles stored: " + Names(*panes.profiles).join(", "));
    // If the two were equal, the switches below would pass without anything having changed.
    Check(!(broadcast == ham), "the two tunings differ");
    Screenshot(folder, QStringLiteral("profiles-stored"));

    ApplyRow(*panes.profiles, *panes.receiver, 0);
    // Compares the whole tuning and so adds the demodulator to the frequency and rate that
    // ApplyRow waited for.
    const bool broadcastBack = WaitFor([&] { return Now(*panes.receiver) == broadcast; }, 5000);
    Check(broadcastBack, "Broadcast comes back: " + Now(*panes.receiver).Text() + " for " + broadcast.Text());
    Check(WaitFor([&] { return panes.profiles->NameTextBlock()->text() == QLatin1String("Broadcast"); }, 5000),
          "its name shows");
    Check(WaitFor([&] { return panes.profiles->Summary()->text().contains(QLatin1String("Demodulator: WFM")); }, 5000),
          "its summary shows");
    Screenshot(folder, QStringLiteral("profiles-broadcast"));
    ApplyRow(*panes.profiles, *panes.receiver, 1);
    const bool hamBack = WaitFor([&] { return Now(*panes.receiver) == ham; }, 5000);
    Check(hamBack, "Ham comes back: " + Now(*panes.receiver).Text() + " for " + ham.Text());

    // A double click on the header applies nothing.
    QTableView* grid = panes.profiles->ProfilesDataGrid();
    // Index 2 belongs to neither profile: Broadcast has 4 and Ham has 1. Whichever of them the
    // header applied by mistake, the index would change.
    receiver.SetDemodulatorIndex(2);
    Wait(200);
    DoubleClick(grid->horizontalHeader()->viewport(), grid->horizontalHeader()->rect().center());
    // A step that should do nothing gives no sign to wait for, so a fixed pause leaves time for a
    // wrongly applied profile to show.
    Wait(300);
    Check(receiver.DemodulatorIndex() == 2, "the header applies nothing");

    // The AGC pane: the Fast block's release, one step up from the keyboard.
    Show(app, "AGC");
    Slider* release =
        panes.agc->SliderOf(AudioAgcProfilesView::ProfileType::Fast, AudioAgcProfilesView::Field::Release);
    Check(!panes.agc->Overlay()->isVisible(), "the AGC editor is open while the receiver runs");
    release->setFocus();
    // One press of the right arrow moves the slider by a single step. The value it reaches, 604,
    // is looked for again after the restart.
    Key(release, Qt::Key_Right);
    Check(WaitFor(
              [&] {
                  return panes.agc
                             ->ValueOf(AudioAgcProfilesView::ProfileType::Fast, AudioAgcProfilesView::Field::Release)
                             ->text() == QLatin1String("604");
              },
              5000),
          "Fast release moves to 604");
    Screenshot(folder, QStringLiteral("agc-started"));
    Show(app, "Profiles");
}

// After a restart: the two profiles are there; each brings its tuning back, starting the receiver.
void SwitchAgain(App& app, const QString& folder)
{
    // Builds on what StoreAndSwitch saved: the two profiles, the selected row and the edited
    // release value.
    Panes panes = FindPanes(app);
    if (!panes.receiver)
        return;
    Show(app, "AGC");
    // Read before any profile is applied, while the receiver is still stopped; in the first
    // session the same overlay had to be hidden with the receiver running.
    Check(panes.agc->Overlay()->isVisible(), "the AGC editor is covered while the receiver is stopped");
    Check(panes.agc->ValueOf(AudioAgcProfilesView::ProfileType::Fast, AudioAgcProfilesView::Field::Release)->text() ==
              QLatin1String("604"),
          "the edited Fast release was kept");
    Screenshot(folder, QStringLiteral("agc-stopped"));

    Show(app, "Profiles");
    Check(Names(*panes.profiles) == QStringList({"Broadcast", "Ham <USB>"}),
          "the stored profiles are back: " + Names(*panes.profiles).join(", "));
    // Row 1, Ham, was the last one double-clicked in the first session.
    Check(panes.profiles->ViewModel()->SelectedProfileIndex() == 1, "the last row selected is selected again");
    // The devices are read in the background of the start; the wait keeps the first profile from
    // being applied before there is a device to choose.
    Check(WaitFor([&] { return panes.receiver->ToolBar()->DeviceList()->count() > 1; }), "the device list is read");
    Screenshot(folder, QStringLiteral("profiles-restarted"));

    MainRadioViewModel& receiver = *panes.receiver->ViewModel();
    ApplyRow(*panes.profiles, *panes.receiver, 0);
    Check(receiver.Started(), "applying a profile starts the receiver");
    // ApplyRow returns once the frequency and rate fit, so the demodulator gets a wait of its own.
    // Index 4 is WFM, and 1, further down, is USB.
    const bool wfm = WaitFor([&] { return receiver.DemodulatorIndex() == 4; }, 5000);
    Check(wfm, QStringLiteral("Broadcast is WFM (%1)").arg(receiver.DemodulatorIndex()));
    // Taken after the demodulator has settled, since the last switch back to Broadcast is compared
    // with this snapshot as a whole.
    const Tuning broadcast = Now(*panes.receiver);
    ApplyRow(*panes.profiles, *panes.receiver, 1);
    const bool usb = WaitFor([&] { return receiver.DemodulatorIndex() == 1; }, 5000);
    Check(usb, QStringLiteral("Ham is USB (%1)").arg(receiver.DemodulatorIndex()));
    // Ham was stored with rate entry 3, which is 500 kHz; the figure is read from the engine, not
    // from the pane.
    Check(Now(*panes.receiver).sampleRate == 500000.0,
          QStringLiteral("Ham's rate in the engine (%1)").arg(Now(*panes.receiver).sampleRate));
    ApplyRow(*panes.profiles, *panes.receiver, 0);
    const bool again = WaitFor([&] { return Now(*panes.receiver) == broadcast; }, 5000);
    Check(again, "Broadcast again: " + Now(*panes.receiver).Text());
    Screenshot(folder, QStringLiteral("profiles-switched"));
}

// An unreadable "profiles.json": the start says so once, over the main window, and the pane starts
// empty; the file is left for the test to see.
void Unreadable(App& app, const QString& folder)
{
    // The message comes up during the start, before the panes are looked for, so it is waited for
    // first and with a longer limit of 30 seconds.
    MessageBox* box = ShownMessageBox(30000);
    // With no box the text is empty, so the check below fails and nothing is read through a null
    // pointer.
    const QString told = box ? box->Text->text() : QString();
    Check(told.contains(QLatin1String("\"profiles.json\" could not be read")),
          "the start says the file could not be read: " + told);
    Screenshot(folder, QStringLiteral("profiles-unreadable-told"));
    // The box has to be answered before the tabs are visited, because it lies over the main
    // window.
    Answer(box, "Ok");
    Panes panes = FindPanes(app);
    if (!panes.profiles)
        return;
    Show(app, "Profiles");
    Check(panes.profiles->ViewModel()->Profiles()->IsEmpty(), "no profiles from an unreadable file");
    // The error was told once in the message box, so the pane's own error line must stay hidden.
    Check(!panes.profiles->FileError()->isVisible(), "the pane does not say it again");
    Screenshot(folder, QStringLiteral("profiles-unreadable"));
}

} // namespace

const Scenario profiles("profiles",
                        [](App& app, const Scenario::Arguments& args) { StoreAndSwitch(app, args.folder); });
// Needs the data that a run of "profiles" left; with a new user's data its checks of the stored
// names would fail.
const Scenario profilesAgain("profiles-again",
                             [](App& app, const Scenario::Arguments& args) { SwitchAgain(app, args.folder); });
// Needs a "profiles.json" that can't be read to be in place before the program starts; the
// scenario itself doesn't make one.
const Scenario profilesUnreadable("profiles-unreadable",
                                  [](App& app, const Scenario::Arguments& args) { Unreadable(app, args.folder); });

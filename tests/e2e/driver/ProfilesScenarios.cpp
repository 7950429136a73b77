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

// Brings a pane's tab to the front.
void Show(App& app, const char* id)
{
    if (PaneDockWidget* dock = app.Window()->View()->Host()->DockWidgetOf(QString::fromLatin1(id))) {
        dock->show();
        dock->raise();
    }
    Wait(300);
}

void Key(QWidget* widget, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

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
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

void DoubleClickRow(ProfilesView& view, int row)
{
    QTableView* grid = view.ProfilesDataGrid();
    DoubleClick(grid->viewport(), grid->visualRect(grid->model()->index(row, 0)).center());
    Wait(500);
}

void StartTestSignalReceiver(MainRadioView& panel)
{
    if (StartTestReceiver(&panel))
        Wait(500);
}

// What a profile restores, read from the pane and from the engine.
struct Tuning
{
    std::uint64_t tuned = 0;
    int demodulator = -1;
    double sampleRate = 0;

    bool operator==(const Tuning&) const = default;
    QString Text() const
    {
        return QStringLiteral("%1 Hz, demodulator %2, %3 Hz rate").arg(tuned).arg(demodulator).arg(sampleRate);
    }
};

Tuning Now(MainRadioView& panel)
{
    IRadioDeviceController* controller = panel.ViewModel()->Controller();
    return Tuning{panel.ViewModel()->DeviceTunedFrequency(), panel.ViewModel()->DemodulatorIndex(),
                  ITessaroBackendSingleton::Instance()->GetDeviceSampleRate(controller->DeviceHandle())};
}

void Store(ProfilesView& view, const QString& name)
{
    view.StoreProfileButton()->click();
    Wait(200);
    Check(view.NameTextBox()->isVisible(), name + ": the name box opens");
    Type(view.NameTextBox(), name);
    Key(view.NameTextBox(), Qt::Key_Return);
    Wait(300);
    Check(!view.NameTextBox()->isVisible(), name + ": Enter ends the edit");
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
    Show(app, "Profiles");
    Check(!panes.profiles->StoreProfileButton()->isEnabled(), "Add Profile waits for a started receiver");
    StartTestSignalReceiver(*panes.receiver);
    MainRadioViewModel& receiver = *panes.receiver->ViewModel();
    Check(panes.profiles->StoreProfileButton()->isEnabled(), "Add Profile is there once the receiver runs");

    receiver.SetSampleRateIndex(4);
    receiver.SetDeviceTunedFrequency(receiver.Controller()->DeviceCenterFrequency() + 100000);
    receiver.SetDemodulatorIndex(4);
    Wait(300);
    const Tuning broadcast = Now(*panes.receiver);
    Store(*panes.profiles, QStringLiteral("Broadcast"));

    receiver.SetSampleRateIndex(3);
    receiver.SetDeviceTunedFrequency(receiver.Controller()->DeviceCenterFrequency() - 50000);
    receiver.SetDemodulatorIndex(1);
    Wait(300);
    const Tuning ham = Now(*panes.receiver);
    Store(*panes.profiles, QStringLiteral("Ham <USB>"));
    Check(Names(*panes.profiles) == QStringList({"Broadcast", "Ham <USB>"}),
          "two profiles stored: " + Names(*panes.profiles).join(", "));
    Check(!(broadcast == ham), "the two tunings differ");
    Screenshot(folder, QStringLiteral("profiles-stored"));

    DoubleClickRow(*panes.profiles, 0);
    Check(Now(*panes.receiver) == broadcast,
          "Broadcast comes back: " + Now(*panes.receiver).Text() + " for " + broadcast.Text());
    Check(panes.profiles->NameTextBlock()->text() == QLatin1String("Broadcast"), "its name shows");
    Check(panes.profiles->Summary()->text().contains(QLatin1String("Demodulator: WFM")), "its summary shows");
    Screenshot(folder, QStringLiteral("profiles-broadcast"));
    DoubleClickRow(*panes.profiles, 1);
    Check(Now(*panes.receiver) == ham, "Ham comes back: " + Now(*panes.receiver).Text() + " for " + ham.Text());

    // A double click on the header applies nothing.
    QTableView* grid = panes.profiles->ProfilesDataGrid();
    receiver.SetDemodulatorIndex(2);
    Wait(200);
    DoubleClick(grid->horizontalHeader()->viewport(), grid->horizontalHeader()->rect().center());
    Wait(300);
    Check(receiver.DemodulatorIndex() == 2, "the header applies nothing");

    // The AGC pane: the Fast block's release, one step up from the keyboard.
    Show(app, "AGC");
    Slider* release =
        panes.agc->SliderOf(AudioAgcProfilesView::ProfileType::Fast, AudioAgcProfilesView::Field::Release);
    Check(!panes.agc->Overlay()->isVisible(), "the AGC editor is open while the receiver runs");
    release->setFocus();
    Key(release, Qt::Key_Right);
    Wait(200);
    Check(panes.agc->ValueOf(AudioAgcProfilesView::ProfileType::Fast, AudioAgcProfilesView::Field::Release)->text() ==
              QLatin1String("604"),
          "Fast release moves to 604");
    Screenshot(folder, QStringLiteral("agc-started"));
    Show(app, "Profiles");
}

// After a restart: the two profiles are there; each brings its tuning back, starting the receiver.
void SwitchAgain(App& app, const QString& folder)
{
    Panes panes = FindPanes(app);
    if (!panes.receiver)
        return;
    Show(app, "AGC");
    Check(panes.agc->Overlay()->isVisible(), "the AGC editor is covered while the receiver is stopped");
    Check(panes.agc->ValueOf(AudioAgcProfilesView::ProfileType::Fast, AudioAgcProfilesView::Field::Release)->text() ==
              QLatin1String("604"),
          "the edited Fast release was kept");
    Screenshot(folder, QStringLiteral("agc-stopped"));

    Show(app, "Profiles");
    Check(Names(*panes.profiles) == QStringList({"Broadcast", "Ham <USB>"}),
          "the stored profiles are back: " + Names(*panes.profiles).join(", "));
    Check(panes.profiles->ViewModel()->SelectedProfileIndex() == 1, "the last row selected is selected again");
    Check(WaitFor([&] { return panes.receiver->ToolBar()->DeviceList()->count() > 1; }), "the device list is read");
    Screenshot(folder, QStringLiteral("profiles-restarted"));

    MainRadioViewModel& receiver = *panes.receiver->ViewModel();
    DoubleClickRow(*panes.profiles, 0);
    Check(WaitFor([&] { return receiver.Started(); }, 20000), "applying a profile starts the receiver");
    Check(receiver.DemodulatorIndex() == 4, QStringLiteral("Broadcast is WFM (%1)").arg(receiver.DemodulatorIndex()));
    const Tuning broadcast = Now(*panes.receiver);
    DoubleClickRow(*panes.profiles, 1);
    Check(receiver.DemodulatorIndex() == 1, QStringLiteral("Ham is USB (%1)").arg(receiver.DemodulatorIndex()));
    Check(Now(*panes.receiver).sampleRate == 500000.0,
          QStringLiteral("Ham's rate in the engine (%1)").arg(Now(*panes.receiver).sampleRate));
    DoubleClickRow(*panes.profiles, 0);
    Check(Now(*panes.receiver) == broadcast, "Broadcast again: " + Now(*panes.receiver).Text());
    Screenshot(folder, QStringLiteral("profiles-switched"));
}

// An unreadable "profiles.json": the start says so once, over the main window, and the pane starts
// empty; the file is left for the test to see.
void Unreadable(App& app, const QString& folder)
{
    MessageBox* box = ShownMessageBox(30000);
    const QString told = box ? box->Text->text() : QString();
    Check(told.contains(QLatin1String("\"profiles.json\" could not be read")),
          "the start says the file could not be read: " + told);
    Screenshot(folder, QStringLiteral("profiles-unreadable-told"));
    Answer(box, "Ok");
    Panes panes = FindPanes(app);
    if (!panes.profiles)
        return;
    Show(app, "Profiles");
    Check(panes.profiles->ViewModel()->Profiles()->IsEmpty(), "no profiles from an unreadable file");
    Check(!panes.profiles->FileError()->isVisible(), "the pane does not say it again");
    Screenshot(folder, QStringLiteral("profiles-unreadable"));
}

} // namespace

const Scenario profiles("profiles",
                        [](App& app, const Scenario::Arguments& args) { StoreAndSwitch(app, args.folder); });
const Scenario profilesAgain("profiles-again",
                             [](App& app, const Scenario::Arguments& args) { SwitchAgain(app, args.folder); });
const Scenario profilesUnreadable("profiles-unreadable",
                                  [](App& app, const Scenario::Arguments& args) { Unreadable(app, args.folder); });

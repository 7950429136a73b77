// Scenarios of the program starting on settings documents that are not as it writes them:
//   start-notice <text>...   the start's one message over the main window says each <text>; no second
//                            message follows; prints "notice: <line>" for each of its lines
//   hostile-documents <folder>  the documents of tests/e2e/DocumentsEndToEndTest.cpp, read with repairs:
//                            what could be read is shown (the recordings folder <folder>, the region, two
//                            memory-list entries, two profiles, two timed recordings), and a store of
//                            one more entry keeps the lists file as it was aside
//   quiet-start              the main window shows and no message follows

#include "DriverSupport.h"
#include "ReceiverSteps.h"

#include "Controls/MessageBox.h"
#include "Controls/MessageBoxView.h"
#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "controllers/ModuleControllerSingleton.h"
#include "modules/memory-lists/StoredFrequenciesView.h"
#include "modules/memory-lists/StoredFrequenciesViewModel.h"
#include "modules/profiles/ProfilesList.h"
#include "modules/profiles/ProfilesViewModel.h"
#include "modules/recording/ScheduledEventsList.h"
#include "modules/recording/ScheduledEventsViewModel.h"
#include "viewmodels/MainRadioViewModel.h"

#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Driver;

namespace {

// The start's message, read and closed; empty when none showed.
QString StartNotice(App& app, const QString& folder)
{
    Check(WaitFor([&] { return app.Window()->isVisible(); }), "the main window shows");
    MessageBox* box = ShownMessageBox(30000);
    Check(box != nullptr, "a message tells what the start found");
    if (!box)
        return QString();
    const QString text = box->Text->text();
    for (const QString& line : text.split(QLatin1Char('\n')))
        Say(qPrintable(QStringLiteral("notice: ") + line));
    Wait(500);
    Screenshot(folder, QStringLiteral("start-notice"));
    Answer(box, "Ok");
    // Told once: nothing more follows.
    Check(ShownMessageBox(3000) == nullptr, "no second message");
    return text;
}

void StartNoticeSays(App& app, const Scenario::Arguments& args)
{
    const QString text = StartNotice(app, args.folder);
    for (const QString& expected : args.extras)
        Check(text.contains(expected), "the start's message says: " + expected);
}

void HostileDocuments(App& app, const Scenario::Arguments& args)
{
    const QString text = StartNotice(app, args.folder);
    for (const char* document : {"GlobalSettings.json", "frequencies.json", "profiles.json", "events.json",
                                 "ModuleSettings.json", "Servers.json"})
        Check(text.contains(QStringLiteral("\"%1\" was read with").arg(QLatin1String(document))),
              QStringLiteral("the start's message tells the repairs of %1").arg(QLatin1String(document)));

    IGlobalSettingsProvider& settings = GlobalSettingsProviderSingleton::Instance();
    Check(!args.extras.isEmpty() && settings.RecordingFolder() == args.extras.first(),
          "the recordings folder is kept: " + settings.RecordingFolder());
    Check(settings.IARURegion() == IARU::Region::Americas, "the region is kept");
    Check(settings.AudioAgcSlowProfile().Attack == 10.1f && settings.AudioAgcSlowProfile().Release == 3000.0f,
          "the slow profile's unreadable attack takes its default, its release is kept");

    ModuleController& modules = ModuleControllerSingleton::Instance();
    auto* profiles = dynamic_cast<ProfilesViewModel*>(modules.GetModuleByName(QStringLiteral("Profiles")));
    Check(profiles && profiles->Profiles()->Count() == 2, "both profiles are listed");
    auto* timed = dynamic_cast<ScheduledEventsViewModel*>(modules.GetModuleByName(QStringLiteral("ScheduledEvents")));
    Check(timed && timed->Events()->Count() == 2 && timed->TimerRunning(), "both timed recordings will run");

    auto* lists = app.Window()->findChild<StoredFrequenciesView*>();
    Check(lists && lists->DataGridStoredFrequencies()->model()->rowCount() == 2, "both entries are listed");
    if (!lists)
        return;
    const QString description = lists->DataGridStoredFrequencies()->model()->index(0, 1).data().toString();
    Check(description == QStringLiteral("Caf\uFFFD"), "the description with its Latin-1 byte replaced: " + description);
    Wait(500);
    Screenshot(args.folder, QStringLiteral("lists"));

    // One more entry: the save keeps the lists file as it was aside.
    MainRadioView* panel = StartTestReceiver(app);
    if (!panel)
        return;
    QTest::mouseClick(lists->StoreCurrentFrequencyButton(), Qt::LeftButton, {}, QPoint(8, 8));
    Check(WaitFor([&] { return lists->DataGridStoredFrequencies()->model()->rowCount() == 3; }), "a third entry");
    lists->ViewModel()->WaitForSaves();
}

void QuietStart(App& app, const Scenario::Arguments& args)
{
    Check(WaitFor([&] { return app.Window()->isVisible(); }), "the main window shows");
    Check(ShownMessageBox(5000) == nullptr, "no message at the start");
    Screenshot(args.folder, QStringLiteral("quiet-start"));
}

} // namespace

const Scenario startNotice("start-notice", StartNoticeSays);
const Scenario hostileDocuments("hostile-documents", HostileDocuments);
const Scenario quietStart("quiet-start", QuietStart);

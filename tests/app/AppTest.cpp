/*
 * Runs the whole windowed application over a recording engine and a fake primary device, from
 * reading the stored documents to the saves at closing. A test plants documents or settings in the
 * fixture's services, calls Start, shows the window if it needs one, and then checks the widgets,
 * the recorded engine calls or the documents left in the engine. The services outlive the
 * application within a test, so one test can start it several times on what an earlier run stored.
 * Between such runs the application must be destroyed and the engine singleton cleared. Much of
 * the work is queued, so many checks wait on the event loop.
 */
#include "app/App.h"
#include "AppTestSupport.h"
#include "app/DesktopLayoutProvider.h"
#include "app/DialogWindow.h"
#include "app/DockHost.h"
#include "app/GlobalSettingsView.h"
#include "app/MainView.h"
#include "app/PaneDockWidget.h"
#include "viewmodels/MainRadioTestSupport.h"

#include "Views/MainRadioView.h"
#include "Views/ReceiverToolBar.h"

#include "Controls/MessageBox.h"
#include "Controls/MessageBoxView.h"
#include "Controls/MessageBoxViewModel.h"
#include "Controls/ScreenRoom.h"
#include "controllers/ITessaroBackendSingleton.h"
#include "models/WindowConfigModel.h"
#include "viewmodels/GlobalSettingsViewModel.h"
#include "viewmodels/MenuItemViewModel.h"

#include "support/ShownWidgets.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The windowed program over the recording engine; its primary device is a fake controller.
class AppTest : public ::testing::Test
{
protected:
    // The application goes first, so that its teardown does not run with the singleton already
    // cleared.
    ~AppTest() override
    {
        app.reset();
        ITessaroBackendSingleton::Initialise(nullptr);
    }

    // The stored documents have to be in the engine before the application is built and reads
    // them. The default "null" stands for nothing stored. The window is created but not shown;
    // tests that need it on screen call ShowMainWindow themselves.
    void Start(const QString& geometry = QStringLiteral("null"), const QString& layout = QStringLiteral("null"))
    {
        services.backend.ApplicationWindowConfig = geometry;
        services.backend.DockWindowConfig = layout;
        services.backend.SetResult(QStringLiteral("GetBuildHash"), QStringLiteral("abc"));
        app = std::make_unique<App>(&services.backend, FakePrimaryServices(services, provider, primary));
        app->Initialize(nullptr);
        app->OnFrameworkInitializationCompleted();
    }
    MainWindow& Window() const { return *app->Window(); }
    DockHost& Host() const { return *Window().View()->Host(); }
    // Waits until the panes stop moving: the layout passes are queued, and slow on a loaded machine.
    void Settle() const { SettleDocks(Host()); }
    // The names of the document stores so far, in call order: SetDockWindowConfig counts,
    // StoreConfigServerListAsRead does not.
    QStringList Stores() const
    {
        QStringList stores;
        for (const auto& call : services.backend.Calls()) {
            if (call.Name.startsWith(QLatin1String("Set")) && call.Name.endsWith(QLatin1String("Config")))
                stores.append(call.Name);
        }
        return stores;
    }

    // The order matters: the provider points into the services and the application uses both, so
    // it is declared last. The fake controller is known only after Start.
    PaneServices services;
    DesktopLayoutProvider provider{&services.modules};
    FakeRadioDeviceController* primary = nullptr;
    std::unique_ptr<App> app;
};

} // namespace

TEST_F(AppTest, StartsTheWindowWithTheLayoutAndThePanesMenuAndRegistersItLast)
{
    Start();
    EXPECT_EQ(Window().windowTitle(), "Orvanta (abc)");
    EXPECT_EQ(Window().objectName(), "MainWindowView");
    // 1234 by 651, less where the screen (800 px wide offscreen) cannot hold it with a window frame.
    const QSize room = ScreenRoom::For(Window());
    ASSERT_FALSE(room.isEmpty());
    // Each side is limited on its own: a room of 790 by 700 would give a minimum of 790 by 651.
    EXPECT_EQ(Window().minimumSize(), QSize(1234, 651).boundedTo(room));
    // The window is not shown yet, so plain visibility would be false for every child. This asks
    // whether the bar would show along with the window.
    EXPECT_FALSE(Window().TitleBar()->isVisibleTo(&Window())) << "hidden on Linux";
    ASSERT_NE(Host().DockWidgetOf("MainSP"), nullptr);
    EXPECT_EQ(Host().DockWidgets().size(), 12);

    // Being the last call means that the engine learns of the window only when the layout is in
    // place.
    EXPECT_EQ(services.backend.CallNames().last(), "RegisterMainWindow");
    EXPECT_EQ(services.backend.GetMainWindow(), &Window());

    // The receiver pane's items took the initial ones' place.
    QStringList shown;
    for (const QAction* action : Window().ApplicationMenuView()->actions())
        shown.append(action->isSeparator() ? QStringLiteral("|") : action->text());
    // The timed recordings registered their entry when the layout handed them the module controller.
    EXPECT_EQ(shown, QStringList({"About Orvanta", "Timed Recordings", "|", "Remote Devices", "|", "Preferences", "|",
                                  "Quit"}));
}

TEST_F(AppTest, DocumentsThatDoNotReadStartWithTheDefaults)
{
    const struct
    {
        const char* geometry;
        const char* layout;
        // Whether the geometry can be used. If not, the window comes up maximized, which is how
        // the loop tells the defaults from a stored placement.
        bool placed;
    } cases[] = {
        {"{\"X\": 40", "{\"Version\": \"0\", \"Layout\": [", false},
        {"null", "[1, 2]", false},
        {"\"just a text\"", "{\"Version\": \"0\", \"Layout\": {\"$type\": \"RootDock\"}}", false},
        {R"({"X":40,"Y":30,"Width":1300,"Height":700,"WindowState":0})", "null", true},
    };
    for (const auto& c : cases) {
        Start(QString::fromLatin1(c.geometry), QString::fromLatin1(c.layout));
        ASSERT_NE(Host().DockWidgetOf("AuxSP"), nullptr) << c.layout;
        EXPECT_EQ(Host().DockWidgets().size(), 12) << c.layout;
        app->ShowMainWindow();
        EXPECT_EQ(Window().isMaximized(), !c.placed) << c.geometry;
        // Assigning a new application in Start would build it before the old one is destroyed, so
        // the old one is taken down here first.
        app.reset();
        ITessaroBackendSingleton::Initialise(nullptr);
    }
}

// "ApplicationWindow.json" follows the rule of the other documents: read with repairs it places the
// window as read, is kept aside, stored as read and told once; one that does not read is told and kept
// aside before the closing stores the geometry over it.
TEST_F(AppTest, AWindowDocumentReadWithRepairsIsToldOnceAndKeptAsideAndAnUnreadableOneBeforeItIsReplaced)
{
    QTemporaryDir folder;
    services.backend.SettingsPath = folder.path();
    const QString path = folder.filePath(QStringLiteral("ApplicationWindow.json"));
    // Writes only the copy on disk, the one that is kept aside. The text the application reads
    // comes from the engine through Start, so both must be given the same bytes.
    const auto plant = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const auto aside = [&] {
        return QDir(folder.path()).entryList({QStringLiteral("ApplicationWindow.json.corrupt-*")}, QDir::Files);
    };
    // The texts of the start's message, closed.
    const auto told = [&] {
        // The message appears only after the window is shown and events have run, hence the short
        // wait before the boxes are collected and closed.
        app->ShowMainWindow();
        QTest::qWait(50);
        return CloseShownMessages();
    };
    // Two repairs: the width is a text instead of a number, and a stray "x" follows the closing
    // brace.
    const QByteArray repaired = R"({"X":40,"Y":30,"Width":"1300","Height":700,"WindowState":0} x)";
    plant(repaired);
    Start(QString::fromUtf8(repaired));
    QStringList texts = told();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith("\"ApplicationWindow.json\" was read with 2 repairs:")) << texts.first().toStdString();
    EXPECT_FALSE(Window().isMaximized());
    ASSERT_EQ(aside().size(), 1);
    QFile kept(folder.filePath(aside().first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), repaired);
    // The repaired document is already stored at this point, before any closing.
    const auto stored = WindowConfigModel::FromJson(services.backend.ApplicationWindowConfig);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Height, 700);
    app.reset();
    ITessaroBackendSingleton::Initialise(nullptr);

    // The next start, on what was stored, says nothing; its closing keeps nothing aside again.
    plant(services.backend.ApplicationWindowConfig.toUtf8());
    Start(services.backend.ApplicationWindowConfig);
    EXPECT_TRUE(told().isEmpty());
    Window().close();
    // Still the one copy from the first run.
    EXPECT_EQ(aside().size(), 1);
    app.reset();
    ITessaroBackendSingleton::Initialise(nullptr);

    // Unreadable: told, and kept aside before the closing stores the geometry.
    QFile::remove(kept.fileName());
    const QByteArray unreadable = R"({"X":40,"Y":30,)";
    plant(unreadable);
    Start(QString::fromUtf8(unreadable));
    texts = told();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains("could not be read")) << texts.first().toStdString();
    // Nothing has overwritten the document yet, so no copy is made at the start; it appears with
    // the closing below.
    EXPECT_TRUE(aside().isEmpty());
    Window().close();
    ASSERT_EQ(aside().size(), 1);
    QFile original(folder.filePath(aside().first()));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), unreadable);
    EXPECT_TRUE(WindowConfigModel::FromJson(services.backend.ApplicationWindowConfig));
}

// The engine's server list is told in the start's one message, with the other documents.
TEST_F(AppTest, TheStartsMessageTellsOfTheServerListWithTheOtherDocuments)
{
    const QString notice = QStringLiteral("\"Servers.json\" was read with 1 repair:\nserver 1: \"Port\" is \"7000\", "
                                          "not a port number (0 to 65535); it is left at 0.");
    services.backend.ConfigServerListNotice = notice;
    // The geometry is cut off as well, so there are two things to report and the test can see that
    // they share one box.
    Start(QStringLiteral("{\"X\": 40"));
    EXPECT_EQ(services.backend.CallsTo(QStringLiteral("StoreConfigServerListAsRead")).size(), 1);
    app->ShowMainWindow();
    QStringList texts;
    // Runs at each poll and adds to what was found before. Two boxes closed in the same pass would
    // give two texts and fail the count below.
    const auto told = [&] {
        texts += CloseShownMessages();
        return !texts.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(told(), 10000);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(notice)) << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains(QStringLiteral("could not be read"))) << "the window's, in the same message";
}

TEST_F(AppTest, ClosingStoresTheGeometryThenTheLayoutAndTheSettingsOnce)
{
    Start();
    app->ShowMainWindow();
    Settle();
    // Drops the calls made while starting, so that the stores listed below come from the closing
    // alone.
    services.backend.ClearCalls();
    Window().close();
    // The receiver's own state goes through its controller (here a fake).
    EXPECT_EQ(Stores(), QStringList({"SetApplicationWindowConfig", "SetDockWindowConfig", "SetGlobalSettingsConfig"}));
    EXPECT_TRUE(primary->Calls.contains("SaveApplicationState()"));
    EXPECT_TRUE(services.backend.DockWindowConfig.contains("\"HostState\": \"AAAA"));
    // The exit after the closing, and a second close, store nothing more.
    app->OnExit();
    Window().close();
    app->OnClosing();
    EXPECT_EQ(Stores().size(), 3);
}

TEST_F(AppTest, FailedSavesAtClosingAreToldOnStandardErrorAndInOneMessageBox)
{
    const auto openBoxes = [] {
        QList<MessageBox*> boxes;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<MessageBox*>(widget); box && box->isVisible())
                boxes.append(box);
        }
        return boxes;
    };
    // The same failures by both ways out: closing the window, which also shows a box, and the
    // quiet quit, which must not wait for anybody to answer one.
    for (const bool quiet : {false, true}) {
        Start();
        app->ShowMainWindow();
        // Refused only after the start, so that the start itself is undisturbed. The geometry is
        // not in the list and can still be stored.
        services.backend.RefusedStores = {"SetDockWindowConfig", "SetGlobalSettingsConfig"};
        const QString storedLayout = services.backend.DockWindowConfig;
        ::testing::internal::CaptureStderr();
        if (quiet)
            app->QuitQuietly();
        else
            Window().close();
        // Closing finishes through the event loop, so the captured errors are read only once the
        // window has gone.
        QTRY_VERIFY(Window().isHidden());
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("orvanta: the layout could not be saved: Permission denied\n"), std::string::npos)
            << errors;
        EXPECT_NE(errors.find("orvanta: the global settings could not be saved: Permission denied\n"),
                  std::string::npos)
            << errors;
        EXPECT_EQ(services.backend.DockWindowConfig, storedLayout) << "the old document stays";
        EXPECT_TRUE(primary->Calls.contains("SaveApplicationState()")) << "the other stores still run";

        if (quiet) {
            // The close settles on its box before it returns; a spin lets one that it showed come up.
            QTest::qWait(50);
            EXPECT_TRUE(openBoxes().isEmpty()) << "a quit signal tells standard error only";
        } else {
            QTRY_COMPARE(openBoxes().size(), 1);
            MessageBox* box = openBoxes().first();
            EXPECT_EQ(box->Text->text(), "The layout could not be saved: Permission denied\n"
                                         "The global settings could not be saved: Permission denied");
            box->Buttons->findChild<QPushButton*>()->click();
            QTRY_VERIFY(openBoxes().isEmpty());
        }
        app.reset();
        ITessaroBackendSingleton::Initialise(nullptr);
        // The services live on into the next round, where the start should again find nothing
        // refused.
        services.backend.RefusedStores.clear();
    }
}

TEST_F(AppTest, TheOverlayCoversTheDockingAreaAndTakesThePointer)
{
    Start();
    Window().resize(1400, 800);
    app->ShowMainWindow();
    Settle();
    MainView& view = *Window().View();
    // The tests below ask which child lies topmost at a point, since that is the widget a click
    // would reach.
    const QPoint middle = view.rect().center();
    EXPECT_FALSE(view.Overlay()->isVisible());
    EXPECT_TRUE(Host().isAncestorOf(view.childAt(middle)));

    auto* message = new MessageBoxViewModel("Device", "It went away", "OK");
    app->WindowViewModel()->SetOverlayViewModel(message);
    app->WindowViewModel()->SetOverlayViewModelVisible(true);
    EXPECT_TRUE(view.Overlay()->isVisible());
    EXPECT_EQ(view.Overlay()->geometry(), view.rect());
    ASSERT_NE(qobject_cast<MessageBoxView*>(view.OverlayContent()), nullptr);
    QWidget* under = view.childAt(middle);
    // A widget is not its own ancestor, so the overlay itself has to be allowed for besides its
    // descendants.
    EXPECT_TRUE(under == view.Overlay() || view.Overlay()->isAncestorOf(under));
    // A point near the corner, away from the message in the middle, shows that the overlay blocks
    // the whole area.
    EXPECT_FALSE(Host().isAncestorOf(view.childAt(QPoint(5, 5))));

    app->WindowViewModel()->SetOverlayViewModelVisible(false);
    EXPECT_TRUE(Host().isAncestorOf(view.childAt(middle)));
}

TEST_F(AppTest, TheMenusWindowsOpenOverTheMainWindowAndQuitClosesThemFirst)
{
    // Never initialized, so it has no main window to put a dialog over; both requests must then do
    // nothing.
    App notStarted(&services.backend);
    notStarted.OnAboutClicked();
    notStarted.OnGlobalSettingsClicked();
    EXPECT_TRUE(notStarted.Dialogs().Open().isEmpty()) << "no main window, no window";

    Start();
    app->ShowMainWindow();
    app->OnAboutClicked();
    app->OnGlobalSettingsClicked();
    const QList<DialogWindow*> open = app->Dialogs().Open();
    ASSERT_EQ(open.size(), 2);
    for (DialogWindow* window : open) {
        EXPECT_EQ(window->parentWidget(), &Window());
        EXPECT_TRUE(window->isModal());
        EXPECT_EQ(window->width(), 550);
    }
    EXPECT_EQ(open.at(1)->findChildren<GlobalSettingsViewModel*>().size(), 1) << "the window owns its view model";

    services.backend.ClearCalls();
    app->OnCloseClicked();
    QTRY_VERIFY(Window().isHidden());
    EXPECT_TRUE(app->Dialogs().Open().isEmpty());
    // Taking the value by index with a fallback gives an empty text, and so a failed comparison
    // rather than a crash, if nothing was stored.
    EXPECT_EQ(Stores().value(0), "SetApplicationWindowConfig");
}

namespace {

// Notes the folder of a file dialog that shows, and closes it.
class FileDialogWatch : public QObject
{
public:
    QString folder;

protected:
    // The rejection is queued, not made inside the show event, so the dialog can finish showing
    // before it closes. With the dialog as context, the timer is dropped if the dialog goes first.
    // Returning false lets the event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && event->type() == QEvent::Show) {
            folder = dialog->directory().absolutePath();
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
        return false;
    }
};

} // namespace

TEST_F(AppTest, TheIqFilePickerOpensInTheRecordingsFolder)
{
    QTemporaryDir recordings;
    services.settings.SetRecordingFolder(recordings.path());
    Start();
    app->ShowMainWindow();
    FileDialogWatch watch;
    // The picker is created inside the call below, which returns only when the dialog is closed,
    // so it has to be caught from the application, where the events of all widgets pass. A
    // cancelled dialog gives an empty file name.
    qApp->installEventFilter(&watch);
    EXPECT_EQ(app->OpenIqFileDialog(), "");
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.folder.toStdString(), QDir(recordings.path()).absolutePath().toStdString());
}

TEST_F(AppTest, TheLayoutResetClosesThePreferencesWindowBeforeTheProgramEnds)
{
    Start();
    app->ShowMainWindow();
    MainRadioViewModel* pane = app->WindowViewModel()->DockFactory()->MainPane();
    ASSERT_NE(pane, nullptr);
    pane->GlobalSettingsCommand()->Execute();
    auto* preferences = qobject_cast<GlobalSettingsView*>(app->Dialogs().Open().value(0));
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->parentWidget(), &Window());

    // Starts as true, so the test also fails if the closing signal never comes.
    bool preferencesOpenAtClosing = true;
    QObject::connect(&Window(), &MainWindow::Closing, [this, &preferencesOpenAtClosing] {
        preferencesOpenAtClosing = !app->Dialogs().Open().isEmpty();
    });
    services.backend.ClearCalls();
    preferences->ResetButton()->click();
    QTRY_VERIFY(Window().isHidden());
    EXPECT_FALSE(preferencesOpenAtClosing);
    // After a reset the layout and the geometry are stored as "null".
    EXPECT_EQ(services.backend.DockWindowConfig, "null");
    EXPECT_EQ(services.backend.ApplicationWindowConfig, "null");
}

namespace {

// A missing fixture gives an empty text, which the caller asserts against; otherwise the test
// would quietly run on the default layout.
QString StoredLayout(const char* name)
{
    QFile file(QStringLiteral(ORVANTA_TEST_FIXTURES "/layouts/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST_F(AppTest, AStoredLayoutThatHidTheReceiverPaneShowsItWithItsStartButtonAndPanesAddedBesideIt)
{
    // Stored after Diversity was dropped as a tab beside Primary SP, and after a virtual receiver was
    // then added (both receiver panes inside that group, with no tab of their own).
    for (const char* name : {"receiver-pane-among-tabs.json", "receiver-pane-lost.json"}) {
        SCOPED_TRACE(name);
        const QString stored = StoredLayout(name);
        ASSERT_FALSE(stored.isEmpty());
        Start(QStringLiteral("null"), stored);
        app->ShowMainWindow();
        Settle();
        PaneDockWidget* main = Host().DockWidgetOf("MainSP");
        ASSERT_NE(main, nullptr);
        EXPECT_FALSE(main->isFloating());
        EXPECT_TRUE(Host().tabifiedDockWidgets(main).isEmpty());
        auto* panel = qobject_cast<MainRadioView*>(main->widget());
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(ShowsUncovered(panel->ToolBar()->StartButton()));
        // At the top of the left column, as in the default layout; Diversity stays docked where the user
        // put it, in that column.
        EXPECT_LE(main->geometry().top(), 10);
        EXPECT_LE(main->geometry().left(), 10);
        PaneDockWidget* diversity = Host().DockWidgetOf("Diversity");
        ASSERT_NE(diversity, nullptr);
        EXPECT_TRUE(ShowsUncovered(diversity));
        EXPECT_LT(diversity->geometry().left(), Host().width() / 2);

        // A receiver pane added now stacks below it, and both show.
        primary->SecondaryDevices = true;
        app->WindowViewModel()->DockFactory()->MainPane()->AddSecondaryDevice();
        Settle();
        PaneDockWidget* secondary = Host().DockWidgetOf("SecondarySP");
        ASSERT_NE(secondary, nullptr);
        EXPECT_TRUE(ShowsUncovered(secondary->widget()));
        EXPECT_LT(main->geometry().top(), secondary->geometry().top());
        EXPECT_TRUE(ShowsUncovered(panel->ToolBar()->StartButton()));
        app.reset();
        ITessaroBackendSingleton::Initialise(nullptr);
    }
}

/*
 * Follows the main window from opening with a stored layout to closing, and checks what is stored,
 * what the overlay shows and what the user is told at the start. Results are read from the
 * recording backend, the fake controller's calls and the notices, failures and quits that the
 * shell collects. These records add up, so they are cleared just before the step under test where
 * earlier entries would count. Some tests close a window and open another one with the text that
 * the first one stored.
 */
#include "LayoutTestSupport.h"

#include "Controls/LoginBoxViewModel.h"
#include "Controls/MessageBoxViewModel.h"
#include "engine/EngineError.h"
#include "viewmodels/MainWindowPropertyNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

// The engine calls that store something, in order.
QStringList Stores(const RecordingTessaroBackend& backend)
{
    QStringList stores;
    for (const auto& call : backend.Calls()) {
        // The prefix decides, so a setter that stores no document, such as SetAudioMasterMute,
        // would be listed as well.
        if (call.Name.startsWith(QLatin1String("Set")))
            stores.append(call.Name);
    }
    return stores;
}

} // namespace

TEST_F(LayoutTest, TitleAndMasterMute)
{
    // Set before the window opens; the title shows the hash in brackets after the name.
    services.backend.SetResult(QStringLiteral("GetBuildHash"), QStringLiteral("abc"));
    Open();
    EXPECT_EQ(window->OrvantaTitle(), "Orvanta (abc)");
    EXPECT_EQ(window->MuteColumn(), 4);
    EXPECT_FALSE(window->CustomTitleBarIsVisible());

    QSignalSpy spy(window.get(), &ViewModelBase::PropertyChanged);
    window->ToggleMuteCommand()->Execute();
    EXPECT_TRUE(window->IsMuted());
    window->ToggleMuteCommand()->Execute();
    EXPECT_FALSE(window->IsMuted());
    EXPECT_EQ(PropertyNames(spy), QStringList({"IsMuted", "IsMuted"}));
    const auto mutes = services.backend.CallsTo(QStringLiteral("SetAudioMasterMute"));
    ASSERT_EQ(mutes.size(), 2);
    // Only the difference is checked, so the test does not depend on how the recorder writes a
    // boolean.
    EXPECT_NE(mutes.at(0).Arguments, mutes.at(1).Arguments);
}

TEST_F(LayoutTest, ClosingStoresTheLayoutWithoutSessionPanesThenTheReceiversThenTheSettings)
{
    Open();
    primary->SetDevices({AvailableDeviceModel{"Tuner A", "a", "RSP", 0, {}, false},
                         AvailableDeviceModel{"Dual", "d", "RSP", 0, {}, true}});
    // Index 1 is "Dual", which differs from the first device in its last flag. Selecting it brings
    // up the SecondarySP pane, which must then stay out of the stored layout.
    MainPane().SetSelectedDeviceIndex(1);
    ASSERT_TRUE(Factory().GetDockableLocator()->Contains("SecondarySP"));
    services.backend.ClearCalls();
    primary->Calls.clear();

    window->CloseLayout();
    // An ordinary close does not call SetApplicationWindowConfig; the reset test below expects
    // that call with null.
    EXPECT_EQ(Stores(services.backend), QStringList({"SetDockWindowConfig", "SetGlobalSettingsConfig"}));
    const auto layout = services.backend.CallsTo(QStringLiteral("SetDockWindowConfig"));
    ASSERT_EQ(layout.size(), 1);
    // The second argument is the layout version, the same "0" that the stored texts further down
    // carry in order to be accepted.
    EXPECT_EQ(layout.at(0).Arguments.at(1), "0");
    EXPECT_FALSE(layout.at(0).Arguments.at(0).contains("SecondarySP"));
    EXPECT_TRUE(layout.at(0).Arguments.at(0).contains("MainSP"));
    // The secondary device is removed before the receiver closes, and the state is saved last.
    EXPECT_EQ(primary->Calls, QStringList({"RemoveSecondaryDevice()", "Close()", "SaveApplicationState()"}));

    // A second run stores nothing.
    services.backend.ClearCalls();
    window->CloseLayout();
    EXPECT_TRUE(Stores(services.backend).isEmpty());
}

TEST_F(LayoutTest, AResetStoresNullAndQuits)
{
    Open();
    services.settings.ResetLayout();
    // The reset itself asks the shell to quit; the stores checked below come from the closing, as
    // the log is cleared in between.
    EXPECT_EQ(shell.Quits, 1);
    services.backend.ClearCalls();
    window->CloseLayout();
    const auto calls = services.backend.Calls();
    QStringList stored;
    for (const auto& call : calls) {
        if (call.Name.startsWith(QLatin1String("Set")))
            stored.append(call.Name + QLatin1Char(' ') + call.Arguments.join(QLatin1Char(',')));
    }
    // The size has to be asserted first, as the at() calls below need three entries.
    ASSERT_EQ(stored.size(), 3);
    // After a reset null is stored in place of the current layout, so the next start does not
    // bring the old one back.
    EXPECT_EQ(stored.at(0), "SetDockWindowConfig null,0");
    EXPECT_EQ(stored.at(1), "SetApplicationWindowConfig null");
    EXPECT_TRUE(stored.at(2).startsWith("SetGlobalSettingsConfig"));
}

namespace {

// Refuses the layout document as the engine does with a text it cannot keep.
class RefusingBackend : public RecordingTessaroBackend
{
public:
    void SetDockWindowConfig(const QString& config, const QString& version) override
    {
        // The base call comes first, so the attempt is still recorded before the exception leaves.
        RecordingTessaroBackend::SetDockWindowConfig(config, version);
        throw std::runtime_error("refused");
    }
};

} // namespace

// Does without the fixture because the window needs a backend that throws. The settings provider
// keeps the backend inside PaneServices, so the refused layout and the stored settings end up in
// two different recorders.
TEST(MainWindow, AStoreThatFailsIsReportedAndDoesNotStopTheOthers)
{
    PaneServices services;
    RefusingBackend backend;
    TestLayoutProvider provider;
    TestShell shell;
    FakeRadioDeviceController* primary = nullptr;
    MainWindowViewModel::Services windowServices;
    windowServices.globalSettings = &services.settings;
    windowServices.factory.panes = services.Services();
    // The window has the controller made through this function. The test keeps only a pointer,
    // captured by reference, so the variable has to outlive the window.
    windowServices.factory.createController = [&primary](QObject* owner) -> IRadioDeviceController* {
        return primary = new FakeRadioDeviceController(DeviceIdentifier::Primary, VrxIdentifier::None, owner);
    };
    {
        // The block destroys the window before the engine singleton is emptied below.
        MainWindowViewModel window(&backend, &provider, &shell, windowServices);
        services.backend.ClearCalls();
        window.CloseLayout();
        EXPECT_TRUE(primary->Calls.contains("SaveApplicationState()"));
        EXPECT_EQ(services.backend.CallCount(QStringLiteral("SetGlobalSettingsConfig")), 1);
        // The text joins what was being stored with the exception's message.
        EXPECT_EQ(shell.SaveFailures, QStringList{"the layout: refused"});
        window.CloseLayout();
        EXPECT_EQ(shell.SaveFailures.size(), 1) << "a second run stores nothing";
    }
    // The singleton outlives this test while the backend is local to it, so it must not go on to
    // the next test with that address.
    ITessaroBackendSingleton::Initialise(nullptr);
}

TEST_F(LayoutTest, NoticesShowInTheOverlay)
{
    Open();
    emit primary->OnOpenFailure(QStringLiteral("Device not found"));
    // The cast gives null if the overlay holds another kind of box, which the assertion catches
    // before the pointer is used.
    auto* message = qobject_cast<MessageBoxViewModel*>(window->OverlayViewModel());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->MessageBoxTitle(), "Open Failed");
    EXPECT_EQ(message->MessageBoxText(), "Device not found");
    EXPECT_EQ(message->MessageBoxOkText(), "Dismiss");
    EXPECT_TRUE(window->OverlayViewModelVisible());
    emit message->CloseRequested();
    EXPECT_FALSE(window->OverlayViewModelVisible());

    emit primary->OnDeviceDisconnected(QStringLiteral("Device was disconnected"));
    // The box is fetched again after each notice, as the earlier pointer belongs to a notice that
    // has been closed.
    message = qobject_cast<MessageBoxViewModel*>(window->OverlayViewModel());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->MessageBoxTitle(), "Disconnect");

    // A refused sign-in: marked failed; confirming without both texts does nothing.
    emit primary->OnAuthenticationRequired(true);
    auto* login = qobject_cast<LoginBoxViewModel*>(window->OverlayViewModel());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->AuthenticationFailure());
    login->SetLoginUsername(QStringLiteral("op"));
    // Only the user name is filled in at this point, so the box has to stay open.
    login->LoginBoxOkCommand()->Execute();
    EXPECT_TRUE(window->OverlayViewModelVisible());
    primary->Calls.clear();
    login->SetLoginPassword(QStringLiteral("secret"));
    login->LoginBoxOkCommand()->Execute();
    EXPECT_FALSE(window->OverlayViewModelVisible());
    EXPECT_EQ(primary->UserName(), "op");
    EXPECT_EQ(primary->Password(), "secret");
    // The accepted sign-in starts the receiver once; the name and password are checked through
    // their getters.
    EXPECT_EQ(primary->Calls, QStringList{"Start(0)"});

    emit primary->OnAuthenticationRequired(false);
    login = qobject_cast<LoginBoxViewModel*>(window->OverlayViewModel());
    ASSERT_NE(login, nullptr);
    // The failure mark of the earlier sign-in must not carry over to a new request.
    EXPECT_FALSE(login->AuthenticationFailure());
}

TEST_F(LayoutTest, AnEmptyStoredLayoutGivesTheDefaultLayoutWhichClosingStores)
{
    Open(QStringLiteral(""));
    ASSERT_NE(window->Layout(), nullptr);
    EXPECT_NE(Factory().MainPane(), nullptr);
    // A start from an empty text gives up nothing the user had, so there is nothing to tell.
    EXPECT_TRUE(shell.StartNotices.isEmpty());
    window->CloseLayout();
    EXPECT_TRUE(services.backend.DockWindowConfig.contains("MainSP"));
}

TEST_F(LayoutTest, AStoredLayoutNotUsedWholeIsKeptAsideWithATimeStampAndTheUserIsToldOnce)
{
    QTemporaryDir folder;
    services.backend.SettingsPath = folder.path();
    Open();
    // A valid layout text is taken from a real window, which is then dropped, so that each case
    // below spoils one thing only.
    const QString layout = Factory().SerialiseLayout();
    window.reset();
    const auto asides = [&folder] {
        return QDir(folder.path()).entryList({QStringLiteral("DockWindow.json.corrupt-*")}, QDir::Files);
    };

    // The first text has the version "abc" and is given up whole. The second has the right
    // version, but the RDS pane is renamed to AuxSP, which is then there twice, so only that pane
    // is left out.
    const struct
    {
        const char* what;
        QString text;
        const char* told;
    } cases[] = {
        {"given up", QStringLiteral(R"({"Version": "abc", "Layout": %1})").arg(layout), "could not be used (its"},
        {"a pane left out",
         QStringLiteral(R"({"Version": "0", "Layout": %1})")
             .arg(QString(layout).replace(QStringLiteral("\"Id\": \"RDS\""), QStringLiteral("\"Id\": \"AuxSP\""))),
         "was left out: a second pane \"AuxSP\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share the folder and the copies stay in it, so the count is compared with the
        // one before this case.
        const qsizetype before = asides().size();
        shell.StartNotices.clear();
        Open(c.text);
        ASSERT_EQ(asides().size(), before + 1);
        QStringList kept = asides();
        // The names differ in the time stamp at their end, so the last one after sorting is the
        // newest.
        kept.sort();
        QFile copy(folder.filePath(kept.last()));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(copy.readAll()), c.text);
        ASSERT_EQ(shell.StartNotices.size(), 1);
        EXPECT_TRUE(shell.StartNotices.first().contains(QLatin1String(c.told)))
            << shell.StartNotices.first().toStdString();
        EXPECT_TRUE(shell.StartNotices.first().contains(folder.filePath(kept.last())));

        // What the closing stores is used whole at the next start: nothing more is told or kept.
        window->CloseLayout();
        // The closing stores the layout alone. It is wrapped with its version here to give the
        // form in which a start reads it.
        const QString stored =
            QStringLiteral(R"({"Version": "0", "Layout": %1})").arg(services.backend.DockWindowConfig);
        window.reset();
        shell.StartNotices.clear();
        Open(stored);
        EXPECT_TRUE(shell.StartNotices.isEmpty());
        EXPECT_EQ(asides().size(), before + 1);
        window.reset();
    }
}

TEST_F(LayoutTest, AStoredLayoutThatCannotBeKeptAsideIsNotStoredOver)
{
    // No copy can be written to a folder that does not exist.
    services.backend.SettingsPath = QStringLiteral("/nonexistent-orvanta-folder");
    const QString text = QStringLiteral(R"({"Version": "x", "Layout": null})");
    Open(text);
    ASSERT_EQ(shell.StartNotices.size(), 1);
    EXPECT_TRUE(shell.StartNotices.first().contains("stays stored as it was"));
    services.backend.ClearCalls();
    window->CloseLayout();
    // With no copy kept aside, the stored text is the only one left, so closing must not replace
    // it.
    EXPECT_EQ(services.backend.CallCount(QStringLiteral("SetDockWindowConfig")), 0);
    EXPECT_EQ(services.backend.DockWindowConfig, text);
}

TEST_F(LayoutTest, TheStartTellsOnceWhatWasFoundOfTheGlobalSettingsTheLayoutAndTheModulesFiles)
{
    services.backend.GlobalSettingsConfig = QStringLiteral(R"({"IARURegion": "2", "RdsStandardIsRbds": true})");
    services.settings.LoadGlobalSettings();
    // The wrong type of IARURegion costs only that value; the other setting in the same text is
    // still read.
    ASSERT_TRUE(services.settings.RdsStandardIsRbds());
    services.modules.ReportDocumentNotice(QStringLiteral("\"profiles.json\" was read with 1 repair:"));
    Open(QStringLiteral(R"({"Version": "abc", "Layout": null})"));
    // The order is fixed: first the settings, then the layout, then the notices of the modules.
    ASSERT_EQ(shell.StartNotices.size(), 3);
    EXPECT_TRUE(shell.StartNotices.at(0).startsWith("\"GlobalSettings.json\" was read with 1 repair:\n"
                                                    "line 1: \"IARURegion\" is \"2\": expected a whole number"))
        << shell.StartNotices.at(0).toStdString();
    EXPECT_TRUE(shell.StartNotices.at(1).startsWith("The stored window layout could not be used"));
    EXPECT_EQ(shell.StartNotices.at(2), "\"profiles.json\" was read with 1 repair:");
    // Taking the notices empties the list, and opening the window has already done so.
    EXPECT_TRUE(services.modules.TakeDocumentNotices().isEmpty()) << "told once";
}

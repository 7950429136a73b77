/*
 * Checks the main window, its dock factory and the device controller working together: scanning,
 * failed opens, and storing and restoring the layout. The first tests run over the recording
 * backend and judge by the names and counts of its calls. The last one runs on the native engine
 * and builds the window twice over the same settings, so the second window has to restore what the
 * first one stored when it closed.
 */
#include "LayoutWithDeviceController.h"

#include "Controls/LoginBoxViewModel.h"
#include "Controls/MessageBoxViewModel.h"
#include "engine/EngineTestSupport.h"
#include "engine/TessaroNativeBackendImpl.h"

#include <QThreadPool>

TEST_F(LayoutWithDeviceController, ARefreshShowsItsPlaceholderRunsOnceAndEndsOnTheFirstEntry)
{
    // Two entries are needed so that the return from index 1 to index 0 can be seen.
    services.backend.SetDeviceList({Entry("TEST", "Test Signal Receiver", "t1"), Entry("TEST", "Second", "t2")});
    Open();
    MainPane().SetSelectedDeviceIndex(1);
    // Scans made while opening are left out by counting from here.
    const qsizetype scans = services.backend.CallCount(QStringLiteral("RefreshDeviceList"));
    MainPane().RefreshDeviceListCommand()->Execute();
    // The scan ends later, inside WaitFor, so the placeholder is still in the list when the
    // command returns.
    EXPECT_EQ(Controller().Devices().value(0).DisplayName, "Refreshing...");
    EXPECT_FALSE(MainPane().RefreshDevicesComplete());
    // Asked for again while the scan is running, the refresh is dropped: the count ends at scans +
    // 1, not scans + 2.
    MainPane().RefreshDeviceListCommand()->Execute();
    ASSERT_TRUE(WaitFor([this] { return Controller().RefreshDevicesComplete(); }));
    EXPECT_EQ(services.backend.CallCount(QStringLiteral("RefreshDeviceList")), scans + 1);
    EXPECT_EQ(MainPane().SelectedDeviceIndex(), 0);
    EXPECT_EQ(MainPane().AvailableDevices().size(), 2);
}

TEST_F(LayoutWithDeviceController, RefusedCredentialsAskForASignInAndOtherFailuresShowOpenFailed)
{
    services.backend.SetDeviceList({Entry("NETWORK", "Remote", "10.0.0.5")});
    Open();
    services.backend.SetResult(QStringLiteral("OpenDevice"), ITessaroBackend::OpenResult::SourceAuthenticationFailure);
    MainPane().StartButtonCommand()->Execute();
    auto* login = qobject_cast<LoginBoxViewModel*>(window->OverlayViewModel());
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->AuthenticationFailure());
    EXPECT_TRUE(window->OverlayViewModelVisible());

    // The same button now meets another failure. The message box has to take the login box's place
    // as the overlay, or the cast below gives null.
    services.backend.SetResult(QStringLiteral("OpenDevice"), ITessaroBackend::OpenResult::SourceInvalidAddress);
    MainPane().StartButtonCommand()->Execute();
    auto* message = qobject_cast<MessageBoxViewModel*>(window->OverlayViewModel());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->MessageBoxTitle(), "Open Failed");
    EXPECT_EQ(message->MessageBoxText(), "Invalid network address");
    EXPECT_EQ(message->MessageBoxOkText(), "Dismiss");
}

TEST_F(LayoutWithDeviceController, ClosingStoresEachDocumentOnceWithTheGlobalSettingsLast)
{
    services.backend.SetDeviceList({Entry("TEST", "Test Signal Receiver", "t1")});
    Open();
    MainPane().StartButtonCommand()->Execute();
    ASSERT_TRUE(Controller().Started());
    MainPane().AddVrxCommand()->Execute();
    ASSERT_TRUE(window->DockFactory()->GetDockableLocator()->Contains("VRX-MainSP-VRX0"));
    // Calls made while opening and starting are dropped, so that what follows comes from closing
    // alone.
    services.backend.ClearCalls();

    window->CloseLayout();
    EXPECT_FALSE(window->DockFactory()->GetDockableLocator()->Contains("VRX-MainSP-VRX0"));
    QStringList stores;
    for (const QString& name : services.backend.CallNames()) {
        // Keeps the setters of stored documents, such as SetDockWindowConfig, and leaves out reads
        // and device calls.
        if (name.startsWith(QLatin1String("Set")) && name.endsWith(QLatin1String("Config")))
            stores.append(name);
    }
    // The whole list is compared, so a document stored twice fails as well as a changed order.
    EXPECT_EQ(stores, QStringList({"SetDockWindowConfig", "SetDeviceStateConfig", "SetApplicationStateConfig",
                                   "SetModuleSettingsConfig", "SetGlobalSettingsConfig"}));
    EXPECT_FALSE(Controller().Opened());

    // A second close has nothing left to store. The filter matches any name with Config in it, so
    // even a read of a document would fail here.
    services.backend.ClearCalls();
    window->CloseLayout();
    EXPECT_TRUE(services.backend.CallNames().filter(QStringLiteral("Config")).isEmpty());
}

namespace {

using LayoutOnTheEngine = EngineTest;

} // namespace

TEST_F(LayoutOnTheEngine, TheStoredLayoutComesBackAsItWasStored)
{
    TessaroNativeBackendImpl backend;
    ASSERT_TRUE(backend.Start());
    GlobalSettingsProvider settings(&backend);
    DisplayRouterController router;
    AudioAgcProfilesController agc(&settings);
    ModuleController modules(&backend, &settings, &router, &agc);
    ColourPaletteController palettes(&settings);
    TestLayoutProvider provider;
    TestShell shell;
    MainWindowViewModel::Services windowServices;
    windowServices.globalSettings = &settings;
    windowServices.factory.panes = {&modules, &settings, &palettes};
    windowServices.factory.createController = [&](QObject* owner) -> IRadioDeviceController* {
        return new RadioDeviceController(&backend, nullptr, &router, &modules, &agc, owner);
    };
    // Lives outside both scopes so that the second window can be compared with the first.
    QString stored;
    {
        MainWindowViewModel window(&backend, &provider, &shell, windowServices);
        ASSERT_NE(window.DockFactory()->MainPane(), nullptr);
        EXPECT_EQ(window.DockFactory()->GetDockableLocator()->Ids(),
                  QStringList({"Root", "MainSP", "Frequencies", "AuxSP", "AudioSP", "WFMMPX", "RDS", "Recording",
                               "Diversity", "IqPlayback", "AGC", "Profiles", "TimedRecordings"}));
        // This value is a marker: it is looked for in the stored document after the window has
        // gone.
        window.DockFactory()->Root()->SetHostState(QStringLiteral("c2hlbGw="));
        stored = window.DockFactory()->SerialiseLayout();
        // Pool tasks end while the window still exists; closing then stores the layout before the
        // scope destroys the window.
        QThreadPool::globalInstance()->waitForDone();
        window.CloseLayout();
    }
    EXPECT_TRUE(backend.GetDockWindowConfig().contains(QStringLiteral("c2hlbGw=")));
    {
        MainWindowViewModel window(&backend, &provider, &shell, windowServices);
        EXPECT_TRUE(window.DockFactory()->RestoreError().isEmpty());
        // Comparing the full text is stricter than looking for the marker, since everything that
        // is serialised has to come back unchanged.
        EXPECT_EQ(window.DockFactory()->SerialiseLayout(), stored);
        QThreadPool::globalInstance()->waitForDone();
    }
    // Cleared while the local backend is still alive.
    ITessaroBackendSingleton::Initialise(nullptr);
}

#pragma once

#include "MainRadioTestSupport.h"
#include "TestLayoutProvider.h"
#include "TestShell.h"

#include "controllers/ITessaroBackendSingleton.h"
#include "viewmodels/DeviceDockFactory.h"
#include "viewmodels/MainWindowViewModel.h"

// A main window over the recording engine, with the test layout and shell; its primary device is
// a fake controller.
class LayoutTest : public ::testing::Test
{
protected:
    ~LayoutTest() override
    {
        window.reset();
        ITessaroBackendSingleton::Initialise(nullptr);
    }

    // Builds the window, which restores `stored` (what the engine answers for the layout).
    void Open(const QString& stored = QStringLiteral("null"))
    {
        services.backend.DockWindowConfig = stored;
        MainWindowViewModel::Services windowServices;
        windowServices.globalSettings = &services.settings;
        windowServices.factory.panes = services.Services();
        windowServices.factory.createController = [this](QObject* owner) -> IRadioDeviceController* {
            primary = new FakeRadioDeviceController(DeviceIdentifier::Primary, VrxIdentifier::None, owner);
            primary->SetRefreshDevicesComplete(true);
            primary->SecondaryDevices = true;
            return primary;
        };
        window = std::make_unique<MainWindowViewModel>(&services.backend, &provider, &shell, windowServices);
    }

    DeviceDockFactory& Factory() const { return *window->DockFactory(); }
    MainRadioViewModel& MainPane() const { return *Factory().MainPane(); }

    PaneServices services;
    TestLayoutProvider provider;
    TestShell shell;
    FakeRadioDeviceController* primary = nullptr;
    std::unique_ptr<MainWindowViewModel> window;
};

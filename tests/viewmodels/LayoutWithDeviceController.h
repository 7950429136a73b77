/*
 * Test fixture that joins the real main window and RadioDeviceController to a recording backend. A
 * test fills the backend's device list with Entry first and then calls Open, which builds the
 * window and waits for the device scan to end. Controller and MainPane go through the window, so
 * they may be used only after Open.
 */
#pragma once

#include "LayoutTestSupport.h"

#include "controllers/AudioAgcProfilesController.h"
#include "controllers/RadioDeviceController.h"
#include "support/TestEvents.h"

#include <QThreadPool>

using TestEvents::WaitFor;

inline ITessaroBackend::Device Entry(const char* type, const char* name, const char* id, bool twoTuners = false)
{
    ITessaroBackend::Device device;
    device.type = QString::fromLatin1(type);
    device.displayName = QString::fromLatin1(name);
    device.id = QString::fromLatin1(id);
    device.hasSecondaryReceiver = twoTuners;
    return device;
}

// The main window with the primary device controller of the program, over the recording engine.
class LayoutWithDeviceController : public ::testing::Test
{
protected:
    void Open()
    {
        MainWindowViewModel::Services windowServices;
        windowServices.globalSettings = &services.settings;
        windowServices.factory.panes = services.Services();
        windowServices.factory.createController = [this](QObject* owner) -> IRadioDeviceController* {
            return new RadioDeviceController(&services.backend, nullptr, &services.router, &services.modules, &agc,
                                             owner);
        };
        window = std::make_unique<MainWindowViewModel>(&services.backend, &provider, &shell, windowServices);
        ASSERT_TRUE(WaitFor([this] { return Controller().RefreshDevicesComplete(); }));
    }

    // Background tasks may still use the window or its controller, so the pool is drained before
    // the window goes. The backend singleton is cleared while services, which holds the backend,
    // still exists.
    ~LayoutWithDeviceController() override
    {
        QThreadPool::globalInstance()->waitForDone();
        window.reset();
        ITessaroBackendSingleton::Initialise(nullptr);
    }

    IRadioDeviceController& Controller() const { return *window->DockFactory()->Controller(); }
    MainRadioViewModel& MainPane() const { return *window->DockFactory()->MainPane(); }

    PaneServices services;
    AudioAgcProfilesController agc{&services.settings};
    TestLayoutProvider provider;
    TestShell shell;
    // Points to the members above, so it is declared last and would be destroyed first even
    // without the reset.
    std::unique_ptr<MainWindowViewModel> window;
};

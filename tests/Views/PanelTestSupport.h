#pragma once

#include "Styles/Theme.h"
#include "Views/MainRadioView.h"
#include "controllers/AudioAgcProfilesController.h"
#include "controllers/RadioDeviceController.h"
#include "controllers/VirtualReceiverController.h"
#include "viewmodels/MainRadioTestSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <memory>

// A virtual-receiver pane on a device of the recording engine, neither opened nor started.
struct VirtualReceiverPane
{
    explicit VirtualReceiverPane(PaneServices& services)
        : agc(&services.settings), device(&services.backend, nullptr, &services.router, &services.modules, &agc),
          receiver(&services.backend, VrxIdentifier::One, &device, &services.router, &services.modules, &agc),
          pane(services.Services())
    {
        pane.SetBackend(&services.backend);
        pane.SetRadioDeviceController(&receiver);
    }

    AudioAgcProfilesController agc;
    RadioDeviceController device;
    VirtualReceiverController receiver;
    MainRadioViewModel pane;
};

// A receiver panel in a themed window, bound to a pane over a fake device controller that is started
// with exclusive control of a device with two antennas.
class PanelTest : public PaneTest
{
protected:
    PanelTest()
    {
        static const bool themed = [] {
            Theme::Apply(*qApp);
            return true;
        }();
        (void)themed;
        controller.SetAvailableAntennas({"Antenna A", "Antenna B"});
        controller.SetHasMultipleAntennas(true);
        controller.SetCanSetAntennaInput(true);
        controller.SetSupportsSettingsMenu(true);
        controller.SetSupportsDeviceSelection(true);
        window.resize(1400, 800);
        view = new MainRadioView(pane.get(), &window);
        window.setCentralWidget(view);
    }

    void Show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
    }

    // The window goes before the pane it shows.
    ~PanelTest() override { window.close(); }

    QMainWindow window;
    MainRadioView* view = nullptr;
};

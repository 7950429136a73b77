#pragma once

#include "Themes/Theme.h"
#include "Views/MainRadioView.h"
#include "viewmodels/MainRadioTestSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <memory>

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

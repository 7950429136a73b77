#pragma once

// What the tests of the windowed program share: its services over the test doubles, and a wait for
// the panes to settle.

#include "app/App.h"
#include "app/DesktopLayoutProvider.h"
#include "app/DockHost.h"
#include "app/PaneDockWidget.h"
#include "viewmodels/MainRadioTestSupport.h"

#include "support/WaitUntil.h"

#include <QDeadlineTimer>
#include <QTest>
#include <functional>

// The program's services over `services` and `provider`: its primary device is a fake controller that
// has listed its devices, set up further by `prepare` and kept in `primary`.
inline App::Services FakePrimaryServices(PaneServices& services, DesktopLayoutProvider& provider,
                                         FakeRadioDeviceController*& primary,
                                         std::function<void(FakeRadioDeviceController&)> prepare = {})
{
    App::Services appServices;
    appServices.layoutProvider = &provider;
    appServices.window.globalSettings = &services.settings;
    appServices.window.factory.panes = services.Services();
    appServices.window.factory.createController = [&primary, prepare](QObject* owner) -> IRadioDeviceController* {
        primary = new FakeRadioDeviceController(DeviceIdentifier::Primary, VrxIdentifier::None, owner);
        primary->SetRefreshDevicesComplete(true);
        if (prepare)
            prepare(*primary);
        return primary;
    };
    return appServices;
}

// Waits until the host's panes stop moving: the layout passes are queued, and slow on a loaded machine.
inline void SettleDocks(const DockHost& host)
{
    QList<QRect> places, settled;
    QDeadlineTimer deadline(TestWait::Scaled(10000));
    do {
        settled = places;
        QTest::qWait(50);
        places.clear();
        for (PaneDockWidget* widget : host.DockWidgets())
            places << widget->geometry();
    } while (places != settled && !deadline.hasExpired());
}

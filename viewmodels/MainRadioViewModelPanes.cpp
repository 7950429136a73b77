/*
 * Adds and removes the panes that depend on a device pane: its virtual receivers and the secondary
 * device. Adding gets a controller from the device first, then wires a new pane to it and docks
 * it. Removing detaches the controller from its device, takes the pane out of the dock and leaves
 * its deletion to the event loop. The dock ids built on adding are also how child panes are found
 * again.
 */
#include "viewmodels/MainRadioViewModel.h"

#include "controllers/DisplaySourceNames.h"
#include "viewmodels/DeviceDockFactory.h"

#include <stdexcept>

// A virtual receiver pane answers with its owner's controller, so device-wide calls reach the
// device and not the receiver held in _radioDeviceController.
IRadioDeviceController* MainRadioViewModel::DeviceController() const
{
    if (IsVirtualReceiverPane())
        return _virtualReceiverOwner ? _virtualReceiverOwner->Controller() : nullptr;
    return _radioDeviceController;
}

QString MainRadioViewModel::DevicePaneId() const
{
    // A pane without a controller and a virtual receiver pane both fall back to the main id.
    const bool secondary = _radioDeviceController &&
                           _radioDeviceController->DeviceId() == DeviceIdentifier::Secondary &&
                           !IsVirtualReceiverPane();
    return QString::fromLatin1(secondary ? DeviceDockFactory::SecondaryPaneId : DeviceDockFactory::MainPaneId);
}

QString MainRadioViewModel::DevicePaneTitle() const
{
    return DevicePaneId() == QLatin1StringView(DeviceDockFactory::SecondaryPaneId) ? QStringLiteral("Secondary SP")
                                                                                   : QStringLiteral("Primary SP");
}

void MainRadioViewModel::AddVirtualReceiver()
{
    if (IsVirtualReceiverPane())
        throw std::logic_error("Receiver must be main receiver");
    if (!_radioDeviceController || !_dockFactory)
        return;
    IRadioDeviceController* vrx = _radioDeviceController->AddVirtualReceiver();
    // Nothing has been created at this point, so a refused receiver leaves nothing to undo.
    if (!vrx)
        return;
    auto* pane = new MainRadioViewModel(_services);
    pane->SetBackend(_backend);
    pane->SetDockFactory(_dockFactory);
    pane->SetRadioDeviceController(vrx);
    pane->SetMainWindowViewModel(_mainWindowViewModel);
    pane->SetVirtualReceiverOwner(this);
    const QString name = DisplaySourceNames::VrxIdentifierDisplayName(vrx->VrxId());
    // RemoveChildVirtualReceivers searches for the start of this id, "VRX-" and the pane id, so
    // the two formats must change together.
    _dockFactory->AddDockable(pane, QStringLiteral("VRX-%1-%2").arg(DevicePaneId(), name),
                              QStringLiteral("%1 - %2").arg(DevicePaneTitle(), name), true);
    // Started last, when the pane is wired and docked.
    vrx->Start(-1);
}

void MainRadioViewModel::RemoveChildVirtualReceivers()
{
    if (!_dockFactory)
        return;
    QList<IDockable*> panes;
    if (!_dockFactory->FindDocksByPrefix(QStringLiteral("VRX-%1").arg(DevicePaneId()), panes))
        return;
    IRadioDeviceController* device = DeviceController();
    for (IDockable* dockable : panes) {
        auto* pane = qobject_cast<MainRadioViewModel*>(dockable);
        if (!pane)
            continue;
        // The receiver leaves its device while the pane can still name its controller.
        if (device)
            device->RemoveVirtualReceiver(pane->Controller());
        _dockFactory->RemoveDockable(pane);
        pane->deleteLater();
    }
}

void MainRadioViewModel::AddSecondaryDevice()
{
    if (_secondaryDeviceWindow)
        throw std::logic_error("Secondary device window should be null");
    if (!_radioDeviceController || !_dockFactory)
        return;
    IRadioDeviceController* secondary = _radioDeviceController->AddSecondaryDevice();
    if (!secondary)
        return;
    auto* pane = new MainRadioViewModel(_services);
    pane->SetBackend(_backend);
    pane->SetDockFactory(_dockFactory);
    pane->SetRadioDeviceController(secondary);
    pane->SetMainWindowViewModel(_mainWindowViewModel);
    _dockFactory->AddDockable(pane, QString::fromLatin1(DeviceDockFactory::SecondaryPaneId),
                              QStringLiteral("Secondary SP"), false);
    _secondaryDeviceWindow = pane;
}

void MainRadioViewModel::RemoveSecondaryDevice()
{
    MainRadioViewModel* pane = _secondaryDeviceWindow;
    if (!pane)
        return;
    // Cleared first, so a second call during the teardown returns at the check above.
    _secondaryDeviceWindow = nullptr;
    // Its own virtual receivers go while their device still exists; then the device itself, which
    // the primary controller stops, closes and lets go.
    pane->RemoveChildVirtualReceivers();
    if (_radioDeviceController)
        _radioDeviceController->RemoveSecondaryDevice();
    if (_dockFactory)
        _dockFactory->RemoveDockable(pane);
    pane->deleteLater();
}

bool MainRadioViewModel::OnClose()
{
    if (!IsVirtualReceiverPane())
        return true;
    if (!_virtualReceiverOwner)
        throw std::logic_error("Virtual receivers must have an owner");
    // DeviceController gives the owner's device here, while _radioDeviceController is the receiver
    // to be taken off it.
    if (IRadioDeviceController* device = DeviceController())
        device->RemoveVirtualReceiver(_radioDeviceController);
    if (DeviceDockFactory* factory = _virtualReceiverOwner->DockFactory())
        factory->RemoveDockable(this);
    // Deferred because this object is still running its own method.
    deleteLater();
    return true;
}

void MainRadioViewModel::Close()
{
    // The child receivers go while their device is still open. The application state is saved
    // after the close, and just by a pane that controls the device.
    RemoveChildVirtualReceivers();
    if (!_radioDeviceController)
        return;
    _radioDeviceController->Close();
    if (IsDeviceController())
        _radioDeviceController->SaveApplicationState();
}

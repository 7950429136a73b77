/*
 * Creates, removes and drives the receivers that hang below one radio controller: a list of
 * virtual receivers and at most one secondary device. Both kinds get this controller as their
 * parent or primary, share its engine and are entered under their display name with the module
 * controller, if there is one. The secondary device is also entered with the display router.
 * Removal closes a child first, takes it out of the member that owns it and leaves the deletion to
 * the event loop. The group operations walk a snapshot, so the list may change under them.
 */
#include "controllers/RadioDeviceController.h"

#include "controllers/ModuleController.h"
#include "controllers/VirtualReceiverController.h"
#include "engine/IDisplayRouterController.h"

#include <QPointer>
#include <algorithm>
#include <stdexcept>

using EventType = IModuleControllerEvent::EventType;

// Virtual receivers.

QList<IRadioDeviceController*> RadioDeviceController::VirtualReceivers() const
{
    QList<IRadioDeviceController*> children;
    for (const auto& child : _childVrxControllers)
        children.append(child.get());
    return children;
}

IRadioDeviceController* RadioDeviceController::AddVirtualReceiver()
{
    const VrxIdentifier identifier = _vrxIdentifiers.AllocateIdentifier();
    // With no identifier left nothing has been created or registered yet, so null is the whole
    // failure path.
    if (identifier == VrxIdentifier::None)
        return nullptr;
    auto child = std::make_unique<VirtualReceiverController>(_backend, identifier, this, _displayRouterController,
                                                             _moduleController, _audioAgcProfilesController);
    child->Open();
    // The plain pointer is taken before the move below empties the unique_ptr.
    VirtualReceiverController* added = child.get();
    _childVrxControllers.push_back(std::move(child));
    if (_moduleController) {
        _moduleController->RegisterSource(added->GetDeviceDisplayName(), added);
        _moduleController->PostEvent(IModuleControllerEvent(EventType::VrxAdded, _deviceId));
    }
    return added;
}

void RadioDeviceController::RemoveVirtualReceiver(IRadioDeviceController* vrx)
{
    // A null argument matches no entry, so it ends in the same exception as a foreign controller.
    const auto found = std::find_if(_childVrxControllers.begin(), _childVrxControllers.end(),
                                    [vrx](const auto& child) { return vrx && child.get() == vrx; });
    if (found == _childVrxControllers.end())
        throw std::logic_error("Must be a virtual receiver");
    VirtualReceiverController* child = found->get();
    child->Close();
    // The identifier becomes available for a later AddVirtualReceiver, so the child is closed
    // first.
    _vrxIdentifiers.ReleaseIdentifier(child->VrxId());
    // Gone once the caller's work is done: the pane may still be inside one of its calls.
    found->release()->deleteLater();
    // The slot holds null by now, so erasing it deletes nothing. The child lives on until the
    // event loop runs, which is why its display name can still be read below.
    _childVrxControllers.erase(found);
    if (_moduleController) {
        _moduleController->UnregisterSource(child->GetDeviceDisplayName());
        _moduleController->PostEvent(IModuleControllerEvent(EventType::VrxRemoved, _deviceId));
    }
}

namespace {

// The children as they are now: an operation on one of them may add or remove others.
std::vector<QPointer<VirtualReceiverController>>
Snapshot(const std::vector<std::unique_ptr<VirtualReceiverController>>& children)
{
    std::vector<QPointer<VirtualReceiverController>> snapshot;
    snapshot.reserve(children.size());
    for (const auto& child : children)
        snapshot.emplace_back(child.get());
    // A QPointer turns null when its object is destroyed, hence the test before the call in the
    // loops below.
    return snapshot;
}

} // namespace

void RadioDeviceController::CloseAllVirtualReceivers()
{
    for (const auto& child : Snapshot(_childVrxControllers)) {
        if (child)
            child->Close();
    }
}

void RadioDeviceController::StopAllVirtualReceivers()
{
    for (const auto& child : Snapshot(_childVrxControllers)) {
        if (child)
            child->Stop();
    }
}

void RadioDeviceController::OpenAllVirtualReceivers()
{
    for (const auto& child : Snapshot(_childVrxControllers)) {
        if (child)
            child->Open();
    }
}

void RadioDeviceController::StartAllVirtualReceivers()
{
    for (const auto& child : Snapshot(_childVrxControllers)) {
        if (child)
            child->Start(-1);
    }
}

// The secondary device.

IRadioDeviceController* RadioDeviceController::SecondaryDevice() const
{
    return _secondaryDevice.get();
}

bool RadioDeviceController::HasSecondaryDevice(std::int32_t index)
{
    const QList<AvailableDeviceModel> devices = Devices();
    return index >= 0 && index < devices.size() && devices[index].HasSecondaryReceiver;
}

IRadioDeviceController* RadioDeviceController::AddSecondaryDevice()
{
    // The slot must be empty: replacing a live secondary here would skip the unbinding and
    // unregistering done on removal.
    if (_secondaryDevice)
        throw std::logic_error("Secondary device should be null");
    _secondaryDevice = std::make_unique<RadioDeviceController>(_backend, this, _displayRouterController,
                                                               _moduleController, _audioAgcProfilesController);
    const QString name = _secondaryDevice->DisplayName();
    _displayRouterController->RegisterSource(name, _secondaryDevice.get());
    if (_moduleController)
        _moduleController->RegisterSource(name, _secondaryDevice.get());
    _secondaryDevice->BindDisplayRouter();
    return _secondaryDevice.get();
}

void RadioDeviceController::RemoveSecondaryDevice()
{
    if (!_secondaryDevice)
        return;
    _secondaryDevice->Stop();
    _secondaryDevice->Close();
    _secondaryDevice->UnbindDisplayRouter();
    _secondaryDevice->ReleaseEngineDeliveries();
    const QString name = _secondaryDevice->DisplayName();
    _displayRouterController->UnregisterSource(name);
    if (_moduleController)
        _moduleController->UnregisterSource(name);
    // Releasing empties the member at once, so SecondaryDevice returns null although the object is
    // still waiting for its deletion.
    _secondaryDevice.release()->deleteLater();
}

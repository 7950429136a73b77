#pragma once

#include "engine/Identifiers.h"

#include <QString>
#include <vector>

class IModuleController;
class IModuleControllerEvent;
class ModuleScheduledEvent;

// A feature module hosted by the module controller. Every handler runs on the UI thread, one module
// after the other in the order of registration.
class IModule
{
public:
    virtual ~IModule() = default;

    // `vrxId` is None for a device's main receiver. The samples are valid only during the call.
    virtual void OnReceiverAudioAvailable(DeviceIdentifier sourceReceiver, VrxIdentifier vrxId,
                                          const std::vector<float>& samples, bool squelchMuted) = 0;
    // Interleaved I and Q; valid only during the call.
    virtual void OnDeviceIqAvailable(DeviceIdentifier sourceDevice, const std::vector<float>& samples) = 0;
    virtual void OnModuleControllerEvent(const IModuleControllerEvent& ev) = 0;
    // Possibly a ModuleRecordingEvent.
    virtual void OnModuleScheduledEvent(const ModuleScheduledEvent& ev) = 0;
    // A property of a registered source changed; `propertyName` is the source's property name.
    virtual void OnReceiverPropertyChanged(DeviceIdentifier deviceId, VrxIdentifier vrxId, const QString& displayName,
                                           const QString& propertyName) = 0;
    virtual void OnGlobalSettingsPropertyChanged(const QString& propertyName) = 0;

    // The host, handed over when the module's pane is created.
    virtual void SetModuleController(IModuleController* controller) = 0;
    // The key of IModuleController::GetModuleByName.
    virtual QString Name() const = 0;
};

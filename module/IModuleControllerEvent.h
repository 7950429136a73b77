#pragma once

#include "engine/Identifiers.h"

#include <cstdint>

// An event about the receiver sources, posted by the device controllers to every module.
class IModuleControllerEvent
{
public:
    enum class EventType : std::int32_t {
        VrxAdded = 0,
        VrxRemoved = 1,
        // The primary device controller opened a device.
        SourceChanged = 2,
        // A refresh of the device list completed.
        SourceReady = 3,
    };

    IModuleControllerEvent(EventType type, DeviceIdentifier deviceId) : _eventType(type), _deviceId(deviceId) {}

    EventType Type() const { return _eventType; }
    DeviceIdentifier DeviceId() const { return _deviceId; }

private:
    EventType _eventType;
    DeviceIdentifier _deviceId;
};

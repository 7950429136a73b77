#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>

// Passes each report of a network receiver's state to its listener on the engine's thread.
class DeviceRemoteInformationCallback : public ITessaroDeviceRemoteInformationCallback
{
public:
    explicit DeviceRemoteInformationCallback(IDeviceRemoteInformationListener* listener);
    ~DeviceRemoteInformationCallback() override;

    void Execute(std::uint32_t currentUsersCount, std::uint32_t currentUserQueuePosition,
                 std::uint32_t ethernetLinkSpeed, std::int32_t wifiRssi) override;

private:
    IDeviceRemoteInformationListener* _listener;
};

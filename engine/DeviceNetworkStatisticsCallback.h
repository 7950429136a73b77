#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>

// Passes each network statistics report to its listener on the engine's thread.
class DeviceNetworkStatisticsCallback : public ITessaroDeviceNetworkStatisticsCallback
{
public:
    explicit DeviceNetworkStatisticsCallback(IDeviceNetworkStatisticsListener* listener);
    ~DeviceNetworkStatisticsCallback() override;

    void Execute(std::uint64_t bitrate, std::uint32_t rtt) override;

private:
    IDeviceNetworkStatisticsListener* _listener;
};

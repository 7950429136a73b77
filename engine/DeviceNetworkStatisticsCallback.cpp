/*
 * Forwards each report synchronously, without queue or guard, so the listener has run by the time
 * Execute returns.
 */
#include "engine/DeviceNetworkStatisticsCallback.h"

DeviceNetworkStatisticsCallback::DeviceNetworkStatisticsCallback(IDeviceNetworkStatisticsListener* listener)
    : ITessaroDeviceNetworkStatisticsCallback(this), _listener(listener)
{}

DeviceNetworkStatisticsCallback::~DeviceNetworkStatisticsCallback()
{
    // Called here while _listener still exists; in the base destructor it would already be gone.
    Release();
}

void DeviceNetworkStatisticsCallback::Execute(std::uint64_t bitrate, std::uint32_t rtt)
{
    if (_listener)
        _listener->OnDeviceNetworkStatisticsReady(bitrate, rtt);
}

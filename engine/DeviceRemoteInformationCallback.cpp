/*
 * Relays the four values in one direct call on the calling thread; the listener is not owned, and
 * a null one makes Execute do nothing.
 */
#include "engine/DeviceRemoteInformationCallback.h"

DeviceRemoteInformationCallback::DeviceRemoteInformationCallback(IDeviceRemoteInformationListener* listener)
    : ITessaroDeviceRemoteInformationCallback(this), _listener(listener)
{}

DeviceRemoteInformationCallback::~DeviceRemoteInformationCallback()
{
    Release();
}

void DeviceRemoteInformationCallback::Execute(std::uint32_t currentUsersCount, std::uint32_t currentUserQueuePosition,
                                              std::uint32_t ethernetLinkSpeed, std::int32_t wifiRssi)
{
    // The first three arguments share a type, so swapping two of them would still compile.
    if (_listener)
        _listener->OnDeviceRemoteInformationReady(currentUsersCount, currentUserQueuePosition, ethernetLinkSpeed,
                                                  wifiRssi);
}

/*
 * Hands each change straight to the listener, and drops it when the listener is null.
 */
#include "engine/DeviceParamsChangedCallback.h"

DeviceParamsChangedCallback::DeviceParamsChangedCallback(IDeviceParamsChangedListener* listener)
    : ITessaroDeviceParamsChangedCallback(this), _listener(listener)
{}

DeviceParamsChangedCallback::~DeviceParamsChangedCallback()
{
    Release();
}

void DeviceParamsChangedCallback::Execute(ChangedParamType type)
{
    // The call is direct, so slow work in the listener holds up the calling thread.
    if (_listener)
        _listener->OnDeviceParamsChanged(static_cast<ITessaroBackend::DeviceParamsChangedType>(type));
}

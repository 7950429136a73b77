#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>

// Passes each parameter change to its listener on the engine's thread, as the same number (named or not).
class DeviceParamsChangedCallback : public ITessaroDeviceParamsChangedCallback
{
public:
    explicit DeviceParamsChangedCallback(IDeviceParamsChangedListener* listener);
    ~DeviceParamsChangedCallback() override;

    void Execute(ChangedParamType type) override;

private:
    IDeviceParamsChangedListener* _listener;
};

#pragma once

#include "engine/CallbackDelivery.h"
#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>
#include <memory>

// Posts each disconnection, with its reason code, to its listener on the UI thread. Queued deliveries whose callback
// object or listener (when a QObject) is gone are dropped.
class DeviceDisconnectedCallback : public ITessaroDeviceDisconnectedCallback
{
public:
    explicit DeviceDisconnectedCallback(IDeviceDisconnectedListener* listener);
    ~DeviceDisconnectedCallback() override;

    void Execute(std::uint32_t reason) override;

private:
    std::shared_ptr<PostedDeliveryGuard> _guard;
    IDeviceDisconnectedListener* _listener;
};

#pragma once

#include "engine/CallbackDelivery.h"
#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>
#include <memory>

// Posts each SAM carrier offset to its listener on the UI thread. Queued deliveries whose callback object or listener
// (when a QObject) is gone are dropped.
class ReceiverSamOffsetCallback : public ITessaroReceiverSamOffsetCallback
{
public:
    explicit ReceiverSamOffsetCallback(IReceiverSamOffsetListener* listener);
    ~ReceiverSamOffsetCallback() override;

    void Execute(std::uint64_t id, float offset) override;

private:
    std::shared_ptr<PostedDeliveryGuard> _guard;
    IReceiverSamOffsetListener* _listener;
};

#pragma once

#include "engine/CallbackDelivery.h"
#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>
#include <memory>

// Posts each RDS update to its listener on the UI thread, the kind as the same number (named or not) and the texts as
// delivered (absent stays absent). Queued deliveries whose callback object or listener (when a QObject) is gone are
// dropped.
class ReceiverRdsUpdateCallback : public ITessaroReceiverRdsUpdateCallback
{
public:
    explicit ReceiverRdsUpdateCallback(IReceiverRdsUpdateListener* listener);
    ~ReceiverRdsUpdateCallback() override;

    void Execute(std::uint64_t id, TessaroRdsGroupDecoder::RdsUpdateType updateType, std::uint16_t piCode,
                 const QString& ps, const QString& radioText, const QString& pty, bool isAText) override;

private:
    std::shared_ptr<PostedDeliveryGuard> _guard;
    IReceiverRdsUpdateListener* _listener;
};

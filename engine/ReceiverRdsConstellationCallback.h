#pragma once

#include "engine/CallbackDelivery.h"
#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>
#include <memory>
#include <mutex>

// Posts each block of RDS constellation points, with its receiver id, to its listener on the UI thread. Each delivery
// is copied into a block of its own, which its listener call receives and which is reused once that call has run; the
// engine's thread never waits for the UI thread. While the UI thread is stalled, deliveries beyond about two seconds
// of data are dropped and counted. Queued deliveries whose callback object or listener (when a QObject) is gone are
// dropped.
class ReceiverRdsConstellationCallback : public ITessaroReceiverRdsConstellationCallback
{
public:
    explicit ReceiverRdsConstellationCallback(IReceiverRdsConstellationListener* listener);
    ~ReceiverRdsConstellationCallback() override;

    void Execute(std::uint64_t id, const float* points, std::uint32_t length) override;

    // Blocks made so far and not freed: a steady stream stops making them.
    std::size_t BlockCount() const { return _blocks->pool.BlockCount(); }
    // Deliveries dropped because too many were still waiting for the UI thread.
    std::uint64_t DroppedBlocks() const { return _blocks->inFlight.Dropped(); }

private:
    std::mutex _lock;
    std::shared_ptr<PostedBlocks<float>> _blocks;
    IReceiverRdsConstellationListener* _listener;
};

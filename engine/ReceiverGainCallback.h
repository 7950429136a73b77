#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>

// Passes each gain report to its listener on the engine's thread.
class ReceiverGainCallback : public ITessaroReceiverGainCallback
{
public:
    explicit ReceiverGainCallback(IGainListener* listener);
    ~ReceiverGainCallback() override;

    void Execute(std::uint64_t id, float gain, std::uint32_t ifgr) override;

private:
    IGainListener* _listener;
};

#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>

// Passes each HDR mode state to its listener on the engine's thread.
class ReceiverHdrModeCallback : public ITessaroReceiverHdrModeCallback
{
public:
    explicit ReceiverHdrModeCallback(IHdrModeListener* listener);
    ~ReceiverHdrModeCallback() override;

    void Execute(std::uint64_t id, bool hdrMode) override;

private:
    IHdrModeListener* _listener;
};

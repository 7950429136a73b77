#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>

// Passes each overload state to its listener on the engine's thread.
class ReceiverOverloadCallback : public ITessaroReceiverOverloadCallback
{
public:
    explicit ReceiverOverloadCallback(IOverloadListener* listener);
    ~ReceiverOverloadCallback() override;

    void Execute(std::uint64_t id, bool overload) override;

private:
    IOverloadListener* _listener;
};

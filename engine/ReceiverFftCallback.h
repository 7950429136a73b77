#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>
#include <mutex>
#include <vector>

// Hands each aux-display row to its listener on the engine's thread, under the object's lock. The row is the object's
// reusable array: the same length overwrites it in place, another length installs a new one.
class ReceiverFftCallback : public ITessaroReceiverFftCallback
{
public:
    explicit ReceiverFftCallback(IAuxDisplayFftListener* listener);
    ~ReceiverFftCallback() override;

    void Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length) override;

private:
    std::mutex _lock;
    std::vector<std::uint8_t> _buffer;
    IAuxDisplayFftListener* _listener;
};

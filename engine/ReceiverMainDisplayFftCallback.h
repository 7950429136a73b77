#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>
#include <mutex>
#include <vector>

// Hands each main-display row to its listener on the engine's thread, under the object's lock; the receiver id is not
// passed on. The row is the object's reusable array: the same length overwrites it in place, another length installs a
// new one.
class ReceiverMainDisplayFftCallback : public ITessaroReceiverMainDisplayFftCallback
{
public:
    explicit ReceiverMainDisplayFftCallback(IMainDisplayFftListener* listener);
    ~ReceiverMainDisplayFftCallback() override;

    void Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length) override;

private:
    std::mutex _lock;
    std::vector<std::uint8_t> _buffer;
    IMainDisplayFftListener* _listener;
};

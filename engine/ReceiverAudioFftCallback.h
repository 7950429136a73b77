#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>
#include <mutex>
#include <vector>

// Hands each audio-spectrum row to its listener on the engine's thread, under the object's lock. The row is the
// object's reusable array: the same length overwrites it in place, another length installs a new one.
class ReceiverAudioFftCallback : public ITessaroReceiverAudioFftCallback
{
public:
    explicit ReceiverAudioFftCallback(IReceiverAudioFftListener* listener);
    ~ReceiverAudioFftCallback() override;

    void Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length) override;

private:
    std::mutex _lock;
    std::vector<std::uint8_t> _buffer;
    IReceiverAudioFftListener* _listener;
};

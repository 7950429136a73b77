/*
 * Copies each audio-spectrum row into a member buffer and hands that buffer to the listener.
 */
#include "engine/ReceiverAudioFftCallback.h"

#include "engine/CallbackDelivery.h"

ReceiverAudioFftCallback::ReceiverAudioFftCallback(IReceiverAudioFftListener* listener)
    : ITessaroReceiverAudioFftCallback(this), _listener(listener)
{}

ReceiverAudioFftCallback::~ReceiverAudioFftCallback()
{
    Release();
}

void ReceiverAudioFftCallback::Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length)
{
    if (!_listener)
        return;
    // Spans the listener call, so another engine thread cannot overwrite the row being read.
    std::lock_guard lock(_lock);
    CopyIntoReusableArray(_buffer, bins, length);
    _listener->OnReceiverAudioFftReady(id, _buffer);
}

/*
 * Delivers MPX spectrum rows, with their receiver id, from a reused member buffer.
 */
#include "engine/ReceiverMpxFftCallback.h"

#include "engine/CallbackDelivery.h"

ReceiverMpxFftCallback::ReceiverMpxFftCallback(IReceiverMpxFftListener* listener)
    : ITessaroReceiverMpxFftCallback(this), _listener(listener)
{}

ReceiverMpxFftCallback::~ReceiverMpxFftCallback()
{
    Release();
}

void ReceiverMpxFftCallback::Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length)
{
    if (!_listener)
        return;
    // Not recursive, so the listener must not cause another Execute on this object from the same
    // thread.
    std::lock_guard lock(_lock);
    CopyIntoReusableArray(_buffer, bins, length);
    _listener->OnReceiverMpxFftReady(id, _buffer);
}

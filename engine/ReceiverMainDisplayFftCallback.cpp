/*
 * Passes main-display rows to the listener through one reused buffer, one delivery at a time.
 */
#include "engine/ReceiverMainDisplayFftCallback.h"

#include "engine/CallbackDelivery.h"

ReceiverMainDisplayFftCallback::ReceiverMainDisplayFftCallback(IMainDisplayFftListener* listener)
    : ITessaroReceiverMainDisplayFftCallback(this), _listener(listener)
{}

ReceiverMainDisplayFftCallback::~ReceiverMainDisplayFftCallback()
{
    // Called in the body, while _buffer and _lock are still alive, since members are destroyed
    // after it.
    Release();
}

void ReceiverMainDisplayFftCallback::Execute(std::uint64_t, const std::uint8_t* bins, std::uint32_t length)
{
    if (!_listener)
        return;
    std::lock_guard lock(_lock);
    CopyIntoReusableArray(_buffer, bins, length);
    _listener->OnMainDisplayFftReady(_buffer);
}

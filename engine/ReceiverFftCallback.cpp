/*
 * Turns engine deliveries of aux-display bins into listener calls, reusing one buffer for the
 * rows.
 */
#include "engine/ReceiverFftCallback.h"

#include "engine/CallbackDelivery.h"

ReceiverFftCallback::ReceiverFftCallback(IAuxDisplayFftListener* listener)
    : ITessaroReceiverFftCallback(this), _listener(listener)
{}

ReceiverFftCallback::~ReceiverFftCallback()
{
    Release();
}

void ReceiverFftCallback::Execute(std::uint64_t id, const std::uint8_t* bins, std::uint32_t length)
{
    // Checked before locking, so a null listener costs no copy.
    if (!_listener)
        return;
    std::lock_guard lock(_lock);
    CopyIntoReusableArray(_buffer, bins, length);
    _listener->OnAuxDisplayFftReady(id, _buffer);
}

/*
 * Forwards gain reports straight to the listener, with no lock or copy.
 */
#include "engine/ReceiverGainCallback.h"

ReceiverGainCallback::ReceiverGainCallback(IGainListener* listener)
    : ITessaroReceiverGainCallback(this), _listener(listener)
{}

ReceiverGainCallback::~ReceiverGainCallback()
{
    // Runs while the Execute override still exists.
    Release();
}

void ReceiverGainCallback::Execute(std::uint64_t id, float gain, std::uint32_t ifgr)
{
    if (_listener)
        _listener->OnGainReady(id, gain, ifgr);
}

/*
 * Forwards overload states to the listener without remembering them, so repeated states are passed
 * on too.
 */
#include "engine/ReceiverOverloadCallback.h"

ReceiverOverloadCallback::ReceiverOverloadCallback(IOverloadListener* listener)
    : ITessaroReceiverOverloadCallback(this), _listener(listener)
{}

ReceiverOverloadCallback::~ReceiverOverloadCallback()
{
    Release();
}

void ReceiverOverloadCallback::Execute(std::uint64_t id, bool overload)
{
    if (_listener)
        _listener->OnOverloadReady(id, overload);
}

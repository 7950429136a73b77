/*
 * Forwards HDR mode states to the listener on the calling thread.
 */
#include "engine/ReceiverHdrModeCallback.h"

ReceiverHdrModeCallback::ReceiverHdrModeCallback(IHdrModeListener* listener)
    : ITessaroReceiverHdrModeCallback(this), _listener(listener)
{}

ReceiverHdrModeCallback::~ReceiverHdrModeCallback()
{
    Release();
}

void ReceiverHdrModeCallback::Execute(std::uint64_t id, bool hdrMode)
{
    // A null listener drops the report.
    if (_listener)
        _listener->OnHdrModeReady(id, hdrMode);
}

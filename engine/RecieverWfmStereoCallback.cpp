/*
 * Calls the listener directly inside Execute, with no posting and no guard, so a slow listener
 * holds up the calling thread.
 */
#include "engine/RecieverWfmStereoCallback.h"

RecieverWfmStereoCallback::RecieverWfmStereoCallback(IWfmStereoListener* listener)
    : ITessaroReceiverWfmStereoCallback(this), _listener(listener)
{}

RecieverWfmStereoCallback::~RecieverWfmStereoCallback()
{
    // Deletes the peer before this class's part of the object is gone.
    Release();
}

void RecieverWfmStereoCallback::Execute(std::uint64_t id, bool stereoPllLocked)
{
    if (_listener)
        _listener->OnWfmStereoChange(id, stereoPllLocked);
}

/*
 * Posts each offset as a closure holding copies of the listener pointer, id and value, so delivery
 * never reads this object.
 */
#include "engine/ReceiverSamOffsetCallback.h"

ReceiverSamOffsetCallback::ReceiverSamOffsetCallback(IReceiverSamOffsetListener* listener)
    : ITessaroReceiverSamOffsetCallback(this), _guard(std::make_shared<PostedDeliveryGuard>(listener)),
      _listener(listener)
{}

ReceiverSamOffsetCallback::~ReceiverSamOffsetCallback()
{
    // The peer is deleted while _guard and _listener still exist; the base destructor would do it
    // too late for that.
    Release();
    _guard->Close();
}

void ReceiverSamOffsetCallback::Execute(std::uint64_t id, float offset)
{
    if (!_listener)
        return;
    PostGuarded(_guard, [listener = _listener, id, offset]() { listener->OnReceiverSamOffsetReady(id, offset); });
}

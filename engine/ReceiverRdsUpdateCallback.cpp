/*
 * Moves RDS updates off the engine's thread: Execute packs the values into a closure and posts it
 * under a guard held by shared_ptr, so a queued delivery can outlast this object.
 */
#include "engine/ReceiverRdsUpdateCallback.h"

ReceiverRdsUpdateCallback::ReceiverRdsUpdateCallback(IReceiverRdsUpdateListener* listener)
    : ITessaroReceiverRdsUpdateCallback(this), _guard(std::make_shared<PostedDeliveryGuard>(listener)),
      _listener(listener)
{}

ReceiverRdsUpdateCallback::~ReceiverRdsUpdateCallback()
{
    // Release comes first so the peer is gone before the guard closes and the members are
    // destroyed; the base destructor would release only after them.
    Release();
    _guard->Close();
}

void ReceiverRdsUpdateCallback::Execute(std::uint64_t id, TessaroRdsGroupDecoder::RdsUpdateType updateType,
                                        std::uint16_t piCode, const QString& ps, const QString& radioText,
                                        const QString& pty, bool isAText)
{
    if (!_listener)
        return;
    // The closure copies the listener pointer and the strings and does not capture `this`, which
    // may be gone when it runs.
    PostGuarded(_guard, [listener = _listener, id, updateType, piCode, ps, radioText, pty, isAText]() {
        listener->OnReceiverRdsUpdateReady(id, static_cast<ITessaroBackend::RdsUpdateType>(updateType), piCode, ps,
                                           radioText, pty, isAText);
    });
}

/*
 * Queues each disconnection behind a guard that the queued actions share, so the guard outlives
 * this object while any of them waits.
 */
#include "engine/DeviceDisconnectedCallback.h"

DeviceDisconnectedCallback::DeviceDisconnectedCallback(IDeviceDisconnectedListener* listener)
    : ITessaroDeviceDisconnectedCallback(this), _guard(std::make_shared<PostedDeliveryGuard>(listener)),
      _listener(listener)
{}

DeviceDisconnectedCallback::~DeviceDisconnectedCallback()
{
    Release();
    _guard->Close();
}

void DeviceDisconnectedCallback::Execute(std::uint32_t reason)
{
    if (!_listener)
        return;
    // Captures the listener rather than this, because the action may run after this object is
    // destroyed.
    PostGuarded(_guard, [listener = _listener, reason]() { listener->OnDeviceDisconnectedReady(reason); });
}

#include "engine/ReceiverRdsConstellationCallback.h"

ReceiverRdsConstellationCallback::ReceiverRdsConstellationCallback(IReceiverRdsConstellationListener* listener)
    : ITessaroReceiverRdsConstellationCallback(this), _blocks(std::make_shared<PostedBlocks<float>>(listener)),
      _listener(listener)
{}

ReceiverRdsConstellationCallback::~ReceiverRdsConstellationCallback()
{
    Release();
    _blocks->guard.Close();
}

void ReceiverRdsConstellationCallback::Execute(std::uint64_t id, const float* points, std::uint32_t length)
{
    if (!_listener)
        return;
    // Held up to the post, so that deliveries from several engine threads queue in the order they were copied.
    std::lock_guard lock(_lock);
    PostBlock(_blocks, points, length, [listener = _listener, id](const std::vector<float>& delivered) {
        listener->OnReceiverRdsConstellationReady(id, delivered);
    });
}

#include "engine/DeviceIqCallback.h"

DeviceIqCallback::DeviceIqCallback(IDeviceIqListener* listener)
    : ITessaroDeviceIqCallback(this), _blocks(std::make_shared<PostedBlocks<float>>(listener)), _listener(listener)
{}

DeviceIqCallback::~DeviceIqCallback()
{
    Release();
    _blocks->guard.Close();
}

void DeviceIqCallback::Execute(const float* samples, std::uint32_t length)
{
    if (!_listener)
        return;
    // Held up to the post, so that deliveries from several engine threads queue in the order they were copied.
    std::lock_guard lock(_lock);
    PostBlock(_blocks, samples, length,
              [listener = _listener](const std::vector<float>& delivered) { listener->OnDeviceIqReady(delivered); });
}

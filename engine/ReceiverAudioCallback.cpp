#include "engine/ReceiverAudioCallback.h"

ReceiverAudioCallback::ReceiverAudioCallback(IReceiverAudioListener* listener)
    : ITessaroReceiverAudioCallback(this), _blocks(std::make_shared<PostedBlocks<float>>(listener)), _listener(listener)
{}

ReceiverAudioCallback::~ReceiverAudioCallback()
{
    Release();
    _blocks->guard.Close();
}

void ReceiverAudioCallback::Execute(std::uint64_t id, const float* samples, std::uint32_t length, bool squelchMuted)
{
    if (!_listener)
        return;
    // Held up to the post, so that deliveries from several engine threads queue in the order they were copied.
    std::lock_guard lock(_lock);
    PostBlock(_blocks, samples, length, [listener = _listener, id, squelchMuted](const std::vector<float>& delivered) {
        listener->OnReceiverAudioReady(id, delivered, squelchMuted);
    });
}

#pragma once

#include "tessaro/core/CallbackPeer.h"

#include <memory>
#include <mutex>
#include <utility>

namespace tessaro {

// A registration slot: set from the API thread, read by the delivering engine thread.
template <typename Peer> class CallbackSlot
{
public:
    void Set(std::shared_ptr<Peer> peer)
    {
        std::lock_guard lock(_mutex);
        _peer = std::move(peer);
    }
    std::shared_ptr<Peer> Get() const
    {
        std::lock_guard lock(_mutex);
        return _peer;
    }
    template <typename... Args> bool Invoke(Args&&... args) const
    {
        auto peer = Get();
        return peer && peer->Invoke(std::forward<Args>(args)...);
    }

private:
    mutable std::mutex _mutex;
    std::shared_ptr<Peer> _peer;
};

} // namespace tessaro

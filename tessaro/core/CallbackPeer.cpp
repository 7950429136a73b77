#include "tessaro/core/CallbackPeer.h"

#include <algorithm>
#include <vector>

namespace tessaro {

namespace {

// Peers whose handler this thread is running, so that a handler that disconnects its own peer
// does not wait for itself.
thread_local std::vector<const CallbackPeerBase*> deliveriesOnThisThread;

} // namespace

bool CallbackPeerBase::Connected() const
{
    std::lock_guard lock(_mutex);
    return _handler != nullptr;
}

void CallbackPeerBase::Connect(void* handler, void* context)
{
    std::unique_lock lock(_mutex);
    _handler = handler;
    _context = context;
    const auto own = std::count(deliveriesOnThisThread.begin(), deliveriesOnThisThread.end(), this);
    _idle.wait(lock, [&] { return _inFlight <= own; });
}

bool CallbackPeerBase::Enter(void*& handler, void*& context)
{
    std::lock_guard lock(_mutex);
    if (!_handler)
        return false;
    handler = _handler;
    context = _context;
    ++_inFlight;
    deliveriesOnThisThread.push_back(this);
    return true;
}

void CallbackPeerBase::Leave()
{
    std::lock_guard lock(_mutex);
    auto found = std::find(deliveriesOnThisThread.rbegin(), deliveriesOnThisThread.rend(), this);
    if (found != deliveriesOnThisThread.rend())
        deliveriesOnThisThread.erase(std::next(found).base());
    --_inFlight;
    _idle.notify_all();
}

} // namespace tessaro

/*
 * Runs posted actions one at a time, in the order posted, on a thread that the first Post starts.
 * _mutex guards the queue, _running and _stopping; _wake tells the thread of work or of the end,
 * and _done tells Purge that an action has finished.
 */
#include "tessaro/core/EventDispatcher.h"

#include <algorithm>

namespace tessaro {

EventDispatcher::~EventDispatcher()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) {
        if (_thread.get_id() == std::this_thread::get_id())
            _thread.detach();
        else
            _thread.join();
    }
}

void EventDispatcher::Post(const void* owner, std::function<void()> action)
{
    std::lock_guard lock(_mutex);
    if (_stopping)
        return;
    if (!_thread.joinable())
        _thread = std::thread([this] { Run(); });
    _queue.emplace_back(owner, std::move(action));
    _wake.notify_one();
}

void EventDispatcher::Purge(const void* owner)
{
    std::unique_lock lock(_mutex);
    std::erase_if(_queue, [owner](const auto& entry) { return entry.first == owner; });
    // An action that purges its own owner would otherwise wait for itself for ever.
    if (_thread.joinable() && _thread.get_id() == std::this_thread::get_id())
        return;
    _done.wait(lock, [&] { return _running != owner; });
}

void EventDispatcher::Run()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stopping || !_queue.empty(); });
        if (_stopping)
            return;
        auto [owner, action] = std::move(_queue.front());
        _queue.pop_front();
        _running = owner;
        // Unlocked, so that the action may itself call Post or Purge.
        lock.unlock();
        try {
            // An exception that left the thread function would end the process.
            action();
        } catch (...) {
        }
        lock.lock();
        _running = nullptr;
        _done.notify_all();
    }
}

} // namespace tessaro

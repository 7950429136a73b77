#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tessaro {

// One engine thread that delivers status reports (parameter changes, gain, HDR mode) outside the API
// call that caused them. Each report carries an owner key; Purge drops an owner's pending reports and
// waits for one in progress, so that nothing of that owner runs once it returns.
class EventDispatcher
{
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void Post(const void* owner, std::function<void()> action);
    void Purge(const void* owner);

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    std::deque<std::pair<const void*, std::function<void()>>> _queue;
    const void* _running = nullptr;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace tessaro

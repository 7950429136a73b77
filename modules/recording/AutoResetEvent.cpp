/*
 * Keeps the flag under the mutex; Wait rechecks it, so spurious wakeups end no wait.
 */
#include "modules/recording/AutoResetEvent.h"

void AutoResetEvent::Set()
{
    {
        std::lock_guard lock(_mutex);
        _signalled = true;
    }
    _condition.notify_one();
}

void AutoResetEvent::Wait()
{
    std::unique_lock lock(_mutex);
    _condition.wait(lock, [this] { return _signalled; });
    _signalled = false;
}

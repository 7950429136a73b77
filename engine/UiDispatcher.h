#pragma once

#include <QMetaObject>
#include <QObject>
#include <memory>
#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace UiDispatcher {

// Queues `action` for the thread of `context` (the UI thread for every caller) at default priority
// and returns at once. The action is dropped when `context` is destroyed before it runs.
template <typename Action> void Post(QObject* context, Action&& action)
{
#if defined(__SANITIZE_THREAD__)
    // Qt's event queue hands the action over under a lock that ThreadSanitizer cannot see: what was
    // written before posting is released here and acquired where the action runs.
    auto handover = std::make_shared<char>();
    auto run = [handover, action = std::forward<Action>(action)]() mutable {
        __tsan_acquire(handover.get());
        action();
    };
    __tsan_release(handover.get());
    __tsan_ignore_thread_begin();
    QMetaObject::invokeMethod(context, std::move(run), Qt::QueuedConnection);
    __tsan_ignore_thread_end();
#else
    QMetaObject::invokeMethod(context, std::forward<Action>(action), Qt::QueuedConnection);
#endif
}

} // namespace UiDispatcher

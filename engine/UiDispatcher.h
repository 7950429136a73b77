#pragma once

#include <QMetaObject>
#include <QObject>
#include <utility>

namespace UiDispatcher {

// Queues `action` for the thread of `context` (the UI thread for every caller) at default priority
// and returns at once. The action is dropped when `context` is destroyed before it runs.
template <typename Action>
void Post(QObject* context, Action&& action)
{
    QMetaObject::invokeMethod(context, std::forward<Action>(action), Qt::QueuedConnection);
}

} // namespace UiDispatcher

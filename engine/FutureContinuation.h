#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <utility>

namespace FutureContinuation {

// Whether a finished future ended with an error (a cancelled one may have none).
template <typename T> bool Failed(QFuture<T> future)
{
    try {
        future.waitForFinished();
        return false;
    } catch (...) {
        return true;
    }
}

// Runs `handler(future)` on the thread of `context` once `future` has finished with a result or an
// error, as QFuture::then(context, handler) does, and `canceled()` instead when it was cancelled
// without an error. When `context` is destroyed first both are dropped with it, unrun (Qt 6.4's
// then(context, ...) asserts there).
template <typename T, typename Handler, typename Canceled = void (*)()>
void Then(
    QObject* context, const QFuture<T>& future, Handler handler, Canceled canceled = [] {})
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, handler = std::move(handler), canceled = std::move(canceled)]() mutable {
                         const QFuture<T> done = watcher->future();
                         watcher->deleteLater();
                         if (done.isCanceled() && !Failed(done))
                             canceled();
                         else
                             handler(done);
                     });
    watcher->setFuture(future);
}

} // namespace FutureContinuation

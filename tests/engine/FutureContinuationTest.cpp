/*
 * Checks on which thread, when and whether the handlers given to FutureContinuation::Then run. The
 * promise is finished on a short-lived thread while the context belongs to the test's thread, so a
 * handler has to cross over through the event loop, which runs only inside the TestEvents calls.
 */
#include "engine/FutureContinuation.h"
#include "support/TestEvents.h"

#include <QPromise>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>

TEST(FutureContinuation, RunsOnTheContextsThreadAfterAResultOrAnErrorAndTellsAPlainCancel)
{
    enum class End { Result, Error, Cancel };
    const struct
    {
        End end;
        // The text expected from the handler, and also the label of a failed case.
        const char* ran;
    } cases[] = {{End::Result, "result 7"}, {End::Error, "error refused"}, {End::Cancel, "canceled"}};
    for (const auto& c : cases) {
        QObject context;
        QPromise<int> promise;
        promise.start();
        // Stays empty until one of the two handlers has run, which the checks below rely on.
        QString ran;
        QThread* ranOn = nullptr;
        FutureContinuation::Then(
            &context, promise.future(),
            [&](QFuture<int> done) {
                ranOn = QThread::currentThread();
                try {
                    // result() rethrows the exception stored in the promise, so an error arrives
                    // through this same handler.
                    ran = QStringLiteral("result %1").arg(done.result());
                } catch (const std::runtime_error& error) {
                    ran = QStringLiteral("error ") + QString::fromUtf8(error.what());
                }
            },
            [&] {
                ranOn = QThread::currentThread();
                ran = QStringLiteral("canceled");
            });
        // Finished on another thread, as a pool's task or the engine does.
        std::thread([&] {
            if (c.end == End::Result)
                promise.addResult(7);
            else if (c.end == End::Error)
                promise.setException(std::make_exception_ptr(std::runtime_error("refused")));
            else
                promise.future().cancel();
            promise.finish();
        }).join();
        // The promise is already finished at this point, so an immediate call would have filled
        // the text.
        EXPECT_TRUE(ran.isEmpty()) << c.ran << ": not before the context's event loop runs";
        ASSERT_TRUE(TestEvents::WaitFor([&] { return !ran.isEmpty(); })) << c.ran;
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(ranOn, QThread::currentThread()) << c.ran;
    }
}

TEST(FutureContinuation, AContextDestroyedFirstDropsItsHandlersUnrun)
{
    QPromise<int> promise;
    promise.start();
    auto context = std::make_unique<QObject>();
    const auto held = std::make_shared<int>(0);
    bool ran = false;
    FutureContinuation::Then(
        context.get(), promise.future(), [&ran, held](QFuture<int>) { ran = true; }, [&ran, held] { ran = true; });
    // One reference here and one in each of the two handlers.
    EXPECT_EQ(held.use_count(), 3);
    context.reset();
    EXPECT_EQ(held.use_count(), 1) << "the handlers went with their context";
    std::thread([&] {
        promise.addResult(1);
        promise.finish();
    }).join();
    // Gives a call that was queued by mistake the time to arrive.
    TestEvents::Pump(50);
    EXPECT_FALSE(ran);
}

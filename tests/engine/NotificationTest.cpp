#include "engine/Notification.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Long enough for any loaded machine; a correct run never waits for it.
constexpr auto Generous = 30s;

// Waits for `flag` to be set, at most Generous; false when it never was.
bool WaitFor(const std::atomic<bool>& flag)
{
    const auto until = std::chrono::steady_clock::now() + Generous;
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(Notification, CallsSubscribersInOrderAndStopsAfterUnsubscribe)
{
    Notification<int> notification;
    std::vector<int> calls;
    EXPECT_FALSE(notification.HasSubscribers());
    const auto first = notification.Subscribe([&](int v) { calls.push_back(v); });
    notification.Subscribe([&](int v) { calls.push_back(v * 10); });
    notification.Raise(2);
    notification.Unsubscribe(first);
    notification.Raise(3);
    EXPECT_EQ(calls, (std::vector<int>{2, 20, 30}));
}

TEST(Notification, UnsubscribeWaitsOnlyForItsOwnHandlerRunningOnAnotherThread)
{
    Notification<> notification;
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    const auto slow = notification.Subscribe([&] {
        inside = true;
        WaitFor(release); // an engine thread waiting for the UI thread
        finished = true;
    });
    std::thread engine([&] { notification.Raise(); });
    ASSERT_TRUE(WaitFor(inside));

    // Neither subscribing nor dropping another handler waits for the delivery in progress.
    const auto other = notification.Subscribe([] {});
    notification.Unsubscribe(other);
    EXPECT_FALSE(finished);

    auto unsubscribed = std::async(std::launch::async, [&] { notification.Unsubscribe(slow); });
    EXPECT_EQ(unsubscribed.wait_for(50ms), std::future_status::timeout) << "returned while its handler still ran";
    release = true;
    unsubscribed.get();
    EXPECT_TRUE(finished);
    engine.join();
}

TEST(Notification, AHandlerMayUnsubscribeItselfAndOthers)
{
    Notification<> notification;
    int selfCalls = 0;
    int laterCalls = 0;
    Notification<>::Token self = 0;
    Notification<>::Token later = 0;
    self = notification.Subscribe([&] {
        ++selfCalls;
        notification.Unsubscribe(self);
        notification.Unsubscribe(later);
        notification.Subscribe([] {});
    });
    later = notification.Subscribe([&] { ++laterCalls; });
    // On a thread of its own, so that a deadlock fails the test instead of hanging it.
    auto raised = std::make_shared<std::promise<void>>();
    auto done = raised->get_future();
    std::thread([&notification, raised] {
        notification.Raise();
        notification.Raise();
        raised->set_value();
    }).detach();
    ASSERT_EQ(done.wait_for(Generous), std::future_status::ready) << "deadlocked";
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(laterCalls, 0) << "unsubscribed before its turn in the same delivery";
}

TEST(Notification, NoDeliveryRunsAfterUnsubscribeReturns)
{
    Notification<> notification;
    std::atomic<bool> stop{false};
    std::thread engine([&] {
        while (!stop)
            notification.Raise();
    });
    for (int round = 0; round < 200; ++round) {
        std::atomic<bool> gone{false};
        std::atomic<bool> lateCall{false};
        std::atomic<bool> called{false};
        const auto token = notification.Subscribe([&] {
            called = true;
            if (gone)
                lateCall = true;
        });
        while (!called)
            std::this_thread::yield();
        notification.Unsubscribe(token);
        gone = true;
        // One more full delivery after the flag, so that a late call would have shown.
        std::atomic<bool> passed{false};
        const auto marker = notification.Subscribe([&] { passed = true; });
        ASSERT_TRUE(WaitFor(passed));
        notification.Unsubscribe(marker);
        ASSERT_FALSE(lateCall) << "round " << round;
    }
    stop = true;
    engine.join();
}

#include "engine/Notification.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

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

TEST(Notification, UnsubscribeWaitsForADeliveryInProgress)
{
    Notification<> notification;
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    const auto token = notification.Subscribe([&] {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    });
    std::thread engine([&] { notification.Raise(); });
    while (!inside)
        std::this_thread::yield();
    notification.Unsubscribe(token);
    EXPECT_TRUE(finished);
    engine.join();
}

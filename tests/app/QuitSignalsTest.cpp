/*
 * Raises each quit signal in the test process itself and checks that the callback runs later, from
 * the event loop, and once for two signals.
 */
#include "app/QuitSignals.h"
#include "support/TestEvents.h"

#include <csignal>
#include <gtest/gtest.h>

TEST(QuitSignals, TerminateInterruptAndHangUpEachAskToQuitOnTheUiThread)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        int quits = 0;
        QuitSignals quitSignals([&quits] { ++quits; });
        std::raise(number);
        std::raise(number); // two before the loop runs ask once
        EXPECT_EQ(quits, 0) << number << ": nothing runs inside the handler";
        EXPECT_TRUE(TestEvents::WaitFor([&] { return quits > 0; }, 30000)) << number;
        // Pumping on gives a second call time to show up.
        TestEvents::Pump(20);
        EXPECT_EQ(quits, 1) << number;
    }
}

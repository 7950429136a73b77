#include "tessaro/dsp/IfAgc.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace tessaro::dsp;

namespace {

// The AGC in a loop with a front end: the level at the converter is the input less the reduction.
struct Loop
{
    explicit Loop(double inputDbfs, IfAgc::Settings s = {}) : input(inputDbfs), settings(s) { agc.Reset(40.0); }
    // Runs for `seconds` in 10 ms steps.
    double Run(double seconds)
    {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.01)
            agc.Update(input - agc.Reduction(), 0.01, settings);
        return agc.Reduction();
    }
    double input;
    IfAgc::Settings settings;
    IfAgc agc;
};

IfAgc::Settings Times(std::uint32_t attack, std::uint32_t decay, std::uint32_t delay, std::uint32_t threshold)
{
    IfAgc::Settings s;
    s.setPointDbfs = -30;
    s.attackMs = attack;
    s.decayMs = decay;
    s.decayDelayMs = delay;
    s.decayThresholdDb = threshold;
    return s;
}

} // namespace

TEST(IfAgc, StepsOfTheStrongestSignalAreFollowedWithinTheAttackAndDecayTimes)
{
    // Settled at 30 dB for an input of 0 dBFS (at no reduction).
    Loop loop(0.0, Times(100, 300, 200, 5));
    loop.Run(1.0);
    ASSERT_NEAR(loop.agc.Reduction(), 30.0, 0.1);

    // 20 dB stronger: all but done within the attack time, not before it.
    loop.input = 20.0;
    EXPECT_LT(loop.Run(0.03), 45.0);
    const double top = loop.Run(0.07);
    EXPECT_NEAR(top, 50.0, 1.1);

    // 20 dB weaker again: nothing for the decay delay, then back within the decay time.
    loop.input = 0.0;
    EXPECT_EQ(loop.Run(0.15), top);
    EXPECT_NEAR(loop.Run(0.05 + 0.3), 30.0, 1.1);
}

TEST(IfAgc, HoldsWithinTheDecayThresholdAndStaysInRange)
{
    Loop loop(10.0, Times(0, 0, 0, 5));
    loop.Run(0.1);
    ASSERT_NEAR(loop.agc.Reduction(), 40.0, 1e-9);
    loop.input = 7.0; // 3 dB weaker: inside the threshold
    EXPECT_NEAR(loop.Run(1.0), 40.0, 1e-9);
    loop.input = -100.0;
    EXPECT_EQ(loop.Run(1.0), IfAgc::kMinReduction);
    loop.input = 100.0;
    EXPECT_EQ(loop.Run(1.0), IfAgc::kMaxReduction);
    loop.agc.Update(std::numeric_limits<double>::quiet_NaN(), 0.01, loop.settings);
    EXPECT_EQ(loop.agc.Reduction(), IfAgc::kMaxReduction);
}

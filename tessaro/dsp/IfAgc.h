#pragma once

#include <cstdint>

namespace tessaro::dsp {

// The IF gain control of a receiver's front end: moves the IF gain reduction so that the level at
// the converter comes to the set point. A level above the set point is taken back within the attack
// time. One below it by more than the decay threshold, once it has stayed so for the decay delay, is
// let up to the set point within the decay time. The reduction stays within kMinReduction ..
// kMaxReduction dB.
class IfAgc
{
public:
    static constexpr double kMinReduction = 20.0;
    static constexpr double kMaxReduction = 59.0;

    struct Settings
    {
        std::int32_t setPointDbfs = -30;
        std::uint32_t attackMs = 500;
        std::uint32_t decayMs = 500;
        std::uint32_t decayDelayMs = 200;
        std::uint32_t decayThresholdDb = 5;
    };

    // Starts from `reduction` (clamped into the range).
    void Reset(double reduction);
    double Reduction() const { return _reduction; }

    // One measurement: the level in dBFS over the last `seconds`, made at the current reduction.
    // Returns the new reduction.
    double Update(double levelDbfs, double seconds, const Settings& settings);

private:
    double _reduction = 40.0;
    double _below = 0.0; // how long the level has stayed below the set point by the threshold
    bool _decaying = false;
};

} // namespace tessaro::dsp

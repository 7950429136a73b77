#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The records of a device's hardware: its settings, what its kind of source can do, and its levels.
namespace tessaro {

// The hardware settings of a device, as last set.
struct DeviceState
{
    std::uint64_t centerFrequency = 0;
    double sampleRate = 2'000'000.0;
    double ppmCorrection = 0.0;
    std::uint32_t antennaInput = 0;
    std::uint32_t lnaState = 0;
    std::int32_t setPoint = -30;
    std::uint32_t ifAgcAttack = 0;
    std::uint32_t ifAgcDecay = 0;
    std::uint32_t ifAgcDecayDelay = 0;
    std::uint32_t ifAgcDecayThreshold = 0;
    std::uint32_t ifGainReduction = 40; // as set
    bool agcEnable = false;
    float agcGainReduction = 40.0f; // where the IF AGC holds it while on
    bool rfNotch = false;
    bool dabNotch = false;
    bool biasT = false;
    bool refClkOutput = false;
    bool hdrMode = false;
    bool diversity = false;
    float diversityAmplitude = 0.0f;
    float diversityPhase = 0.0f;
    bool repeat = false;
    bool widebandNoiseBlanker = false;
    std::uint32_t widebandNoiseBlankerThreshold = 0;

    friend bool operator==(const DeviceState&, const DeviceState&) = default;
};

// The IF gain reduction in force: the IF AGC's while it is on, the set one otherwise.
inline std::uint32_t EffectiveIfGainReduction(const DeviceState& state)
{
    return state.agcEnable ? static_cast<std::uint32_t>(std::lround(state.agcGainReduction)) : state.ifGainReduction;
}

// What a kind of source can do, read once per start by the program.
struct DeviceCapabilities
{
    bool exclusiveControl = true;
    bool hdr = false;
    bool fullIq = true;
    bool diversity = false;
    bool multipleVrx = true;
    bool auxDisplayFft = true;
    bool audioFft = true;
    bool mpxFft = true;
    bool zeroIfMode = false;
    bool streamSeeking = false;
    bool ppmCorrection = false;
    bool widebandNoiseBlanker = false;
    bool networkStatistics = false;
    bool remoteInformation = false;
    bool canSetDisplayFftSize = true;
    bool biasT = false;
    bool rfNotch = false;
    bool dabNotch = false;
    bool refClkOutput = false;
    std::uint32_t displayFftRateMin = 1;
    std::uint32_t displayFftRateMax = 50;
    std::uint32_t displayFftRateDefault = 25;
    double maxSampleRate = 10'000'000.0;
    std::uint64_t maxCenterFrequency = 2'000'000'000;
    std::vector<std::string> antennas;
};

// A source's limits over every centre frequency and sample rate, so that a copy of them answers
// without the source (a network receiver's limits, sent once when it opens).
struct SourceLimitTable
{
    // From `from` up to the next band's start.
    struct Band
    {
        std::uint64_t from = 0;
        std::uint8_t antennaMax = 0;
        std::uint32_t lnaStateMax = 0;
    };
    // For rates above `above`, up to the next step's.
    struct RateStep
    {
        double above = 0.0;
        std::int32_t setPointMin = 0;
    };
    std::vector<Band> bands;         // by ascending `from`, the first from 0
    std::vector<RateStep> setPoints; // by ascending `above`, the first from 0
    std::int32_t setPointMax = 0;
    double minSampleRate = 0.0, maxSampleRate = 0.0; // the rates accepted, both included
    std::uint64_t minCenterFrequency = 0, maxCenterFrequency = 0;

    std::uint8_t AntennaMax(std::uint64_t centerFrequency) const { return BandOf(centerFrequency).antennaMax; }
    std::uint32_t LnaStateMax(std::uint64_t centerFrequency) const { return BandOf(centerFrequency).lnaStateMax; }
    std::int32_t SetPointMin(double sampleRate) const
    {
        std::int32_t value = setPoints.empty() ? 0 : setPoints.front().setPointMin;
        for (const RateStep& step : setPoints)
            if (sampleRate > step.above)
                value = step.setPointMin;
        return value;
    }
    bool AcceptsSampleRate(double rate) const { return rate >= minSampleRate && rate <= maxSampleRate; }
    bool AcceptsCenterFrequency(std::uint64_t frequency) const
    {
        return frequency >= minCenterFrequency && frequency <= maxCenterFrequency;
    }

private:
    Band BandOf(std::uint64_t frequency) const
    {
        Band found;
        for (const Band& band : bands)
            if (band.from <= frequency)
                found = band;
        return found;
    }
};

// What the front end does to the levels: the gain and IF gain reduction the gain report carries, and
// the power in dBm at the antenna of a signal that reaches full scale. The meters, like the spectra,
// read relative to full scale and leave it out: a recording of the samples plays back at their levels.
struct FrontEnd
{
    float gainDb = 0.0f;
    std::uint32_t ifGainReduction = 0;
    float fullScaleDbm = 0.0f;
};

} // namespace tessaro

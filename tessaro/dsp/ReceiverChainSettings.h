#pragma once

#include "tessaro/dsp/DspTypes.h"

#include <cstdint>
#include <map>

namespace tessaro::dsp {

struct NotchSetting
{
    std::int32_t offset = 0; // Hz from the tuned frequency
    std::uint32_t bandwidth = 100;

    bool operator==(const NotchSetting&) const = default;
};

// Everything a receiver chain is configured from: the receiver's settings and the device-wide ones it
// depends on.
struct ReceiverChainSettings
{
    // Channel
    Demodulator demodulator = Demodulator::AM;
    std::int64_t tuneFrequency = 0; // absolute Hz
    std::uint32_t bandwidth = 10000;
    std::int32_t filterLower = -5000; // Hz from the tuned frequency
    std::int32_t filterUpper = 5000;
    std::map<std::uint32_t, NotchSetting> notches;
    std::int32_t cwShift = 600;
    bool narrowbandNoiseBlanker = false;
    std::uint32_t narrowbandNoiseBlankerThreshold = 190;
    bool widebandNoiseBlanker = false; // of the device
    std::uint32_t widebandNoiseBlankerThreshold = 190;

    // Audio
    std::uint32_t volume = 50;
    bool mute = false;
    AudioRoutingMode routing = AudioRoutingMode::Both;
    bool audioFilterEnable = true;
    bool audioLimitersEnable = true;
    std::uint32_t amLowCut = 50;
    std::uint32_t ssbLowCut = 200;
    std::uint32_t nfmLowCut = 200;
    std::uint32_t wfmLowCut = 30;
    std::uint32_t wfmHighCut = 15000;
    bool wfmStereo = true;
    std::uint32_t wfmDeemphasis = 50; // microseconds: 0, 50 or 75
    bool noiseReduction = false;

    // AGC, squelch, measurement
    bool agcEnable = true;
    float agcThreshold = 100.0f;
    float agcAttack = 10.1f;    // ms
    float agcRelease = 2200.0f; // ms
    float agcHold = 0.0f;       // ms
    float agcMaxGain = 0.0f;    // dB; 0 leaves the threshold alone to bound the gain
    PowerMeasurementMode powerMeasurementMode = PowerMeasurementMode::RMS;
    bool squelchEnable = false;
    float squelchThreshold = -100.0f; // dB, the spectrum displays' scale
    bool samReportOffset = false;

    // Radio data (WFM)
    bool rdsEnable = false;
    bool rbdsStandard = false;
    std::uint64_t rdsResets = 0; // a change starts the decoder over

    // Display inputs wanted
    bool auxEnabled = false;
    bool auxPreFilter = false;
    bool audioFftEnabled = false;
    bool mpxFftEnabled = false;

    bool operator==(const ReceiverChainSettings&) const = default;
};

} // namespace tessaro::dsp

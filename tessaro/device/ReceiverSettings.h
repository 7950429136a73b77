#pragma once

#include <cstdint>
#include <map>

namespace tessaro {

enum class Demodulator : std::int32_t { AM = 1, USB = 2, LSB = 3, NFM = 4, WFM = 5, CW = 6, SAM = 7, RAW = 8 };
enum class PowerMeasurementMode : std::int32_t { Disabled = 0, RMS = 1, Peak = 2 };
enum class AudioRoutingMode : std::int32_t { Both = 0, Left = 1, Right = 2 };

struct Notch
{
    std::int32_t offset = 0; // Hz from the tuned frequency
    std::uint32_t bandwidth = 0;
};

// Every setting of one receiver, as last set through the engine's operations. Values are stored as
// given; what they mean to the demodulation chain is the chain's business.
struct ReceiverSettings
{
    // Channel
    std::int64_t tuneFrequency = 0; // absolute Hz
    std::uint32_t bandwidth = 10000;
    std::int32_t demodulator = static_cast<std::int32_t>(Demodulator::AM);
    std::int32_t filterLower = -5000; // Hz from the tuned frequency
    std::int32_t filterUpper = 5000;
    std::map<std::uint32_t, Notch> notches;
    std::uint32_t nextNotchId = 1; // 0 once every id has been given out
    std::int32_t cwShift = 0;

    // Audio
    std::uint32_t volume = 50;
    bool mute = false;
    std::int32_t routing = static_cast<std::int32_t>(AudioRoutingMode::Both);
    std::int32_t audioOutputDevice = 0;
    bool audioFilterEnable = true;
    bool audioLimitersEnable = false;
    std::uint32_t amLowCut = 0;
    std::uint32_t ssbLowCut = 0;
    std::uint32_t nfmLowCut = 0;
    std::uint32_t wfmLowCut = 0;
    std::uint32_t wfmHighCut = 15000;
    bool wfmStereo = true;
    std::uint32_t wfmDeemphasis = 50; // microseconds: 0, 50 or 75

    // AGC, squelch, measurement
    bool agcEnable = true;
    std::uint32_t agcThreshold = 60;
    float agcAttack = 0.0f;
    float agcRelease = 0.0f;
    float agcHold = 0.0f;
    float agcMaxGain = 0.0f;
    std::int32_t powerMeasurementMode = static_cast<std::int32_t>(PowerMeasurementMode::RMS);
    bool squelchEnable = false;
    float squelchThreshold = 0.0f;

    // Decoders and noise
    bool rdsEnable = false;
    bool rbdsStandard = false;
    std::uint64_t rdsResets = 0; // counts ResetReceiverRdsDecoder calls
    bool narrowbandNoiseBlanker = false;
    std::uint32_t narrowbandNoiseBlankerThreshold = 0;
    bool noiseReduction = false;
    bool samReportOffset = false;

    // Main display (the row of this receiver)
    std::int32_t mainTopLevel = 0;
    std::int32_t mainBottomLevel = -120;
    std::uint32_t mainOutputWidth = 1024;
    std::int64_t mainViewOffset = 0; // Hz from the device centre
    std::uint32_t mainViewZoom = 0;  // 0 shows the whole span; each level narrows by 10^0.15
    bool prescale = false;
    std::int64_t prescaleOffset = 0; // lower edge of the framed span, Hz from the device centre
    double prescaleSpan = 0.0;

    // Aux display (the channel's passband)
    bool auxEnabled = false;
    std::uint32_t auxOutputWidth = 512;
    std::int32_t auxTopLevel = 0;
    std::int32_t auxBottomLevel = -120;
    std::uint32_t auxFftPerSecond = 25;
    std::uint32_t auxFftSize = 4096;
    std::int32_t auxWindow = 2;
    bool auxPreFilter = false;
    std::int64_t auxCenterOffset = 0;
    std::uint32_t auxZoom = 0;

    // Audio and multiplex spectra
    bool audioFftEnabled = false;
    std::uint32_t audioFftOutputWidth = 512;
    bool mpxFftEnabled = false;
    std::uint32_t mpxFftOutputWidth = 512;
};

} // namespace tessaro

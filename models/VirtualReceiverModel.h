/*
 * Keeps one receiver's settings, device flags and readings as public fields side by side, with no
 * setter, check or link between them. Writing one field therefore changes no other, and a value
 * out of range is stored as given. The static functions at the end only return limits; the code
 * that writes a field has to apply them itself. The zeros of a new record are not all inside those
 * limits, so the starting values must be assigned before the record is used.
 */
#pragma once

#include "engine/IRadioDeviceController.h"
#include "engine/ITessaroBackend.h"
#include "engine/CustomFilterBandwidthMap.h"

#include <QStringList>
#include <cstdint>
#include <optional>

// The state of one virtual receiver, owned by its controller and never stored. Plain data: a new
// record holds zeros, false and no map; the controller gives the starting values.
class VirtualReceiverModel
{
public:
    using AudioAgcProfileType = IRadioDeviceController::AudioAgcProfileType;

    // The empty braces here and on the backend types below give zero; a plain enum without them
    // would be indeterminate in a new record.
    AudioAgcProfileType AudioAgcProfile{};
    bool FrequencyExpanderOpen = false;
    bool ControlExpanderOpen = false;
    bool AgcExpanderOpen = false;
    bool AudioExpanderOpen = false;
    bool BandsExpanderOpen = false;
    bool OptionsExpanderOpen = false;
    bool SidebarIsVisible = false;
    bool StatsEnabled = false;
    bool DigitsSwapped = false;
    bool FillSpectrum = false;
    bool FrequencyTicks = false;
    bool PeakDetectionEnable = false;
    std::uint32_t PeakDetectionThreshold = 0;
    std::uint32_t MeasurementDisplayIndex = 0;
    bool WfmStereoEnable = false;
    bool RdsDecoderEnable = false;
    std::int32_t CwShiftFrequencyOffset = 0;
    ITessaroBackend::WfmDeemphasisTimeConstant WfmDeemphasisMode{};
    // Test it before dereferencing: no map is a different state from a map without entries.
    std::optional<CustomFilterBandwidthMap> CustomFilterBandwidths;
    bool NarrowbandNoiseBlankerEnable = false;
    std::uint32_t NarrowbandNoiseBlankerThreshold = 0;
    bool NoiseReductionEnable = false;
    std::uint32_t NfmLowCutFrequency = 0;
    std::uint32_t AmLowCutFrequency = 0;
    std::uint32_t SsbLowCutFrequency = 0;
    std::uint32_t WfmLowCutFrequency = 0;
    std::uint32_t WfmHighCutFrequency = 0;
    bool AudioFilterEnabled = false;
    bool AudioLimitersEnabled = false;
    ITessaroBackend::AudioRoutingMode SelectedAudioRoutingMode{};
    std::uint32_t AudioDeviceIndex = 0;
    bool SupportsPpmCorrection = false;
    bool SupportsZeroIfMode = false;
    bool CanSetDisplayFftSize = false;
    std::uint32_t SelectedAntenna = 0;
    bool DeviceAgcEnable = false;
    std::uint32_t IfGr = 0;
    std::uint32_t IfAgcAttack = 0;
    std::uint32_t IfAgcDecay = 0;
    std::uint32_t IfAgcDecayDelay = 0;
    std::uint32_t IfAgcDecayThreshold = 0;
    std::uint32_t LnaState = 0;
    std::int32_t SetPoint = 0;
    bool BiasTEnabled = false;
    bool RepeatEnabled = false;
    bool DabNotchEnabled = false;
    bool RfNotchEnabled = false;
    bool RefClkOutputEnabled = false;
    QStringList AvailableAntennas;
    // Stored, not computed from AvailableAntennas: replacing the list leaves this flag as it was,
    // so write both together.
    bool HasMultipleAntennas = false;
    bool HasBiasT = false;
    bool SupportsStreamSeeking = false;
    bool HasRfNotch = false;
    bool HasDabNotch = false;
    bool HasRefClkOutput = false;
    bool IsInOverload = false;
    bool IsInHdrMode = false;
    double TuningStep = 0.0;
    bool TuningStepEnabled = false;
    bool TuningStepSnapEnabled = false;
    float AgcAttack = 0.0f;
    float AgcRelease = 0.0f;
    float AgcHold = 0.0f;
    float AgcMaxGain = 0.0f;
    // The starting 0 lies below AgcRefLevelMin(), which is 20.
    float AgcRefLevel = 0.0f;
    bool AgcEnabled = false;
    bool SquelchEnabled = false;
    float SquelchThreshold = 0.0f;
    std::uint32_t DisplayFftSize = 0;
    ITessaroBackend::FftWindowType DisplayFftWindow{};
    std::uint32_t DisplayFftRate = 0;
    std::int32_t DisplayTopLevel = 0;
    // Top and bottom both start at 0, a span of zero, and 0 is above DisplayBottomLevelMax(),
    // which is -80. Scaling by top minus bottom needs assigned levels first.
    std::int32_t DisplayBottomLevel = 0;
    std::uint32_t DisplaySpectrumAveraging = 0;
    std::uint32_t DisplayWaterfallAveraging = 0;
    std::uint32_t DisplayWaterfallGain = 0;
    std::uint32_t DisplayWaterfallContrast = 0;
    std::uint32_t AuxDisplayFftSize = 0;
    ITessaroBackend::FftWindowType AuxDisplayFftWindow{};
    std::uint32_t AuxDisplayFftRate = 0;
    std::int32_t AuxDisplayTopLevel = 0;
    std::int32_t AuxDisplayBottomLevel = 0;
    std::uint32_t AuxDisplaySpectrumAveraging = 0;
    std::uint32_t AuxDisplayWaterfallAveraging = 0;
    std::uint32_t AuxDisplayWaterfallGain = 0;
    std::uint32_t AuxDisplayWaterfallContrast = 0;
    // This pair has no limit functions below, unlike the two display pairs above.
    std::int32_t AudioDisplayTopLevel = 0;
    std::int32_t AudioDisplayBottomLevel = 0;
    bool AuxDisplayPrefilterEnable = false;
    std::uint32_t AuxDisplayViewZoom = 0;
    std::uint32_t AudioVolumePercent = 0;
    bool AudioMuteEnabled = false;
    // The member hides its type's name in this class, so the type has to be written with
    // ITessaroBackend:: in front; the same goes for PowerMeasurementMode.
    ITessaroBackend::Demodulator Demodulator{};
    ITessaroBackend::PowerMeasurementMode PowerMeasurementMode{};
    float PowerMeasurementValue = 0.0f;
    // HDR state of this receiver's last HDR report.
    bool HdrModeEnabled = false;
    // Separate from IsInOverload; nothing here keeps the two in step.
    bool OverloadActive = false;
    float SMeterValue = 0.0f;
    float SNR = 0.0f;
    float Gain = 0.0f;
    std::int32_t SelectionFilterLower = 0;
    std::int32_t SelectionFilterUpper = 0;
    // Unsigned, so a difference can wrap: 100 - 101 gives 18446744073709551615. Convert to a
    // signed type before subtracting, as for the signed ViewOffset.
    std::uint64_t DeviceCenterFrequency = 0;
    std::uint64_t VirtualCenterFrequency = 0;
    std::uint64_t DeviceTunedFrequency = 0;
    double DeviceSampleRate = 0.0;
    double VirtualSampleRate = 0.0;
    std::int64_t ViewOffset = 0;
    // Zero until assigned, so it cannot serve as a divisor in a new record.
    float ViewScale = 0.0f;
    std::uint32_t ViewZoom = 0;
    std::uint32_t FilterBandwidth = 0;
    double DemodSampleRate = 0.0;

    // Bounds the controller applies; the same values for every record.
    static constexpr std::uint32_t IfGainReductionMin() { return 20; }
    static constexpr std::uint32_t IfGainReductionMax() { return 59; }
    static constexpr float AgcRefLevelMax() { return 120.0f; }
    static constexpr float AgcRefLevelMin() { return 20.0f; }
    // A rate is unsigned, so only the upper limit can reject one: -1 converted to it becomes
    // 4294967295 and clamps to 60.
    static constexpr std::uint32_t DisplayFftRateMin() { return 0; }
    static constexpr std::uint32_t DisplayFftRateMax() { return 60; }
    static constexpr std::int32_t DisplayTopLevelMin() { return -80; }
    static constexpr std::int32_t DisplayTopLevelMax() { return 0; }
    static constexpr std::int32_t DisplayBottomLevelMin() { return -160; }
    // Equals DisplayTopLevelMin(), so a bottom within its limits never lies above a top within its
    // own; with both at -80 the span is zero.
    static constexpr std::int32_t DisplayBottomLevelMax() { return -80; }
    static constexpr std::int32_t AuxDisplayBottomLevelMin() { return -160; }
    static constexpr std::int32_t AuxDisplayBottomLevelMax() { return -100; }
    static constexpr std::int32_t AuxDisplayTopLevelMin() { return -100; }
    static constexpr std::int32_t AuxDisplayTopLevelMax() { return 0; }
};

#pragma once

#include "engine/IRadioDeviceController.h"
#include "engine/ITessaroBackend.h"
#include "engine/CustomFilterBandwidthMap.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

template <typename Record> class JsonFieldTable;
class JsonRepairs;

// The state of one device pane: settings, panel view state, capabilities of the open device and
// the last values the engine reported. Plain data: members store what they are given, unchecked.
// 81 members form the application-state document (ToJson / FromJson); a null text is an absent
// text, an empty optional an absent map.
class RadioDeviceModel
{
public:
    using AudioAgcProfileType = IRadioDeviceController::AudioAgcProfileType;
    using WaterfallPaletteType = IRadioDeviceController::WaterfallPaletteType;

    RadioDeviceModel();

    // Panel and display options.
    bool TouchControlsEnabled = false;
    bool NoiseReductionEnable = false;
    bool WidebandNoiseBlankerEnable = false;
    std::uint32_t WidebandNoiseBlankerThreshold = 190;
    bool NarrowbandNoiseBlankerEnable = false;
    std::uint32_t NarrowbandNoiseBlankerThreshold = 190;
    double DevicePpmCorrection = 0.0;
    AudioAgcProfileType AudioAgcProfile = AudioAgcProfileType::Medium;
    std::int32_t SelectedBandGroupIndex = 0;
    bool FrequencyExpanderOpen = false;
    bool ControlExpanderOpen = true;
    bool AgcExpanderOpen = false;
    bool AudioExpanderOpen = false;
    bool BandsExpanderOpen = false;
    bool OptionsExpanderOpen = false;
    bool DeviceExpanderOpen = true;
    bool SidebarIsVisible = true;
    bool StatsEnabled = true;
    bool DigitsSwapped = false;
    bool FillSpectrum = true;
    bool FrequencyTicks = false;
    bool PeakDetectionEnable = false;
    std::uint32_t PeakDetectionThreshold = 40;
    // 0 the S-meter and the power measurement, 1 the S-meter, 2 the power measurement.
    std::uint32_t MeasurementDisplayIndex = 0;

    // Demodulation and audio.
    bool WfmStereoEnable = true;
    bool RdsDecoderEnable = true;
    ITessaroBackend::WfmDeemphasisTimeConstant WfmDeemphasisMode =
        ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstant50us;
    std::uint32_t NfmLowCutFrequency = 200;
    std::uint32_t AmLowCutFrequency = 50;
    std::uint32_t SsbLowCutFrequency = 200;
    std::uint32_t WfmLowCutFrequency = 30;
    std::uint32_t WfmHighCutFrequency = 15000;
    std::int32_t CwShiftFrequencyOffset = 600;
    bool AudioFilterEnabled = true;
    bool AudioLimitersEnabled = true;
    ITessaroBackend::AudioRoutingMode SelectedAudioRoutingMode = ITessaroBackend::AudioRoutingMode::Both;
    std::uint32_t AudioDeviceIndex = 0;

    // Capabilities and hardware of the device.
    bool SupportsPpmCorrection = false;
    bool SupportsWidebandNoiseBlanker = false;
    bool SupportsZeroIfMode = false;
    bool CanSetDisplayFftSize = false;
    std::uint32_t SelectedAntenna = 0;
    bool DeviceAgcEnable = true;
    std::uint32_t IfGr = 59;
    std::uint32_t IfAgcAttack = 500;
    std::uint32_t IfAgcDecay = 500;
    std::uint32_t IfAgcDecayDelay = 200;
    std::uint32_t IfAgcDecayThreshold = 5;
    std::uint32_t LnaState = 0;
    std::int32_t SetPoint = -30;
    bool BiasTEnabled = false;
    bool RepeatEnabled = false;
    bool DabNotchEnabled = false;
    bool RfNotchEnabled = false;
    bool RefClkOutputEnabled = false;
    QStringList AvailableAntennas;
    QStringList AvailableTunerModes;
    bool SupportsMultipleVrx = false;
    bool HasMultipleAntennas = false;
    bool HasBiasT = false;
    bool SupportsStreamSeeking = false;
    bool HasRfNotch = false;
    bool HasDabNotch = false;
    bool SupportsFullIQ = false;
    bool HasRefClkOutput = false;
    bool SupportsDiversity = false;
    bool DiversityEnabled = false;
    float DiversityPhase = 0.0f;
    float DiversityAmplitude = 0.0f;
    // Single precision on purpose: the stored steps are the float nearest to 0.00001.
    float DiversityPhaseStep = 0.00001f;
    float DiversityAmplitudeStep = 0.00001f;
    bool IsInOverload = false;
    bool IsInHdrMode = false;
    bool SupportsHdrMode = false;

    // Tuning, receiver AGC and squelch.
    double TuningStep = 50000.0;
    bool TuningStepEnabled = true;
    bool TuningStepSnapEnabled = true;
    float AgcAttack = 0.0f;
    float AgcRelease = 0.0f;
    float AgcHold = 0.0f;
    float AgcMaxGain = 0.0f;
    float AgcRefLevel = 100.0f;
    bool AgcEnabled = true;
    bool SquelchEnabled = false;
    float SquelchThreshold = -100.0f;

    // Main, auxiliary and audio displays.
    std::uint32_t DisplayFftSize = 32768;
    ITessaroBackend::FftWindowType DisplayFftWindow = ITessaroBackend::FftWindowType::Sin3;
    std::uint32_t DisplayFftRate = 25;
    std::uint32_t DisplayFftRateMin = 1;
    std::uint32_t DisplayFftRateMax = 60;
    std::int32_t DisplayTopLevel = -20;
    std::int32_t DisplayBottomLevel = -145;
    std::uint32_t DisplaySpectrumAveraging = 40;
    std::uint32_t DisplayWaterfallAveraging = 0;
    std::uint32_t DisplayWaterfallGain = 50;
    std::uint32_t DisplayWaterfallContrast = 50;
    std::uint32_t AuxDisplayFftSize = 1024;
    std::uint32_t AuxDisplayFftRate = 20;
    std::int32_t AuxDisplayTopLevel = -70;
    std::int32_t AuxDisplayBottomLevel = -150;
    std::uint32_t AuxDisplaySpectrumAveraging = 40;
    std::uint32_t AuxDisplayWaterfallAveraging = 0;
    std::uint32_t AuxDisplayWaterfallGain = 50;
    std::uint32_t AuxDisplayWaterfallContrast = 50;
    bool AuxDisplayPrefilterEnable = false;
    std::uint32_t AuxDisplayViewZoom = 0;
    // Stored and read back unchanged; nothing else uses them.
    std::int32_t AudioDisplayTopLevel = 0;
    std::int32_t AudioDisplayBottomLevel = 0;
    ITessaroBackend::FftWindowType AuxDisplayFftWindow = ITessaroBackend::FftWindowType::Sin3;

    // Receiver, palette and status.
    ITessaroBackend::Demodulator Demodulator = ITessaroBackend::Demodulator::WFM;
    ITessaroBackend::PowerMeasurementMode PowerMeasurementMode = ITessaroBackend::PowerMeasurementMode::RMS;
    // Stored and read back unchanged; the palette in use is WaterfallPaletteKey.
    WaterfallPaletteType WaterfallPalette = WaterfallPaletteType::Spectran;
    QString WaterfallPaletteKey;
    QString SpectrumGradientKey;
    // Layout pixels; 0 = not set, the panel shares its height proportionally.
    double DisplaySpectrumViewHeight = 0.0;
    double AuxDisplaySpectrumViewHeight = 0.0;
    std::uint32_t AudioVolumePercent = 25;
    bool AudioMuteEnabled = false;
    float PowerMeasurementValue = 0.0f;
    std::uint64_t TotalTimeSeconds = 0;
    std::uint64_t CurrentTimeSeconds = 0;
    bool HdrModeActive = false;
    bool OverloadActive = false;
    float SMeterValue = 0.0f;
    float SNR = 0.0f;
    float Gain = 0.0f;
    // Filter edges relative to the tuned frequency; in a new record half the bandwidth either side.
    std::int32_t SelectionFilterLower = 0;
    std::int32_t SelectionFilterUpper = 0;

    // Frequencies (Hz) and span.
    std::uint64_t VirtualCenterFrequency = 0;
    std::uint64_t DeviceCenterFrequency = 0;
    // As last requested, before the controller clamps and applies it.
    std::uint64_t OverrideCenterFrequency = 0;
    std::uint64_t DeviceTunedFrequency = 0;
    double DeviceSampleRate = 2000000.0;
    // Follows DeviceSampleRate in a new record.
    double VirtualSampleRate = 0.0;
    std::int64_t ViewOffset = 0;
    float ViewScale = 1.0f;
    std::uint32_t ViewZoom = 0;
    std::uint32_t FilterBandwidth = 192000;
    double DemodSampleRate = 250000.0;
    std::optional<CustomFilterBandwidthMap> CustomFilterBandwidths;

    // Bounds used by the controller and the views; neither settable nor stored.
    static constexpr std::uint32_t IfGainReductionMin() { return 20; }
    static constexpr std::uint32_t IfGainReductionMax() { return 59; }
    static constexpr std::uint32_t IfAgcAttackMin() { return 0; }
    static constexpr std::uint32_t IfAgcAttackMax() { return 1000; }
    static constexpr std::uint32_t IfAgcDecayMin() { return 0; }
    static constexpr std::uint32_t IfAgcDecayMax() { return 1000; }
    static constexpr std::uint32_t IfAgcDecayDelayMin() { return 0; }
    static constexpr std::uint32_t IfAgcDecayDelayMax() { return 1000; }
    static constexpr std::uint32_t IfAgcDecayThresholdMin() { return 0; }
    static constexpr std::uint32_t IfAgcDecayThresholdMax() { return 20; }
    static constexpr float AgcRefLevelMin() { return 20.0f; }
    static constexpr float AgcRefLevelMax() { return 120.0f; }
    static constexpr std::int32_t DisplayTopLevelMin() { return -80; }
    static constexpr std::int32_t DisplayTopLevelMax() { return 0; }
    static constexpr std::int32_t DisplayBottomLevelMin() { return -160; }
    static constexpr std::int32_t DisplayBottomLevelMax() { return -80; }
    static constexpr std::int32_t AuxDisplayTopLevelMin() { return -100; }
    static constexpr std::int32_t AuxDisplayTopLevelMax() { return 0; }
    static constexpr std::int32_t AuxDisplayBottomLevelMin() { return -160; }
    static constexpr std::int32_t AuxDisplayBottomLevelMax() { return -100; }

    // The application-state document; none when a number is not finite.
    static std::optional<QString> ToJson(const RadioDeviceModel& model, QString* error = nullptr);
    // A record with the defaults and the members the text holds. None for the text "null" (with an
    // empty `error`) and for anything that is not such a document (with `error` set). With
    // `repairs`, a value that does not read keeps its default, and is noted there.
    static std::optional<RadioDeviceModel> FromJson(const QString& json, QString* error = nullptr,
                                                    JsonRepairs* repairs = nullptr);

    // The 81 stored members in document order.
    static const JsonFieldTable<RadioDeviceModel>& JsonFields();

    bool operator==(const RadioDeviceModel&) const = default;

private:
    // The defaults that follow from others.
    void InitDefaults();
};

#pragma once

#include "controllers/ReceiverNotchTable.h"
#include "controllers/VrxIdentifierHelper.h"
#include "engine/IRadioDeviceController.h"
#include "engine/ITessaroBackend.h"
#include "engine/RadioDevicePropertyNames.h"
#include "engine/TessaroListeners.h"
#include "models/HardwareSettingsModel.h"
#include "models/RadioDeviceModel.h"
#include "models/StoredDocument.h"

#include <QFuture>
#include <QLatin1StringView>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class IAudioAgcProfilesController;
class IDisplayRouterController;
class ModuleController;
class VirtualReceiverController;

// Property-change names of the properties only the class has.
namespace RadioDeviceControllerProperty {
inline constexpr QLatin1StringView AntennaMax{"AntennaMax"};
inline constexpr QLatin1StringView IsInOverload{"IsInOverload"};
inline constexpr QLatin1StringView IsInHdrMode{"IsInHdrMode"};
} // namespace RadioDeviceControllerProperty

// One source device and its main receiver. Every receiver setting is a property: a setter compares
// and filters, its update operation sends the value to the engine while the device is started (volume
// and mute while it is opened), stores it in the state record and announces it. A device setter that
// the engine refuses leaves the stored value as it was and still announces the name, so that bound
// views show the value kept. Non-finite floating-point values are ignored by every setter.
//
// The controller is the listener of its nineteen engine callbacks: main-display rows are raised as
// OnMainFftAvailable on the engine's thread, status reports are moved to the UI thread first. Every
// other member runs on the UI thread.
class RadioDeviceController : public IRadioDeviceController,
                              public IMainDisplayFftListener,
                              public IAuxDisplayFftListener,
                              public IReceiverAudioFftListener,
                              public IPowerMeasurementListener,
                              public IOverloadListener,
                              public IHdrModeListener,
                              public IDeviceIqListener,
                              public IDeviceParamsChangedListener,
                              public IWfmStereoListener,
                              public IGainListener,
                              public IReceiverAudioListener,
                              public IPlaybackStatsListener,
                              public IReceiverMpxFftListener,
                              public IReceiverRdsConstellationListener,
                              public IReceiverRdsUpdateListener,
                              public IDeviceDisconnectedListener,
                              public IReceiverSamOffsetListener,
                              public IDeviceRemoteInformationListener,
                              public IDeviceNetworkStatisticsListener
{
    Q_OBJECT

public:
    using FftWindowType = ITessaroBackend::FftWindowType;

    // A primary without `primaryDevice`, a secondary with it. The primary registers as "Primary SP"
    // at the display router and the module controller; the module controller may be null.
    RadioDeviceController(ITessaroBackend* backend, IRadioDeviceController* primaryDevice,
                          IDisplayRouterController* displayRouterController, ModuleController* moduleController,
                          IAudioAgcProfilesController* audioAgcProfilesController, QObject* parent = nullptr);
    // Releases the callbacks first (waiting for a delivery in progress); the primary leaves the
    // display router. The engine device is not closed.
    ~RadioDeviceController() override;

    // The state record; tests and the stored state read it.
    const RadioDeviceModel& State() const { return _device; }

    // Stored properties of the state record.
    float DiversityPhaseStep() const override { return _device.DiversityPhaseStep; }
    void SetDiversityPhaseStep(float value) override;
    float DiversityAmplitudeStep() const override { return _device.DiversityAmplitudeStep; }
    void SetDiversityAmplitudeStep(float value) override;
    bool TouchControlsEnabled() const override { return _device.TouchControlsEnabled; }
    void SetTouchControlsEnabled(bool value) override;
    bool FrequencyExpanderOpen() const override { return _device.FrequencyExpanderOpen; }
    void SetFrequencyExpanderOpen(bool value) override;
    bool ControlExpanderOpen() const override { return _device.ControlExpanderOpen; }
    void SetControlExpanderOpen(bool value) override;
    bool AgcExpanderOpen() const override { return _device.AgcExpanderOpen; }
    void SetAgcExpanderOpen(bool value) override;
    bool AudioExpanderOpen() const override { return _device.AudioExpanderOpen; }
    void SetAudioExpanderOpen(bool value) override;
    bool BandsExpanderOpen() const override { return _device.BandsExpanderOpen; }
    void SetBandsExpanderOpen(bool value) override;
    bool OptionsExpanderOpen() const override { return _device.OptionsExpanderOpen; }
    void SetOptionsExpanderOpen(bool value) override;
    bool DeviceExpanderOpen() const override { return _device.DeviceExpanderOpen; }
    void SetDeviceExpanderOpen(bool value) override;
    bool SidebarIsVisible() const override { return _device.SidebarIsVisible; }
    void SetSidebarIsVisible(bool value) override;
    bool DigitsSwapped() const override { return _device.DigitsSwapped; }
    void SetDigitsSwapped(bool value) override;
    bool PeakDetectionEnable() const override { return _device.PeakDetectionEnable; }
    void SetPeakDetectionEnable(bool value) override;
    std::uint32_t PeakDetectionThreshold() const override { return _device.PeakDetectionThreshold; }
    void SetPeakDetectionThreshold(std::uint32_t value) override;
    bool FillSpectrum() const override { return _device.FillSpectrum; }
    void SetFillSpectrum(bool value) override;
    bool FrequencyTicks() const override { return _device.FrequencyTicks; }
    void SetFrequencyTicks(bool value) override;
    bool StatsEnabled() const override { return _device.StatsEnabled; }
    void SetStatsEnabled(bool value) override;
    std::uint32_t MeasurementDisplayIndex() const override { return _device.MeasurementDisplayIndex; }
    void SetMeasurementDisplayIndex(std::uint32_t value) override;
    bool SupportsMultipleVrx() const override { return _device.SupportsMultipleVrx; }
    void SetSupportsMultipleVrx(bool value);
    std::uint32_t AuxDisplaySpectrumAveraging() const override { return _device.AuxDisplaySpectrumAveraging; }
    void SetAuxDisplaySpectrumAveraging(std::uint32_t value) override;
    std::uint32_t AuxDisplayWaterfallAveraging() const override { return _device.AuxDisplayWaterfallAveraging; }
    void SetAuxDisplayWaterfallAveraging(std::uint32_t value) override;
    std::uint32_t AuxDisplayWaterfallGain() const override { return _device.AuxDisplayWaterfallGain; }
    void SetAuxDisplayWaterfallGain(std::uint32_t value) override;
    std::uint32_t AuxDisplayWaterfallContrast() const override { return _device.AuxDisplayWaterfallContrast; }
    void SetAuxDisplayWaterfallContrast(std::uint32_t value) override;
    double AuxDisplaySpectrumViewHeight() const override { return _device.AuxDisplaySpectrumViewHeight; }
    void SetAuxDisplaySpectrumViewHeight(double value) override;
    QString WaterfallPaletteKey() const override { return _device.WaterfallPaletteKey; }
    void SetWaterfallPaletteKey(const QString& value) override;
    QString SpectrumGradientKey() const override { return _device.SpectrumGradientKey; }
    void SetSpectrumGradientKey(const QString& value) override;
    bool CanSetDisplayFftSize() const override { return _device.CanSetDisplayFftSize; }
    void SetCanSetDisplayFftSize(bool value) override;
    std::uint32_t DisplayFftRateMin() const override { return _device.DisplayFftRateMin; }
    void SetDisplayFftRateMin(std::uint32_t value) override;
    std::uint32_t DisplayFftRateMax() const override { return _device.DisplayFftRateMax; }
    void SetDisplayFftRateMax(std::uint32_t value) override;
    double DisplaySpectrumViewHeight() const override { return _device.DisplaySpectrumViewHeight; }
    void SetDisplaySpectrumViewHeight(double value) override;
    std::uint32_t DisplaySpectrumAveraging() const override { return _device.DisplaySpectrumAveraging; }
    void SetDisplaySpectrumAveraging(std::uint32_t value) override;
    std::uint32_t DisplayWaterfallAveraging() const override { return _device.DisplayWaterfallAveraging; }
    void SetDisplayWaterfallAveraging(std::uint32_t value) override;
    std::uint32_t DisplayWaterfallGain() const override { return _device.DisplayWaterfallGain; }
    void SetDisplayWaterfallGain(std::uint32_t value) override;
    std::uint32_t DisplayWaterfallContrast() const override { return _device.DisplayWaterfallContrast; }
    void SetDisplayWaterfallContrast(std::uint32_t value) override;
    bool HasRfNotch() const override { return _device.HasRfNotch; }
    void SetHasRfNotch(bool value) override;
    bool HasBiasT() const override { return _device.HasBiasT; }
    void SetHasBiasT(bool value) override;
    bool SupportsStreamSeeking() const override { return _device.SupportsStreamSeeking; }
    void SetSupportsStreamSeeking(bool value);
    bool SupportsPpmCorrection() const override { return _device.SupportsPpmCorrection; }
    void SetSupportsPpmCorrection(bool value);
    bool SupportsWidebandNoiseBlanker() const override { return _device.SupportsWidebandNoiseBlanker; }
    void SetSupportsWidebandNoiseBlanker(bool value) override;
    bool HasDabNotch() const override { return _device.HasDabNotch; }
    void SetHasDabNotch(bool value) override;
    bool HasMultipleAntennas() const override { return _device.HasMultipleAntennas; }
    void SetHasMultipleAntennas(bool value) override;
    bool HasRefClkOutput() const override { return _device.HasRefClkOutput; }
    void SetHasRefClkOutput(bool value) override;
    bool HdrModeActive() const override { return _device.HdrModeActive; }
    void SetHdrModeActive(bool value) override;
    bool IsInOverload() const { return _device.IsInOverload; }
    void SetIsInOverload(bool value);
    bool IsInHdrMode() const { return _device.IsInHdrMode; }
    void SetIsInHdrMode(bool value);
    std::uint64_t TotalTimeSeconds() const override { return _device.TotalTimeSeconds; }
    void SetTotalTimeSeconds(std::uint64_t value) override;
    std::uint64_t CurrentTimeSeconds() const override { return _device.CurrentTimeSeconds; }
    void SetCurrentTimeSeconds(std::uint64_t value) override;
    bool SupportsHdrMode() const override { return _device.SupportsHdrMode; }
    void SetSupportsHdrMode(bool value) override;
    bool SupportsFullIQ() const override { return _device.SupportsFullIQ; }
    void SetSupportsFullIQ(bool value) override;
    bool SupportsDiversity() const override { return _device.SupportsDiversity; }
    void SetSupportsDiversity(bool value) override;
    double VirtualSampleRate() const override { return _device.VirtualSampleRate; }
    void SetVirtualSampleRate(double value) override;
    std::uint64_t VirtualCenterFrequency() const override { return _device.VirtualCenterFrequency; }
    void SetVirtualCenterFrequency(std::uint64_t value) override;
    double DemodSampleRate() const override { return _device.DemodSampleRate; }
    void SetDemodSampleRate(double value) override;
    float ViewScale() const override { return _device.ViewScale; }
    void SetViewScale(float value) override;
    double TuningStep() const override { return _device.TuningStep; }
    void SetTuningStep(double value) override;
    bool TuningStepEnabled() const override { return _device.TuningStepEnabled; }
    void SetTuningStepEnabled(bool value) override;
    bool TuningStepSnapEnabled() const override { return _device.TuningStepSnapEnabled; }
    void SetTuningStepSnapEnabled(bool value) override;
    bool SupportsZeroIfMode() const override { return _device.SupportsZeroIfMode; }
    void SetSupportsZeroIfMode(bool value) override;
    std::int32_t SelectedBandGroupIndex() const override { return _device.SelectedBandGroupIndex; }
    void SetSelectedBandGroupIndex(std::int32_t value) override;
    // The whole table is replaced and announced when it differs; SetCustomFilterBandwidth writes one
    // entry in place without a notification.
    CustomBandwidthTable CustomFilterBandwidths() const override;
    void SetCustomFilterBandwidths(const CustomBandwidthTable& value) override;
    void SetCustomFilterBandwidth(ITessaroBackend::Demodulator demodulator, std::uint32_t bandwidth) override;

    // Stored properties of the controller.
    bool SupportsSettingsMenu() const override { return _supportsSettingsMenu; }
    void SetSupportsSettingsMenu(bool value) override;
    bool SupportsAuxSpectrum() const override { return _supportsAuxSpectrum; }
    void SetSupportsAuxSpectrum(bool value) override;
    bool SupportsDeviceSelection() const override { return _supportsDeviceSelection; }
    void SetSupportsDeviceSelection(bool value) override;
    bool SupportsNetworkStatistics() const override { return _supportsNetworkStatistics; }
    void SetSupportsNetworkStatistics(bool value);
    bool SupportsRemoteInformation() const override { return _supportsRemoteInformation; }
    void SetSupportsRemoteInformation(bool value);
    bool DisplayBandFrameEnabled() const override { return _bandFramEnabled; }
    void SetDisplayBandFrameEnabled(bool value) override;
    std::uint64_t DisplayBandFrameStart() const override { return _bandFrameStart; }
    void SetDisplayBandFrameStart(std::uint64_t value) override;
    std::uint64_t DisplayBandFrameEnd() const override { return _bandFrameEnd; }
    void SetDisplayBandFrameEnd(std::uint64_t value) override;
    QString DisplayBandFrameLabel() const override { return _bandFrameLabel; }
    void SetDisplayBandFrameLabel(const QString& value) override;
    bool HaveExclusiveControl() const override { return _haveExclusiveControl; }
    void SetHaveExclusiveControl(bool value);
    bool CanSetSampleRate() const override { return _canSetSampleRate; }
    void SetCanSetSampleRate(bool value);
    bool CanSetAntennaInput() const override { return _canSetAntennaInput; }
    void SetCanSetAntennaInput(bool value);
    bool SupportsAuxDisplayFft() const override { return _supportsAuxDisplayFft; }
    void SetSupportsAuxDisplayFft(bool value);
    bool SupportsAudioFft() const override { return _supportsAudioFft; }
    void SetSupportsAudioFft(bool value);
    bool SupportsMpxFft() const override { return _supportsMpxFft; }
    void SetSupportsMpxFft(bool value);
    bool Started() const override { return _started; }
    void SetStarted(bool value) override;
    bool Opened() const override { return _opened; }
    void SetOpened(bool value) override;
    bool RefreshDevicesComplete() const override { return _refreshDevicesComplete; }
    void SetRefreshDevicesComplete(bool value) override;
    bool ShowFileControls() const override { return _showFileControls; }
    void SetShowFileControls(bool value) override;
    QString IQFilename() const override { return _iqFilename; }
    void SetIQFilename(const QString& value) override;
    std::uint64_t DeviceMaxCenterFrequency() const override { return _deviceMaxCenterFrequency; }
    void SetDeviceMaxCenterFrequency(std::uint64_t value);
    double DeviceMaxSampleRate() const override { return _deviceMaxSampleRate; }
    void SetDeviceMaxSampleRate(double value);
    std::uint32_t LnaStateMin() const override { return _lnaStateMin; }
    void SetLnaStateMin(std::uint32_t value) override;
    std::uint32_t LnaStateMax() const override { return _lnaStateMax; }
    void SetLnaStateMax(std::uint32_t value) override;
    std::int32_t SetPointMin() const override { return _setPointMin; }
    void SetSetPointMin(std::int32_t value) override;
    std::int32_t SetPointMax() const override { return _setPointMax; }
    void SetSetPointMax(std::int32_t value) override;
    FilterCursorType CursorType() const override { return _cursorType; }
    void SetCursorType(FilterCursorType value);
    // Highest antenna index at the current centre frequency; a change rebuilds AvailableAntennas.
    std::uint32_t AntennaMax() const { return _antennaMax; }
    void SetAntennaMax(std::uint32_t value);

    // Silent properties: stored, never announced.
    QString UserName() const override { return _userName; }
    void SetUserName(const QString& value) override;
    QString Password() const override { return _password; }
    void SetPassword(const QString& value) override;
    std::int32_t AudioCallbackReferences() const override { return _audioCallbackReferences; }
    void SetAudioCallbackReferences(std::int32_t value) override { _audioCallbackReferences = value; }
    std::int32_t SelectedDeviceIndex() const override { return _selectedDeviceIndex; }
    void SetSelectedDeviceIndex(std::int32_t value) override { _selectedDeviceIndex = value; }
    std::int32_t SelectionFilterOffset() const override { return _selectionFilterOffset; }
    void SetSelectionFilterOffset(std::int32_t value) override { _selectionFilterOffset = value; }
    bool SelectionFilterEnabled() const override { return _selectionFilterEnabled; }
    void SetSelectionFilterEnabled(bool value) override { _selectionFilterEnabled = value; }
    QStringList AudioDevices() const override { return _audioDevices; }
    void SetAudioDevices(const QStringList& value) { _audioDevices = value; }
    // A secondary shows its primary's list.
    QList<AvailableDeviceModel> Devices() const override;
    void SetDevices(const QList<AvailableDeviceModel>& value) { _devices = value; }

    // Stored properties with an effect of their own.
    // 0 -> n switches the engine's IQ delivery on, n -> 0 off; nothing is announced.
    std::int32_t IqCallbackReferences() const override { return _iqCallbackReferences; }
    void SetIqCallbackReferences(std::int32_t value) override;
    std::int64_t ViewOffset() const override { return _device.ViewOffset; }
    void SetViewOffset(std::int64_t value) override;
    std::uint32_t ViewZoom() const override { return _device.ViewZoom; }
    void SetViewZoom(std::uint32_t value) override;
    bool ReportSamOffsetEnable() const override { return _reportSamOffsetEnabled; }
    void SetReportSamOffsetEnable(bool value) override;
    bool IsActiveAudioDisplaySource() const override;
    // True selects this source at the display router; false does nothing.
    void SetIsActiveAudioDisplaySource(bool value) override;
    // A width differing from the stored one is stored, sent as whole pixels while started and announced.
    double MainDisplayWidth() const override { return _mainDisplayWidth; }
    void SetMainDisplayWidth(double value) override;
    double AuxDisplayWidth() const override { return _auxDisplayWidth; }
    void SetAuxDisplayWidth(double value) override;
    double AudioDisplayWidth() const override { return _audioDisplayWidth; }
    void SetAudioDisplayWidth(double value) override;
    double MpxDisplayWidth() const override { return _mpxDisplayWidth; }
    void SetMpxDisplayWidth(double value) override;

    // Forwarded properties: a setter compares with the stored value, filters, then runs the update.
    float DiversityAmplitude() const override { return _device.DiversityAmplitude; }
    void SetDiversityAmplitude(float value) override;
    float DiversityPhase() const override { return _device.DiversityPhase; }
    void SetDiversityPhase(float value) override;
    double DevicePpmCorrection() const override { return _device.DevicePpmCorrection; }
    // Every set runs the update, equal or not.
    void SetDevicePpmCorrection(double value) override;
    AudioAgcProfileType AudioAgcProfile() const override { return _device.AudioAgcProfile; }
    void SetAudioAgcProfile(AudioAgcProfileType value) override;
    std::uint32_t AudioVolumePercent() const override { return _device.AudioVolumePercent; }
    void SetAudioVolumePercent(std::uint32_t value) override;
    bool AudioMuteEnabled() const override { return _device.AudioMuteEnabled; }
    void SetAudioMuteEnabled(bool value) override;
    std::uint32_t AuxDisplayFftSize() const override { return _device.AuxDisplayFftSize; }
    void SetAuxDisplayFftSize(std::uint32_t value) override;
    FftWindowType AuxDisplayFftWindow() const override { return _device.AuxDisplayFftWindow; }
    void SetAuxDisplayFftWindow(FftWindowType value) override;
    std::uint32_t AuxDisplayFftRate() const override { return _device.AuxDisplayFftRate; }
    void SetAuxDisplayFftRate(std::uint32_t value) override;
    std::int32_t AuxDisplayTopLevel() const override { return _device.AuxDisplayTopLevel; }
    void SetAuxDisplayTopLevel(std::int32_t value) override;
    std::int32_t AuxDisplayBottomLevel() const override { return _device.AuxDisplayBottomLevel; }
    void SetAuxDisplayBottomLevel(std::int32_t value) override;
    bool AuxDisplayPrefilterEnable() const override { return _device.AuxDisplayPrefilterEnable; }
    void SetAuxDisplayPrefilterEnable(bool value) override;
    std::uint32_t AuxDisplayViewZoom() const override { return _device.AuxDisplayViewZoom; }
    void SetAuxDisplayViewZoom(std::uint32_t value) override;
    std::int32_t CwShiftFrequencyOffset() const override { return _device.CwShiftFrequencyOffset; }
    void SetCwShiftFrequencyOffset(std::int32_t value) override;
    std::uint32_t WfmLowCutFrequency() const override { return _device.WfmLowCutFrequency; }
    void SetWfmLowCutFrequency(std::uint32_t value) override;
    std::uint32_t WfmHighCutFrequency() const override { return _device.WfmHighCutFrequency; }
    void SetWfmHighCutFrequency(std::uint32_t value) override;
    bool WfmStereoEnable() const override { return _device.WfmStereoEnable; }
    void SetWfmStereoEnable(bool value) override;
    bool RdsDecoderEnable() const override { return _device.RdsDecoderEnable; }
    void SetRdsDecoderEnable(bool value) override;
    ITessaroBackend::WfmDeemphasisTimeConstant WfmDeemphasisMode() const override { return _device.WfmDeemphasisMode; }
    void SetWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant value) override;
    std::uint32_t AudioDeviceIndex() const override { return _device.AudioDeviceIndex; }
    void SetAudioDeviceIndex(std::uint32_t value) override;
    ITessaroBackend::AudioRoutingMode SelectedAudioRoutingMode() const override
    {
        return _device.SelectedAudioRoutingMode;
    }
    void SetSelectedAudioRoutingMode(ITessaroBackend::AudioRoutingMode value) override;
    bool AudioFilterEnabled() const override { return _device.AudioFilterEnabled; }
    void SetAudioFilterEnabled(bool value) override;
    bool AudioLimitersEnabled() const override { return _device.AudioLimitersEnabled; }
    void SetAudioLimitersEnabled(bool value) override;
    std::uint32_t AmLowCutFrequency() const override { return _device.AmLowCutFrequency; }
    void SetAmLowCutFrequency(std::uint32_t value) override;
    std::uint32_t NfmLowCutFrequency() const override { return _device.NfmLowCutFrequency; }
    void SetNfmLowCutFrequency(std::uint32_t value) override;
    std::uint32_t SsbLowCutFrequency() const override { return _device.SsbLowCutFrequency; }
    void SetSsbLowCutFrequency(std::uint32_t value) override;
    ITessaroBackend::Demodulator Demodulator() const override { return _device.Demodulator; }
    void SetDemodulator(ITessaroBackend::Demodulator value) override;
    std::uint32_t SelectedAntenna() const override { return _device.SelectedAntenna; }
    void SetSelectedAntenna(std::uint32_t value) override;
    std::uint32_t DisplayFftSize() const override { return _device.DisplayFftSize; }
    void SetDisplayFftSize(std::uint32_t value) override;
    FftWindowType DisplayFftWindow() const override { return _device.DisplayFftWindow; }
    void SetDisplayFftWindow(FftWindowType value) override;
    std::uint32_t DisplayFftRate() const override { return _device.DisplayFftRate; }
    // Rates outside DisplayFftRateMin..DisplayFftRateMax are ignored.
    void SetDisplayFftRate(std::uint32_t value) override;
    std::int32_t DisplayTopLevel() const override { return _device.DisplayTopLevel; }
    void SetDisplayTopLevel(std::int32_t value) override;
    std::int32_t DisplayBottomLevel() const override { return _device.DisplayBottomLevel; }
    void SetDisplayBottomLevel(std::int32_t value) override;
    bool DeviceAgcEnable() const override { return _device.DeviceAgcEnable; }
    void SetDeviceAgcEnable(bool value) override;
    std::uint32_t IfGr() const override { return _device.IfGr; }
    void SetIfGr(std::uint32_t value) override;
    std::uint32_t IfAgcAttack() const override { return _device.IfAgcAttack; }
    void SetIfAgcAttack(std::uint32_t value) override;
    std::uint32_t IfAgcDecay() const override { return _device.IfAgcDecay; }
    void SetIfAgcDecay(std::uint32_t value) override;
    std::uint32_t IfAgcDecayDelay() const override { return _device.IfAgcDecayDelay; }
    void SetIfAgcDecayDelay(std::uint32_t value) override;
    std::uint32_t IfAgcDecayThreshold() const override { return _device.IfAgcDecayThreshold; }
    void SetIfAgcDecayThreshold(std::uint32_t value) override;
    std::uint32_t LnaState() const override { return _device.LnaState; }
    void SetLnaState(std::uint32_t value) override;
    std::int32_t SetPoint() const override { return _device.SetPoint; }
    void SetSetPoint(std::int32_t value) override;
    bool DiversityEnabled() const override { return _device.DiversityEnabled; }
    void SetDiversityEnabled(bool value) override;
    bool BiasTEnabled() const override { return _device.BiasTEnabled; }
    void SetBiasTEnabled(bool value) override;
    bool RepeatEnabled() const override { return _device.RepeatEnabled; }
    void SetRepeatEnabled(bool value) override;
    bool DabNotchEnabled() const override { return _device.DabNotchEnabled; }
    void SetDabNotchEnabled(bool value) override;
    bool RfNotchEnabled() const override { return _device.RfNotchEnabled; }
    void SetRfNotchEnabled(bool value) override;
    bool RefClkOutputEnabled() const override { return _device.RefClkOutputEnabled; }
    void SetRefClkOutputEnabled(bool value) override;
    ITessaroBackend::PowerMeasurementMode PowerMeasurementMode() const override { return _device.PowerMeasurementMode; }
    void SetPowerMeasurementMode(ITessaroBackend::PowerMeasurementMode value) override;
    double DeviceSampleRate() const override { return _device.DeviceSampleRate; }
    // Rates that are not positive, or above DeviceMaxSampleRate once that is known, are ignored.
    void SetDeviceSampleRate(double value) override;
    std::uint64_t DeviceCenterFrequency() const override { return _device.DeviceCenterFrequency; }
    void SetDeviceCenterFrequency(std::uint64_t value) override;
    std::uint64_t OverrideCenterFrequency() const override { return _device.OverrideCenterFrequency; }
    // Stores the request, then moves the centre when allowed (see the tuning rules).
    void SetOverrideCenterFrequency(std::uint64_t value) override;
    std::uint64_t DeviceTunedFrequency() const override { return _device.DeviceTunedFrequency; }
    void SetDeviceTunedFrequency(std::uint64_t value) override;
    std::uint32_t FilterBandwidth() const override { return _device.FilterBandwidth; }
    void SetFilterBandwidth(std::uint32_t value) override;
    float AgcMaxGain() const override { return _device.AgcMaxGain; }
    void SetAgcMaxGain(float value) override;
    float AgcAttack() const override { return _device.AgcAttack; }
    void SetAgcAttack(float value) override;
    float AgcRelease() const override { return _device.AgcRelease; }
    void SetAgcRelease(float value) override;
    float AgcHold() const override { return _device.AgcHold; }
    void SetAgcHold(float value) override;
    float AgcRefLevel() const override { return _device.AgcRefLevel; }
    void SetAgcRefLevel(float value) override;
    bool AgcEnabled() const override { return _device.AgcEnabled; }
    void SetAgcEnabled(bool value) override;
    bool SquelchEnabled() const override { return _device.SquelchEnabled; }
    void SetSquelchEnabled(bool value) override;
    float SquelchThreshold() const override { return _device.SquelchThreshold; }
    void SetSquelchThreshold(float value) override;
    std::int32_t SelectionFilterLower() const override { return _device.SelectionFilterLower; }
    void SetSelectionFilterLower(std::int32_t value) override;
    std::int32_t SelectionFilterUpper() const override { return _device.SelectionFilterUpper; }
    void SetSelectionFilterUpper(std::int32_t value) override;
    bool WidebandNoiseBlankerEnable() const override { return _device.WidebandNoiseBlankerEnable; }
    void SetWidebandNoiseBlankerEnable(bool value) override;
    std::uint32_t WidebandNoiseBlankerThreshold() const override { return _device.WidebandNoiseBlankerThreshold; }
    void SetWidebandNoiseBlankerThreshold(std::uint32_t value) override;
    bool NarrowbandNoiseBlankerEnable() const override { return _device.NarrowbandNoiseBlankerEnable; }
    void SetNarrowbandNoiseBlankerEnable(bool value) override;
    std::uint32_t NarrowbandNoiseBlankerThreshold() const override { return _device.NarrowbandNoiseBlankerThreshold; }
    void SetNarrowbandNoiseBlankerThreshold(std::uint32_t value) override;
    bool NoiseReductionEnable() const override { return _device.NoiseReductionEnable; }
    void SetNoiseReductionEnable(bool value) override;

    // Read-only properties.
    VrxIdentifier VrxId() const override { return VrxIdentifier::None; }
    DeviceIdentifier DeviceId() const override { return _deviceId; }
    QString DisplayName() const override { return GetDeviceDisplayName(); }
    QString GetDeviceDisplayName() const;
    std::uint64_t DeviceHandle() const override { return _deviceHandle; }
    QString StationIdentifier() const override { return _stationIdentifier; }
    bool WfmStereoStatus() const override { return _wfmStereoStatus; }
    std::uint32_t IfGainReductionMin() const override { return RadioDeviceModel::IfGainReductionMin(); }
    std::uint32_t IfGainReductionMax() const override { return RadioDeviceModel::IfGainReductionMax(); }
    float AgcRefLevelMin() const override { return RadioDeviceModel::AgcRefLevelMin(); }
    float AgcRefLevelMax() const override { return RadioDeviceModel::AgcRefLevelMax(); }
    QStringList AvailableAntennas() const override { return _availableAntennas; }
    // The stored overload state, and false while the device is not started.
    bool OverloadActive() const override { return _device.OverloadActive && _started; }
    float PowerMeasurementValue() const override { return _device.PowerMeasurementValue; }
    float SMeterValue() const override { return _device.SMeterValue; }
    float SNR() const override { return _device.SNR; }
    float Gain() const override { return _device.Gain; }
    bool IsMainReceiver() const override { return true; }
    bool IsSecondaryDevice() const override { return _deviceId == DeviceIdentifier::Secondary; }
    QStringList AvailableDemodulators() const override;
    std::uint32_t RemoteUsersCount() const override { return _remoteUsersCount; }
    std::uint32_t RemoteUserQueuePosition() const override { return _remoteQueuePosition; }
    std::uint32_t RemoteEthernetLinkSpeed() const override { return _remoteEthernetLinkSpeed; }
    std::int32_t RemoteWifiRssi() const override { return _remoteWifiRssi; }
    std::uint64_t NetworkBitrate() const override { return _networkBitrate; }
    std::uint32_t NetworkRtt() const override { return _networkRtt; }
    NotchTable ActiveNotches() const override { return _activeNotches.Entries(); }

    // Update operations: send while started, store, announce (also an unchanged value).
    void UpdateAudioAgcProfile(AudioAgcProfileType profile);
    void UpdateDiversityEnabled(bool enable);
    void UpdateDiversityPhase(float phase);
    void UpdateDiversityAmplitude(float amplitude);
    void UpdateSquelchEnabled(bool enable);
    void UpdateSquelchThreshold(float threshold);
    // Sent while opened.
    void UpdateAudioVolumePercent(std::uint32_t volume);
    void UpdateAudioMute(bool mute);
    void UpdateAuxDisplayPrefilterEnable(bool enable);
    void UpdateAuxDisplayViewZoom(std::uint32_t zoom);
    void UpdateAuxDisplayFftSize(std::uint32_t fftSize);
    void UpdateAuxDisplayFftWindow(FftWindowType window);
    void UpdateAuxDisplayFftRate(std::uint32_t rate);
    // Levels outside -100..0 (top) and -160..-100 (bottom), or equal to the other level, are ignored.
    void UpdateAuxDisplayTopLevel(std::int32_t topLevel);
    void UpdateAuxDisplayBottomLevel(std::int32_t bottomLevel);
    void UpdateWfmLowCutFrequency(std::uint32_t lowCut);
    void UpdateWfmHighCutFrequency(std::uint32_t highCut);
    void UpdateWfmStereoEnable(bool enable);
    void UpdateRdsDecoderEnable(bool enable);
    void UpdateWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant mode);
    void UpdateAudioOutputDevice(std::uint32_t index);
    void UpdateAudioRoutingMode(ITessaroBackend::AudioRoutingMode mode);
    void UpdateAudioFiltersEnabled(bool enable);
    void UpdateAudioLimitersEnabled(bool enable);
    void UpdateAmLowCutFrequency(std::uint32_t lowCut);
    void UpdateNfmLowCutFrequency(std::uint32_t lowCut);
    void UpdateSsbLowCutFrequency(std::uint32_t lowCut);
    void UpdateCwShiftFrequencyOffset(std::int32_t offset);
    void UpdateDemodulator(ITessaroBackend::Demodulator demod);
    void UpdateAntennaInput(std::uint32_t input);
    void UpdateDisplayFftSize(std::uint32_t fftSize);
    void UpdateDisplayFftWindow(FftWindowType window);
    void UpdateDisplayFftRate(std::uint32_t rate);
    // Levels outside -80..0 (top) and -160..-80 (bottom), or equal to the other level, are ignored.
    void UpdateDisplayTopLevel(std::int32_t topLevel);
    void UpdateDisplayBottomLevel(std::int32_t bottomLevel);
    // Store and announce only: the drawing controls average.
    void UpdateDisplaySpectrumAveraging(std::uint32_t averaging);
    void UpdateDisplayWaterfallAveraging(std::uint32_t averaging);
    // Sends the switch, then the stored centre frequency.
    void UpdateDeviceAgcEnable(bool enable);
    void UpdateIfGr(std::uint32_t ifGr);
    void UpdateIfAgcAttack(std::uint32_t attack);
    void UpdateIfAgcDecay(std::uint32_t decay);
    void UpdateIfAgcDecayDelay(std::uint32_t delay);
    void UpdateIfAgcDecayThreshold(std::uint32_t threshold);
    void UpdateLnaState(std::uint32_t lnaState);
    void UpdateSetPoint(std::int32_t setPoint);
    void UpdateBiasT(bool enable);
    void UpdateRepeat(bool enable);
    void UpdateDabNotch(bool enable);
    void UpdateRfNotch(bool enable);
    void UpdateRefClkOutput(bool enable);
    void UpdatePowerMeasurementMode(ITessaroBackend::PowerMeasurementMode mode);
    void UpdateDevicePpmCorrection(double correction);
    void UpdateAgcMaxGain(float maxGain);
    void UpdateAgcAttack(float attack);
    void UpdateAgcRelease(float release);
    void UpdateAgcHold(float hold);
    // The engine takes whole decibels; the float is stored.
    void UpdateAgcRefLevel(float refLevel);
    void UpdateAgcEnabled(bool enable);
    void UpdateNarrowbandNoiseBlankerEnable(bool enable);
    void UpdateNarrowbandNoiseBlankerThreshold(std::uint32_t threshold);
    void UpdateNoiseReductionEnable(bool enable);
    void UpdateWidebandNoiseBlankerEnable(bool enable);
    void UpdateWidebandNoiseBlankerThreshold(std::uint32_t threshold);
    // While started: applies the mode, reads the centre back and re-clamps antenna and LNA state.
    void UpdateHdrEnable(bool enable);

    // Tuning and the visible span.
    // Keeps the receiver inside the span the main display shows: outside it, moves the centre (with
    // exclusive control, no HDR mode and no prescale) or clamps into the span.
    void SetTunedFrequency(std::uint64_t frequency);
    void UpdateTunedFrequency(std::uint64_t tunedFrequency);
    void UpdateCenterFrequency(std::uint64_t centerFrequency);
    void SetMainDisplayViewOffset(std::int64_t offset);
    void SetMainDisplayViewZoom(std::uint32_t zoom);

    // Sample rate, filter and demodulator.
    // Leaves prescale mode, resets the view and, while started, re-applies the tuned frequency.
    void UpdateSampleRate(double sampleRate);
    // Always announces. Started: limited to 100..the engine's demodulator bandwidth (half of it for
    // USB, LSB and CW). Stopped: at least 100 and at most 10 000 or, above that, the stored
    // demodulator bandwidth (halved likewise), so that a stored wide bandwidth survives until the start.
    void UpdateFilterBandwidth(std::uint32_t bandwidth);
    // Derives the filter edges from the bandwidth, the demodulator and the CW shift.
    void BandwidthChanged();
    void UpdateSelectionFilterLower(std::int32_t lower);
    void UpdateSelectionFilterUpper(std::int32_t upper);

    // Displays.
    void SetAuxFftEnabled(bool enabled);
    void SetAudioFftEnabled(bool enabled);
    void SetMpxFftEnabled(bool enabled);

    // Hardware limits: each reads the engine's limit and pulls the setting back when the limit changed.
    void ClampAntenna(std::uint64_t center);
    void ClampLnaState(std::uint64_t center);
    void ClampSetPoint(double samplerate);

    void NotifyPropertyChanged(const QString& propertyName) { RaisePropertyChanged(propertyName); }

    // Device life cycle.
    // Turns a failed open into OnAuthenticationRequired (109 clears the credentials first, 110 keeps
    // them) or OnOpenFailure with the result's text.
    void HandleOpenFailure(const AvailableDeviceModel& device, ITessaroBackend::OpenResult result);
    // True when the user was told to update the firmware of the network receiver `idString` names
    // (then it is not opened). Every failure of the query counts as current firmware.
    QFuture<bool> PerformNzephVersionCheck(const QString& idString);
    // The firmware query goes to port 8080; tests aim it at a local stub.
    void SetFirmwareQueryPortForTesting(std::uint16_t port) { _firmwareQueryPort = port; }

    // The engine's document of the application state in its settings folder.
    static constexpr const char* ApplicationStateFile = "ApplicationState.json";
    // Stored state. A document that cannot be read leaves the defaults (or the device's values) and
    // is not overwritten until the user changes a setting. Of the application state a value that
    // does not read keeps its default; what reading found is told through the module controller,
    // and the original set aside before it is replaced.
    void LoadApplicationState();
    void SaveDeviceState();
    std::optional<HardwareSettingsModel> LoadDeviceState();
    void ApplyDeviceSettings();
    void ApplyReceiverSettings();
    void ApplyDisplaySettings();
    void ApplyAudioSettings();
    void AnnounceAudioSettings();
    void AnnounceAuxDisplaySettings();
    void AnnounceDisplayOptions();
    void AnnounceOptions();

    // The children, in the order they were added.
    QList<IRadioDeviceController*> VirtualReceivers() const;
    IRadioDeviceController* SecondaryDevice() const;
    void CloseAllVirtualReceivers();
    void StopAllVirtualReceivers();
    void OpenAllVirtualReceivers();
    void StartAllVirtualReceivers();

    // Operations of the contract.
    void BindDisplayRouter() override;
    void UnbindDisplayRouter() override;
    IRadioDeviceController* AddVirtualReceiver() override;
    void RemoveVirtualReceiver(IRadioDeviceController* vrx) override;
    bool HasSecondaryDevice(std::int32_t index) override;
    IRadioDeviceController* AddSecondaryDevice() override;
    void RemoveSecondaryDevice() override;
    // Secondary only: "Started" runs Start with the primary's selected index; throws
    // std::logic_error("Primary device is null") on a controller without a primary.
    void OnPrimaryDevicePropertyChanged(const QString& propertyName) override;
    void RefreshDeviceList() override;
    void Start(std::int32_t index) override;
    // Nothing for a device controller: opening is part of Start.
    void Open() override {}
    void Close() override;
    void Stop() override;
    void ResetRdsDecoder() override;
    void SaveApplicationState() override;
    // Only with exclusive control.
    void SetHdrEnable(bool enable) override;
    void SetSeek(std::uint32_t timesecs) override;
    // Started: shows `requestedBandwidth` from `displayOffset` off the centre and returns the bandwidth
    // shown. Not started, or a bandwidth the engine cannot show: 0, and the display keeps its range.
    double SetDisplayPrescale(std::int64_t displayOffset, double requestedBandwidth) override;
    void SetDisplayPrescaleDisable() override;
    void UpdateIqFileName(const QString& fileName) override;
    // Offsets within +-DemodSampleRate/2. A notch enters the table only when the engine granted it,
    // and an entry changes only when the engine took the change.
    bool InsertReceiverNotch(std::int64_t offset, std::uint32_t bandwidth, std::uint32_t& notchId) override;
    bool RemoveReceiverNotch(std::uint32_t notchId) override;
    bool SetReceiverNotchOffset(std::uint32_t notchId, std::int64_t offset) override;
    bool SetReceiverNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth) override;
    void RequestNewVrx() override { emit OnRequestNewVrx(); }
    void RequestDisableBandFraming() override { emit OnRequestDisableBandFraming(); }
    void RequestBandFraming(const QString& bandName) override { emit OnRequestBandFraming(bandName); }

    // Listeners of the engine callbacks.
    void OnMainDisplayFftReady(const std::vector<std::uint8_t>& bins) override;
    void OnAuxDisplayFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) override;
    void OnReceiverAudioFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) override;
    void OnReceiverMpxFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) override;
    void OnDeviceIqReady(const std::vector<float>& samples) override;
    void OnReceiverAudioReady(std::uint64_t id, const std::vector<float>& audio, bool squelchMuted) override;
    void OnReceiverRdsConstellationReady(std::uint64_t id, const std::vector<float>& points) override;
    void OnReceiverRdsUpdateReady(std::uint64_t id, ITessaroBackend::RdsUpdateType updateType, std::uint16_t piCode,
                                  const QString& ps, const QString& radioText, const QString& pty,
                                  bool isAText) override;
    void OnReceiverSamOffsetReady(std::uint64_t id, float offset) override;
    void OnDeviceDisconnectedReady(std::uint32_t reason) override;
    void OnPowerMeasurementReady(std::uint64_t id, float smeterValue, float powerMeasurement, float snr) override;
    void OnGainReady(std::uint64_t id, float gain, std::uint32_t ifgr) override;
    void OnOverloadReady(std::uint64_t id, bool overload) override;
    void OnHdrModeReady(std::uint64_t id, bool hdrMode) override;
    void OnWfmStereoChange(std::uint64_t id, bool stereoPllStatus) override;
    void OnPlaybackStatsReady(std::uint64_t id, std::uint64_t totalTimeSeconds, std::uint64_t currentTimeSeconds,
                              bool stopPlayback) override;
    void OnDeviceParamsChanged(ITessaroBackend::DeviceParamsChangedType type) override;
    void OnDeviceRemoteInformationReady(std::uint32_t currentUsersCount, std::uint32_t currentUserQueuePosition,
                                        std::uint32_t ethernetLinkSpeed, std::int32_t wifiRssi) override;
    void OnDeviceNetworkStatisticsReady(std::uint64_t bitrate, std::uint32_t rtt) override;

private:
    // Changes made while this is alive are the program's, not the user's: they do not count as a
    // reason to overwrite a stored document that could not be read.
    class ProgramChanges
    {
    public:
        explicit ProgramChanges(RadioDeviceController& controller) : _controller(controller)
        {
            ++_controller._programChanges;
        }
        ~ProgramChanges() { --_controller._programChanges; }
        ProgramChanges(const ProgramChanges&) = delete;
        ProgramChanges& operator=(const ProgramChanges&) = delete;

    private:
        RadioDeviceController& _controller;
    };

    void OpenEntry(AvailableDeviceModel entry, std::int32_t index);
    // False when the device could not be started or no receiver could be made.
    bool RunStartSequence();
    void RegisterCallbacks();
    void SendDisplayWidths();
    void TellSecondaryStarted();
    void OnPlaybackStopped();

    // The re-read of one device parameter the engine reports as changed (UI thread, while started).
    void ReadBackDeviceParam(ITessaroBackend::DeviceParamsChangedType type);
    void OnCenterFrequencyChanged();
    void OnExclusiveControlChanged();
    void AudioAgcProfilesController_OnProfileChanged(AudioAgcProfileType profile);
    void DisplayRouter_SelectedSourceChanged();
    void BuildAvailableAntennasList();
    // Runs `action` on the UI thread unless this controller is gone by then; an error it raises ends
    // it there.
    template <typename Action> void PostToUi(Action action);
    // Drops the engine's callback objects and every report still on its way: a removed secondary
    // waits for its deletion without hearing the engine.
    void ReleaseEngineDeliveries();

    // The state-record rule: compare, store, announce.
    template <typename T> void SetStored(T RadioDeviceModel::*member, const T& value, QLatin1StringView name)
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(value))
                return;
        }
        SetField(_device.*member, value, name);
    }
    // The update rule: `send` runs while started (while opened with `whileOpened`); a device setter
    // that answers false leaves the stored value. The name is announced in every case.
    template <typename T, typename Send>
    void Forward(T RadioDeviceModel::*member, const T& value, QLatin1StringView name, Send&& send,
                 bool whileOpened = false)
    {
        if (whileOpened ? _opened : _started) {
            if constexpr (std::is_same_v<std::invoke_result_t<Send>, bool>) {
                if (!send()) {
                    RaisePropertyChanged(name);
                    return;
                }
            } else {
                send();
            }
        }
        _device.*member = value;
        RaisePropertyChanged(name);
    }

    ITessaroBackend* _backend;
    RadioDeviceModel _device;

    QStringList _availableAntennas;
    bool _displayPrescaleEnabled = false;
    bool _reportSamOffsetEnabled = false;
    bool _bandFramEnabled = false;
    std::uint64_t _bandFrameStart = 0;
    std::uint64_t _bandFrameEnd = 0;
    QString _bandFrameLabel;
    QString _stationIdentifier;
    QString _iqFilename;
    bool _showFileControls = false;
    bool _refreshDevicesComplete = true;
    bool _deviceStateLoaded = false;
    QString _deviceIdentifier;
    std::uint32_t _remoteUsersCount = 0;
    std::uint32_t _remoteQueuePosition = 0;
    std::uint32_t _remoteEthernetLinkSpeed = 0;
    std::int32_t _remoteWifiRssi = 0;
    std::uint64_t _networkBitrate = 0;
    std::uint32_t _networkRtt = 0;
    bool _supportsNetworkStatistics = false;
    bool _supportsRemoteInformation = false;
    bool _supportsAuxSpectrum = true;
    bool _supportsSettingsMenu = true;
    bool _supportsDeviceSelection = true;
    QString _userName;
    QString _password;
    ReceiverNotchTable _activeNotches;
    bool _started = false;
    bool _opened = false;
    bool _wfmStereoStatus = false;
    bool _haveExclusiveControl = false;
    bool _canSetSampleRate = false;
    double _deviceMaxSampleRate = 0.0;
    bool _canSetAntennaInput = false;
    bool _supportsAuxDisplayFft = false;
    bool _supportsAudioFft = false;
    bool _supportsMpxFft = false;
    std::uint64_t _deviceMaxCenterFrequency = 0;
    std::uint64_t _deviceHandle = 0;
    std::uint64_t _receiverHandle = 0;
    double _mainDisplayWidth = 0.0;
    double _auxDisplayWidth = 0.0;
    double _audioDisplayWidth = 0.0;
    double _mpxDisplayWidth = 0.0;
    std::uint32_t _lnaStateMin = 0;
    std::uint32_t _lnaStateMax = 0;
    std::uint32_t _antennaMax = 0;
    std::int32_t _setPointMin = 0;
    std::int32_t _setPointMax = 0;
    std::int32_t _iqCallbackReferences = 0;
    FilterCursorType _cursorType = FilterCursorType::DSB;

    ITessaroBackend::Callback _mainDisplayFftCallback;
    ITessaroBackend::Callback _auxFftCallback;
    ITessaroBackend::Callback _receiverAudioFftCallback;
    ITessaroBackend::Callback _deviceParamsChangedCallback;
    ITessaroBackend::Callback _deviceIqCallback;
    ITessaroBackend::Callback _deviceDisconnectedCallback;
    ITessaroBackend::Callback _deviceRemoteInformationCallback;
    ITessaroBackend::Callback _deviceNetworkStatisticsCallback;
    ITessaroBackend::Callback _receiverPowerMeasurementCallback;
    ITessaroBackend::Callback _receiverOverloadStatusCallback;
    ITessaroBackend::Callback _receiverGainChangedCallback;
    ITessaroBackend::Callback _receiverHdrStatusCallback;
    ITessaroBackend::Callback _receiverWfmStereoCallback;
    ITessaroBackend::Callback _receiverAudioCallback;
    ITessaroBackend::Callback _receiverPlaybackStatusCallback;
    ITessaroBackend::Callback _receiverMpxFftCallback;
    ITessaroBackend::Callback _receiverRdsConstellationCallback;
    ITessaroBackend::Callback _receiverRdsUpdateCallback;
    ITessaroBackend::Callback _receiverSamOffsetCallback;

    IRadioDeviceController* _primaryDevice;
    std::unique_ptr<RadioDeviceController> _secondaryDevice;
    VrxIdentifierHelper _vrxIdentifiers;
    std::vector<std::unique_ptr<VirtualReceiverController>> _childVrxControllers;
    IDisplayRouterController* _displayRouterController;
    ModuleController* _moduleController;
    IAudioAgcProfilesController* _audioAgcProfilesController;
    QMetaObject::Connection _selectedSourceChanged;
    DeviceIdentifier _deviceId;
    std::int32_t _audioCallbackReferences = 0;
    QStringList _audioDevices;
    QList<AvailableDeviceModel> _devices;
    std::int32_t _selectedDeviceIndex = -1;
    std::int32_t _selectionFilterOffset = 0;
    bool _selectionFilterEnabled = false;

    // A Start waits for the file request or the firmware query; another one is refused meanwhile.
    bool _startPending = false;
    std::uint64_t _startGeneration = 0;
    std::uint16_t _firmwareQueryPort = 8080;
    std::uint64_t _refreshGeneration = 0;
    // The state record holds this open device's hardware values (its start sequence read them).
    bool _hardwareStateRead = false;
    bool _applicationStateUnreadable = false;
    // The application state as read at the start.
    StoredDocument _applicationState;
    bool _deviceStateUnreadable = false;
    bool _changedSinceLoad = false;
    bool _changedSinceDeviceLoad = false;
    int _programChanges = 0;
    bool _deliveriesReleased = false;
    // The open file played to its end (and is still open).
    bool _playbackEnded = false;
    // The user switched repeat while stopped: the next start sends that instead of reading the engine's.
    bool _repeatChosenWhileStopped = false;
};

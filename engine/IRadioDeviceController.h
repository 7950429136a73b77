/*
 * Defines the abstract surface through which the program controls and watches one receiver.
 * Settings are getter and setter pairs, while a property without a setter is one the receiver
 * itself reports; a view writes a value and learns of changes by property name. Lifecycle calls
 * return nothing, so their results show in properties and signals, whereas notch calls and the
 * adding of a receiver report failure in their return value. Spectrum rows bypass the property
 * path and go out through notification objects on engine threads, so a subscriber to both kinds of
 * event has to deal with two threads.
 */
#pragma once

#include "engine/AvailableDeviceModel.h"
#include "engine/CustomFilterBandwidthMap.h"
#include "engine/ITessaroBackend.h"
#include "engine/Identifiers.h"
#include "engine/Notification.h"
#include "engine/ObservableObject.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// One receiver source: a device with its main receiver, or a virtual receiver on an open device.
// Every property notifies under its own name (see RadioDevicePropertyNames.h). The spectrum
// notifications are raised on engine threads; every signal on the UI thread.
class IRadioDeviceController : public ObservableObject
{
    Q_OBJECT

public:
    // Slow is 0, so a zero-initialised value means Slow. This agrees with the profile store, where
    // a value that is neither Medium nor Fast selects the Slow profile.
    enum class AudioAgcProfileType : std::int32_t { Slow = 0, Medium = 1, Fast = 2 };
    // Tells on which side of the tuned frequency the filter lies: both for DSB, above for USB,
    // below for LSB.
    enum class FilterCursorType : std::int32_t { DSB = 0, USB = 1, LSB = 2 };
    // Numbered without gaps from 0 to 6. The current palette is held as a text key in
    // WaterfallPaletteKey, not as one of these numbers, so a value from here has to be mapped to a
    // key before it can be set.
    enum class WaterfallPaletteType : std::int32_t {
        Spectran = 0,
        Cinder = 1,
        SpecExt = 2,
        Winrad = 3,
        Rgb = 4,
        BlackWhite = 5,
        Specticle = 6,
    };

    // Notch id -> (offset from the tuned frequency in Hz, bandwidth in Hz).
    using NotchTable = QMap<std::uint32_t, std::pair<std::int64_t, std::uint32_t>>;
    using CustomBandwidthTable = CustomFilterBandwidthMap;
    using Bins = std::vector<std::uint8_t>;

    using ObservableObject::ObservableObject;
    ~IRadioDeviceController() override = default;

    virtual float DiversityAmplitude() const = 0;
    virtual void SetDiversityAmplitude(float value) = 0;
    virtual float DiversityPhase() const = 0;
    virtual void SetDiversityPhase(float value) = 0;
    virtual float DiversityPhaseStep() const = 0;
    virtual void SetDiversityPhaseStep(float value) = 0;
    virtual float DiversityAmplitudeStep() const = 0;
    virtual void SetDiversityAmplitudeStep(float value) = 0;
    virtual bool TouchControlsEnabled() const = 0;
    virtual void SetTouchControlsEnabled(bool value) = 0;
    // Capability flags come in two kinds. Those with a setter, such as this one, can be changed
    // through the interface; those without, such as SupportsMultipleVrx, are decided by the
    // implementation. A view reads the flag before it offers the matching control.
    virtual bool SupportsSettingsMenu() const = 0;
    virtual void SetSupportsSettingsMenu(bool value) = 0;
    virtual bool SupportsAuxSpectrum() const = 0;
    virtual void SetSupportsAuxSpectrum(bool value) = 0;
    virtual bool SupportsDeviceSelection() const = 0;
    virtual void SetSupportsDeviceSelection(bool value) = 0;
    virtual QString UserName() const = 0;
    virtual void SetUserName(const QString& value) = 0;
    virtual QString Password() const = 0;
    virtual void SetPassword(const QString& value) = 0;
    virtual double DevicePpmCorrection() const = 0;
    virtual void SetDevicePpmCorrection(double value) = 0;
    virtual AudioAgcProfileType AudioAgcProfile() const = 0;
    virtual void SetAudioAgcProfile(AudioAgcProfileType value) = 0;
    virtual VrxIdentifier VrxId() const = 0;
    virtual DeviceIdentifier DeviceId() const = 0;
    virtual QString DisplayName() const = 0;
    // The count can be changed only by reading it and writing the new number back. These are two
    // calls, so two threads doing it at once could both read 1 and both write 2, losing one
    // reference; keep the changes on one thread.
    virtual std::int32_t AudioCallbackReferences() const = 0;
    virtual void SetAudioCallbackReferences(std::int32_t value) = 0;
    virtual std::int32_t IqCallbackReferences() const = 0;
    virtual void SetIqCallbackReferences(std::int32_t value) = 0;
    virtual bool FrequencyExpanderOpen() const = 0;
    virtual void SetFrequencyExpanderOpen(bool value) = 0;
    virtual bool ControlExpanderOpen() const = 0;
    virtual void SetControlExpanderOpen(bool value) = 0;
    virtual bool AgcExpanderOpen() const = 0;
    virtual void SetAgcExpanderOpen(bool value) = 0;
    virtual bool AudioExpanderOpen() const = 0;
    virtual void SetAudioExpanderOpen(bool value) = 0;
    virtual bool BandsExpanderOpen() const = 0;
    virtual void SetBandsExpanderOpen(bool value) = 0;
    virtual bool OptionsExpanderOpen() const = 0;
    virtual void SetOptionsExpanderOpen(bool value) = 0;
    virtual bool DeviceExpanderOpen() const = 0;
    virtual void SetDeviceExpanderOpen(bool value) = 0;
    virtual bool SidebarIsVisible() const = 0;
    virtual void SetSidebarIsVisible(bool value) = 0;
    virtual bool DigitsSwapped() const = 0;
    virtual void SetDigitsSwapped(bool value) = 0;
    virtual bool PeakDetectionEnable() const = 0;
    virtual void SetPeakDetectionEnable(bool value) = 0;
    virtual std::uint32_t PeakDetectionThreshold() const = 0;
    virtual void SetPeakDetectionThreshold(std::uint32_t value) = 0;
    virtual bool FillSpectrum() const = 0;
    virtual void SetFillSpectrum(bool value) = 0;
    virtual bool FrequencyTicks() const = 0;
    virtual void SetFrequencyTicks(bool value) = 0;
    virtual bool StatsEnabled() const = 0;
    virtual void SetStatsEnabled(bool value) = 0;
    virtual std::uint32_t MeasurementDisplayIndex() const = 0;
    virtual void SetMeasurementDisplayIndex(std::uint32_t value) = 0;
    virtual bool HaveExclusiveControl() const = 0;
    virtual bool CanSetSampleRate() const = 0;
    virtual bool CanSetAntennaInput() const = 0;
    virtual bool SupportsMultipleVrx() const = 0;
    // Volume and mute are separate properties, so muting need not overwrite the volume, and the
    // former level is still there when mute is lifted.
    virtual std::uint32_t AudioVolumePercent() const = 0;
    virtual void SetAudioVolumePercent(std::uint32_t value) = 0;
    virtual bool AudioMuteEnabled() const = 0;
    virtual void SetAudioMuteEnabled(bool value) = 0;
    // A plain number: holding a copy of it neither owns the device nor keeps it open.
    virtual std::uint64_t DeviceHandle() const = 0;
    // The auxiliary display has its own set of FFT, level, averaging and waterfall settings, apart
    // from the main display's properties, whose names lack the "Aux" prefix. Writing to the wrong
    // set compiles without complaint, as the types are the same.
    virtual std::uint32_t AuxDisplayFftSize() const = 0;
    virtual void SetAuxDisplayFftSize(std::uint32_t value) = 0;
    virtual ITessaroBackend::FftWindowType AuxDisplayFftWindow() const = 0;
    virtual void SetAuxDisplayFftWindow(ITessaroBackend::FftWindowType value) = 0;
    virtual std::uint32_t AuxDisplayFftRate() const = 0;
    virtual void SetAuxDisplayFftRate(std::uint32_t value) = 0;
    // Levels are signed. With top 0 and bottom -130 the span is 0 - (-130) = 130; code that scales
    // by the span needs top above bottom, or it divides by zero or turns the picture upside down.
    virtual std::int32_t AuxDisplayTopLevel() const = 0;
    virtual void SetAuxDisplayTopLevel(std::int32_t value) = 0;
    virtual std::int32_t AuxDisplayBottomLevel() const = 0;
    virtual void SetAuxDisplayBottomLevel(std::int32_t value) = 0;
    virtual std::uint32_t AuxDisplaySpectrumAveraging() const = 0;
    virtual void SetAuxDisplaySpectrumAveraging(std::uint32_t value) = 0;
    virtual std::uint32_t AuxDisplayWaterfallAveraging() const = 0;
    virtual void SetAuxDisplayWaterfallAveraging(std::uint32_t value) = 0;
    virtual std::uint32_t AuxDisplayWaterfallGain() const = 0;
    virtual void SetAuxDisplayWaterfallGain(std::uint32_t value) = 0;
    virtual std::uint32_t AuxDisplayWaterfallContrast() const = 0;
    virtual void SetAuxDisplayWaterfallContrast(std::uint32_t value) = 0;
    virtual bool AuxDisplayPrefilterEnable() const = 0;
    virtual void SetAuxDisplayPrefilterEnable(bool value) = 0;
    virtual std::uint32_t AuxDisplayViewZoom() const = 0;
    virtual void SetAuxDisplayViewZoom(std::uint32_t value) = 0;
    virtual double AuxDisplaySpectrumViewHeight() const = 0;
    virtual void SetAuxDisplaySpectrumViewHeight(double value) = 0;
    virtual QStringList AudioDevices() const = 0;
    virtual QString StationIdentifier() const = 0;
    virtual std::int32_t CwShiftFrequencyOffset() const = 0;
    virtual void SetCwShiftFrequencyOffset(std::int32_t value) = 0;
    virtual std::uint32_t WfmLowCutFrequency() const = 0;
    virtual void SetWfmLowCutFrequency(std::uint32_t value) = 0;
    virtual std::uint32_t WfmHighCutFrequency() const = 0;
    virtual void SetWfmHighCutFrequency(std::uint32_t value) = 0;
    virtual bool WfmStereoEnable() const = 0;
    virtual void SetWfmStereoEnable(bool value) = 0;
    virtual bool RdsDecoderEnable() const = 0;
    virtual void SetRdsDecoderEnable(bool value) = 0;
    // The reported state, hence no setter. WfmStereoEnable is the user's wish and can be true
    // while this is false.
    virtual bool WfmStereoStatus() const = 0;
    virtual ITessaroBackend::WfmDeemphasisTimeConstant WfmDeemphasisMode() const = 0;
    virtual void SetWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant value) = 0;
    // Unsigned, so a negative "not found" result from a list search must be caught before it is
    // passed to the setter: -1 would turn into 4294967295.
    virtual std::uint32_t AudioDeviceIndex() const = 0;
    virtual void SetAudioDeviceIndex(std::uint32_t value) = 0;
    virtual ITessaroBackend::AudioRoutingMode SelectedAudioRoutingMode() const = 0;
    virtual void SetSelectedAudioRoutingMode(ITessaroBackend::AudioRoutingMode value) = 0;
    virtual bool AudioFilterEnabled() const = 0;
    virtual void SetAudioFilterEnabled(bool value) = 0;
    // Returns the list by value, so a caller keeps a snapshot. An index taken from it may point at
    // another device once the list has been refreshed.
    virtual QList<AvailableDeviceModel> Devices() const = 0;
    virtual std::int32_t SelectedDeviceIndex() const = 0;
    virtual void SetSelectedDeviceIndex(std::int32_t value) = 0;
    // Inside this class the bare name Demodulator means this function, so the enum needs its
    // ITessaroBackend qualifier; PowerMeasurementMode is in the same position.
    virtual ITessaroBackend::Demodulator Demodulator() const = 0;
    virtual void SetDemodulator(ITessaroBackend::Demodulator value) = 0;
    // State as a property, next to the Start and Stop operations that act on the receiver. Views
    // watch this value to learn whether the receiver runs.
    virtual bool Started() const = 0;
    virtual void SetStarted(bool value) = 0;
    virtual FilterCursorType CursorType() const = 0;
    virtual QString WaterfallPaletteKey() const = 0;
    virtual void SetWaterfallPaletteKey(const QString& value) = 0;
    virtual QString SpectrumGradientKey() const = 0;
    virtual void SetSpectrumGradientKey(const QString& value) = 0;
    virtual std::uint32_t NfmLowCutFrequency() const = 0;
    virtual void SetNfmLowCutFrequency(std::uint32_t value) = 0;
    virtual std::uint32_t SsbLowCutFrequency() const = 0;
    virtual void SetSsbLowCutFrequency(std::uint32_t value) = 0;
    virtual std::uint32_t AmLowCutFrequency() const = 0;
    virtual void SetAmLowCutFrequency(std::uint32_t value) = 0;
    virtual bool AudioLimitersEnabled() const = 0;
    virtual void SetAudioLimitersEnabled(bool value) = 0;
    // The counterpart of Started for the device being open, next to the Open and Close operations.
    virtual bool Opened() const = 0;
    virtual void SetOpened(bool value) = 0;
    virtual bool CanSetDisplayFftSize() const = 0;
    virtual void SetCanSetDisplayFftSize(bool value) = 0;
    virtual std::uint32_t SelectedAntenna() const = 0;
    virtual void SetSelectedAntenna(std::uint32_t value) = 0;
    virtual std::uint32_t DisplayFftSize() const = 0;
    virtual void SetDisplayFftSize(std::uint32_t value) = 0;
    virtual std::uint32_t DisplayFftRateMin() const = 0;
    virtual void SetDisplayFftRateMin(std::uint32_t value) = 0;
    virtual std::uint32_t DisplayFftRate() const = 0;
    virtual void SetDisplayFftRate(std::uint32_t value) = 0;
    virtual ITessaroBackend::FftWindowType DisplayFftWindow() const = 0;
    virtual void SetDisplayFftWindow(ITessaroBackend::FftWindowType value) = 0;
    virtual std::uint32_t DisplayFftRateMax() const = 0;
    virtual void SetDisplayFftRateMax(std::uint32_t value) = 0;
    virtual double DisplaySpectrumViewHeight() const = 0;
    virtual void SetDisplaySpectrumViewHeight(double value) = 0;
    virtual std::int32_t DisplayTopLevel() const = 0;
    virtual void SetDisplayTopLevel(std::int32_t value) = 0;
    virtual std::uint32_t DisplaySpectrumAveraging() const = 0;
    virtual void SetDisplaySpectrumAveraging(std::uint32_t value) = 0;
    virtual std::int32_t DisplayBottomLevel() const = 0;
    virtual void SetDisplayBottomLevel(std::int32_t value) = 0;
    virtual std::uint32_t DisplayWaterfallAveraging() const = 0;
    virtual void SetDisplayWaterfallAveraging(std::uint32_t value) = 0;
    virtual std::uint32_t DisplayWaterfallGain() const = 0;
    virtual void SetDisplayWaterfallGain(std::uint32_t value) = 0;
    virtual std::uint32_t DisplayWaterfallContrast() const = 0;
    virtual void SetDisplayWaterfallContrast(std::uint32_t value) = 0;
    virtual bool DeviceAgcEnable() const = 0;
    virtual void SetDeviceAgcEnable(bool value) = 0;
    // Its limits are IfGainReductionMin and IfGainReductionMax, which have no setters. They can
    // notify like other properties, so a slider should follow them and not copy them once.
    virtual std::uint32_t IfGr() const = 0;
    virtual void SetIfGr(std::uint32_t value) = 0;
    virtual std::uint32_t IfGainReductionMin() const = 0;
    virtual std::uint32_t IfGainReductionMax() const = 0;
    virtual std::uint32_t IfAgcAttack() const = 0;
    virtual void SetIfAgcAttack(std::uint32_t value) = 0;
    virtual std::uint32_t IfAgcDecay() const = 0;
    virtual void SetIfAgcDecay(std::uint32_t value) = 0;
    virtual std::uint32_t IfAgcDecayDelay() const = 0;
    virtual void SetIfAgcDecayDelay(std::uint32_t value) = 0;
    virtual std::uint32_t IfAgcDecayThreshold() const = 0;
    virtual void SetIfAgcDecayThreshold(std::uint32_t value) = 0;
    // The lower limit, the state and the upper limit are three properties with separate setters
    // and notifications. Between two of those calls a listener can see a new limit beside an old
    // state, so it must cope with a state that is briefly out of range.
    virtual std::uint32_t LnaStateMin() const = 0;
    virtual void SetLnaStateMin(std::uint32_t value) = 0;
    virtual std::uint32_t LnaState() const = 0;
    virtual void SetLnaState(std::uint32_t value) = 0;
    virtual std::uint32_t LnaStateMax() const = 0;
    virtual void SetLnaStateMax(std::uint32_t value) = 0;
    // This is a getter despite its first word: the property is called "SetPointMin" and its setter
    // is SetSetPointMin. The same holds for SetPoint and SetPointMax.
    virtual std::int32_t SetPointMin() const = 0;
    virtual void SetSetPointMin(std::int32_t value) = 0;
    virtual std::int32_t SetPoint() const = 0;
    virtual void SetSetPoint(std::int32_t value) = 0;
    virtual std::int32_t SetPointMax() const = 0;
    virtual void SetSetPointMax(std::int32_t value) = 0;
    virtual bool HasRfNotch() const = 0;
    virtual void SetHasRfNotch(bool value) = 0;
    virtual bool HasBiasT() const = 0;
    virtual void SetHasBiasT(bool value) = 0;
    virtual bool SupportsStreamSeeking() const = 0;
    virtual bool SupportsPpmCorrection() const = 0;
    virtual bool SupportsAuxDisplayFft() const = 0;
    virtual bool SupportsAudioFft() const = 0;
    virtual bool SupportsMpxFft() const = 0;
    virtual bool SupportsWidebandNoiseBlanker() const = 0;
    virtual void SetSupportsWidebandNoiseBlanker(bool value) = 0;
    virtual bool HasDabNotch() const = 0;
    virtual void SetHasDabNotch(bool value) = 0;
    virtual bool HasMultipleAntennas() const = 0;
    virtual void SetHasMultipleAntennas(bool value) = 0;
    virtual QStringList AvailableAntennas() const = 0;
    virtual bool HasRefClkOutput() const = 0;
    virtual void SetHasRefClkOutput(bool value) = 0;
    virtual bool OverloadActive() const = 0;
    virtual bool HdrModeActive() const = 0;
    virtual void SetHdrModeActive(bool value) = 0;
    // Playback times are 64-bit seconds, while SetSeek takes 32 bits, so a position passed there
    // is narrowed. The 32-bit range covers about 136 years, far beyond a recording's length.
    virtual std::uint64_t TotalTimeSeconds() const = 0;
    virtual void SetTotalTimeSeconds(std::uint64_t value) = 0;
    virtual std::uint64_t CurrentTimeSeconds() const = 0;
    virtual void SetCurrentTimeSeconds(std::uint64_t value) = 0;
    virtual QString IQFilename() const = 0;
    virtual void SetIQFilename(const QString& value) = 0;
    virtual bool SupportsHdrMode() const = 0;
    virtual void SetSupportsHdrMode(bool value) = 0;
    virtual bool SupportsFullIQ() const = 0;
    virtual void SetSupportsFullIQ(bool value) = 0;
    virtual bool SupportsDiversity() const = 0;
    virtual void SetSupportsDiversity(bool value) = 0;
    virtual bool DiversityEnabled() const = 0;
    virtual void SetDiversityEnabled(bool value) = 0;
    virtual bool BiasTEnabled() const = 0;
    virtual void SetBiasTEnabled(bool value) = 0;
    virtual bool RepeatEnabled() const = 0;
    virtual void SetRepeatEnabled(bool value) = 0;
    virtual bool DabNotchEnabled() const = 0;
    virtual void SetDabNotchEnabled(bool value) = 0;
    virtual bool RfNotchEnabled() const = 0;
    virtual void SetRfNotchEnabled(bool value) = 0;
    virtual bool RefClkOutputEnabled() const = 0;
    virtual void SetRefClkOutputEnabled(bool value) = 0;
    virtual bool RefreshDevicesComplete() const = 0;
    virtual void SetRefreshDevicesComplete(bool value) = 0;
    virtual ITessaroBackend::PowerMeasurementMode PowerMeasurementMode() const = 0;
    virtual void SetPowerMeasurementMode(ITessaroBackend::PowerMeasurementMode value) = 0;
    virtual double DeviceSampleRate() const = 0;
    virtual void SetDeviceSampleRate(double value) = 0;
    virtual double DeviceMaxSampleRate() const = 0;
    virtual std::uint64_t DeviceMaxCenterFrequency() const = 0;
    virtual double VirtualSampleRate() const = 0;
    virtual void SetVirtualSampleRate(double value) = 0;
    // Frequencies are 64-bit because 32 unsigned bits end at 4294967295, a little under 4.3 GHz
    // when counted in Hz.
    virtual std::uint64_t DeviceCenterFrequency() const = 0;
    virtual void SetDeviceCenterFrequency(std::uint64_t value) = 0;
    virtual std::uint64_t VirtualCenterFrequency() const = 0;
    virtual void SetVirtualCenterFrequency(std::uint64_t value) = 0;
    virtual std::uint64_t OverrideCenterFrequency() const = 0;
    virtual void SetOverrideCenterFrequency(std::uint64_t value) = 0;
    // Convert to a signed type before subtracting frequencies. For a tuned 99900000 and a centre
    // of 100000000 the signed result is -100000, while unsigned subtraction would wrap to a number
    // near 2^64.
    virtual std::uint64_t DeviceTunedFrequency() const = 0;
    virtual void SetDeviceTunedFrequency(std::uint64_t value) = 0;
    virtual std::uint32_t FilterBandwidth() const = 0;
    virtual void SetFilterBandwidth(std::uint32_t value) = 0;
    virtual CustomBandwidthTable CustomFilterBandwidths() const = 0;
    // Hands over a whole table, so entries missing from it are not kept. To change one
    // demodulator's bandwidth, use SetCustomFilterBandwidth, and remember that listeners hear
    // nothing of that change.
    virtual void SetCustomFilterBandwidths(const CustomBandwidthTable& value) = 0;
    // One demodulator's entry, added or replaced in place without a notification.
    virtual void SetCustomFilterBandwidth(ITessaroBackend::Demodulator demodulator, std::uint32_t bandwidth) = 0;
    virtual float AgcMaxGain() const = 0;
    virtual void SetAgcMaxGain(float value) = 0;
    virtual float AgcAttack() const = 0;
    virtual void SetAgcAttack(float value) = 0;
    virtual float AgcRelease() const = 0;
    virtual void SetAgcRelease(float value) = 0;
    // The reference level's limits are read-only here, unlike those of the LNA state and the set
    // point, so the implementation alone decides the range.
    virtual float AgcRefLevelMin() const = 0;
    virtual float AgcRefLevelMax() const = 0;
    virtual float AgcRefLevel() const = 0;
    virtual void SetAgcRefLevel(float value) = 0;
    virtual float AgcHold() const = 0;
    virtual void SetAgcHold(float value) = 0;
    virtual bool AgcEnabled() const = 0;
    virtual void SetAgcEnabled(bool value) = 0;
    virtual bool ShowFileControls() const = 0;
    virtual void SetShowFileControls(bool value) = 0;
    virtual bool SquelchEnabled() const = 0;
    virtual void SetSquelchEnabled(bool value) = 0;
    virtual float SquelchThreshold() const = 0;
    virtual void SetSquelchThreshold(float value) = 0;
    virtual double DemodSampleRate() const = 0;
    virtual void SetDemodSampleRate(double value) = 0;
    // Signed, so the view can be moved to either side of its centre, whereas the zoom that goes
    // with it is unsigned.
    virtual std::int64_t ViewOffset() const = 0;
    virtual void SetViewOffset(std::int64_t value) = 0;
    virtual std::uint32_t ViewZoom() const = 0;
    virtual void SetViewZoom(std::uint32_t value) = 0;
    virtual float ViewScale() const = 0;
    virtual void SetViewScale(float value) = 0;
    virtual double MainDisplayWidth() const = 0;
    virtual void SetMainDisplayWidth(double value) = 0;
    virtual double AudioDisplayWidth() const = 0;
    virtual void SetAudioDisplayWidth(double value) = 0;
    virtual double AuxDisplayWidth() const = 0;
    virtual void SetAuxDisplayWidth(double value) = 0;
    virtual double MpxDisplayWidth() const = 0;
    virtual void SetMpxDisplayWidth(double value) = 0;
    virtual double TuningStep() const = 0;
    virtual void SetTuningStep(double value) = 0;
    // Separate from the step itself, so switching stepping off leaves the chosen step in place for
    // when it is switched on again. Snapping has a further flag of its own.
    virtual bool TuningStepEnabled() const = 0;
    virtual void SetTuningStepEnabled(bool value) = 0;
    virtual bool TuningStepSnapEnabled() const = 0;
    virtual void SetTuningStepSnapEnabled(bool value) = 0;
    virtual bool SupportsZeroIfMode() const = 0;
    virtual void SetSupportsZeroIfMode(bool value) = 0;
    virtual float PowerMeasurementValue() const = 0;
    virtual float SMeterValue() const = 0;
    virtual float SNR() const = 0;
    virtual float Gain() const = 0;
    // Neither role flag has a setter: users of the interface can ask which kind of receiver they
    // hold but cannot turn one kind into another.
    virtual bool IsMainReceiver() const = 0;
    virtual bool IsSecondaryDevice() const = 0;
    // The frame is spread over separate properties for its state, edges and label, and setting one
    // does not set the rest. Writing the edges and the label before enabling it keeps a listener
    // from drawing the new frame with old edges.
    virtual bool DisplayBandFrameEnabled() const = 0;
    virtual void SetDisplayBandFrameEnabled(bool value) = 0;
    virtual std::uint64_t DisplayBandFrameStart() const = 0;
    virtual void SetDisplayBandFrameStart(std::uint64_t value) = 0;
    virtual std::uint64_t DisplayBandFrameEnd() const = 0;
    virtual void SetDisplayBandFrameEnd(std::uint64_t value) = 0;
    virtual QString DisplayBandFrameLabel() const = 0;
    virtual void SetDisplayBandFrameLabel(const QString& value) = 0;
    virtual QStringList AvailableDemodulators() const = 0;
    virtual std::int32_t SelectedBandGroupIndex() const = 0;
    virtual void SetSelectedBandGroupIndex(std::int32_t value) = 0;
    virtual bool IsActiveAudioDisplaySource() const = 0;
    virtual void SetIsActiveAudioDisplaySource(bool value) = 0;
    // Filter edges are signed and can both lie on the same side of zero. From 300 to 2700 the
    // width is 2400, and so it is from -2700 to -300; the sign of the edges, not the width, tells
    // the two apart.
    virtual std::int32_t SelectionFilterLower() const = 0;
    virtual void SetSelectionFilterLower(std::int32_t value) = 0;
    virtual std::int32_t SelectionFilterUpper() const = 0;
    virtual void SetSelectionFilterUpper(std::int32_t value) = 0;
    virtual std::int32_t SelectionFilterOffset() const = 0;
    virtual void SetSelectionFilterOffset(std::int32_t value) = 0;
    virtual bool SelectionFilterEnabled() const = 0;
    virtual void SetSelectionFilterEnabled(bool value) = 0;
    virtual bool ReportSamOffsetEnable() const = 0;
    virtual void SetReportSamOffsetEnable(bool value) = 0;
    virtual bool WidebandNoiseBlankerEnable() const = 0;
    virtual void SetWidebandNoiseBlankerEnable(bool value) = 0;
    virtual std::uint32_t WidebandNoiseBlankerThreshold() const = 0;
    virtual void SetWidebandNoiseBlankerThreshold(std::uint32_t value) = 0;
    virtual bool NarrowbandNoiseBlankerEnable() const = 0;
    virtual void SetNarrowbandNoiseBlankerEnable(bool value) = 0;
    virtual std::uint32_t NarrowbandNoiseBlankerThreshold() const = 0;
    virtual void SetNarrowbandNoiseBlankerThreshold(std::uint32_t value) = 0;
    virtual bool NoiseReductionEnable() const = 0;
    virtual void SetNoiseReductionEnable(bool value) = 0;
    virtual std::uint32_t RemoteUsersCount() const = 0;
    virtual std::uint32_t RemoteUserQueuePosition() const = 0;
    virtual std::uint32_t RemoteEthernetLinkSpeed() const = 0;
    // Signed because RSSI is commonly given in dBm, where readings are negative and a value nearer
    // zero is the stronger signal.
    virtual std::int32_t RemoteWifiRssi() const = 0;
    virtual std::uint64_t NetworkBitrate() const = 0;
    virtual std::uint32_t NetworkRtt() const = 0;
    virtual bool SupportsNetworkStatistics() const = 0;
    virtual bool SupportsRemoteInformation() const = 0;
    // Returned by value, so editing the result does not move a notch; the receiver notch
    // operations do that. As offsets count from the tuned frequency, an entry of -5000 at
    // 100000000 Hz lies at 99995000 Hz.
    virtual NotchTable ActiveNotches() const = 0;
    // Operations.
    virtual void BindDisplayRouter() = 0;
    // The router is given a plain controller pointer at registration, which does not keep the
    // controller alive. A source therefore has to leave the router before it is destroyed.
    virtual void UnbindDisplayRouter() = 0;
    // Null when all nine identifiers are taken.
    virtual IRadioDeviceController* AddVirtualReceiver() = 0;
    // Takes the pointer that AddVirtualReceiver returned. The caller should drop its own copies of
    // the pointer here and not use them afterwards.
    virtual void RemoveVirtualReceiver(IRadioDeviceController* vrx) = 0;
    virtual bool HasSecondaryDevice(std::int32_t index) = 0;
    virtual IRadioDeviceController* AddSecondaryDevice() = 0;
    // Has no argument, unlike RemoveVirtualReceiver, so the interface can address one secondary
    // device at a time.
    virtual void RemoveSecondaryDevice() = 0;
    // The name is plain text, which the compiler cannot check: it has to match the notification
    // name exactly or the change goes unrecognised. Use the shared property name constants.
    virtual void OnPrimaryDevicePropertyChanged(const QString& propertyName) = 0;
    virtual void RefreshDeviceList() = 0;
    // Returns nothing, so success cannot be read from the call. A caller watches Started and
    // listens for OnOpenFailure and OnAuthenticationRequired.
    virtual void Start(std::int32_t index) = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Stop() = 0;
    virtual void ResetRdsDecoder() = 0;
    virtual void SaveApplicationState() = 0;
    virtual void SetHdrEnable(bool enable) = 0;
    virtual void SetSeek(std::uint32_t timesecs) = 0;
    // The offset is signed, so the requested span can be centred below or above the middle.
    // SetDisplayPrescaleDisable is the separate call for switching prescaling off.
    virtual double SetDisplayPrescale(std::int64_t centerOffset, double requestedBandwidth) = 0;
    virtual void SetDisplayPrescaleDisable() = 0;
    virtual void UpdateIqFileName(const QString& fileName) = 0;
    // On success the new notch's id comes back through the reference. Test the result before using
    // the id, because the later calls find the notch by that number alone.
    virtual bool InsertReceiverNotch(std::int64_t offset, std::uint32_t bandwidth, std::uint32_t& notchId) = 0;
    virtual bool RemoveReceiverNotch(std::uint32_t notchId) = 0;
    // Reports success, unlike the router's call for the same purpose, which returns nothing.
    virtual bool SetReceiverNotchOffset(std::uint32_t notchId, std::int64_t offset) = 0;
    virtual bool SetReceiverNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth) = 0;
    virtual void RequestNewVrx() = 0;
    virtual void RequestDisableBandFraming() = 0;
    virtual void RequestBandFraming(const QString& bandName) = 0;

    // Engine-thread notifications, raised under the callback object's lock: subscribers copy or
    // hand on the row at once and post further work to the UI thread.
    Notification<const Bins&> OnMainFftAvailable;
    // As these are raised under a lock on an engine thread, a slow subscriber holds that thread
    // up, and one that waits for another thread needing the same lock can deadlock.
    Notification<const Bins&> OnAuxFftAvailable;
    Notification<const Bins&> OnAudioFftAvailable;

    // Asked when `Start` needs an IQ file for a "FILE" entry: the path picked, or empty text.
    using RequestIqFileDialogDelegate = std::function<QString()>;
    // Holds one handler, so assigning a second replaces the first, unlike a notification with
    // several subscribers. Calling an empty std::function throws std::bad_function_call, so a
    // handler must be set or the field tested before the call. The path is the return value, which
    // makes the caller wait until the user has chosen.
    RequestIqFileDialogDelegate OnRequestIqFileDialog;

signals:
    void OnApplicationStateRestored();
    // Carries the failure as text for the user, since the lifecycle calls have no return value to
    // hold it.
    void OnOpenFailure(const QString& failureMessage);
    // The flag separates a failed attempt from a first request, so a prompt can say that the last
    // user name or password was refused.
    void OnAuthenticationRequired(bool authFailure);
    void OnDeviceDisconnected(const QString& disconnectReasonMessage);
    void OnRequestNewVrx();
    void OnRequestDisableBandFraming();
    // Has the same argument as RequestBandFraming, as the other request signals match their
    // operations, so code holding just the controller can ask for something that a listener
    // carries out.
    void OnRequestBandFraming(const QString& bandName);
    void OnSamOffsetAvailable(float offset);
};

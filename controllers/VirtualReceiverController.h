/*
 * Declares the controller of an additional receiver that shares its parent's engine device. Its
 * properties follow four patterns: read from the parent on each call, kept in the receiver model,
 * held without further effect, or fixed. Model values are stored through SetStored, or through
 * Forward, which also sends them to the engine while the receiver runs. The usual order of calls
 * is Open, Start, Stop and Close, and settings made before Start are kept for it. Engine reports
 * come in through the listener overrides.
 */
#pragma once

#include "controllers/ReceiverNotchTable.h"
#include "engine/IRadioDeviceController.h"
#include "engine/ITessaroBackend.h"
#include "engine/RadioDevicePropertyNames.h"
#include "engine/TessaroListeners.h"
#include "models/VirtualReceiverModel.h"

#include <QLatin1StringView>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

// Only pointers to these types appear below, so forward declarations are enough. The source file
// needs the full types because it calls them and converts the device controller to its interface.
class IAudioAgcProfilesController;
class IDisplayRouterController;
class ModuleController;
class RadioDeviceController;

// Property-change names of the properties only the class has.
namespace VirtualReceiverControllerProperty {
// Raised by OnHdrModeReady after it has stored the engine's report. Listeners compare this text,
// so it has to match theirs letter for letter.
inline constexpr QLatin1StringView HdrModeEnabled{"HdrModeEnabled"};
} // namespace VirtualReceiverControllerProperty

// A further receiver on the device that a device controller (its parent) has open: a receiver of its
// own on the parent's engine device, with its own tuning, demodulator, filter, audio, notches and
// displays. Device values come from the parent, which it never changes; its tuned frequency stays in
// the span the device shows and follows the device's centre. Engine calls go to the parent's open
// device at the moment of the call; device-wide settings are held without effect. Nothing is stored.
//
// Main-display rows are raised as OnMainFftAvailable on the engine's thread; aux, audio and MPX rows
// go to the display router there; every other report is handled on the UI thread.
class VirtualReceiverController : public IRadioDeviceController,
                                  public IMainDisplayFftListener,
                                  public IPowerMeasurementListener,
                                  public IOverloadListener,
                                  public IHdrModeListener,
                                  public IWfmStereoListener,
                                  public IGainListener,
                                  public IAuxDisplayFftListener,
                                  public IReceiverAudioFftListener,
                                  public IReceiverAudioListener,
                                  public IReceiverMpxFftListener,
                                  public IReceiverRdsConstellationListener,
                                  public IReceiverRdsUpdateListener
{
    Q_OBJECT

public:
    // The text of the operations a virtual receiver refuses.
    static constexpr const char* RefusedText = "This should not be called";

    // None of the pointers is owned. The backend and the router must outlive this object, because
    // its destructor still calls them; the parent device may go earlier, as it is held in a
    // QPointer. The last argument is the usual Qt owner and is independent of the parent device. A
    // missing required argument causes std::invalid_argument, while the module controller may be
    // null.
    VirtualReceiverController(ITessaroBackend* backend, VrxIdentifier vrxId,
                              RadioDeviceController* radioDeviceController, IDisplayRouterController* displayRouter,
                              ModuleController* moduleController,
                              IAudioAgcProfilesController* audioAgcProfilesController, QObject* parent = nullptr);
    // Releases the callbacks first (waiting for a delivery in progress), then closes.
    ~VirtualReceiverController() override;

    // A reference to the live model and not a snapshot: the fields change as settings are made and
    // reports are handled. Copy the model to keep a state, and do not hold the reference longer
    // than the controller lives.
    const VirtualReceiverModel& State() const { return _receiver; }
    // Serves as the label and as the key at the display router, so a device may not have two
    // receivers with the same receiver id.
    QString GetDeviceDisplayName() const;
    // "VRX0" ... "VRX8".
    QString VrxIdentifierDisplayName() const;
    // The engine's report for this receiver, false until the first one arrives. HdrModeActive asks
    // the parent, so the two can differ.
    bool HdrModeEnabled() const { return _receiver.HdrModeEnabled; }
    // Whether this receiver's engine receiver runs (Started reports the device).
    bool ReceiverStarted() const { return _started; }

    // The first of the held settings: the setter stores, the getter returns, and there is no
    // engine call and no announcement. Such values start at zero and are not taken from the
    // parent, so what is read here says nothing about the device. They can be recognised by a
    // plain assignment in the setter's body.
    float DiversityAmplitude() const override { return _diversityAmplitude; }
    void SetDiversityAmplitude(float value) override { _diversityAmplitude = value; }
    float DiversityPhase() const override { return _diversityPhase; }
    void SetDiversityPhase(float value) override { _diversityPhase = value; }
    float DiversityPhaseStep() const override { return _diversityPhaseStep; }
    void SetDiversityPhaseStep(float value) override { _diversityPhaseStep = value; }
    float DiversityAmplitudeStep() const override { return _diversityAmplitudeStep; }
    void SetDiversityAmplitudeStep(float value) override { _diversityAmplitudeStep = value; }
    // A fixed answer with an empty setter: after SetTouchControlsEnabled(true) the getter still
    // says false. Code that treats receivers alike through the interface can call the setter
    // without a special case.
    bool TouchControlsEnabled() const override { return false; }
    void SetTouchControlsEnabled(bool) override {}
    bool SupportsSettingsMenu() const override { return false; }
    void SetSupportsSettingsMenu(bool) override {}
    // Read from the parent at each call and not cached. When the parent has been destroyed the
    // QPointer is null, and the value-initialised fallback gives false, zero or an empty text or
    // list. Writes are ignored because the value is the parent's to change.
    bool SupportsAuxSpectrum() const override { return _parent ? _parent->SupportsAuxSpectrum() : bool{}; }
    void SetSupportsAuxSpectrum(bool) override {}
    bool SupportsDeviceSelection() const override { return false; }
    void SetSupportsDeviceSelection(bool) override {}
    QString UserName() const override { return _userName; }
    void SetUserName(const QString& value) override { _userName = value; }
    QString Password() const override { return _password; }
    void SetPassword(const QString& value) override { _password = value; }
    // A write does not alter what is read: with 1.5 at the parent, SetDevicePpmCorrection(3.0)
    // leaves the getter at 1.5.
    double DevicePpmCorrection() const override { return _parent ? _parent->DevicePpmCorrection() : double{}; }
    void SetDevicePpmCorrection(double) override {}
    AudioAgcProfileType AudioAgcProfile() const override { return _receiver.AudioAgcProfile; }
    void SetAudioAgcProfile(AudioAgcProfileType value) override;
    // Both ids are fixed at construction and stay readable when the parent is gone. Together they
    // mark the audio blocks that go to the module controller.
    VrxIdentifier VrxId() const override { return _vrxId; }
    DeviceIdentifier DeviceId() const override { return _deviceId; }
    QString DisplayName() const override { return GetDeviceDisplayName(); }
    // The gate for audio blocks: while this is zero or less, OnReceiverAudioReady drops them. The
    // setter replaces the number and does not count by itself, so a consumer that joins writes the
    // old value plus one. Going from 2 to 1 keeps the audio flowing, and going to 0 stops it.
    std::int32_t AudioCallbackReferences() const override { return _audioCallbackReferences; }
    void SetAudioCallbackReferences(std::int32_t value) override { _audioCallbackReferences = value; }
    std::int32_t IqCallbackReferences() const override { return _iqCallbackReferences; }
    void SetIqCallbackReferences(std::int32_t value) override { _iqCallbackReferences = value; }
    // Of the expander states in the model, the control expander starts open and the others start
    // closed. They are not taken from the parent.
    bool FrequencyExpanderOpen() const override { return _receiver.FrequencyExpanderOpen; }
    void SetFrequencyExpanderOpen(bool value) override;
    bool ControlExpanderOpen() const override { return _receiver.ControlExpanderOpen; }
    void SetControlExpanderOpen(bool value) override;
    bool AgcExpanderOpen() const override { return _receiver.AgcExpanderOpen; }
    void SetAgcExpanderOpen(bool value) override;
    bool AudioExpanderOpen() const override { return _receiver.AudioExpanderOpen; }
    void SetAudioExpanderOpen(bool value) override;
    bool BandsExpanderOpen() const override { return _receiver.BandsExpanderOpen; }
    void SetBandsExpanderOpen(bool value) override;
    bool OptionsExpanderOpen() const override { return _receiver.OptionsExpanderOpen; }
    void SetOptionsExpanderOpen(bool value) override;
    // Unlike the other expanders this one is outside the model, and its setter announces nothing.
    bool DeviceExpanderOpen() const override { return _deviceExpanderOpen; }
    void SetDeviceExpanderOpen(bool value) override { _deviceExpanderOpen = value; }
    // From here to the measurement index the values are copied from the parent at construction.
    // Later changes on either side do not reach the other, so each receiver keeps its own look.
    bool SidebarIsVisible() const override { return _receiver.SidebarIsVisible; }
    void SetSidebarIsVisible(bool value) override;
    bool DigitsSwapped() const override { return _receiver.DigitsSwapped; }
    void SetDigitsSwapped(bool value) override;
    bool PeakDetectionEnable() const override { return _receiver.PeakDetectionEnable; }
    void SetPeakDetectionEnable(bool value) override;
    std::uint32_t PeakDetectionThreshold() const override { return _receiver.PeakDetectionThreshold; }
    void SetPeakDetectionThreshold(std::uint32_t value) override;
    bool FillSpectrum() const override { return _receiver.FillSpectrum; }
    void SetFillSpectrum(bool value) override;
    bool FrequencyTicks() const override { return _receiver.FrequencyTicks; }
    void SetFrequencyTicks(bool value) override;
    bool StatsEnabled() const override { return _receiver.StatsEnabled; }
    void SetStatsEnabled(bool value) override;
    std::uint32_t MeasurementDisplayIndex() const override { return _receiver.MeasurementDisplayIndex; }
    void SetMeasurementDisplayIndex(std::uint32_t value) override;
    // Control of the device lies with the parent, so these are fixed at false. A view bound to
    // this receiver should not offer a sample rate, an antenna or further receivers.
    bool HaveExclusiveControl() const override { return false; }
    bool CanSetSampleRate() const override { return false; }
    bool CanSetAntennaInput() const override { return false; }
    bool SupportsMultipleVrx() const override { return false; }
    // Starts at 25 for a new receiver, whatever the parent's volume is. The mute state, in
    // contrast, is copied from the parent.
    std::uint32_t AudioVolumePercent() const override { return _receiver.AudioVolumePercent; }
    void SetAudioVolumePercent(std::uint32_t value) override;
    bool AudioMuteEnabled() const override { return _receiver.AudioMuteEnabled; }
    void SetAudioMuteEnabled(bool value) override;
    // Zero, because the device was opened by the parent. The engine calls of this class take the
    // handle from DeviceHandleOfParent, and passing the value from here to the engine would
    // address no device.
    std::uint64_t DeviceHandle() const override { return 0; }
    // The aux display does not inherit from the parent: it starts with size 1024 and rate 20,
    // whatever the parent shows.
    std::uint32_t AuxDisplayFftSize() const override { return _receiver.AuxDisplayFftSize; }
    void SetAuxDisplayFftSize(std::uint32_t value) override;
    // InitDefaults does not assign the window, so the model's initial value holds until one is
    // set.
    ITessaroBackend::FftWindowType AuxDisplayFftWindow() const override { return _receiver.AuxDisplayFftWindow; }
    void SetAuxDisplayFftWindow(ITessaroBackend::FftWindowType value) override;
    std::uint32_t AuxDisplayFftRate() const override { return _receiver.AuxDisplayFftRate; }
    void SetAuxDisplayFftRate(std::uint32_t value) override;
    // Starts at -70 with the bottom level at -150, a span of 80 that lies inside the limits the
    // update operations accept.
    std::int32_t AuxDisplayTopLevel() const override { return _receiver.AuxDisplayTopLevel; }
    void SetAuxDisplayTopLevel(std::int32_t value) override;
    std::int32_t AuxDisplayBottomLevel() const override { return _receiver.AuxDisplayBottomLevel; }
    void SetAuxDisplayBottomLevel(std::int32_t value) override;
    std::uint32_t AuxDisplaySpectrumAveraging() const override { return _receiver.AuxDisplaySpectrumAveraging; }
    void SetAuxDisplaySpectrumAveraging(std::uint32_t value) override;
    std::uint32_t AuxDisplayWaterfallAveraging() const override { return _receiver.AuxDisplayWaterfallAveraging; }
    void SetAuxDisplayWaterfallAveraging(std::uint32_t value) override;
    std::uint32_t AuxDisplayWaterfallGain() const override { return _receiver.AuxDisplayWaterfallGain; }
    void SetAuxDisplayWaterfallGain(std::uint32_t value) override;
    std::uint32_t AuxDisplayWaterfallContrast() const override { return _receiver.AuxDisplayWaterfallContrast; }
    void SetAuxDisplayWaterfallContrast(std::uint32_t value) override;
    bool AuxDisplayPrefilterEnable() const override { return _receiver.AuxDisplayPrefilterEnable; }
    void SetAuxDisplayPrefilterEnable(bool value) override;
    std::uint32_t AuxDisplayViewZoom() const override { return _receiver.AuxDisplayViewZoom; }
    void SetAuxDisplayViewZoom(std::uint32_t value) override;
    double AuxDisplaySpectrumViewHeight() const override { return _auxDisplaySpectrumViewHeight; }
    void SetAuxDisplaySpectrumViewHeight(double value) override { _auxDisplaySpectrumViewHeight = value; }
    QStringList AudioDevices() const override { return _parent ? _parent->AudioDevices() : QStringList{}; }
    // There is no setter: the text comes from RDS updates of type Ps and is emptied by a Reset
    // update and at the beginning of a run. An empty text therefore means that no name is known
    // yet.
    QString StationIdentifier() const override { return _stationIdentifier; }
    // Signed, unlike the cut-off frequencies, so a negative offset can be held as well. It starts
    // at 600.
    std::int32_t CwShiftFrequencyOffset() const override { return _receiver.CwShiftFrequencyOffset; }
    void SetCwShiftFrequencyOffset(std::int32_t value) override;
    // WFM has both a low and a high cut, starting at 30 and 15000. The other modes have a low cut
    // alone: 50 for AM, 200 for SSB and 200 for NFM.
    std::uint32_t WfmLowCutFrequency() const override { return _receiver.WfmLowCutFrequency; }
    void SetWfmLowCutFrequency(std::uint32_t value) override;
    std::uint32_t WfmHighCutFrequency() const override { return _receiver.WfmHighCutFrequency; }
    void SetWfmHighCutFrequency(std::uint32_t value) override;
    bool WfmStereoEnable() const override { return _receiver.WfmStereoEnable; }
    void SetWfmStereoEnable(bool value) override;
    // Starts off, while stereo starts on. The name is also announced at a change of the router's
    // selection, when the stored value itself is untouched.
    bool RdsDecoderEnable() const override { return _receiver.RdsDecoderEnable; }
    void SetRdsDecoderEnable(bool value) override;
    // This is what the engine reports, whereas WfmStereoEnable is what was asked for. Right after
    // Start the request can be true while the status is still false.
    bool WfmStereoStatus() const override { return _wfmStereoStatus; }
    ITessaroBackend::WfmDeemphasisTimeConstant WfmDeemphasisMode() const override
    {
        return _receiver.WfmDeemphasisMode;
    }
    void SetWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant value) override;
    // The choice is this receiver's own after the copy at construction, but the list of devices
    // comes from the parent at each call.
    std::uint32_t AudioDeviceIndex() const override { return _receiver.AudioDeviceIndex; }
    void SetAudioDeviceIndex(std::uint32_t value) override;
    ITessaroBackend::AudioRoutingMode SelectedAudioRoutingMode() const override
    {
        return _receiver.SelectedAudioRoutingMode;
    }
    void SetSelectedAudioRoutingMode(ITessaroBackend::AudioRoutingMode value) override;
    bool AudioFilterEnabled() const override { return _receiver.AudioFilterEnabled; }
    void SetAudioFilterEnabled(bool value) override;
    // Choosing a device is left to the parent: the list is empty, and the selected index next to
    // it is merely held.
    QList<AvailableDeviceModel> Devices() const override { return {}; }
    std::int32_t SelectedDeviceIndex() const override { return _selectedDeviceIndex; }
    void SetSelectedDeviceIndex(std::int32_t value) override { _selectedDeviceIndex = value; }
    // Copied from the parent at construction together with the bandwidth and the selection filter
    // edges, so the new receiver begins with a set of values that belong together.
    ITessaroBackend::Demodulator Demodulator() const override { return _receiver.Demodulator; }
    void SetDemodulator(ITessaroBackend::Demodulator value) override;
    // With the parent's device running and this receiver not started, Started is true and
    // ReceiverStarted is false. It is the latter state that decides whether a changed setting is
    // sent.
    bool Started() const override { return _parent ? _parent->Started() : bool{}; }
    void SetStarted(bool) override {}
    // Read-only from outside, and DSB until the class itself sets another type.
    FilterCursorType CursorType() const override { return _cursorType; }
    QString WaterfallPaletteKey() const override { return _waterfallPaletteKey; }
    // The palette is copied from the parent at construction and is then this receiver's own. It is
    // outside the model, but unlike the held device settings it goes through SetField with the
    // property's name, so that bound views can follow.
    void SetWaterfallPaletteKey(const QString& value) override
    {
        SetField(_waterfallPaletteKey, value, RadioDeviceProperty::WaterfallPaletteKey);
    }
    QString SpectrumGradientKey() const override { return _spectrumGradientKey; }
    void SetSpectrumGradientKey(const QString& value) override
    {
        SetField(_spectrumGradientKey, value, RadioDeviceProperty::SpectrumGradientKey);
    }
    std::uint32_t NfmLowCutFrequency() const override { return _receiver.NfmLowCutFrequency; }
    void SetNfmLowCutFrequency(std::uint32_t value) override;
    std::uint32_t SsbLowCutFrequency() const override { return _receiver.SsbLowCutFrequency; }
    void SetSsbLowCutFrequency(std::uint32_t value) override;
    std::uint32_t AmLowCutFrequency() const override { return _receiver.AmLowCutFrequency; }
    void SetAmLowCutFrequency(std::uint32_t value) override;
    bool AudioLimitersEnabled() const override { return _receiver.AudioLimitersEnabled; }
    void SetAudioLimitersEnabled(bool value) override;
    bool Opened() const override { return _parent ? _parent->Opened() : bool{}; }
    void SetOpened(bool) override {}
    bool CanSetDisplayFftSize() const override { return false; }
    void SetCanSetDisplayFftSize(bool) override {}
    std::uint32_t SelectedAntenna() const override { return _selectedAntenna; }
    void SetSelectedAntenna(std::uint32_t value) override { _selectedAntenna = value; }
    // The size is a device value: it cannot be set here, and a change at the parent is announced
    // again by this object while it is subscribed. The rate, its limits and the window nearby are
    // held locally and start at zero.
    std::uint32_t DisplayFftSize() const override { return _parent ? _parent->DisplayFftSize() : std::uint32_t{}; }
    void SetDisplayFftSize(std::uint32_t) override {}
    std::uint32_t DisplayFftRateMin() const override { return _displayFftRateMin; }
    void SetDisplayFftRateMin(std::uint32_t value) override { _displayFftRateMin = value; }
    std::uint32_t DisplayFftRate() const override { return _displayFftRate; }
    void SetDisplayFftRate(std::uint32_t value) override { _displayFftRate = value; }
    ITessaroBackend::FftWindowType DisplayFftWindow() const override { return _displayFftWindow; }
    void SetDisplayFftWindow(ITessaroBackend::FftWindowType value) override { _displayFftWindow = value; }
    std::uint32_t DisplayFftRateMax() const override { return _displayFftRateMax; }
    void SetDisplayFftRateMax(std::uint32_t value) override { _displayFftRateMax = value; }
    double DisplaySpectrumViewHeight() const override { return _displaySpectrumViewHeight; }
    void SetDisplaySpectrumViewHeight(double value) override { _displaySpectrumViewHeight = value; }
    // Levels, averaging, gain and contrast of the main display are this receiver's own after the
    // copy at construction, so it can show the same span differently from the parent.
    std::int32_t DisplayTopLevel() const override { return _receiver.DisplayTopLevel; }
    void SetDisplayTopLevel(std::int32_t value) override;
    std::uint32_t DisplaySpectrumAveraging() const override { return _receiver.DisplaySpectrumAveraging; }
    void SetDisplaySpectrumAveraging(std::uint32_t value) override;
    std::int32_t DisplayBottomLevel() const override { return _receiver.DisplayBottomLevel; }
    void SetDisplayBottomLevel(std::int32_t value) override;
    std::uint32_t DisplayWaterfallAveraging() const override { return _receiver.DisplayWaterfallAveraging; }
    void SetDisplayWaterfallAveraging(std::uint32_t value) override;
    std::uint32_t DisplayWaterfallGain() const override { return _receiver.DisplayWaterfallGain; }
    void SetDisplayWaterfallGain(std::uint32_t value) override;
    std::uint32_t DisplayWaterfallContrast() const override { return _receiver.DisplayWaterfallContrast; }
    void SetDisplayWaterfallContrast(std::uint32_t value) override;
    // The gain settings from here to the set point limits concern the tuner, which the device's
    // receivers share. Changing it for one would change it for the others, so a value stored here
    // goes no further.
    bool DeviceAgcEnable() const override { return _deviceAgcEnable; }
    void SetDeviceAgcEnable(bool value) override { _deviceAgcEnable = value; }
    std::uint32_t IfGr() const override { return _ifGr; }
    void SetIfGr(std::uint32_t value) override { _ifGr = value; }
    // With both limits at zero there is no range in which a gain reduction control could move.
    std::uint32_t IfGainReductionMin() const override { return 0; }
    std::uint32_t IfGainReductionMax() const override { return 0; }
    std::uint32_t IfAgcAttack() const override { return _ifAgcAttack; }
    void SetIfAgcAttack(std::uint32_t value) override { _ifAgcAttack = value; }
    std::uint32_t IfAgcDecay() const override { return _ifAgcDecay; }
    void SetIfAgcDecay(std::uint32_t value) override { _ifAgcDecay = value; }
    std::uint32_t IfAgcDecayDelay() const override { return _ifAgcDecayDelay; }
    void SetIfAgcDecayDelay(std::uint32_t value) override { _ifAgcDecayDelay = value; }
    std::uint32_t IfAgcDecayThreshold() const override { return _ifAgcDecayThreshold; }
    void SetIfAgcDecayThreshold(std::uint32_t value) override { _ifAgcDecayThreshold = value; }
    std::uint32_t LnaStateMin() const override { return _lnaStateMin; }
    void SetLnaStateMin(std::uint32_t value) override { _lnaStateMin = value; }
    std::uint32_t LnaState() const override { return _lnaState; }
    void SetLnaState(std::uint32_t value) override { _lnaState = value; }
    std::uint32_t LnaStateMax() const override { return _lnaStateMax; }
    void SetLnaStateMax(std::uint32_t value) override { _lnaStateMax = value; }
    std::int32_t SetPointMin() const override { return _setPointMin; }
    void SetSetPointMin(std::int32_t value) override { _setPointMin = value; }
    std::int32_t SetPoint() const override { return _setPoint; }
    void SetSetPoint(std::int32_t value) override { _setPoint = value; }
    std::int32_t SetPointMax() const override { return _setPointMax; }
    void SetSetPointMax(std::int32_t value) override { _setPointMax = value; }
    // These feature flags start false and are not read from the parent. False means that the
    // feature is not offered on this receiver, and not that the hardware lacks it.
    bool HasRfNotch() const override { return _hasRfNotch; }
    void SetHasRfNotch(bool value) override { _hasRfNotch = value; }
    bool HasBiasT() const override { return _hasBiasT; }
    void SetHasBiasT(bool value) override { _hasBiasT = value; }
    bool SupportsStreamSeeking() const override { return false; }
    bool SupportsPpmCorrection() const override { return false; }
    // Which spectra exist depends on the device, so the parent answers. SetAuxFftEnabled,
    // SetAudioFftEnabled and SetMpxFftEnabled do not consult these answers.
    bool SupportsAuxDisplayFft() const override { return _parent ? _parent->SupportsAuxDisplayFft() : bool{}; }
    bool SupportsAudioFft() const override { return _parent ? _parent->SupportsAudioFft() : bool{}; }
    bool SupportsMpxFft() const override { return _parent ? _parent->SupportsMpxFft() : bool{}; }
    bool SupportsWidebandNoiseBlanker() const override { return _supportsWidebandNoiseBlanker; }
    void SetSupportsWidebandNoiseBlanker(bool value) override { _supportsWidebandNoiseBlanker = value; }
    bool HasDabNotch() const override { return _hasDabNotch; }
    void SetHasDabNotch(bool value) override { _hasDabNotch = value; }
    bool HasMultipleAntennas() const override { return _hasMultipleAntennas; }
    void SetHasMultipleAntennas(bool value) override { _hasMultipleAntennas = value; }
    QStringList AvailableAntennas() const override { return {}; }
    bool HasRefClkOutput() const override { return _hasRefClkOutput; }
    void SetHasRefClkOutput(bool value) override { _hasRefClkOutput = value; }
    bool OverloadActive() const override { return _receiver.OverloadActive; }
    // The parent's state. When the parent raises this name, the change handler raises it again
    // here, so a view needs to listen to this object alone.
    bool HdrModeActive() const override { return _parent ? _parent->HdrModeActive() : bool{}; }
    void SetHdrModeActive(bool) override {}
    std::uint64_t TotalTimeSeconds() const override { return _parent ? _parent->TotalTimeSeconds() : std::uint64_t{}; }
    void SetTotalTimeSeconds(std::uint64_t value) override;
    std::uint64_t CurrentTimeSeconds() const override
    {
        return _parent ? _parent->CurrentTimeSeconds() : std::uint64_t{};
    }
    void SetCurrentTimeSeconds(std::uint64_t value) override;
    QString IQFilename() const override { return _parent ? _parent->IQFilename() : QString{}; }
    void SetIQFilename(const QString& value) override;
    bool SupportsHdrMode() const override { return _parent ? _parent->SupportsHdrMode() : bool{}; }
    void SetSupportsHdrMode(bool) override {}
    // Held locally, in contrast to SupportsHdrMode just above, which asks the parent.
    bool SupportsFullIQ() const override { return _supportsFullIQ; }
    void SetSupportsFullIQ(bool value) override { _supportsFullIQ = value; }
    bool SupportsDiversity() const override { return _supportsDiversity; }
    void SetSupportsDiversity(bool value) override { _supportsDiversity = value; }
    // The switches from here to the reference clock output read like commands but just store:
    // SetBiasTEnabled(true) makes the getter return true and leaves the device as it was.
    bool DiversityEnabled() const override { return _diversityEnabled; }
    void SetDiversityEnabled(bool value) override { _diversityEnabled = value; }
    bool BiasTEnabled() const override { return _biasTEnabled; }
    void SetBiasTEnabled(bool value) override { _biasTEnabled = value; }
    bool RepeatEnabled() const override { return _repeatEnabled; }
    void SetRepeatEnabled(bool value) override { _repeatEnabled = value; }
    bool DabNotchEnabled() const override { return _dabNotchEnabled; }
    void SetDabNotchEnabled(bool value) override { _dabNotchEnabled = value; }
    bool RfNotchEnabled() const override { return _rfNotchEnabled; }
    void SetRfNotchEnabled(bool value) override { _rfNotchEnabled = value; }
    bool RefClkOutputEnabled() const override { return _refClkOutputEnabled; }
    void SetRefClkOutputEnabled(bool value) override { _refClkOutputEnabled = value; }
    bool RefreshDevicesComplete() const override { return _refreshDevicesComplete; }
    void SetRefreshDevicesComplete(bool value) override { _refreshDevicesComplete = value; }
    ITessaroBackend::PowerMeasurementMode PowerMeasurementMode() const override
    {
        return _receiver.PowerMeasurementMode;
    }
    void SetPowerMeasurementMode(ITessaroBackend::PowerMeasurementMode value) override;
    double DeviceSampleRate() const override { return _parent ? _parent->DeviceSampleRate() : double{}; }
    void SetDeviceSampleRate(double) override {}
    double DeviceMaxSampleRate() const override { return _parent ? _parent->DeviceMaxSampleRate() : double{}; }
    std::uint64_t DeviceMaxCenterFrequency() const override
    {
        return _parent ? _parent->DeviceMaxCenterFrequency() : std::uint64_t{};
    }
    // Reads the parent's device rate and not its virtual rate, so the two rates of this class are
    // equal. That is why the change handler announces both names whichever of them arrives.
    double VirtualSampleRate() const override { return _parent ? _parent->DeviceSampleRate() : double{}; }
    void SetVirtualSampleRate(double) override {}
    std::uint64_t DeviceCenterFrequency() const override
    {
        return _parent ? _parent->DeviceCenterFrequency() : std::uint64_t{};
    }
    void SetDeviceCenterFrequency(std::uint64_t) override {}
    // The parent's device centre under a second name, as with the rates. A virtual centre that
    // differs at the parent is not visible here.
    std::uint64_t VirtualCenterFrequency() const override
    {
        return _parent ? _parent->DeviceCenterFrequency() : std::uint64_t{};
    }
    void SetVirtualCenterFrequency(std::uint64_t) override {}
    std::uint64_t OverrideCenterFrequency() const override
    {
        return _parent ? _parent->OverrideCenterFrequency() : std::uint64_t{};
    }
    void SetOverrideCenterFrequency(std::uint64_t) override {}
    // Starts on the device's centre. This is the frequency that belongs to the receiver itself;
    // the setters of the centre frequencies above are empty.
    std::uint64_t DeviceTunedFrequency() const override { return _receiver.DeviceTunedFrequency; }
    void SetDeviceTunedFrequency(std::uint64_t value) override;
    std::uint32_t FilterBandwidth() const override { return _receiver.FilterBandwidth; }
    void SetFilterBandwidth(std::uint32_t value) override;
    // Returned by value, so changing the result does not change the receiver; it has to be handed
    // back through the setter. A new receiver begins with a default-constructed map and takes
    // nothing from the parent.
    CustomBandwidthTable CustomFilterBandwidths() const override;
    void SetCustomFilterBandwidths(const CustomBandwidthTable& value) override;
    void SetCustomFilterBandwidth(ITessaroBackend::Demodulator demodulator, std::uint32_t bandwidth) override;
    // Maximum gain, attack, release and hold are merely held. The AGC profile, the reference level
    // and the on/off state are the AGC values kept in the model.
    float AgcMaxGain() const override { return _agcMaxGain; }
    void SetAgcMaxGain(float value) override { _agcMaxGain = value; }
    float AgcAttack() const override { return _agcAttack; }
    void SetAgcAttack(float value) override { _agcAttack = value; }
    float AgcRelease() const override { return _agcRelease; }
    void SetAgcRelease(float value) override { _agcRelease = value; }
    // The limits are static functions of the model, so they are the same for all receivers and do
    // not depend on the demodulator or the parent.
    float AgcRefLevelMin() const override { return VirtualReceiverModel::AgcRefLevelMin(); }
    float AgcRefLevelMax() const override { return VirtualReceiverModel::AgcRefLevelMax(); }
    float AgcRefLevel() const override { return _receiver.AgcRefLevel; }
    void SetAgcRefLevel(float value) override;
    float AgcHold() const override { return _agcHold; }
    void SetAgcHold(float value) override { _agcHold = value; }
    bool AgcEnabled() const override { return _receiver.AgcEnabled; }
    void SetAgcEnabled(bool value) override;
    bool ShowFileControls() const override { return _parent ? _parent->ShowFileControls() : bool{}; }
    void SetShowFileControls(bool value) override;
    // Starts off, with the threshold at -100, so a defined threshold is in place when squelch is
    // first switched on.
    bool SquelchEnabled() const override { return _receiver.SquelchEnabled; }
    void SetSquelchEnabled(bool value) override;
    float SquelchThreshold() const override { return _receiver.SquelchThreshold; }
    void SetSquelchThreshold(float value) override;
    // Half of this rate bounds the offset of a notch: at 192000, offsets from -96000 to 96000 are
    // in range. A notch therefore depends on this value being known.
    double DemodSampleRate() const override { return _receiver.DemodSampleRate; }
    void SetDemodSampleRate(double value) override;
    // The offset is signed because the view can move to either side of the centre. Offset, zoom
    // and scale do not survive a restart: Start puts them back to 0, 0 and 1.
    std::int64_t ViewOffset() const override { return _receiver.ViewOffset; }
    void SetViewOffset(std::int64_t value) override;
    std::uint32_t ViewZoom() const override { return _receiver.ViewZoom; }
    void SetViewZoom(std::uint32_t value) override;
    float ViewScale() const override { return _receiver.ViewScale; }
    void SetViewScale(float value) override;
    // The four widths start at 0.0 and are kept while the receiver is stopped, so a view may
    // report its size before the run. Start converts them to unsigned whole numbers and sends
    // them.
    double MainDisplayWidth() const override { return _mainDisplayWidth; }
    void SetMainDisplayWidth(double value) override;
    double AudioDisplayWidth() const override { return _audioDisplayWidth; }
    void SetAudioDisplayWidth(double value) override;
    double AuxDisplayWidth() const override { return _auxDisplayWidth; }
    void SetAuxDisplayWidth(double value) override;
    double MpxDisplayWidth() const override { return _mpxDisplayWidth; }
    void SetMpxDisplayWidth(double value) override;
    double TuningStep() const override { return _receiver.TuningStep; }
    void SetTuningStep(double value) override;
    bool TuningStepEnabled() const override { return _receiver.TuningStepEnabled; }
    void SetTuningStepEnabled(bool value) override;
    bool TuningStepSnapEnabled() const override { return _receiver.TuningStepSnapEnabled; }
    void SetTuningStepSnapEnabled(bool value) override;
    bool SupportsZeroIfMode() const override { return _supportsZeroIfMode; }
    void SetSupportsZeroIfMode(bool value) override { _supportsZeroIfMode = value; }
    // The measured values have no setters, as engine reports fill them. Stop does not clear them,
    // so afterwards they still show the last report.
    float PowerMeasurementValue() const override { return _receiver.PowerMeasurementValue; }
    float SMeterValue() const override { return _receiver.SMeterValue; }
    float SNR() const override { return _receiver.SNR; }
    float Gain() const override { return _receiver.Gain; }
    // Tells code that holds the common interface which kind of receiver it has: one without a
    // device of its own.
    bool IsMainReceiver() const override { return false; }
    bool IsSecondaryDevice() const override { return false; }
    // Band framing is not available here: the frame is empty, its setters do nothing, and so do
    // RequestBandFraming and RequestDisableBandFraming.
    bool DisplayBandFrameEnabled() const override { return false; }
    void SetDisplayBandFrameEnabled(bool) override {}
    std::uint64_t DisplayBandFrameStart() const override { return 0; }
    void SetDisplayBandFrameStart(std::uint64_t) override {}
    std::uint64_t DisplayBandFrameEnd() const override { return 0; }
    void SetDisplayBandFrameEnd(std::uint64_t) override {}
    QString DisplayBandFrameLabel() const override { return QString(); }
    void SetDisplayBandFrameLabel(const QString&) override {}
    QStringList AvailableDemodulators() const override
    {
        return _parent ? _parent->AvailableDemodulators() : QStringList{};
    }
    std::int32_t SelectedBandGroupIndex() const override { return 0; }
    void SetSelectedBandGroupIndex(std::int32_t) override {}
    // No field stands behind this property. The selection is kept by the router, so there is no
    // second copy here that could disagree with it.
    bool IsActiveAudioDisplaySource() const override;
    // True selects this receiver at the display router; false does nothing.
    void SetIsActiveAudioDisplaySource(bool value) override;
    // Both edges are signed and start as copies of the parent's. The offset and the enable state
    // that follow them are outside the model and merely held.
    std::int32_t SelectionFilterLower() const override { return _receiver.SelectionFilterLower; }
    void SetSelectionFilterLower(std::int32_t value) override;
    std::int32_t SelectionFilterUpper() const override { return _receiver.SelectionFilterUpper; }
    void SetSelectionFilterUpper(std::int32_t value) override;
    std::int32_t SelectionFilterOffset() const override { return _selectionFilterOffset; }
    void SetSelectionFilterOffset(std::int32_t value) override { _selectionFilterOffset = value; }
    bool SelectionFilterEnabled() const override { return _selectionFilterEnabled; }
    void SetSelectionFilterEnabled(bool value) override { _selectionFilterEnabled = value; }
    bool ReportSamOffsetEnable() const override { return _reportSamOffsetEnable; }
    void SetReportSamOffsetEnable(bool value) override { _reportSamOffsetEnable = value; }
    bool WidebandNoiseBlankerEnable() const override { return _widebandNoiseBlankerEnable; }
    void SetWidebandNoiseBlankerEnable(bool value) override { _widebandNoiseBlankerEnable = value; }
    std::uint32_t WidebandNoiseBlankerThreshold() const override { return _widebandNoiseBlankerThreshold; }
    void SetWidebandNoiseBlankerThreshold(std::uint32_t value) override { _widebandNoiseBlankerThreshold = value; }
    // The narrowband blanker belongs to this receiver: it is in the model, starts off and has a
    // threshold of 190. The wideband one above is device-wide, so its values are merely held.
    bool NarrowbandNoiseBlankerEnable() const override { return _receiver.NarrowbandNoiseBlankerEnable; }
    void SetNarrowbandNoiseBlankerEnable(bool value) override;
    std::uint32_t NarrowbandNoiseBlankerThreshold() const override { return _receiver.NarrowbandNoiseBlankerThreshold; }
    void SetNarrowbandNoiseBlankerThreshold(std::uint32_t value) override;
    bool NoiseReductionEnable() const override { return _receiver.NoiseReductionEnable; }
    void SetNoiseReductionEnable(bool value) override;
    // Network figures concern the parent's connection. The zeros are placeholders and not
    // measurements, and the two false answers below tell a view to leave them out.
    std::uint32_t RemoteUsersCount() const override { return 0; }
    std::uint32_t RemoteUserQueuePosition() const override { return 0; }
    std::uint32_t RemoteEthernetLinkSpeed() const override { return 0; }
    std::int32_t RemoteWifiRssi() const override { return 0; }
    std::uint64_t NetworkBitrate() const override { return 0; }
    std::uint32_t NetworkRtt() const override { return 0; }
    bool SupportsNetworkStatistics() const override { return false; }
    bool SupportsRemoteInformation() const override { return false; }
    // Stop keeps the notches, so they are still listed for a stopped receiver; Close clears them
    // together with the engine receiver.
    NotchTable ActiveNotches() const override { return _activeNotches.Entries(); }

    // Update operations: send while this receiver is started, store, announce.
    void UpdateAudioAgcProfile(AudioAgcProfileType profile);
    // A call while stopped is not lost, since the stored value is pushed at the next Start. The
    // operations return nothing, so a caller that needs to know what was kept reads the property
    // afterwards.
    void UpdateNarrowbandNoiseBlankerEnable(bool value);
    void UpdateNarrowbandNoiseBlankerThreshold(std::uint32_t value);
    void UpdateNoiseReductionEnable(bool value);
    void UpdateCwShiftFrequencyOffset(std::int32_t value);
    void UpdateSquelchEnabled(bool value);
    void UpdateSquelchThreshold(float value);
    void UpdatePowerMeasurementMode(ITessaroBackend::PowerMeasurementMode value);
    void UpdateAudioVolumePercent(std::uint32_t value);
    void UpdateAudioMute(bool value);
    // Levels outside -80..0 (top) and -160..-80 (bottom), or equal to the other level, are ignored.
    void UpdateDisplayTopLevel(std::int32_t value);
    // Both ranges include -80, so two valid levels could meet there and leave a display of zero
    // height. With the top at -80, a bottom of -80 is therefore ignored, while -81 is accepted.
    void UpdateDisplayBottomLevel(std::int32_t value);
    void UpdateDisplaySpectrumAveraging(std::uint32_t value);
    void UpdateDisplayWaterfallAveraging(std::uint32_t value);
    void UpdateAgcRefLevel(float value);
    void UpdateAgcEnabled(bool value);
    void UpdateAuxDisplayPrefilterEnable(bool value);
    void UpdateAuxDisplayFftSize(std::uint32_t value);
    void UpdateAuxDisplayFftWindow(ITessaroBackend::FftWindowType value);
    void UpdateAuxDisplayFftRate(std::uint32_t value);
    // Levels outside -100..0 (top) and -160..-100 (bottom), or equal to the other level, are ignored.
    void UpdateAuxDisplayTopLevel(std::int32_t value);
    // Here the value common to both ranges is -100: with the top at -100, a bottom of -100 is
    // ignored and -101 is accepted.
    void UpdateAuxDisplayBottomLevel(std::int32_t value);
    void UpdateAuxDisplayViewZoom(std::uint32_t value);
    void UpdateAudioOutputDevice(std::uint32_t value);
    void UpdateAudioRoutingMode(ITessaroBackend::AudioRoutingMode value);
    void UpdateAudioFiltersEnabled(bool value);
    void UpdateAudioLimitersEnabled(bool value);
    void UpdateAmLowCutFrequency(std::uint32_t value);
    void UpdateNfmLowCutFrequency(std::uint32_t value);
    void UpdateSsbLowCutFrequency(std::uint32_t value);
    void UpdateWfmLowCutFrequency(std::uint32_t value);
    void UpdateWfmHighCutFrequency(std::uint32_t value);
    void UpdateWfmStereoEnable(bool value);
    void UpdateRdsDecoderEnable(bool value);
    void UpdateWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant value);

    // Tuning, filter, demodulator.
    // Started: clamped into the span the device shows (less the filter's margin); never moves the device.
    void SetTunedFrequency(std::uint64_t frequency);
    // The parent-change handler calls this with the frequency already stored when the sample rate
    // changes, so an unchanged value must not be turned away as nothing to do.
    void UpdateTunedFrequency(std::uint64_t tunedFrequency);
    // Keeps the distance from the device's centre when the parent recentres.
    void AdjustTunedFrequency();
    // Always announces; limited like the device controller's bandwidth.
    void UpdateFilterBandwidth(std::uint32_t bandwidth);
    void BandwidthChanged();
    void UpdateSelectionFilterLower(std::int32_t lower);
    void UpdateSelectionFilterUpper(std::int32_t upper);
    void UpdateDemodulator(ITessaroBackend::Demodulator demod);
    // Start zeroes the stored zoom itself and then calls this with 0. An early return for an equal
    // value would keep the reset from reaching the engine.
    void SetMainDisplayViewZoom(std::uint32_t zoom);
    void SetMainDisplayViewOffset(std::int64_t offset);
    // Empty because no engine call goes with the scale; Start likewise just resets the stored
    // value and announces it.
    void SetMainDisplayViewScale(float) {}

    // Displays and RDS.
    void SetAuxFftEnabled(bool enabled);
    // Called along with the aux and MPX switches when the selection changes. None of the three
    // stores its argument, and while the receiver is stopped a call is dropped without a trace.
    void SetAudioFftEnabled(bool enabled);
    void SetMpxFftEnabled(bool enabled);
    void SetRdsStandard(bool isRbds);

    // Stored settings pushed at every start.
    void ApplyReceiverSettings();
    // Start calls the three after _started is set and the view is reset. They bring settings made
    // while stopped to the engine, so a new setting that the engine needs has to be added to one
    // of them, or it would be lacking after a restart.
    void ApplyDisplaySettings();
    void ApplyAudioSettings();

    // Lets another object announce a change on behalf of this one. No value is altered, so
    // whatever the name stands for must be up to date before the call.
    void NotifyPropertyChanged(const QString& propertyName) { RaisePropertyChanged(propertyName); }

    // Operations of the contract.
    void BindDisplayRouter() override {}
    // Both are empty because Start registers at the router and Stop leaves it.
    void UnbindDisplayRouter() override {}
    // A virtual receiver has no further ones below it. The answer is null and not the exception of
    // the refused operations, so a caller must test the result before using it.
    IRadioDeviceController* AddVirtualReceiver() override { return nullptr; }
    // The parent's.
    void RemoveVirtualReceiver(IRadioDeviceController* vrx) override;
    // False for each index, which matches AddSecondaryDevice being refused.
    bool HasSecondaryDevice(std::int32_t) override { return false; }
    // Refused: throw std::logic_error(RefusedText).
    IRadioDeviceController* AddSecondaryDevice() override;
    void RemoveSecondaryDevice() override;
    void RefreshDeviceList() override;
    void SetHdrEnable(bool enable) override;
    void SetSeek(std::uint32_t timesecs) override;
    void UpdateIqFileName(const QString& fileName) override;
    void OnPrimaryDevicePropertyChanged(const QString&) override {}
    // Follows the parent's centre and sample rate from now on (once, however often it is called).
    void Open() override;
    // Starts this receiver on the parent's device and registers it at the display router; the index
    // is not used.
    void Start(std::int32_t deviceIndex) override;
    // Stops this receiver (it keeps its engine receiver and notches) and leaves the router.
    void Stop() override;
    // Stops and removes the engine receiver; no longer follows the parent.
    void Close() override;
    // Has an effect only while the receiver is started. The selection handler also calls it when
    // this receiver is the selected one.
    void ResetRdsDecoder() override;
    void SaveApplicationState() override {}
    // No prescale is computed here: the result is 0.0 whatever the arguments.
    double SetDisplayPrescale(std::int64_t, double) override { return 0.0; }
    void SetDisplayPrescaleDisable() override {}
    // Offsets within +-DemodSampleRate/2; a notch enters the table only when the engine granted it,
    // and an entry changes only when the engine took the change.
    bool InsertReceiverNotch(std::int64_t offset, std::uint32_t bandwidth, std::uint32_t& notchId) override;
    // The id is the one InsertReceiverNotch handed out through its last parameter. It remains
    // usable across a Stop, but not after a Close, which empties the table.
    bool RemoveReceiverNotch(std::uint32_t notchId) override;
    bool SetReceiverNotchOffset(std::uint32_t notchId, std::int64_t offset) override;
    bool SetReceiverNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth) override;
    void RequestNewVrx() override {}
    void RequestDisableBandFraming() override {}
    void RequestBandFraming(const QString&) override {}

    // Listeners of the engine callbacks.
    void OnMainDisplayFftReady(const std::vector<std::uint8_t>& bins) override;
    // The id is ignored here and in the other listeners, because the callbacks were attached for
    // this receiver alone. The router is given this object instead, to tell the sources apart.
    void OnAuxDisplayFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) override;
    void OnReceiverAudioFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) override;
    void OnReceiverMpxFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) override;
    void OnReceiverRdsConstellationReady(std::uint64_t id, const std::vector<float>& points) override;
    void OnReceiverRdsUpdateReady(std::uint64_t id, ITessaroBackend::RdsUpdateType updateType, std::uint16_t piCode,
                                  const QString& ps, const QString& radioText, const QString& pty,
                                  bool isAText) override;
    void OnReceiverAudioReady(std::uint64_t id, const std::vector<float>& audio, bool squelchMuted) override;
    // The call comes on the engine's thread, but the model is written in a posted action on the UI
    // thread. A report that wrote to the model directly would race with the getters that views
    // use.
    void OnPowerMeasurementReady(std::uint64_t id, float smeterValue, float powerMeasurement, float snr) override;
    void OnGainReady(std::uint64_t id, float gain, std::uint32_t ifgr) override;
    void OnOverloadReady(std::uint64_t id, bool overload) override;
    void OnHdrModeReady(std::uint64_t id, bool hdrMode) override;
    void OnWfmStereoChange(std::uint64_t id, bool stereoPllStatus) override;

private:
    void InitDefaults();
    void RadioDeviceController_PropertyChanged(const QString& propertyName);
    void AudioAgcProfilesController_OnProfileChanged(AudioAgcProfileType profile);
    void DisplayRouter_SelectedSourceChanged();
    std::uint64_t DeviceHandleOfParent() const;
    template <typename Action> void PostToUi(Action action);

    // Stores without sending. NaN and infinities are dropped silently and the old value stays; NaN
    // is also unequal to itself, so once stored it would look like a change at each comparison.
    // The test is compiled for floating-point members alone, because types such as scoped enums
    // cannot be passed to isfinite.
    template <typename T> void SetStored(T VirtualReceiverModel::*member, const T& value, QLatin1StringView name)
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(value))
                return;
        }
        SetField(_receiver.*member, value, name);
    }
    // Sends while this receiver is started, stores, announces.
    template <typename T, typename Send>
    void Forward(T VirtualReceiverModel::*member, const T& value, QLatin1StringView name, Send&& send)
    {
        // Sending comes first, so that an exception from the engine leaves the old value in place
        // and no change is announced. While stopped, just the store and the announcement happen.
        if (_started)
            send();
        _receiver.*member = value;
        // Raised without comparing old and new, so setting an equal value still sends and
        // announces it. SetStored is the path for values that need no engine call.
        RaisePropertyChanged(name);
    }

    // Becomes null by itself when the parent is destroyed, hence the tests before its use.
    // InitDefaults goes without one because the constructor has just checked the pointer.
    QPointer<IRadioDeviceController> _parent;
    IDisplayRouterController* _displayRouter;
    ITessaroBackend* _backend;
    // True from the engine's StartReceiver until StopReceiver has returned without an exception.
    // While it is true, _receiverHandle is not zero.
    bool _started = false;
    bool _wfmStereoStatus = false;
    // Zero means that no engine receiver exists for this object. A handle with _started false is
    // the stopped state, from which Start reuses the receiver and Close removes it.
    std::uint64_t _receiverHandle = 0;
    VirtualReceiverModel _receiver;
    // Each of the twelve callbacks has a native object that delivers to this controller. They are
    // members because they must exist for as long as the engine may use them, and the destructor
    // resets them before any other member goes.
    ITessaroBackend::Callback _mainDisplayFftCallback;
    ITessaroBackend::Callback _powerMeasurementCallback;
    ITessaroBackend::Callback _overloadCallback;
    ITessaroBackend::Callback _gainCallback;
    ITessaroBackend::Callback _hdrModeCallback;
    ITessaroBackend::Callback _wfmStereoCallback;
    ITessaroBackend::Callback _auxFftCallback;
    ITessaroBackend::Callback _receiverAudioFftCallback;
    ITessaroBackend::Callback _receiverAudioCallback;
    ITessaroBackend::Callback _receiverMpxFftCallback;
    ITessaroBackend::Callback _receiverRdsUpdateCallback;
    ITessaroBackend::Callback _receiverRdsConstellationCallback;
    double _mainDisplayWidth = 0.0;
    double _auxDisplayWidth = 0.0;
    double _audioDisplayWidth = 0.0;
    double _mpxDisplayWidth = 0.0;
    // The centre after and before the parent's last change; their difference is the step the
    // parent moved. Update both together, saving the old value first. They are unsigned, so a
    // plain subtraction wraps for a move downwards: 100 minus 101 gives 18446744073709551615 and
    // not -1.
    std::uint64_t _currentCenterFrequency = 0;
    std::uint64_t _lastCenterFrequency = 0;
    QString _stationIdentifier;
    FilterCursorType _cursorType = FilterCursorType::DSB;
    DeviceIdentifier _deviceId;
    VrxIdentifier _vrxId;
    ModuleController* _moduleController;
    IAudioAgcProfilesController* _audioAgcProfilesController;
    ReceiverNotchTable _activeNotches;
    // Kept apart from _started because joining the router is a later step of Start, and because
    // the entry has to be removed exactly once: by Stop or, where Stop did not get that far, by
    // the destructor.
    bool _registered = false;
    // Set by Open and dropped by Stop and Close. The connections are stored so that a repeated
    // Open or Start can replace its own; disconnecting an empty one has no effect.
    QMetaObject::Connection _parentChanges;
    QMetaObject::Connection _selectedSourceChanged;
    // The empty braces start this and the members below at zero, false or empty. The palette and
    // gradient keys then receive the parent's values in InitDefaults.
    float _diversityAmplitude{};
    float _diversityPhase{};
    float _diversityPhaseStep{};
    float _diversityAmplitudeStep{};
    QString _userName{};
    QString _password{};
    // Read when an audio block arrives; at its initial zero no block is passed on until a consumer
    // raises it.
    std::int32_t _audioCallbackReferences{};
    std::int32_t _iqCallbackReferences{};
    bool _deviceExpanderOpen{};
    double _auxDisplaySpectrumViewHeight{};
    std::int32_t _selectedDeviceIndex{};
    QString _waterfallPaletteKey{};
    QString _spectrumGradientKey{};
    std::uint32_t _selectedAntenna{};
    std::uint32_t _displayFftRateMin{};
    std::uint32_t _displayFftRate{};
    ITessaroBackend::FftWindowType _displayFftWindow{};
    std::uint32_t _displayFftRateMax{};
    double _displaySpectrumViewHeight{};
    bool _deviceAgcEnable{};
    std::uint32_t _ifGr{};
    std::uint32_t _ifAgcAttack{};
    std::uint32_t _ifAgcDecay{};
    std::uint32_t _ifAgcDecayDelay{};
    std::uint32_t _ifAgcDecayThreshold{};
    std::uint32_t _lnaStateMin{};
    std::uint32_t _lnaState{};
    std::uint32_t _lnaStateMax{};
    std::int32_t _setPointMin{};
    std::int32_t _setPoint{};
    std::int32_t _setPointMax{};
    bool _hasRfNotch{};
    bool _hasBiasT{};
    bool _supportsWidebandNoiseBlanker{};
    bool _hasDabNotch{};
    bool _hasMultipleAntennas{};
    bool _hasRefClkOutput{};
    bool _supportsFullIQ{};
    bool _supportsDiversity{};
    bool _diversityEnabled{};
    bool _biasTEnabled{};
    bool _repeatEnabled{};
    bool _dabNotchEnabled{};
    bool _rfNotchEnabled{};
    bool _refClkOutputEnabled{};
    bool _refreshDevicesComplete{};
    float _agcMaxGain{};
    float _agcAttack{};
    float _agcRelease{};
    float _agcHold{};
    bool _supportsZeroIfMode{};
    std::int32_t _selectionFilterOffset{};
    bool _selectionFilterEnabled{};
    bool _reportSamOffsetEnable{};
    bool _widebandNoiseBlankerEnable{};
    std::uint32_t _widebandNoiseBlankerThreshold{};
};

/*
 * Keeps a whole receiver state in memory, one private field per property, with a getter that
 * returns it and a setter that hands it to SetField together with its RadioDeviceProperty name.
 * The properties are independent: setting one does not derive, limit or check another, so a test
 * has to arrange a consistent state itself. Operations do not move the properties either, except
 * SetHdrEnable and the notch operations; Start, for example, leaves Started as it was. Code under
 * test can work through the interface, while the test needs this concrete type for Calls,
 * NotchResult and the setters that are not overrides.
 */
#pragma once

#include "engine/IRadioDeviceController.h"
#include "engine/RadioDevicePropertyNames.h"

#include <QString>
#include <QStringList>

// A receiver source for tests. Every property is a plain field whose setter compares, stores and
// notifies under the property's name; the read-only properties have such a setter as well. The
// operations log themselves in Calls; besides, the notch operations keep a table of their own,
// SetHdrEnable sets HdrModeActive, and the three requests raise their signals, as a device
// controller does.
class FakeRadioDeviceController : public IRadioDeviceController
{
    Q_OBJECT

public:
    // The display name follows the identifiers: "Primary SP", "Secondary SP" or "<device>-VRX<n>".
    explicit FakeRadioDeviceController(DeviceIdentifier deviceId = DeviceIdentifier::Primary,
                                       VrxIdentifier vrxId = VrxIdentifier::None, QObject* parent = nullptr);

    // Static and independent of an instance, so a test can work out an expected name without
    // building a fake. The secondary device with an identifier value of 1 gives "Secondary
    // SP-VRX0", and with None just "Secondary SP". If several bits are set, the lowest one decides
    // the number.
    static QString SourceName(DeviceIdentifier deviceId, VrxIdentifier vrxId);

    // Amplitude and phase are kept exactly as given. No range is applied and a phase is not
    // wrapped, so 400 reads back as 400.
    float DiversityAmplitude() const override { return _diversityAmplitude; }
    void SetDiversityAmplitude(float value) override
    {
        // The constant has to belong to the field beside it. With another property's constant the
        // value would still read back correctly, but listeners would be told that the wrong
        // property had changed. The same pairing must hold in each setter that calls SetField.
        SetField(_diversityAmplitude, value, RadioDeviceProperty::DiversityAmplitude);
    }
    float DiversityPhase() const override { return _diversityPhase; }
    void SetDiversityPhase(float value) override
    {
        SetField(_diversityPhase, value, RadioDeviceProperty::DiversityPhase);
    }
    // The two step values are there for a consumer to read. They are not added to the phase or
    // amplitude, nor are those rounded to a multiple of them.
    float DiversityPhaseStep() const override { return _diversityPhaseStep; }
    void SetDiversityPhaseStep(float value) override
    {
        SetField(_diversityPhaseStep, value, RadioDeviceProperty::DiversityPhaseStep);
    }
    float DiversityAmplitudeStep() const override { return _diversityAmplitudeStep; }
    void SetDiversityAmplitudeStep(float value) override
    {
        SetField(_diversityAmplitudeStep, value, RadioDeviceProperty::DiversityAmplitudeStep);
    }
    bool TouchControlsEnabled() const override { return _touchControlsEnabled; }
    void SetTouchControlsEnabled(bool value) override
    {
        SetField(_touchControlsEnabled, value, RadioDeviceProperty::TouchControlsEnabled);
    }
    // Capability flags start false, so a test has to switch on the ones its subject looks for.
    // They inform the reader and do not block the fake's own setters.
    bool SupportsSettingsMenu() const override { return _supportsSettingsMenu; }
    void SetSupportsSettingsMenu(bool value) override
    {
        SetField(_supportsSettingsMenu, value, RadioDeviceProperty::SupportsSettingsMenu);
    }
    bool SupportsAuxSpectrum() const override { return _supportsAuxSpectrum; }
    void SetSupportsAuxSpectrum(bool value) override
    {
        SetField(_supportsAuxSpectrum, value, RadioDeviceProperty::SupportsAuxSpectrum);
    }
    bool SupportsDeviceSelection() const override { return _supportsDeviceSelection; }
    void SetSupportsDeviceSelection(bool value) override
    {
        SetField(_supportsDeviceSelection, value, RadioDeviceProperty::SupportsDeviceSelection);
    }
    // Property setters leave no entry in Calls, so a test checks the user name and password
    // through the getters, not through the log.
    QString UserName() const override { return _userName; }
    void SetUserName(const QString& value) override { SetField(_userName, value, RadioDeviceProperty::UserName); }
    QString Password() const override { return _password; }
    void SetPassword(const QString& value) override { SetField(_password, value, RadioDeviceProperty::Password); }
    // The correction is stored even while SupportsPpmCorrection is false, and it does not shift
    // the frequencies held by this class.
    double DevicePpmCorrection() const override { return _devicePpmCorrection; }
    void SetDevicePpmCorrection(double value) override
    {
        SetField(_devicePpmCorrection, value, RadioDeviceProperty::DevicePpmCorrection);
    }
    AudioAgcProfileType AudioAgcProfile() const override { return _audioAgcProfile; }
    void SetAudioAgcProfile(AudioAgcProfileType value) override
    {
        SetField(_audioAgcProfile, value, RadioDeviceProperty::AudioAgcProfile);
    }
    // The setter is not an override, so code holding an IRadioDeviceController can read the
    // identifier but not change it; a test has to keep the fake under its own type. Changing it
    // does not rename the source: a fake built with the defaults answers "Primary SP" until
    // SetDisplayName is called.
    VrxIdentifier VrxId() const override { return _vrxId; }
    void SetVrxId(VrxIdentifier value) { SetField(_vrxId, value, RadioDeviceProperty::VrxId); }
    // The constructor sets this field but not IsSecondaryDevice. To turn a default fake into a
    // secondary one, a test calls both setters, and SetDisplayName too if the name matters.
    DeviceIdentifier DeviceId() const override { return _deviceId; }
    void SetDeviceId(DeviceIdentifier value) { SetField(_deviceId, value, RadioDeviceProperty::DeviceId); }
    // RemoveVirtualReceiver puts the name of the receiver it is given into the log, so two fakes
    // with equal names cannot be told apart there. Give them distinct names when a test checks
    // which one was removed.
    QString DisplayName() const override { return _displayName; }
    void SetDisplayName(const QString& value) { SetField(_displayName, value, RadioDeviceProperty::DisplayName); }
    // The setter takes the new total, not a change: a caller that adds a reference reads the
    // count, adds one and stores the result. The type is signed and has no floor here, so one
    // release too many shows up as -1 instead of being hidden.
    std::int32_t AudioCallbackReferences() const override { return _audioCallbackReferences; }
    void SetAudioCallbackReferences(std::int32_t value) override
    {
        SetField(_audioCallbackReferences, value, RadioDeviceProperty::AudioCallbackReferences);
    }
    std::int32_t IqCallbackReferences() const override { return _iqCallbackReferences; }
    void SetIqCallbackReferences(std::int32_t value) override
    {
        SetField(_iqCallbackReferences, value, RadioDeviceProperty::IqCallbackReferences);
    }
    // Each expander flag stands alone. Opening one does not close the others, so several can be
    // true at once unless the code under test closes them.
    bool FrequencyExpanderOpen() const override { return _frequencyExpanderOpen; }
    void SetFrequencyExpanderOpen(bool value) override
    {
        SetField(_frequencyExpanderOpen, value, RadioDeviceProperty::FrequencyExpanderOpen);
    }
    bool ControlExpanderOpen() const override { return _controlExpanderOpen; }
    void SetControlExpanderOpen(bool value) override
    {
        SetField(_controlExpanderOpen, value, RadioDeviceProperty::ControlExpanderOpen);
    }
    bool AgcExpanderOpen() const override { return _agcExpanderOpen; }
    void SetAgcExpanderOpen(bool value) override
    {
        SetField(_agcExpanderOpen, value, RadioDeviceProperty::AgcExpanderOpen);
    }
    bool AudioExpanderOpen() const override { return _audioExpanderOpen; }
    void SetAudioExpanderOpen(bool value) override
    {
        SetField(_audioExpanderOpen, value, RadioDeviceProperty::AudioExpanderOpen);
    }
    bool BandsExpanderOpen() const override { return _bandsExpanderOpen; }
    void SetBandsExpanderOpen(bool value) override
    {
        SetField(_bandsExpanderOpen, value, RadioDeviceProperty::BandsExpanderOpen);
    }
    bool OptionsExpanderOpen() const override { return _optionsExpanderOpen; }
    void SetOptionsExpanderOpen(bool value) override
    {
        SetField(_optionsExpanderOpen, value, RadioDeviceProperty::OptionsExpanderOpen);
    }
    bool DeviceExpanderOpen() const override { return _deviceExpanderOpen; }
    void SetDeviceExpanderOpen(bool value) override
    {
        SetField(_deviceExpanderOpen, value, RadioDeviceProperty::DeviceExpanderOpen);
    }
    // Hiding the sidebar leaves the expander flags as they are, so they still hold their values
    // when it is shown again.
    bool SidebarIsVisible() const override { return _sidebarIsVisible; }
    void SetSidebarIsVisible(bool value) override
    {
        SetField(_sidebarIsVisible, value, RadioDeviceProperty::SidebarIsVisible);
    }
    bool DigitsSwapped() const override { return _digitsSwapped; }
    void SetDigitsSwapped(bool value) override { SetField(_digitsSwapped, value, RadioDeviceProperty::DigitsSwapped); }
    // Switching detection off keeps the threshold, so the earlier value applies again once it is
    // switched back on.
    bool PeakDetectionEnable() const override { return _peakDetectionEnable; }
    void SetPeakDetectionEnable(bool value) override
    {
        SetField(_peakDetectionEnable, value, RadioDeviceProperty::PeakDetectionEnable);
    }
    std::uint32_t PeakDetectionThreshold() const override { return _peakDetectionThreshold; }
    void SetPeakDetectionThreshold(std::uint32_t value) override
    {
        SetField(_peakDetectionThreshold, value, RadioDeviceProperty::PeakDetectionThreshold);
    }
    bool FillSpectrum() const override { return _fillSpectrum; }
    void SetFillSpectrum(bool value) override { SetField(_fillSpectrum, value, RadioDeviceProperty::FillSpectrum); }
    bool FrequencyTicks() const override { return _frequencyTicks; }
    void SetFrequencyTicks(bool value) override
    {
        SetField(_frequencyTicks, value, RadioDeviceProperty::FrequencyTicks);
    }
    bool StatsEnabled() const override { return _statsEnabled; }
    void SetStatsEnabled(bool value) override { SetField(_statsEnabled, value, RadioDeviceProperty::StatsEnabled); }
    // Zero is the start value and also a value that can be set, so reading 0 does not prove that a
    // display was chosen.
    std::uint32_t MeasurementDisplayIndex() const override { return _measurementDisplayIndex; }
    void SetMeasurementDisplayIndex(std::uint32_t value) override
    {
        SetField(_measurementDisplayIndex, value, RadioDeviceProperty::MeasurementDisplayIndex);
    }
    // No setter in this class asks for exclusive control before storing. With this flag false, a
    // test must therefore check that its subject holds back, not expect the fake to reject the
    // change.
    bool HaveExclusiveControl() const override { return _haveExclusiveControl; }
    void SetHaveExclusiveControl(bool value)
    {
        SetField(_haveExclusiveControl, value, RadioDeviceProperty::HaveExclusiveControl);
    }
    // Read by consumers only: SetDeviceSampleRate stores a new rate even while this is false.
    bool CanSetSampleRate() const override { return _canSetSampleRate; }
    void SetCanSetSampleRate(bool value) { SetField(_canSetSampleRate, value, RadioDeviceProperty::CanSetSampleRate); }
    // SetSelectedAntenna does not consult this flag, so an unwanted antenna change shows up as a
    // changed value, not as a refusal.
    bool CanSetAntennaInput() const override { return _canSetAntennaInput; }
    void SetCanSetAntennaInput(bool value)
    {
        SetField(_canSetAntennaInput, value, RadioDeviceProperty::CanSetAntennaInput);
    }
    // AddVirtualReceiver returns null whatever this flag says. Setting it true lets a test follow
    // the attempt to add a receiver, but not the use of a new one.
    bool SupportsMultipleVrx() const override { return _supportsMultipleVrx; }
    void SetSupportsMultipleVrx(bool value)
    {
        SetField(_supportsMultipleVrx, value, RadioDeviceProperty::SupportsMultipleVrx);
    }
    // There is no upper limit: 150 reads back as 150. Because the type is unsigned, a caller that
    // goes one below 0 stores 4294967295, not -1.
    std::uint32_t AudioVolumePercent() const override { return _audioVolumePercent; }
    void SetAudioVolumePercent(std::uint32_t value) override
    {
        SetField(_audioVolumePercent, value, RadioDeviceProperty::AudioVolumePercent);
    }
    // Muting does not change AudioVolumePercent, so the former volume is still there after
    // unmuting.
    bool AudioMuteEnabled() const override { return _audioMuteEnabled; }
    void SetAudioMuteEnabled(bool value) override
    {
        SetField(_audioMuteEnabled, value, RadioDeviceProperty::AudioMuteEnabled);
    }
    // A plain number that this class neither resolves nor releases, so a test can use an invented
    // value. Zero is what a new fake reports.
    std::uint64_t DeviceHandle() const override { return _deviceHandle; }
    void SetDeviceHandle(std::uint64_t value) { SetField(_deviceHandle, value, RadioDeviceProperty::DeviceHandle); }
    // The auxiliary display has fields of its own, and changing them leaves the main display's
    // settings untouched. The size is not checked for being a power of two: 1000 is stored and
    // returned as 1000.
    std::uint32_t AuxDisplayFftSize() const override { return _auxDisplayFftSize; }
    void SetAuxDisplayFftSize(std::uint32_t value) override
    {
        SetField(_auxDisplayFftSize, value, RadioDeviceProperty::AuxDisplayFftSize);
    }
    ITessaroBackend::FftWindowType AuxDisplayFftWindow() const override { return _auxDisplayFftWindow; }
    void SetAuxDisplayFftWindow(ITessaroBackend::FftWindowType value) override
    {
        SetField(_auxDisplayFftWindow, value, RadioDeviceProperty::AuxDisplayFftWindow);
    }
    std::uint32_t AuxDisplayFftRate() const override { return _auxDisplayFftRate; }
    void SetAuxDisplayFftRate(std::uint32_t value) override
    {
        SetField(_auxDisplayFftRate, value, RadioDeviceProperty::AuxDisplayFftRate);
    }
    // Top and bottom are set one at a time, with no check of their order. Going from 0 and -100 to
    // -110 and -140 by setting the top first leaves -110 above -100 for a moment, and a listener
    // reading both at that notification sees the inverted range. Setting the bottom first avoids
    // this.
    std::int32_t AuxDisplayTopLevel() const override { return _auxDisplayTopLevel; }
    void SetAuxDisplayTopLevel(std::int32_t value) override
    {
        SetField(_auxDisplayTopLevel, value, RadioDeviceProperty::AuxDisplayTopLevel);
    }
    std::int32_t AuxDisplayBottomLevel() const override { return _auxDisplayBottomLevel; }
    void SetAuxDisplayBottomLevel(std::int32_t value) override
    {
        SetField(_auxDisplayBottomLevel, value, RadioDeviceProperty::AuxDisplayBottomLevel);
    }
    // Spectrum and waterfall have separate averaging values. No data is averaged here, so they
    // only matter to a consumer that reads them.
    std::uint32_t AuxDisplaySpectrumAveraging() const override { return _auxDisplaySpectrumAveraging; }
    void SetAuxDisplaySpectrumAveraging(std::uint32_t value) override
    {
        SetField(_auxDisplaySpectrumAveraging, value, RadioDeviceProperty::AuxDisplaySpectrumAveraging);
    }
    std::uint32_t AuxDisplayWaterfallAveraging() const override { return _auxDisplayWaterfallAveraging; }
    void SetAuxDisplayWaterfallAveraging(std::uint32_t value) override
    {
        SetField(_auxDisplayWaterfallAveraging, value, RadioDeviceProperty::AuxDisplayWaterfallAveraging);
    }
    std::uint32_t AuxDisplayWaterfallGain() const override { return _auxDisplayWaterfallGain; }
    void SetAuxDisplayWaterfallGain(std::uint32_t value) override
    {
        SetField(_auxDisplayWaterfallGain, value, RadioDeviceProperty::AuxDisplayWaterfallGain);
    }
    std::uint32_t AuxDisplayWaterfallContrast() const override { return _auxDisplayWaterfallContrast; }
    void SetAuxDisplayWaterfallContrast(std::uint32_t value) override
    {
        SetField(_auxDisplayWaterfallContrast, value, RadioDeviceProperty::AuxDisplayWaterfallContrast);
    }
    bool AuxDisplayPrefilterEnable() const override { return _auxDisplayPrefilterEnable; }
    void SetAuxDisplayPrefilterEnable(bool value) override
    {
        SetField(_auxDisplayPrefilterEnable, value, RadioDeviceProperty::AuxDisplayPrefilterEnable);
    }
    // Starts at 0, like the other numbers here. A consumer that divides by the zoom needs a test
    // to set it first.
    std::uint32_t AuxDisplayViewZoom() const override { return _auxDisplayViewZoom; }
    void SetAuxDisplayViewZoom(std::uint32_t value) override
    {
        SetField(_auxDisplayViewZoom, value, RadioDeviceProperty::AuxDisplayViewZoom);
    }
    double AuxDisplaySpectrumViewHeight() const override { return _auxDisplaySpectrumViewHeight; }
    void SetAuxDisplaySpectrumViewHeight(double value) override
    {
        SetField(_auxDisplaySpectrumViewHeight, value, RadioDeviceProperty::AuxDisplaySpectrumViewHeight);
    }
    // Replacing the list does not move AudioDeviceIndex. With three devices, index 2 and then a
    // list of one, the index remains 2 and lies past the end until the test sets it as well.
    QStringList AudioDevices() const override { return _audioDevices; }
    void SetAudioDevices(const QStringList& value)
    {
        SetField(_audioDevices, value, RadioDeviceProperty::AudioDevices);
    }
    // ResetRdsDecoder only logs its call, so text set here outlives it. A test that needs an empty
    // identifier afterwards has to store one.
    QString StationIdentifier() const override { return _stationIdentifier; }
    void SetStationIdentifier(const QString& value)
    {
        SetField(_stationIdentifier, value, RadioDeviceProperty::StationIdentifier);
    }
    // Signed, so the shift can go either way. It is not added to the tuned or centre frequencies.
    std::int32_t CwShiftFrequencyOffset() const override { return _cwShiftFrequencyOffset; }
    void SetCwShiftFrequencyOffset(std::int32_t value) override
    {
        SetField(_cwShiftFrequencyOffset, value, RadioDeviceProperty::CwShiftFrequencyOffset);
    }
    // The low and high cut are not compared with each other, so a low cut above the high cut is
    // stored as given.
    std::uint32_t WfmLowCutFrequency() const override { return _wfmLowCutFrequency; }
    void SetWfmLowCutFrequency(std::uint32_t value) override
    {
        SetField(_wfmLowCutFrequency, value, RadioDeviceProperty::WfmLowCutFrequency);
    }
    std::uint32_t WfmHighCutFrequency() const override { return _wfmHighCutFrequency; }
    void SetWfmHighCutFrequency(std::uint32_t value) override
    {
        SetField(_wfmHighCutFrequency, value, RadioDeviceProperty::WfmHighCutFrequency);
    }
    // This is the wish for stereo, while WfmStereoStatus is what the receiver reports. Turning the
    // wish off does not clear the status, which lets a test keep the two different on purpose.
    bool WfmStereoEnable() const override { return _wfmStereoEnable; }
    void SetWfmStereoEnable(bool value) override
    {
        SetField(_wfmStereoEnable, value, RadioDeviceProperty::WfmStereoEnable);
    }
    // Turning the decoder off does not call ResetRdsDecoder and keeps StationIdentifier.
    bool RdsDecoderEnable() const override { return _rdsDecoderEnable; }
    void SetRdsDecoderEnable(bool value) override
    {
        SetField(_rdsDecoderEnable, value, RadioDeviceProperty::RdsDecoderEnable);
    }
    // The setter is no override: the status is a reading that a test feeds in, and interface users
    // can only observe it.
    bool WfmStereoStatus() const override { return _wfmStereoStatus; }
    void SetWfmStereoStatus(bool value) { SetField(_wfmStereoStatus, value, RadioDeviceProperty::WfmStereoStatus); }
    ITessaroBackend::WfmDeemphasisTimeConstant WfmDeemphasisMode() const override { return _wfmDeemphasisMode; }
    void SetWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant value) override
    {
        SetField(_wfmDeemphasisMode, value, RadioDeviceProperty::WfmDeemphasisMode);
    }
    // Unsigned, so a negative "none" cannot be stored, unlike in SelectedDeviceIndex. The index is
    // not checked against the length of AudioDevices.
    std::uint32_t AudioDeviceIndex() const override { return _audioDeviceIndex; }
    void SetAudioDeviceIndex(std::uint32_t value) override
    {
        SetField(_audioDeviceIndex, value, RadioDeviceProperty::AudioDeviceIndex);
    }
    ITessaroBackend::AudioRoutingMode SelectedAudioRoutingMode() const override { return _selectedAudioRoutingMode; }
    void SetSelectedAudioRoutingMode(ITessaroBackend::AudioRoutingMode value) override
    {
        SetField(_selectedAudioRoutingMode, value, RadioDeviceProperty::SelectedAudioRoutingMode);
    }
    bool AudioFilterEnabled() const override { return _audioFilterEnabled; }
    void SetAudioFilterEnabled(bool value) override
    {
        SetField(_audioFilterEnabled, value, RadioDeviceProperty::AudioFilterEnabled);
    }
    // The list is compared before it is stored, so passing an equal list again brings no
    // notification. A test waiting for one has to pass different contents. SelectedDeviceIndex is
    // left alone, even when the new list is shorter.
    QList<AvailableDeviceModel> Devices() const override { return _devices; }
    void SetDevices(const QList<AvailableDeviceModel>& value)
    {
        SetField(_devices, value, RadioDeviceProperty::Devices);
    }
    // Start receives an index of its own and does not store it here: after Start(2) this property
    // still holds its former value. RefreshDeviceList does not reset it either.
    std::int32_t SelectedDeviceIndex() const override { return _selectedDeviceIndex; }
    void SetSelectedDeviceIndex(std::int32_t value) override
    {
        SetField(_selectedDeviceIndex, value, RadioDeviceProperty::SelectedDeviceIndex);
    }
    // Choosing a demodulator does not load its entry from CustomFilterBandwidths. FilterBandwidth
    // stays as it was until somebody sets it.
    ITessaroBackend::Demodulator Demodulator() const override { return _demodulator; }
    void SetDemodulator(ITessaroBackend::Demodulator value) override
    {
        SetField(_demodulator, value, RadioDeviceProperty::Demodulator);
    }
    // Start and Stop leave this flag alone. A consumer that calls Start and then reads Started
    // sees false on a new fake, so a test plays the device's part by calling SetStarted itself.
    bool Started() const override { return _started; }
    void SetStarted(bool value) override { SetField(_started, value, RadioDeviceProperty::Started); }
    // The cursor type is readable through the interface, but only a holder of the fake's own type
    // can set it.
    FilterCursorType CursorType() const override { return _cursorType; }
    void SetCursorType(FilterCursorType value) { SetField(_cursorType, value, RadioDeviceProperty::CursorType); }
    // Palette and gradient keys are not looked up, so an unknown or empty key is kept and a
    // consumer's fallback can be tested.
    QString WaterfallPaletteKey() const override { return _waterfallPaletteKey; }
    void SetWaterfallPaletteKey(const QString& value) override
    {
        SetField(_waterfallPaletteKey, value, RadioDeviceProperty::WaterfallPaletteKey);
    }
    QString SpectrumGradientKey() const override { return _spectrumGradientKey; }
    void SetSpectrumGradientKey(const QString& value) override
    {
        SetField(_spectrumGradientKey, value, RadioDeviceProperty::SpectrumGradientKey);
    }
    // The low cuts for NFM, SSB and AM are separate fields, as is the one for WFM above. Changing
    // Demodulator does not copy one into another, so each keeps its value across mode changes.
    std::uint32_t NfmLowCutFrequency() const override { return _nfmLowCutFrequency; }
    void SetNfmLowCutFrequency(std::uint32_t value) override
    {
        SetField(_nfmLowCutFrequency, value, RadioDeviceProperty::NfmLowCutFrequency);
    }
    std::uint32_t SsbLowCutFrequency() const override { return _ssbLowCutFrequency; }
    void SetSsbLowCutFrequency(std::uint32_t value) override
    {
        SetField(_ssbLowCutFrequency, value, RadioDeviceProperty::SsbLowCutFrequency);
    }
    std::uint32_t AmLowCutFrequency() const override { return _amLowCutFrequency; }
    void SetAmLowCutFrequency(std::uint32_t value) override
    {
        SetField(_amLowCutFrequency, value, RadioDeviceProperty::AmLowCutFrequency);
    }
    bool AudioLimitersEnabled() const override { return _audioLimitersEnabled; }
    void SetAudioLimitersEnabled(bool value) override
    {
        SetField(_audioLimitersEnabled, value, RadioDeviceProperty::AudioLimitersEnabled);
    }
    // Open and Close only log, so a test sets this flag itself. It is not tied to Started:
    // SetStarted(true) is accepted while Opened is false, and a test that wants the usual order
    // has to set Opened first.
    bool Opened() const override { return _opened; }
    void SetOpened(bool value) override { SetField(_opened, value, RadioDeviceProperty::Opened); }
    // SetDisplayFftSize stores its value whether or not this flag is true.
    bool CanSetDisplayFftSize() const override { return _canSetDisplayFftSize; }
    void SetCanSetDisplayFftSize(bool value) override
    {
        SetField(_canSetDisplayFftSize, value, RadioDeviceProperty::CanSetDisplayFftSize);
    }
    // The number is not checked against AvailableAntennas. After a change of that list it may no
    // longer match an entry.
    std::uint32_t SelectedAntenna() const override { return _selectedAntenna; }
    void SetSelectedAntenna(std::uint32_t value) override
    {
        SetField(_selectedAntenna, value, RadioDeviceProperty::SelectedAntenna);
    }
    std::uint32_t DisplayFftSize() const override { return _displayFftSize; }
    void SetDisplayFftSize(std::uint32_t value) override
    {
        SetField(_displayFftSize, value, RadioDeviceProperty::DisplayFftSize);
    }
    // The limits do not act on DisplayFftRate. With a minimum of 10 and a maximum of 50, a rate of
    // 100 reads back as 100, and raising the minimum does not lift a lower rate.
    std::uint32_t DisplayFftRateMin() const override { return _displayFftRateMin; }
    void SetDisplayFftRateMin(std::uint32_t value) override
    {
        SetField(_displayFftRateMin, value, RadioDeviceProperty::DisplayFftRateMin);
    }
    std::uint32_t DisplayFftRate() const override { return _displayFftRate; }
    void SetDisplayFftRate(std::uint32_t value) override
    {
        SetField(_displayFftRate, value, RadioDeviceProperty::DisplayFftRate);
    }
    ITessaroBackend::FftWindowType DisplayFftWindow() const override { return _displayFftWindow; }
    void SetDisplayFftWindow(ITessaroBackend::FftWindowType value) override
    {
        SetField(_displayFftWindow, value, RadioDeviceProperty::DisplayFftWindow);
    }
    std::uint32_t DisplayFftRateMax() const override { return _displayFftRateMax; }
    void SetDisplayFftRateMax(std::uint32_t value) override
    {
        SetField(_displayFftRateMax, value, RadioDeviceProperty::DisplayFftRateMax);
    }
    double DisplaySpectrumViewHeight() const override { return _displaySpectrumViewHeight; }
    void SetDisplaySpectrumViewHeight(double value) override
    {
        SetField(_displaySpectrumViewHeight, value, RadioDeviceProperty::DisplaySpectrumViewHeight);
    }
    // Top and bottom both start at 0, which is a range of no height. A test of code that scales by
    // their difference has to set at least one of them first, or that code divides by zero.
    std::int32_t DisplayTopLevel() const override { return _displayTopLevel; }
    void SetDisplayTopLevel(std::int32_t value) override
    {
        SetField(_displayTopLevel, value, RadioDeviceProperty::DisplayTopLevel);
    }
    std::uint32_t DisplaySpectrumAveraging() const override { return _displaySpectrumAveraging; }
    void SetDisplaySpectrumAveraging(std::uint32_t value) override
    {
        SetField(_displaySpectrumAveraging, value, RadioDeviceProperty::DisplaySpectrumAveraging);
    }
    std::int32_t DisplayBottomLevel() const override { return _displayBottomLevel; }
    void SetDisplayBottomLevel(std::int32_t value) override
    {
        SetField(_displayBottomLevel, value, RadioDeviceProperty::DisplayBottomLevel);
    }
    // The waterfall values are stored apart from the spectrum ones, so changing this averaging
    // leaves DisplaySpectrumAveraging as it was.
    std::uint32_t DisplayWaterfallAveraging() const override { return _displayWaterfallAveraging; }
    void SetDisplayWaterfallAveraging(std::uint32_t value) override
    {
        SetField(_displayWaterfallAveraging, value, RadioDeviceProperty::DisplayWaterfallAveraging);
    }
    std::uint32_t DisplayWaterfallGain() const override { return _displayWaterfallGain; }
    void SetDisplayWaterfallGain(std::uint32_t value) override
    {
        SetField(_displayWaterfallGain, value, RadioDeviceProperty::DisplayWaterfallGain);
    }
    std::uint32_t DisplayWaterfallContrast() const override { return _displayWaterfallContrast; }
    void SetDisplayWaterfallContrast(std::uint32_t value) override
    {
        SetField(_displayWaterfallContrast, value, RadioDeviceProperty::DisplayWaterfallContrast);
    }
    // Switching the device AGC on or off does not alter IfGr or LnaState, as no control loop runs
    // here.
    bool DeviceAgcEnable() const override { return _deviceAgcEnable; }
    void SetDeviceAgcEnable(bool value) override
    {
        SetField(_deviceAgcEnable, value, RadioDeviceProperty::DeviceAgcEnable);
    }
    // Not limited to IfGainReductionMin and IfGainReductionMax. Both limits start at 0, so on a
    // new fake a value of 40 lies outside them until the test sets a range.
    std::uint32_t IfGr() const override { return _ifGr; }
    void SetIfGr(std::uint32_t value) override { SetField(_ifGr, value, RadioDeviceProperty::IfGr); }
    // The setters of these two limits are not overrides, in contrast to those of the LNA and set
    // point limits below. Interface users have to take the range as it is.
    std::uint32_t IfGainReductionMin() const override { return _ifGainReductionMin; }
    void SetIfGainReductionMin(std::uint32_t value)
    {
        SetField(_ifGainReductionMin, value, RadioDeviceProperty::IfGainReductionMin);
    }
    std::uint32_t IfGainReductionMax() const override { return _ifGainReductionMax; }
    void SetIfGainReductionMax(std::uint32_t value)
    {
        SetField(_ifGainReductionMax, value, RadioDeviceProperty::IfGainReductionMax);
    }
    // Attack, decay, delay and threshold are stored even while DeviceAgcEnable is false, and are
    // unchanged when it turns true.
    std::uint32_t IfAgcAttack() const override { return _ifAgcAttack; }
    void SetIfAgcAttack(std::uint32_t value) override
    {
        SetField(_ifAgcAttack, value, RadioDeviceProperty::IfAgcAttack);
    }
    std::uint32_t IfAgcDecay() const override { return _ifAgcDecay; }
    void SetIfAgcDecay(std::uint32_t value) override { SetField(_ifAgcDecay, value, RadioDeviceProperty::IfAgcDecay); }
    std::uint32_t IfAgcDecayDelay() const override { return _ifAgcDecayDelay; }
    void SetIfAgcDecayDelay(std::uint32_t value) override
    {
        SetField(_ifAgcDecayDelay, value, RadioDeviceProperty::IfAgcDecayDelay);
    }
    std::uint32_t IfAgcDecayThreshold() const override { return _ifAgcDecayThreshold; }
    void SetIfAgcDecayThreshold(std::uint32_t value) override
    {
        SetField(_ifAgcDecayThreshold, value, RadioDeviceProperty::IfAgcDecayThreshold);
    }
    // A new minimum or maximum does not pull LnaState into range. If the state is 8 and the
    // maximum drops to 5, the state stays 8, so a consumer's own limiting can be observed.
    std::uint32_t LnaStateMin() const override { return _lnaStateMin; }
    void SetLnaStateMin(std::uint32_t value) override
    {
        SetField(_lnaStateMin, value, RadioDeviceProperty::LnaStateMin);
    }
    std::uint32_t LnaState() const override { return _lnaState; }
    void SetLnaState(std::uint32_t value) override { SetField(_lnaState, value, RadioDeviceProperty::LnaState); }
    std::uint32_t LnaStateMax() const override { return _lnaStateMax; }
    void SetLnaStateMax(std::uint32_t value) override
    {
        SetField(_lnaStateMax, value, RadioDeviceProperty::LnaStateMax);
    }
    // For the properties called SetPoint..., the setter carries the word twice: SetPointMin()
    // reads the limit and SetSetPointMin() writes it.
    std::int32_t SetPointMin() const override { return _setPointMin; }
    void SetSetPointMin(std::int32_t value) override
    {
        SetField(_setPointMin, value, RadioDeviceProperty::SetPointMin);
    }
    // Reads the value despite its leading "Set"; SetSetPoint is the writer. The type is signed, so
    // negative levels fit, and the limits on either side are not applied.
    std::int32_t SetPoint() const override { return _setPoint; }
    void SetSetPoint(std::int32_t value) override { SetField(_setPoint, value, RadioDeviceProperty::SetPoint); }
    std::int32_t SetPointMax() const override { return _setPointMax; }
    void SetSetPointMax(std::int32_t value) override
    {
        SetField(_setPointMax, value, RadioDeviceProperty::SetPointMax);
    }
    // Says that the filter is present, while RfNotchEnabled says that it is on. Nothing links the
    // two, so a test can also set up a filter that is on but not offered.
    bool HasRfNotch() const override { return _hasRfNotch; }
    void SetHasRfNotch(bool value) override { SetField(_hasRfNotch, value, RadioDeviceProperty::HasRfNotch); }
    // Same split as for the RF notch: BiasTEnabled can be set without this flag.
    bool HasBiasT() const override { return _hasBiasT; }
    void SetHasBiasT(bool value) override { SetField(_hasBiasT, value, RadioDeviceProperty::HasBiasT); }
    // SetSeek logs its call whatever this says, so a test can show that a consumer does not seek
    // when seeking is unsupported: Calls then holds no SetSeek entry.
    bool SupportsStreamSeeking() const override { return _supportsStreamSeeking; }
    void SetSupportsStreamSeeking(bool value)
    {
        SetField(_supportsStreamSeeking, value, RadioDeviceProperty::SupportsStreamSeeking);
    }
    bool SupportsPpmCorrection() const override { return _supportsPpmCorrection; }
    void SetSupportsPpmCorrection(bool value)
    {
        SetField(_supportsPpmCorrection, value, RadioDeviceProperty::SupportsPpmCorrection);
    }
    // The auxiliary, audio and MPX displays each have a flag. None implies another, so a test that
    // needs all three sets all three.
    bool SupportsAuxDisplayFft() const override { return _supportsAuxDisplayFft; }
    void SetSupportsAuxDisplayFft(bool value)
    {
        SetField(_supportsAuxDisplayFft, value, RadioDeviceProperty::SupportsAuxDisplayFft);
    }
    bool SupportsAudioFft() const override { return _supportsAudioFft; }
    void SetSupportsAudioFft(bool value) { SetField(_supportsAudioFft, value, RadioDeviceProperty::SupportsAudioFft); }
    bool SupportsMpxFft() const override { return _supportsMpxFft; }
    void SetSupportsMpxFft(bool value) { SetField(_supportsMpxFft, value, RadioDeviceProperty::SupportsMpxFft); }
    // WidebandNoiseBlankerEnable can be switched on while this is false, and dropping support does
    // not switch it off.
    bool SupportsWidebandNoiseBlanker() const override { return _supportsWidebandNoiseBlanker; }
    void SetSupportsWidebandNoiseBlanker(bool value) override
    {
        SetField(_supportsWidebandNoiseBlanker, value, RadioDeviceProperty::SupportsWidebandNoiseBlanker);
    }
    bool HasDabNotch() const override { return _hasDabNotch; }
    void SetHasDabNotch(bool value) override { SetField(_hasDabNotch, value, RadioDeviceProperty::HasDabNotch); }
    // Not derived from AvailableAntennas: a list with two names leaves this false until it is set
    // too.
    bool HasMultipleAntennas() const override { return _hasMultipleAntennas; }
    void SetHasMultipleAntennas(bool value) override
    {
        SetField(_hasMultipleAntennas, value, RadioDeviceProperty::HasMultipleAntennas);
    }
    // The list comes back by value, so changing the returned copy has no effect on the fake. To
    // change the list, pass a whole new one to the setter.
    QStringList AvailableAntennas() const override { return _availableAntennas; }
    void SetAvailableAntennas(const QStringList& value)
    {
        SetField(_availableAntennas, value, RadioDeviceProperty::AvailableAntennas);
    }
    bool HasRefClkOutput() const override { return _hasRefClkOutput; }
    void SetHasRefClkOutput(bool value) override
    {
        SetField(_hasRefClkOutput, value, RadioDeviceProperty::HasRefClkOutput);
    }
    // Stays as set. There is no timeout that ends an overload, so a test clears it by storing
    // false.
    bool OverloadActive() const override { return _overloadActive; }
    void SetOverloadActive(bool value) { SetField(_overloadActive, value, RadioDeviceProperty::OverloadActive); }
    // SetHdrEnable stores its argument through this setter, so both routes end in the same field
    // and notification. Called directly, the setter leaves no entry in Calls, which lets a test
    // prepare a mode without disturbing the log.
    bool HdrModeActive() const override { return _hdrModeActive; }
    void SetHdrModeActive(bool value) override { SetField(_hdrModeActive, value, RadioDeviceProperty::HdrModeActive); }
    // No clock runs here, so playback time moves only when it is set.
    std::uint64_t TotalTimeSeconds() const override { return _totalTimeSeconds; }
    void SetTotalTimeSeconds(std::uint64_t value) override
    {
        SetField(_totalTimeSeconds, value, RadioDeviceProperty::TotalTimeSeconds);
    }
    // May be set beyond TotalTimeSeconds. SetSeek(30) is logged but does not bring this value to
    // 30; a test that imitates a completed seek stores the new position itself.
    std::uint64_t CurrentTimeSeconds() const override { return _currentTimeSeconds; }
    void SetCurrentTimeSeconds(std::uint64_t value) override
    {
        SetField(_currentTimeSeconds, value, RadioDeviceProperty::CurrentTimeSeconds);
    }
    // UpdateIqFileName logs the name it gets without storing it here. Only SetIQFilename changes
    // what this getter returns.
    QString IQFilename() const override { return _iqFilename; }
    void SetIQFilename(const QString& value) override { SetField(_iqFilename, value, RadioDeviceProperty::IQFilename); }
    // SetHdrEnable does not look at this flag: SetHdrEnable(true) turns HdrModeActive on even
    // where HDR is not offered.
    bool SupportsHdrMode() const override { return _supportsHdrMode; }
    void SetSupportsHdrMode(bool value) override
    {
        SetField(_supportsHdrMode, value, RadioDeviceProperty::SupportsHdrMode);
    }
    bool SupportsFullIQ() const override { return _supportsFullIQ; }
    void SetSupportsFullIQ(bool value) override
    {
        SetField(_supportsFullIQ, value, RadioDeviceProperty::SupportsFullIQ);
    }
    // Support and use are separate, so DiversityEnabled can be true while this is false. Amplitude
    // and phase are also kept whatever the two flags say.
    bool SupportsDiversity() const override { return _supportsDiversity; }
    void SetSupportsDiversity(bool value) override
    {
        SetField(_supportsDiversity, value, RadioDeviceProperty::SupportsDiversity);
    }
    bool DiversityEnabled() const override { return _diversityEnabled; }
    void SetDiversityEnabled(bool value) override
    {
        SetField(_diversityEnabled, value, RadioDeviceProperty::DiversityEnabled);
    }
    bool BiasTEnabled() const override { return _biasTEnabled; }
    void SetBiasTEnabled(bool value) override { SetField(_biasTEnabled, value, RadioDeviceProperty::BiasTEnabled); }
    // Reaching the end of a recording has no effect here, so with repeat on it is still the test
    // that sets CurrentTimeSeconds back.
    bool RepeatEnabled() const override { return _repeatEnabled; }
    void SetRepeatEnabled(bool value) override { SetField(_repeatEnabled, value, RadioDeviceProperty::RepeatEnabled); }
    bool DabNotchEnabled() const override { return _dabNotchEnabled; }
    void SetDabNotchEnabled(bool value) override
    {
        SetField(_dabNotchEnabled, value, RadioDeviceProperty::DabNotchEnabled);
    }
    bool RfNotchEnabled() const override { return _rfNotchEnabled; }
    void SetRfNotchEnabled(bool value) override
    {
        SetField(_rfNotchEnabled, value, RadioDeviceProperty::RfNotchEnabled);
    }
    // Independent of HasRefClkOutput, as the other enable flags are of their "has" counterparts.
    bool RefClkOutputEnabled() const override { return _refClkOutputEnabled; }
    void SetRefClkOutputEnabled(bool value) override
    {
        SetField(_refClkOutputEnabled, value, RadioDeviceProperty::RefClkOutputEnabled);
    }
    // RefreshDeviceList does not set this, so a test ends a refresh by hand. Call SetDevices first
    // and this setter last; a listener that reacts to completion then already finds the new list.
    // If the flag is still true from an earlier refresh, set it to false before, or storing true
    // is no change.
    bool RefreshDevicesComplete() const override { return _refreshDevicesComplete; }
    void SetRefreshDevicesComplete(bool value) override
    {
        SetField(_refreshDevicesComplete, value, RadioDeviceProperty::RefreshDevicesComplete);
    }
    // Changing the mode does not recompute PowerMeasurementValue; the old reading stands until a
    // new one is stored.
    ITessaroBackend::PowerMeasurementMode PowerMeasurementMode() const override { return _powerMeasurementMode; }
    void SetPowerMeasurementMode(ITessaroBackend::PowerMeasurementMode value) override
    {
        SetField(_powerMeasurementMode, value, RadioDeviceProperty::PowerMeasurementMode);
    }
    // Starts at 0, which a consumer dividing by the rate has to be spared by setting it first. A
    // new rate is neither limited by DeviceMaxSampleRate nor passed on: after storing 2000000 on a
    // new fake, VirtualSampleRate and DemodSampleRate are still 0.
    double DeviceSampleRate() const override { return _deviceSampleRate; }
    void SetDeviceSampleRate(double value) override
    {
        SetField(_deviceSampleRate, value, RadioDeviceProperty::DeviceSampleRate);
    }
    double DeviceMaxSampleRate() const override { return _deviceMaxSampleRate; }
    void SetDeviceMaxSampleRate(double value)
    {
        SetField(_deviceMaxSampleRate, value, RadioDeviceProperty::DeviceMaxSampleRate);
    }
    // The 64-bit type has room for values such as 6000000000, which would not fit in 32 bits. The
    // setters of the frequencies below do not compare with this maximum.
    std::uint64_t DeviceMaxCenterFrequency() const override { return _deviceMaxCenterFrequency; }
    void SetDeviceMaxCenterFrequency(std::uint64_t value)
    {
        SetField(_deviceMaxCenterFrequency, value, RadioDeviceProperty::DeviceMaxCenterFrequency);
    }
    double VirtualSampleRate() const override { return _virtualSampleRate; }
    void SetVirtualSampleRate(double value) override
    {
        SetField(_virtualSampleRate, value, RadioDeviceProperty::VirtualSampleRate);
    }
    // Moving the device centre leaves VirtualCenterFrequency and DeviceTunedFrequency where they
    // were. A test that imitates a retune sets each of them, and listeners may read a mix of old
    // and new values between the calls.
    std::uint64_t DeviceCenterFrequency() const override { return _deviceCenterFrequency; }
    void SetDeviceCenterFrequency(std::uint64_t value) override
    {
        SetField(_deviceCenterFrequency, value, RadioDeviceProperty::DeviceCenterFrequency);
    }
    std::uint64_t VirtualCenterFrequency() const override { return _virtualCenterFrequency; }
    void SetVirtualCenterFrequency(std::uint64_t value) override
    {
        SetField(_virtualCenterFrequency, value, RadioDeviceProperty::VirtualCenterFrequency);
    }
    // Starts at 0 and is only stored. The getters of the other frequencies do not take it into
    // account.
    std::uint64_t OverrideCenterFrequency() const override { return _overrideCenterFrequency; }
    void SetOverrideCenterFrequency(std::uint64_t value) override
    {
        SetField(_overrideCenterFrequency, value, RadioDeviceProperty::OverrideCenterFrequency);
    }
    // Stored without rounding, even with the tuning step and its snapping enabled. With a step of
    // 5000, 100001234 reads back as 100001234, so snapping done by the code under test remains
    // visible.
    std::uint64_t DeviceTunedFrequency() const override { return _deviceTunedFrequency; }
    void SetDeviceTunedFrequency(std::uint64_t value) override
    {
        SetField(_deviceTunedFrequency, value, RadioDeviceProperty::DeviceTunedFrequency);
    }
    // Setting a width does not record it as the custom width of the current demodulator. That
    // takes a separate call to SetCustomFilterBandwidth.
    std::uint32_t FilterBandwidth() const override { return _filterBandwidth; }
    void SetFilterBandwidth(std::uint32_t value) override
    {
        SetField(_filterBandwidth, value, RadioDeviceProperty::FilterBandwidth);
    }
    // Handed out and replaced as a whole table. This setter goes through SetField, so it is the
    // route that tells listeners about a change.
    CustomBandwidthTable CustomFilterBandwidths() const override { return _customFilterBandwidths; }
    void SetCustomFilterBandwidths(const CustomBandwidthTable& value) override
    {
        SetField(_customFilterBandwidths, value, RadioDeviceProperty::CustomFilterBandwidths);
    }
    void SetCustomFilterBandwidth(ITessaroBackend::Demodulator demodulator, std::uint32_t bandwidth) override
    {
        // Writes straight into the held table without SetField, so this route raises no
        // CustomFilterBandwidths notification and adds nothing to Calls. A test checks its effect
        // by reading the table, and uses SetCustomFilterBandwidths when listeners have to hear of
        // it.
        _customFilterBandwidths.Insert(demodulator, bandwidth);
    }
    // The AGC values from here on are floats. A double such as 0.1 is rounded when stored, so a
    // test should compare with 0.1f; comparing the result with 0.1 would fail.
    float AgcMaxGain() const override { return _agcMaxGain; }
    void SetAgcMaxGain(float value) override { SetField(_agcMaxGain, value, RadioDeviceProperty::AgcMaxGain); }
    float AgcAttack() const override { return _agcAttack; }
    void SetAgcAttack(float value) override { SetField(_agcAttack, value, RadioDeviceProperty::AgcAttack); }
    float AgcRelease() const override { return _agcRelease; }
    void SetAgcRelease(float value) override { SetField(_agcRelease, value, RadioDeviceProperty::AgcRelease); }
    // The reference level limits have setters without override, so interface users only read them.
    // SetAgcRefLevel does not apply them.
    float AgcRefLevelMin() const override { return _agcRefLevelMin; }
    void SetAgcRefLevelMin(float value) { SetField(_agcRefLevelMin, value, RadioDeviceProperty::AgcRefLevelMin); }
    float AgcRefLevelMax() const override { return _agcRefLevelMax; }
    void SetAgcRefLevelMax(float value) { SetField(_agcRefLevelMax, value, RadioDeviceProperty::AgcRefLevelMax); }
    float AgcRefLevel() const override { return _agcRefLevel; }
    void SetAgcRefLevel(float value) override { SetField(_agcRefLevel, value, RadioDeviceProperty::AgcRefLevel); }
    float AgcHold() const override { return _agcHold; }
    void SetAgcHold(float value) override { SetField(_agcHold, value, RadioDeviceProperty::AgcHold); }
    // Turning the AGC off keeps gain, attack, release, hold and reference level as they were.
    bool AgcEnabled() const override { return _agcEnabled; }
    void SetAgcEnabled(bool value) override { SetField(_agcEnabled, value, RadioDeviceProperty::AgcEnabled); }
    bool ShowFileControls() const override { return _showFileControls; }
    void SetShowFileControls(bool value) override
    {
        SetField(_showFileControls, value, RadioDeviceProperty::ShowFileControls);
    }
    // The flag and the threshold do not act on each other, and no audio is gated here.
    bool SquelchEnabled() const override { return _squelchEnabled; }
    void SetSquelchEnabled(bool value) override
    {
        SetField(_squelchEnabled, value, RadioDeviceProperty::SquelchEnabled);
    }
    float SquelchThreshold() const override { return _squelchThreshold; }
    void SetSquelchThreshold(float value) override
    {
        SetField(_squelchThreshold, value, RadioDeviceProperty::SquelchThreshold);
    }
    // Not worked out from VirtualSampleRate or Demodulator, so a test sets it whenever its subject
    // needs a matching rate.
    double DemodSampleRate() const override { return _demodSampleRate; }
    void SetDemodSampleRate(double value) override
    {
        SetField(_demodSampleRate, value, RadioDeviceProperty::DemodSampleRate);
    }
    // Signed, so the view can lie on either side of its centre. It is not limited by a sample rate
    // and does not return to 0 when the centre frequency or the zoom changes.
    std::int64_t ViewOffset() const override { return _viewOffset; }
    void SetViewOffset(std::int64_t value) override { SetField(_viewOffset, value, RadioDeviceProperty::ViewOffset); }
    // ViewZoom and ViewScale are two independent values: changing the zoom does not recompute the
    // scale. Both start at 0, so code that multiplies or divides by the scale needs it set first.
    std::uint32_t ViewZoom() const override { return _viewZoom; }
    void SetViewZoom(std::uint32_t value) override { SetField(_viewZoom, value, RadioDeviceProperty::ViewZoom); }
    float ViewScale() const override { return _viewScale; }
    void SetViewScale(float value) override { SetField(_viewScale, value, RadioDeviceProperty::ViewScale); }
    // Each display has a width of its own, and each starts at 0, as for a view that has not been
    // laid out. This allows a test of how a consumer handles a missing width.
    double MainDisplayWidth() const override { return _mainDisplayWidth; }
    void SetMainDisplayWidth(double value) override
    {
        SetField(_mainDisplayWidth, value, RadioDeviceProperty::MainDisplayWidth);
    }
    double AudioDisplayWidth() const override { return _audioDisplayWidth; }
    void SetAudioDisplayWidth(double value) override
    {
        SetField(_audioDisplayWidth, value, RadioDeviceProperty::AudioDisplayWidth);
    }
    double AuxDisplayWidth() const override { return _auxDisplayWidth; }
    void SetAuxDisplayWidth(double value) override
    {
        SetField(_auxDisplayWidth, value, RadioDeviceProperty::AuxDisplayWidth);
    }
    double MpxDisplayWidth() const override { return _mpxDisplayWidth; }
    void SetMpxDisplayWidth(double value) override
    {
        SetField(_mpxDisplayWidth, value, RadioDeviceProperty::MpxDisplayWidth);
    }
    // The step is stored even while TuningStepEnabled is false. It starts at 0, so code that
    // divides a frequency by it needs a step first.
    double TuningStep() const override { return _tuningStep; }
    void SetTuningStep(double value) override { SetField(_tuningStep, value, RadioDeviceProperty::TuningStep); }
    bool TuningStepEnabled() const override { return _tuningStepEnabled; }
    void SetTuningStepEnabled(bool value) override
    {
        SetField(_tuningStepEnabled, value, RadioDeviceProperty::TuningStepEnabled);
    }
    // Can be true while TuningStepEnabled is false; how the two combine is decided by the reader
    // of the flags.
    bool TuningStepSnapEnabled() const override { return _tuningStepSnapEnabled; }
    void SetTuningStepSnapEnabled(bool value) override
    {
        SetField(_tuningStepSnapEnabled, value, RadioDeviceProperty::TuningStepSnapEnabled);
    }
    bool SupportsZeroIfMode() const override { return _supportsZeroIfMode; }
    void SetSupportsZeroIfMode(bool value) override
    {
        SetField(_supportsZeroIfMode, value, RadioDeviceProperty::SupportsZeroIfMode);
    }
    // This value, SMeterValue, SNR and Gain are readings supplied by the test through setters that
    // are not overrides. They are not computed from one another, so each has to be set for a
    // consistent picture, and each stays until it is replaced.
    float PowerMeasurementValue() const override { return _powerMeasurementValue; }
    void SetPowerMeasurementValue(float value)
    {
        SetField(_powerMeasurementValue, value, RadioDeviceProperty::PowerMeasurementValue);
    }
    float SMeterValue() const override { return _sMeterValue; }
    void SetSMeterValue(float value) { SetField(_sMeterValue, value, RadioDeviceProperty::SMeterValue); }
    float SNR() const override { return _snr; }
    void SetSNR(float value) { SetField(_snr, value, RadioDeviceProperty::SNR); }
    float Gain() const override { return _gain; }
    void SetGain(float value) { SetField(_gain, value, RadioDeviceProperty::Gain); }
    // Not derived from the identifiers: a fake built with the defaults, Primary and None, still
    // answers false here until it is told otherwise.
    bool IsMainReceiver() const override { return _isMainReceiver; }
    void SetIsMainReceiver(bool value) { SetField(_isMainReceiver, value, RadioDeviceProperty::IsMainReceiver); }
    // Built with another device than Primary, the fake still answers false here.
    // HasSecondaryDevice, which always returns false, is unrelated to this flag.
    bool IsSecondaryDevice() const override { return _isSecondaryDevice; }
    void SetIsSecondaryDevice(bool value)
    {
        SetField(_isSecondaryDevice, value, RadioDeviceProperty::IsSecondaryDevice);
    }
    // RequestBandFraming only emits its signal and does not fill these properties. Whoever plays
    // the answering side sets start, end and label first and this flag last, so that a listener
    // reacting to the flag finds a complete frame. RequestDisableBandFraming likewise leaves the
    // flag as it was.
    bool DisplayBandFrameEnabled() const override { return _displayBandFrameEnabled; }
    void SetDisplayBandFrameEnabled(bool value) override
    {
        SetField(_displayBandFrameEnabled, value, RadioDeviceProperty::DisplayBandFrameEnabled);
    }
    // Start and end are stored without a check of their order. Since both are unsigned, a consumer
    // subtracting a larger start from the end would get a huge number, not a negative one.
    std::uint64_t DisplayBandFrameStart() const override { return _displayBandFrameStart; }
    void SetDisplayBandFrameStart(std::uint64_t value) override
    {
        SetField(_displayBandFrameStart, value, RadioDeviceProperty::DisplayBandFrameStart);
    }
    std::uint64_t DisplayBandFrameEnd() const override { return _displayBandFrameEnd; }
    void SetDisplayBandFrameEnd(std::uint64_t value) override
    {
        SetField(_displayBandFrameEnd, value, RadioDeviceProperty::DisplayBandFrameEnd);
    }
    QString DisplayBandFrameLabel() const override { return _displayBandFrameLabel; }
    void SetDisplayBandFrameLabel(const QString& value) override
    {
        SetField(_displayBandFrameLabel, value, RadioDeviceProperty::DisplayBandFrameLabel);
    }
    // These are strings, while Demodulator is an enumeration value. The fake does not match the
    // two, so the current demodulator need not appear in the list.
    QStringList AvailableDemodulators() const override { return _availableDemodulators; }
    void SetAvailableDemodulators(const QStringList& value)
    {
        SetField(_availableDemodulators, value, RadioDeviceProperty::AvailableDemodulators);
    }
    // Signed and unchecked, so a negative value can be stored and read back, for instance to test
    // how a consumer treats a missing choice.
    std::int32_t SelectedBandGroupIndex() const override { return _selectedBandGroupIndex; }
    void SetSelectedBandGroupIndex(std::int32_t value) override
    {
        SetField(_selectedBandGroupIndex, value, RadioDeviceProperty::SelectedBandGroupIndex);
    }
    // Setting this on one fake does not clear it on another. If only one source may be active, the
    // code under test has to see to it.
    bool IsActiveAudioDisplaySource() const override { return _isActiveAudioDisplaySource; }
    void SetIsActiveAudioDisplaySource(bool value) override
    {
        SetField(_isActiveAudioDisplaySource, value, RadioDeviceProperty::IsActiveAudioDisplaySource);
    }
    // The edges are signed and not put in order: lower 500 with upper -500 stays that way.
    // SelectionFilterOffset is kept apart and is not added to either edge.
    std::int32_t SelectionFilterLower() const override { return _selectionFilterLower; }
    void SetSelectionFilterLower(std::int32_t value) override
    {
        SetField(_selectionFilterLower, value, RadioDeviceProperty::SelectionFilterLower);
    }
    std::int32_t SelectionFilterUpper() const override { return _selectionFilterUpper; }
    void SetSelectionFilterUpper(std::int32_t value) override
    {
        SetField(_selectionFilterUpper, value, RadioDeviceProperty::SelectionFilterUpper);
    }
    std::int32_t SelectionFilterOffset() const override { return _selectionFilterOffset; }
    void SetSelectionFilterOffset(std::int32_t value) override
    {
        SetField(_selectionFilterOffset, value, RadioDeviceProperty::SelectionFilterOffset);
    }
    // Turning the filter off keeps its edges and offset, so the same selection is back when it is
    // turned on.
    bool SelectionFilterEnabled() const override { return _selectionFilterEnabled; }
    void SetSelectionFilterEnabled(bool value) override
    {
        SetField(_selectionFilterEnabled, value, RadioDeviceProperty::SelectionFilterEnabled);
    }
    bool ReportSamOffsetEnable() const override { return _reportSamOffsetEnable; }
    void SetReportSamOffsetEnable(bool value) override
    {
        SetField(_reportSamOffsetEnable, value, RadioDeviceProperty::ReportSamOffsetEnable);
    }
    // Wideband and narrowband blankers have their own switch and threshold. Turning one on does
    // not turn the other off, and a threshold can be set while its blanker is off.
    bool WidebandNoiseBlankerEnable() const override { return _widebandNoiseBlankerEnable; }
    void SetWidebandNoiseBlankerEnable(bool value) override
    {
        SetField(_widebandNoiseBlankerEnable, value, RadioDeviceProperty::WidebandNoiseBlankerEnable);
    }
    std::uint32_t WidebandNoiseBlankerThreshold() const override { return _widebandNoiseBlankerThreshold; }
    void SetWidebandNoiseBlankerThreshold(std::uint32_t value) override
    {
        SetField(_widebandNoiseBlankerThreshold, value, RadioDeviceProperty::WidebandNoiseBlankerThreshold);
    }
    bool NarrowbandNoiseBlankerEnable() const override { return _narrowbandNoiseBlankerEnable; }
    void SetNarrowbandNoiseBlankerEnable(bool value) override
    {
        SetField(_narrowbandNoiseBlankerEnable, value, RadioDeviceProperty::NarrowbandNoiseBlankerEnable);
    }
    std::uint32_t NarrowbandNoiseBlankerThreshold() const override { return _narrowbandNoiseBlankerThreshold; }
    void SetNarrowbandNoiseBlankerThreshold(std::uint32_t value) override
    {
        SetField(_narrowbandNoiseBlankerThreshold, value, RadioDeviceProperty::NarrowbandNoiseBlankerThreshold);
    }
    bool NoiseReductionEnable() const override { return _noiseReductionEnable; }
    void SetNoiseReductionEnable(bool value) override
    {
        SetField(_noiseReductionEnable, value, RadioDeviceProperty::NoiseReductionEnable);
    }
    // From here to ActiveNotches, the setters are not overrides: the values describe the remote
    // side and the link, and interface users can only read them. A test that feeds them in needs
    // the fake's own type.
    std::uint32_t RemoteUsersCount() const override { return _remoteUsersCount; }
    void SetRemoteUsersCount(std::uint32_t value)
    {
        SetField(_remoteUsersCount, value, RadioDeviceProperty::RemoteUsersCount);
    }
    // Not tied to HaveExclusiveControl or RemoteUsersCount, so a test sets all of them to describe
    // a user who is waiting.
    std::uint32_t RemoteUserQueuePosition() const override { return _remoteUserQueuePosition; }
    void SetRemoteUserQueuePosition(std::uint32_t value)
    {
        SetField(_remoteUserQueuePosition, value, RadioDeviceProperty::RemoteUserQueuePosition);
    }
    std::uint32_t RemoteEthernetLinkSpeed() const override { return _remoteEthernetLinkSpeed; }
    void SetRemoteEthernetLinkSpeed(std::uint32_t value)
    {
        SetField(_remoteEthernetLinkSpeed, value, RadioDeviceProperty::RemoteEthernetLinkSpeed);
    }
    // Signed because received signal strength is normally a negative number: -60 reads back as
    // -60.
    std::int32_t RemoteWifiRssi() const override { return _remoteWifiRssi; }
    void SetRemoteWifiRssi(std::int32_t value)
    {
        SetField(_remoteWifiRssi, value, RadioDeviceProperty::RemoteWifiRssi);
    }
    // Sixty-four bits wide, so a rate above 4294967295 does not wrap around.
    std::uint64_t NetworkBitrate() const override { return _networkBitrate; }
    void SetNetworkBitrate(std::uint64_t value)
    {
        SetField(_networkBitrate, value, RadioDeviceProperty::NetworkBitrate);
    }
    std::uint32_t NetworkRtt() const override { return _networkRtt; }
    void SetNetworkRtt(std::uint32_t value) { SetField(_networkRtt, value, RadioDeviceProperty::NetworkRtt); }
    // The bitrate and round-trip values can be set and read while this is false, which lets a test
    // check that a consumer ignores them.
    bool SupportsNetworkStatistics() const override { return _supportsNetworkStatistics; }
    void SetSupportsNetworkStatistics(bool value)
    {
        SetField(_supportsNetworkStatistics, value, RadioDeviceProperty::SupportsNetworkStatistics);
    }
    bool SupportsRemoteInformation() const override { return _supportsRemoteInformation; }
    void SetSupportsRemoteInformation(bool value)
    {
        SetField(_supportsRemoteInformation, value, RadioDeviceProperty::SupportsRemoteInformation);
    }
    // The table is returned by value, so a caller sees the state at that moment and fetches it
    // again after a notch operation.
    NotchTable ActiveNotches() const override { return _activeNotches; }
    // Replaces the whole table and, unlike the notch operations, goes through SetField, so
    // listeners are told. It does not move _lastNotchId: on a new fake the next insert hands out
    // id 1 whatever this table holds. A test that mixes both should fill the table with ids that
    // inserts will not reach, such as 1000.
    void SetActiveNotches(const NotchTable& value)
    {
        SetField(_activeNotches, value, RadioDeviceProperty::ActiveNotches);
    }

    // No binding is remembered, so a second bind or an unmatched unbind is accepted. Whether the
    // calls come in pairs can be read from the order of their entries in Calls.
    void BindDisplayRouter() override;
    void UnbindDisplayRouter() override;
    // Returns null in every case, so the caller has to cope with a receiver that could not be
    // created. The entry in Calls shows that it asked for one.
    IRadioDeviceController* AddVirtualReceiver() override;
    // Only the receiver's name is read. The object is not deleted or detached, so its owner is
    // still responsible for it, and the pointer has to be valid or null at the time of the call.
    void RemoveVirtualReceiver(IRadioDeviceController* vrx) override;
    // Answers false for each index and logs the index, so code that searches through the devices
    // goes on to its end and leaves one entry per try.
    bool HasSecondaryDevice(std::int32_t index) override;
    // Returns null, as AddVirtualReceiver does, and does not change what HasSecondaryDevice
    // answers afterwards.
    IRadioDeviceController* AddSecondaryDevice() override;
    void RemoveSecondaryDevice() override;
    // The name is logged and nothing is read back from a primary device. A test can thus check
    // which changes are passed on, and in what order.
    void OnPrimaryDevicePropertyChanged(const QString& propertyName) override;
    // Finds no devices by itself: Devices and RefreshDevicesComplete are as before the call, and
    // the test supplies the result.
    void RefreshDeviceList() override;
    // Cannot fail and reports nothing, so the index is logged even if Devices is empty.
    void Start(std::int32_t index) override;
    void Open() override;
    void Close() override;
    void Stop() override;
    void ResetRdsDecoder() override;
    // Writes no settings. The number of its entries in Calls tells how often a save was asked for.
    void SaveApplicationState() override;
    // The entry is logged before the property is set, so a listener to HdrModeActive already finds
    // it in Calls. Enabling twice logs two entries, although the second call does not change the
    // property.
    void SetHdrEnable(bool enable) override;
    void SetSeek(std::uint32_t timesecs) override;
    // Grants the requested bandwidth in full, where the caller has to be ready for the returned
    // value to be what counts. The offset affects only the log, and nothing is remembered for
    // SetDisplayPrescaleDisable to undo.
    double SetDisplayPrescale(std::int64_t centerOffset, double requestedBandwidth) override;
    void SetDisplayPrescaleDisable() override;
    void UpdateIqFileName(const QString& fileName) override;
    // Adds {offset, bandwidth} under the next id when NotchResult holds.
    bool InsertReceiverNotch(std::int64_t offset, std::uint32_t bandwidth, std::uint32_t& notchId) override;
    // True only if NotchResult holds and the id was in the table. Removing the same id twice gives
    // true, then false. Each attempt is logged, including a refused one.
    bool RemoveReceiverNotch(std::uint32_t notchId) override;
    // Changes the offset of an existing notch and keeps its bandwidth. An unknown id gives false
    // and adds no entry to the table. ActiveNotches changes without a notification, so a test
    // reads it again after the call.
    bool SetReceiverNotchOffset(std::uint32_t notchId, std::int64_t offset) override;
    // The counterpart for the bandwidth, with the same conditions; the offset is kept. A width of
    // 0 is accepted and does not remove the notch.
    bool SetReceiverNotchBandwidth(std::uint32_t notchId, std::uint32_t bandwidth) override;
    // The three requests pass a wish to whoever is connected to their signals. Without a
    // connection, the entry in Calls is the sole trace. No receiver is created here.
    void RequestNewVrx() override;
    void RequestDisableBandFraming() override;
    // The band name goes to the log and to the signal unchanged, and an unknown or empty name is
    // not turned away.
    void RequestBandFraming(const QString& bandName) override;

    // The operations called, as "Name(argument, ...)".
    QStringList Calls;
    // What the notch operations report.
    bool NotchResult = true;

private:
    // The empty braces give each field a defined start: zero, false, an empty string or list, or
    // for an enumeration the value zero. Without them the numbers and flags would hold
    // indeterminate values and tests could pass or fail by chance. A field added here needs them
    // too.
    float _diversityAmplitude{};
    float _diversityPhase{};
    float _diversityPhaseStep{};
    float _diversityAmplitudeStep{};
    bool _touchControlsEnabled{};
    bool _supportsSettingsMenu{};
    bool _supportsAuxSpectrum{};
    bool _supportsDeviceSelection{};
    QString _userName{};
    QString _password{};
    double _devicePpmCorrection{};
    AudioAgcProfileType _audioAgcProfile{};
    // The constructor's values take the place of the braces for this field and the next two.
    // Members are initialised in the order declared here, which the constructor's list follows;
    // keep the two in step when moving a field.
    VrxIdentifier _vrxId{};
    DeviceIdentifier _deviceId{};
    QString _displayName{};
    std::int32_t _audioCallbackReferences{};
    std::int32_t _iqCallbackReferences{};
    bool _frequencyExpanderOpen{};
    bool _controlExpanderOpen{};
    bool _agcExpanderOpen{};
    bool _audioExpanderOpen{};
    bool _bandsExpanderOpen{};
    bool _optionsExpanderOpen{};
    bool _deviceExpanderOpen{};
    bool _sidebarIsVisible{};
    bool _digitsSwapped{};
    bool _peakDetectionEnable{};
    std::uint32_t _peakDetectionThreshold{};
    bool _fillSpectrum{};
    bool _frequencyTicks{};
    bool _statsEnabled{};
    std::uint32_t _measurementDisplayIndex{};
    bool _haveExclusiveControl{};
    bool _canSetSampleRate{};
    bool _canSetAntennaInput{};
    bool _supportsMultipleVrx{};
    std::uint32_t _audioVolumePercent{};
    bool _audioMuteEnabled{};
    std::uint64_t _deviceHandle{};
    std::uint32_t _auxDisplayFftSize{};
    ITessaroBackend::FftWindowType _auxDisplayFftWindow{};
    std::uint32_t _auxDisplayFftRate{};
    std::int32_t _auxDisplayTopLevel{};
    std::int32_t _auxDisplayBottomLevel{};
    std::uint32_t _auxDisplaySpectrumAveraging{};
    std::uint32_t _auxDisplayWaterfallAveraging{};
    std::uint32_t _auxDisplayWaterfallGain{};
    std::uint32_t _auxDisplayWaterfallContrast{};
    bool _auxDisplayPrefilterEnable{};
    std::uint32_t _auxDisplayViewZoom{};
    double _auxDisplaySpectrumViewHeight{};
    QStringList _audioDevices{};
    QString _stationIdentifier{};
    std::int32_t _cwShiftFrequencyOffset{};
    std::uint32_t _wfmLowCutFrequency{};
    std::uint32_t _wfmHighCutFrequency{};
    bool _wfmStereoEnable{};
    bool _rdsDecoderEnable{};
    bool _wfmStereoStatus{};
    ITessaroBackend::WfmDeemphasisTimeConstant _wfmDeemphasisMode{};
    std::uint32_t _audioDeviceIndex{};
    ITessaroBackend::AudioRoutingMode _selectedAudioRoutingMode{};
    bool _audioFilterEnabled{};
    QList<AvailableDeviceModel> _devices{};
    std::int32_t _selectedDeviceIndex{};
    ITessaroBackend::Demodulator _demodulator{};
    bool _started{};
    FilterCursorType _cursorType{};
    QString _waterfallPaletteKey{};
    QString _spectrumGradientKey{};
    std::uint32_t _nfmLowCutFrequency{};
    std::uint32_t _ssbLowCutFrequency{};
    std::uint32_t _amLowCutFrequency{};
    bool _audioLimitersEnabled{};
    bool _opened{};
    bool _canSetDisplayFftSize{};
    std::uint32_t _selectedAntenna{};
    std::uint32_t _displayFftSize{};
    std::uint32_t _displayFftRateMin{};
    std::uint32_t _displayFftRate{};
    ITessaroBackend::FftWindowType _displayFftWindow{};
    std::uint32_t _displayFftRateMax{};
    double _displaySpectrumViewHeight{};
    std::int32_t _displayTopLevel{};
    std::uint32_t _displaySpectrumAveraging{};
    std::int32_t _displayBottomLevel{};
    std::uint32_t _displayWaterfallAveraging{};
    std::uint32_t _displayWaterfallGain{};
    std::uint32_t _displayWaterfallContrast{};
    bool _deviceAgcEnable{};
    std::uint32_t _ifGr{};
    std::uint32_t _ifGainReductionMin{};
    std::uint32_t _ifGainReductionMax{};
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
    bool _supportsStreamSeeking{};
    bool _supportsPpmCorrection{};
    bool _supportsAuxDisplayFft{};
    bool _supportsAudioFft{};
    bool _supportsMpxFft{};
    bool _supportsWidebandNoiseBlanker{};
    bool _hasDabNotch{};
    bool _hasMultipleAntennas{};
    QStringList _availableAntennas{};
    bool _hasRefClkOutput{};
    bool _overloadActive{};
    // Reached through SetHdrModeActive, also when SetHdrEnable is the caller, so a change by
    // either route goes through SetField.
    bool _hdrModeActive{};
    std::uint64_t _totalTimeSeconds{};
    std::uint64_t _currentTimeSeconds{};
    QString _iqFilename{};
    bool _supportsHdrMode{};
    bool _supportsFullIQ{};
    bool _supportsDiversity{};
    bool _diversityEnabled{};
    bool _biasTEnabled{};
    bool _repeatEnabled{};
    bool _dabNotchEnabled{};
    bool _rfNotchEnabled{};
    bool _refClkOutputEnabled{};
    bool _refreshDevicesComplete{};
    ITessaroBackend::PowerMeasurementMode _powerMeasurementMode{};
    double _deviceSampleRate{};
    double _deviceMaxSampleRate{};
    std::uint64_t _deviceMaxCenterFrequency{};
    double _virtualSampleRate{};
    std::uint64_t _deviceCenterFrequency{};
    std::uint64_t _virtualCenterFrequency{};
    std::uint64_t _overrideCenterFrequency{};
    std::uint64_t _deviceTunedFrequency{};
    std::uint32_t _filterBandwidth{};
    // Changed in two ways: replaced as a whole through SetField, or edited in place by
    // SetCustomFilterBandwidth.
    CustomBandwidthTable _customFilterBandwidths{};
    float _agcMaxGain{};
    float _agcAttack{};
    float _agcRelease{};
    float _agcRefLevelMin{};
    float _agcRefLevelMax{};
    float _agcRefLevel{};
    float _agcHold{};
    bool _agcEnabled{};
    bool _showFileControls{};
    bool _squelchEnabled{};
    float _squelchThreshold{};
    double _demodSampleRate{};
    std::int64_t _viewOffset{};
    std::uint32_t _viewZoom{};
    float _viewScale{};
    double _mainDisplayWidth{};
    double _audioDisplayWidth{};
    double _auxDisplayWidth{};
    double _mpxDisplayWidth{};
    double _tuningStep{};
    bool _tuningStepEnabled{};
    bool _tuningStepSnapEnabled{};
    bool _supportsZeroIfMode{};
    float _powerMeasurementValue{};
    float _sMeterValue{};
    float _snr{};
    float _gain{};
    bool _isMainReceiver{};
    bool _isSecondaryDevice{};
    bool _displayBandFrameEnabled{};
    std::uint64_t _displayBandFrameStart{};
    std::uint64_t _displayBandFrameEnd{};
    QString _displayBandFrameLabel{};
    QStringList _availableDemodulators{};
    std::int32_t _selectedBandGroupIndex{};
    bool _isActiveAudioDisplaySource{};
    std::int32_t _selectionFilterLower{};
    std::int32_t _selectionFilterUpper{};
    std::int32_t _selectionFilterOffset{};
    bool _selectionFilterEnabled{};
    bool _reportSamOffsetEnable{};
    bool _widebandNoiseBlankerEnable{};
    std::uint32_t _widebandNoiseBlankerThreshold{};
    bool _narrowbandNoiseBlankerEnable{};
    std::uint32_t _narrowbandNoiseBlankerThreshold{};
    bool _noiseReductionEnable{};
    std::uint32_t _remoteUsersCount{};
    std::uint32_t _remoteUserQueuePosition{};
    std::uint32_t _remoteEthernetLinkSpeed{};
    std::int32_t _remoteWifiRssi{};
    std::uint64_t _networkBitrate{};
    std::uint32_t _networkRtt{};
    bool _supportsNetworkStatistics{};
    bool _supportsRemoteInformation{};
    // Maps a notch id to a pair of offset, in first, and bandwidth, in second. After
    // InsertReceiverNotch(-5000, 200) on a new fake, id 1 holds -5000 and 200. The notch
    // operations edit it directly, and only SetActiveNotches goes through SetField.
    NotchTable _activeNotches{};
    // The id handed out last. It is raised before use, so the first notch gets 1 and 0 can stand
    // for no notch until the counter wraps. Removal does not lower it: after inserting 1 and 2 and
    // removing 2, the next notch is 3, so an id kept from a removed notch does not meet a new one.
    std::uint32_t _lastNotchId = 0;
};

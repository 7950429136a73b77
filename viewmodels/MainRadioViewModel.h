#pragma once

#include "engine/Command.h"
#include "engine/IRadioDeviceController.h"
#include "engine/ITessaroBackend.h"
#include "engine/Notification.h"
#include "engine/TessaroListeners.h"
#include "models/FilterPreset.h"
#include "viewmodels/Tool.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringListModel>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class BandControlViewModel;
class DeviceDockFactory;
class FrequencyViewModel;
class IColourPaletteController;
class IGlobalSettingsProvider;
class MainWindowViewModel;
class MenuItemViewModel;
class ModuleController;
class QTimer;

// The view model of one receiver pane (primary device, secondary device or virtual receiver): a
// facade over exactly one controller. Settings read the controller and write it after an equality
// test; every notification of the controller is raised again under its own name, with the derived
// names of MainRadioPropertyNames.h added. Main-display and audio rows are raised again on the
// engine's thread, as the same array. Everything else runs on the UI thread.
class MainRadioViewModel : public Tool, public IMainDisplayFftListener, public IAuxDisplayFftListener
{
    Q_OBJECT

public:
    using C = IRadioDeviceController;
    using Bins = IRadioDeviceController::Bins;
    using FftWindowType = ITessaroBackend::FftWindowType;

    enum class SpectrumVisibility : std::int32_t { Both = 1, SpectrumOnly = 2, WaterfallOnly = 3 };
    // The filter shapes of the spectrum and waterfall controls, same values.
    enum class SpectrumFilter : std::int32_t { USB = 0, LSB = 1, DSB = 2, INDEPENDENT = 3 };

    static constexpr int ModuleMenuPosition = 4;
    static constexpr int DefaultSampleRateIndex = 5;
    static constexpr int DefaultFftSizeIndex = 6;
    static constexpr int DefaultFftWindowIndex = 0;
    static constexpr std::uint32_t ZoomStepsCount = 15;
    static constexpr std::uint32_t IfGrMin = 20;
    static constexpr std::uint32_t IfGrMax = 59;
    static constexpr std::uint32_t AgcAttackMin = 0;
    static constexpr std::uint32_t AgcAttackMax = 1000;
    static constexpr std::uint32_t AgcDecayMin = 0;
    static constexpr std::uint32_t AgcDecayMax = 1000;
    static constexpr std::uint32_t AgcDecayDelayMin = 0;
    static constexpr std::uint32_t AgcDecayDelayMax = 1000;
    static constexpr std::uint32_t AgcDecayThresholdMin = 0;
    static constexpr std::uint32_t AgcDecayThresholdMax = 20;
    // The meters show from this main-display width on.
    static constexpr double MetersMinimumWidth = 620.0;
    static constexpr int PpmCalibrationIntervalMs = 1000;
    static constexpr std::uint32_t PpmCalibrationReportsNeeded = 5;
    static constexpr std::uint32_t PpmCalibrationTicksAllowed = 7;

    // The single instances the pane follows; null ones are the process's single instances.
    struct Services
    {
        ModuleController* moduleController = nullptr;
        IGlobalSettingsProvider* globalSettings = nullptr;
        IColourPaletteController* colourPalettes = nullptr;
    };

    explicit MainRadioViewModel(QObject* parent = nullptr);
    explicit MainRadioViewModel(const Services& services, QObject* parent = nullptr);
    ~MainRadioViewModel() override;

    // ---- Wiring (MainRadioViewModel.cpp) -----------------------------------------------------
    // The creator sets Backend, DockFactory, RadioDeviceController, MainWindowViewModel (and
    // VirtualReceiverOwner for a virtual-receiver pane), in this order.
    ITessaroBackend* Backend() const { return _backend; }
    void SetBackend(ITessaroBackend* value) { _backend = value; }
    DeviceDockFactory* DockFactory() const { return _dockFactory; }
    void SetDockFactory(DeviceDockFactory* value) { _dockFactory = value; }
    IRadioDeviceController* RadioDeviceController() const { return _radioDeviceController; }
    // A controller other than the current one binds the pane to it.
    void SetRadioDeviceController(IRadioDeviceController* value);
    IRadioDeviceController* Controller() const { return _radioDeviceController; }
    ::MainWindowViewModel* MainWindowViewModel() const { return _mainWindowViewModel; }
    // The primary pane hands its native menu to the window's shell.
    void SetMainWindowViewModel(::MainWindowViewModel* value);
    MainRadioViewModel* VirtualReceiverOwner() const { return _virtualReceiverOwner; }
    void SetVirtualReceiverOwner(MainRadioViewModel* value) { _virtualReceiverOwner = value; }
    void UpdateRadioDeviceController();
    // The band buttons and the keypad of the pane, made when the pane is bound (null before).
    BandControlViewModel* BandControl() const { return _bandControl; }
    FrequencyViewModel* Keypad() const { return _keypad; }
    // The panel view showing this pane; it calls this when the view model becomes its data context.
    void OnViewAvailable(QObject* control) { _control = control; }
    QObject* View() const { return _control; }
    // The waterfall palettes and spectrum gradients the pane's view draws with.
    IColourPaletteController* ColourPalettes() const { return _services.colourPalettes; }

    // Engine-thread rows, raised again synchronously; the array is valid only during the call.
    Notification<const Bins&> OnMainFftAvailable;
    Notification<const Bins&> OnAuxFftAvailable;
    Notification<const Bins&> OnAudioFftAvailable;
    void OnMainDisplayFftReady(const std::vector<std::uint8_t>& bins) override;
    void OnAuxDisplayFftReady(std::uint64_t id, const std::vector<std::uint8_t>& bins) override;

    // ---- Commands ----------------------------------------------------------------------------
    Command* ZoomInCommand() const { return _zoomInCommand; }
    Command* ZoomOutCommand() const { return _zoomOutCommand; }
    Command* StartButtonCommand() const { return _startButtonCommand; }
    Command* RefreshDeviceListCommand() const { return _refreshDeviceListCommand; }
    Command* AddVrxCommand() const { return _addVrxCommand; }
    Command* ToggleSpectrumVisibilityCommand() const { return _toggleSpectrumVisibilityCommand; }
    Command* TriggerPpmCalibrationCommand() const { return _triggerPpmCalibrationCommand; }
    Command* ServerListEditorCommand() const { return _serverListEditorCommand; }
    Command* AboutDialogCommand() const { return _aboutDialogCommand; }
    Command* GlobalSettingsCommand() const { return _globalSettingsCommand; }
    Command* OnCloseCommand() const { return _onCloseCommand; }
    // Parameter: the module entry's header.
    Command* ModuleMenuCommand() const { return _moduleMenuCommand; }

    // ---- Capabilities and status (MainRadioViewModel.cpp) --------------------------------------
    bool ShowSidebarDeviceControls() const;
    bool TouchControlsEnabled() const { return Read(&C::TouchControlsEnabled); }
    void SetTouchControlsEnabled(bool value);
    bool SupportsSettingsMenu() const { return Read(&C::SupportsSettingsMenu); }
    bool SupportsAuxSpectrum() const { return Read(&C::SupportsAuxSpectrum); }
    bool SupportsNetworkStatistics() const { return Read(&C::SupportsNetworkStatistics); }
    bool SupportsRemoteInformation() const { return Read(&C::SupportsRemoteInformation); }
    bool SupportsDeviceSelection() const { return Read(&C::SupportsDeviceSelection); }
    std::uint64_t NetworkBitrate() const { return Read(&C::NetworkBitrate); }
    QString NetworkBitrateFormatted() const;
    QString NetworkBitrateUnit() const;
    std::uint32_t NetworkRtt() const { return Read(&C::NetworkRtt); }
    QString NetworkRttFormatted() const;
    std::uint32_t RemoteUsersCount() const { return Read(&C::RemoteUsersCount); }
    std::uint32_t RemoteUserQueuePosition() const { return Read(&C::RemoteUserQueuePosition); }
    std::uint32_t RemoteEthernetLinkSpeed() const { return Read(&C::RemoteEthernetLinkSpeed); }
    std::int32_t RemoteWifiRssi() const { return Read(&C::RemoteWifiRssi); }
    bool SupportsWidebandNoiseBlanker() const { return Read(&C::SupportsWidebandNoiseBlanker); }
    bool SupportsPpmCorrection() const { return Read(&C::SupportsPpmCorrection); }
    bool SupportsZeroIfMode() const { return Read(&C::SupportsZeroIfMode); }
    bool SupportsStreamSeeking() const { return Read(&C::SupportsStreamSeeking); }
    bool SupportsDiversity() const { return Read(&C::SupportsDiversity); }
    bool SupportsFullIQ() const { return Read(&C::SupportsFullIQ); }
    bool SupportsMultipleVrx() const { return Read(&C::SupportsMultipleVrx); }
    bool HasMultipleAntennas() const { return Read(&C::HasMultipleAntennas); }
    bool HasBiasT() const { return Read(&C::HasBiasT); }
    bool HasRfNotch() const { return Read(&C::HasRfNotch); }
    bool HasDabNotch() const { return Read(&C::HasDabNotch); }
    bool HasRefClkOutput() const { return Read(&C::HasRefClkOutput); }
    bool HaveExclusiveControl() const { return Read(&C::HaveExclusiveControl); }
    bool CanSetSampleRate() const { return Read(&C::CanSetSampleRate) && Read(&C::HaveExclusiveControl); }
    bool CanSetAntennaInput() const { return Read(&C::CanSetAntennaInput) && Read(&C::HaveExclusiveControl); }
    bool CanSetDisplayFftSize() const { return Read(&C::CanSetDisplayFftSize); }
    bool CanSetDisplayFftRate() const { return Read(&C::HaveExclusiveControl) || Read(&C::CanSetDisplayFftSize); }
    bool SupportsMultipleVrxAndStarted() const { return Read(&C::SupportsMultipleVrx) && Read(&C::Started); }
    // The pane's controller is not a virtual receiver (a type test).
    bool IsMainReceiver() const;
    // The primary device pane.
    bool ShowDeviceControls() const;
    bool Started() const { return Read(&C::Started); }
    bool Opened() const { return Read(&C::Opened); }
    bool RefreshDevicesComplete() const { return Read(&C::RefreshDevicesComplete); }
    bool ShowFileControls() const { return Read(&C::ShowFileControls); }
    void SetShowFileControls(bool value);
    QString IQFilename() const { return Read(&C::IQFilename); }
    // An unset and an empty text differ.
    void SetIQFilename(const QString& value);
    QList<AvailableDeviceModel> AvailableDevices() const { return Read(&C::Devices); }
    std::uint64_t TotalTimeSeconds() const { return Read(&C::TotalTimeSeconds); }
    std::uint64_t CurrentTimeSeconds() const { return Read(&C::CurrentTimeSeconds); }
    QString StationIdentifier() const { return Read(&C::StationIdentifier); }
    bool RdsAvailable() const { return Read(&C::Demodulator) == ITessaroBackend::Demodulator::WFM; }
    bool NoiseReductionAvailable() const { return Read(&C::Demodulator) != ITessaroBackend::Demodulator::WFM; }
    bool AgcAvailable() const;
    bool FrequencyExpanderOpen() const { return Read(&C::FrequencyExpanderOpen); }
    void SetFrequencyExpanderOpen(bool value);
    bool ControlExpanderOpen() const { return Read(&C::ControlExpanderOpen); }
    void SetControlExpanderOpen(bool value);
    bool AgcExpanderOpen() const { return Read(&C::AgcExpanderOpen); }
    void SetAgcExpanderOpen(bool value);
    bool AudioExpanderOpen() const { return Read(&C::AudioExpanderOpen); }
    void SetAudioExpanderOpen(bool value);
    bool BandsExpanderOpen() const { return Read(&C::BandsExpanderOpen); }
    void SetBandsExpanderOpen(bool value);
    bool OptionsExpanderOpen() const { return Read(&C::OptionsExpanderOpen); }
    void SetOptionsExpanderOpen(bool value);
    bool DeviceExpanderOpen() const { return Read(&C::DeviceExpanderOpen); }
    void SetDeviceExpanderOpen(bool value);
    bool SidebarIsVisible() const { return Read(&C::SidebarIsVisible); }
    void SetSidebarIsVisible(bool value);
    bool SpectrumIsVisible() const;
    bool WaterfallIsVisible() const;
    SpectrumVisibility CurrentSpectrumVisibility() const { return _spectrumVisibility; }
    void ToggleSpectrumVisibility();

    // ---- Device list and start (MainRadioViewModelDevices.cpp) ---------------------------------
    std::int32_t SelectedDeviceIndex() const { return _selectedDeviceIndex; }
    void SetSelectedDeviceIndex(std::int32_t value);
    void RefreshDeviceList();
    void Start();
    void DeviceIndexChanged();
    void TellControllerTheChosenEntry();
    // The user chose entry `index` in the list, changed or not: the selected "FILE" entry chosen
    // again asks for another file (a change of entry runs DeviceIndexChanged instead).
    void DeviceEntryChosen(std::int32_t index);

    // ---- Tuning, demodulator, filters and steps (MainRadioViewModelTuning.cpp) ----------------
    std::uint64_t DeviceTunedFrequency() const { return Read(&C::DeviceTunedFrequency); }
    void SetDeviceTunedFrequency(std::uint64_t value);
    std::uint64_t DeviceCenterFrequency() const { return Read(&C::DeviceCenterFrequency); }
    void SetDeviceCenterFrequency(std::uint64_t value);
    std::uint64_t VirtualCenterFrequency() const { return Read(&C::VirtualCenterFrequency); }
    void SetVirtualCenterFrequency(std::uint64_t) {}
    QStringList AvailableDemodulators() const { return Read(&C::AvailableDemodulators); }
    ITessaroBackend::Demodulator Demodulator() const { return Read(&C::Demodulator); }
    bool DemodulatorIsSam() const { return Read(&C::Demodulator) == ITessaroBackend::Demodulator::SAM; }
    int DemodulatorIndex() const { return _demodulatorIndex; }
    void SetDemodulatorIndex(int value);
    // The shown filter choices: the list of the controller's demodulator's preset.
    QStringListModel* AvailableFilterSizes() const { return _availableFilterSizes.get(); }
    QString FilterSizeItem() const { return _filterSizeItem; }
    // A null text and the entry "Custom" are ignored.
    void SetFilterSizeItem(const QString& value);
    std::uint32_t FilterBandwidth() const { return Read(&C::FilterBandwidth); }
    void SetFilterBandwidth(std::uint32_t value);
    QStringList AvailableStepSizes() const;
    int StepSizeIndex() const { return _stepSizeIndex; }
    void SetStepSizeIndex(int value);
    double TuningStep() const { return Read(&C::TuningStep); }
    bool TuningStepEnabled() const { return Read(&C::TuningStepEnabled); }
    void SetTuningStepEnabled(bool value);
    bool TuningStepSnapEnabled() const { return Read(&C::TuningStepSnapEnabled); }
    void SetTuningStepSnapEnabled(bool value);
    bool TuningStepAvailableAndEnabled() const { return Read(&C::TuningStepEnabled) && Read(&C::Started); }
    IRadioDeviceController::FilterCursorType CursorType() const { return Read(&C::CursorType); }
    SpectrumFilter FilterType() const { return _filterType; }
    void SetFilterType(SpectrumFilter value);
    // Called by the view's drag throttle.
    void CenterFrequencyDragged(std::uint64_t newCenter);
    // The preset of a demodulator, none for RAW.
    const FilterPreset* Preset(ITessaroBackend::Demodulator demodulator) const;

    void UpdateDemodulator(int index);
    void UpdateFilterSizeItem(const QString& item);
    void UpdateFilterPresets(std::uint32_t bandwidth);
    void UpdateCustomFilterBandwidths(const IRadioDeviceController::CustomBandwidthTable& bandwidths);
    void UpdateRadioFilterBandwidth(std::uint32_t bandwidth);
    void UpdateTuningStep(int index);
    void UpdateFilterType();
    // "[ 12.50K ]" from 1000 Hz on, "[ 400Hz ]" below.
    static QString CustomFilterBandwidthToString(std::uint32_t bandwidth);
    static int StepSizeToIndex(double step);
    static double StepSizeValue(int index);
    static int DemodulatorToIndex(ITessaroBackend::Demodulator demodulator);
    static ITessaroBackend::Demodulator IndexToDemodulator(int index);
    static double GetTuningStepForDemod(ITessaroBackend::Demodulator demodulator);

    // ---- Hardware and PPM calibration (MainRadioViewModelHardware.cpp) -------------------------
    QStringList AvailableSampleRates() const;
    int SampleRateIndex() const { return _sampleRateIndex; }
    void SetSampleRateIndex(int value);
    double DeviceSampleRate() const { return Read(&C::DeviceSampleRate); }
    void SetDeviceSampleRate(double value);
    double VirtualSampleRate() const { return Read(&C::VirtualSampleRate); }
    void SetVirtualSampleRate(double) {}
    QStringList AvailableAntennas() const { return Read(&C::AvailableAntennas); }
    QString SelectedAntenna() const;
    void SetSelectedAntenna(const QString& value);
    bool DeviceAgcEnable() const { return Read(&C::DeviceAgcEnable); }
    void SetDeviceAgcEnable(bool value);
    std::uint32_t IfGr() const { return Read(&C::IfGr); }
    void SetIfGr(std::uint32_t value);
    std::uint32_t IfGain() const { return 79 - Read(&C::IfGr); }
    std::uint32_t IfGainReductionMin() const { return IfGrMin; }
    std::uint32_t IfGainReductionMax() const { return IfGrMax; }
    std::uint32_t IfAgcAttack() const { return Read(&C::IfAgcAttack); }
    void SetIfAgcAttack(std::uint32_t value);
    std::uint32_t IfAgcAttackMin() const { return AgcAttackMin; }
    std::uint32_t IfAgcAttackMax() const { return AgcAttackMax; }
    std::uint32_t IfAgcDecay() const { return Read(&C::IfAgcDecay); }
    void SetIfAgcDecay(std::uint32_t value);
    std::uint32_t IfAgcDecayMin() const { return AgcDecayMin; }
    std::uint32_t IfAgcDecayMax() const { return AgcDecayMax; }
    std::uint32_t IfAgcDecayDelay() const { return Read(&C::IfAgcDecayDelay); }
    void SetIfAgcDecayDelay(std::uint32_t value);
    std::uint32_t IfAgcDecayDelayMin() const { return AgcDecayDelayMin; }
    std::uint32_t IfAgcDecayDelayMax() const { return AgcDecayDelayMax; }
    std::uint32_t IfAgcDecayThreshold() const { return Read(&C::IfAgcDecayThreshold); }
    void SetIfAgcDecayThreshold(std::uint32_t value);
    std::uint32_t IfAgcDecayThresholdMin() const { return AgcDecayThresholdMin; }
    std::uint32_t IfAgcDecayThresholdMax() const { return AgcDecayThresholdMax; }
    std::uint32_t LnaState() const { return Read(&C::LnaState); }
    void SetLnaState(std::uint32_t value);
    std::uint32_t LnaStateMin() const { return Read(&C::LnaStateMin); }
    std::uint32_t LnaStateMax() const { return Read(&C::LnaStateMax); }
    std::int32_t SetPoint() const { return Read(&C::SetPoint); }
    void SetSetPoint(std::int32_t value);
    std::int32_t SetPointMin() const { return Read(&C::SetPointMin); }
    std::int32_t SetPointMax() const { return Read(&C::SetPointMax); }
    bool BiasTEnabled() const { return Read(&C::BiasTEnabled); }
    void SetBiasTEnabled(bool value);
    bool RepeatEnabled() const { return Read(&C::RepeatEnabled); }
    void SetRepeatEnabled(bool value);
    bool DabNotchEnabled() const { return Read(&C::DabNotchEnabled); }
    void SetDabNotchEnabled(bool value);
    bool RfNotchEnabled() const { return Read(&C::RfNotchEnabled); }
    void SetRfNotchEnabled(bool value);
    bool RefClkOutputEnabled() const { return Read(&C::RefClkOutputEnabled); }
    void SetRefClkOutputEnabled(bool value);
    bool DiversityEnabled() const { return Read(&C::DiversityEnabled); }
    void SetDiversityEnabled(bool value);
    bool HdrModeActive() const { return Read(&C::HdrModeActive); }
    bool OverloadActive() const { return Read(&C::OverloadActive); }
    std::optional<double> DevicePpmCorrection() const { return Read(&C::DevicePpmCorrection); }
    // No value (an emptied or unreadable field) sets 0.
    void SetDevicePpmCorrection(std::optional<double> value);
    bool PpmCalibrationPending() const { return _ppmCalibrationPending; }

    void SetSampleRate(double rate);
    // The table's row of the rate, else the entry after the table's of the rate the device runs at
    // when that is `rate`, else 0.
    int SampleRateToIndex(double rate) const;
    double IndexToSampleRate(int index) const;
    QString AntennaIndexToString(std::uint32_t index) const;
    std::uint32_t AntennaStringToIndex(const QString& name) const;
    // Starts a run when the demodulator is SAM, the tuned frequency is not 0 and no run is pending.
    void TriggerPpmCalibration();
    // The steps of one run; the timer calls the tick every second while the run lasts.
    void PpmCalibrationTimerTick();
    void PpmCalibrationComplete();
    void PpmCalibrationAborted();
    // The timer of the pending run, null when none runs.
    QTimer* PpmCalibrationTimer() const { return _ppmCalibrationTimer; }

    // ---- Display (MainRadioViewModelDisplay.cpp) ---------------------------------------------
    QList<std::uint32_t> AvailableFftSizes() const;
    int FftSizeIndex() const { return _fftSizeIndex; }
    void SetFftSizeIndex(int value);
    std::uint32_t DisplayFftSize() const { return Read(&C::DisplayFftSize); }
    QStringList AvailableFftWindows() const;
    int FftWindowIndex() const { return _fftWindowIndex; }
    void SetFftWindowIndex(int value);
    ITessaroBackend::FftWindowType DisplayFftWindow() const { return Read(&C::DisplayFftWindow); }
    std::uint32_t DisplayFftRate() const { return Read(&C::DisplayFftRate); }
    // A rate outside [DisplayFftRateMin, DisplayFftRateMax] is ignored.
    void SetDisplayFftRate(std::uint32_t value);
    std::uint32_t DisplayFftRateMin() const { return Read(&C::DisplayFftRateMin); }
    std::uint32_t DisplayFftRateMax() const { return Read(&C::DisplayFftRateMax); }
    std::int32_t DisplayTopLevel() const { return Read(&C::DisplayTopLevel); }
    void SetDisplayTopLevel(std::int32_t value);
    std::int32_t DisplayBottomLevel() const { return Read(&C::DisplayBottomLevel); }
    void SetDisplayBottomLevel(std::int32_t value);
    std::uint32_t DisplaySpectrumAveraging() const { return Read(&C::DisplaySpectrumAveraging); }
    void SetDisplaySpectrumAveraging(std::uint32_t value);
    std::uint32_t DisplayWaterfallAveraging() const { return Read(&C::DisplayWaterfallAveraging); }
    void SetDisplayWaterfallAveraging(std::uint32_t value);
    std::uint32_t DisplayWaterfallGain() const { return Read(&C::DisplayWaterfallGain); }
    void SetDisplayWaterfallGain(std::uint32_t value);
    std::uint32_t DisplayWaterfallContrast() const { return Read(&C::DisplayWaterfallContrast); }
    void SetDisplayWaterfallContrast(std::uint32_t value);
    QStringList AvailableWaterfallPalettes() const;
    QString WaterfallPaletteKey() const { return Read(&C::WaterfallPaletteKey); }
    void SetWaterfallPaletteKey(const QString& value);
    int WaterfallPaletteIndex() const { return _waterfallPaletteIndex; }
    void SetWaterfallPaletteIndex(int value);
    QStringList AvailableSpectrumGradients() const;
    QString SpectrumGradientKey() const { return Read(&C::SpectrumGradientKey); }
    void SetSpectrumGradientKey(const QString& value);
    int SpectrumGradientIndex() const { return _spectrumGradientIndex; }
    void SetSpectrumGradientIndex(int value);
    std::int64_t ViewOffset() const { return Read(&C::ViewOffset); }
    void SetViewOffset(std::int64_t value);
    std::uint32_t ViewZoom() const { return Read(&C::ViewZoom); }
    void SetViewZoom(std::uint32_t value);
    float ViewScale() const { return Read(&C::ViewScale); }
    void SetViewScale(float value);
    // The zoom as a percentage of the full zoom: "6.7%" for step 1.
    QString ZoomPercentage() const;
    bool StatsEnabled() const { return Read(&C::StatsEnabled); }
    void SetStatsEnabled(bool value);
    bool PeakDetectionEnable() const { return Read(&C::PeakDetectionEnable); }
    void SetPeakDetectionEnable(bool value);
    std::uint32_t PeakDetectionThreshold() const { return Read(&C::PeakDetectionThreshold); }
    void SetPeakDetectionThreshold(std::uint32_t value);
    bool FrequencyTicks() const { return Read(&C::FrequencyTicks); }
    void SetFrequencyTicks(bool value);
    bool FillSpectrum() const { return Read(&C::FillSpectrum); }
    void SetFillSpectrum(bool value);
    double DisplaySpectrumViewHeight() const { return Read(&C::DisplaySpectrumViewHeight); }
    void SetDisplaySpectrumViewHeight(double value);
    double MainDisplayWidth() const { return Read(&C::MainDisplayWidth); }
    void SetMainDisplayWidth(double value);
    bool DisplayBandFrameEnabled() const;
    std::uint64_t DisplayBandFrameStart() const;
    std::uint64_t DisplayBandFrameEnd() const;
    QString DisplayBandFrameLabel() const;
    bool IsActiveAudioDisplaySource() const { return Read(&C::IsActiveAudioDisplaySource); }
    // True makes this pane's controller the selected display source; false does nothing.
    void SetIsActiveAudioDisplaySource(bool value);

    void UpdateFftSize(int index);
    static int FftSizeToIndex(std::uint32_t size);
    void UpdateWaterfallPalette(int index);
    int WaterfallPaletteKeyToIndex(const QString& key) const;
    void UpdateSpectrumGradient(int index);
    int SpectrumGradientKeyToIndex(const QString& key) const;
    // Ask the view to zoom one step; the spectrum's gesture handling then sets ViewZoom.
    void ZoomIn();
    void ZoomOut();

    // ---- Audio, AGC, squelch, meters and options (MainRadioViewModelAudio.cpp) ----------------
    std::uint32_t AudioVolumePercent() const { return Read(&C::AudioVolumePercent); }
    // Mute follows: 0 mutes, above 0 unmutes.
    void SetAudioVolumePercent(std::uint32_t value);
    bool AudioMuteEnabled() const { return Read(&C::AudioMuteEnabled); }
    void SetAudioMuteEnabled(bool value);
    QStringList AudioDevices() const { return Read(&C::AudioDevices); }
    int AudioDeviceIndex() const { return static_cast<int>(Read(&C::AudioDeviceIndex)); }
    void SetAudioDeviceIndex(int value);
    // The selected output device's name; empty when the index is outside the list.
    QString AudioDeviceToolTip() const;
    QStringList AudioRoutingModes() const;
    int AudioRoutingModeIndex() const { return _audioRoutingIndex; }
    void SetAudioRoutingModeIndex(int value);
    bool AudioFilterEnabled() const { return Read(&C::AudioFilterEnabled); }
    void SetAudioFilterEnabled(bool value);
    bool AudioLimitersEnabled() const { return Read(&C::AudioLimitersEnabled); }
    void SetAudioLimitersEnabled(bool value);
    bool AgcEnabled() const { return Read(&C::AgcEnabled); }
    void SetAgcEnabled(bool value);
    float AgcThreshold() const { return Read(&C::AgcRefLevel); }
    void SetAgcThreshold(float value);
    float AgcThresholdMin() const { return Read(&C::AgcRefLevelMin); }
    float AgcThresholdMax() const { return Read(&C::AgcRefLevelMax); }
    bool AgcAvailableAndEnabled() const { return AgcEnabled() && AgcAvailable() && Started(); }
    QStringList AvailableAudioAgcProfiles() const;
    int AudioAgcProfileIndex() const { return _audioAgcProfileIndex; }
    void SetAudioAgcProfileIndex(int value);
    bool SquelchEnabled() const { return Read(&C::SquelchEnabled); }
    void SetSquelchEnabled(bool value);
    float SquelchThreshold() const { return Read(&C::SquelchThreshold); }
    void SetSquelchThreshold(float value);
    bool SquelchEnabledAndStarted() const { return Read(&C::SquelchEnabled) && Read(&C::Started); }
    bool NoiseReductionEnable() const { return Read(&C::NoiseReductionEnable); }
    void SetNoiseReductionEnable(bool value);
    bool WidebandNoiseBlankerEnable() const { return Read(&C::WidebandNoiseBlankerEnable); }
    void SetWidebandNoiseBlankerEnable(bool value);
    std::uint32_t WidebandNoiseBlankerThreshold() const { return Read(&C::WidebandNoiseBlankerThreshold); }
    void SetWidebandNoiseBlankerThreshold(std::uint32_t value);
    std::uint32_t AmLowCutFrequency() const { return Read(&C::AmLowCutFrequency); }
    void SetAmLowCutFrequency(std::uint32_t value);
    std::uint32_t SsbLowCutFrequency() const { return Read(&C::SsbLowCutFrequency); }
    void SetSsbLowCutFrequency(std::uint32_t value);
    std::uint32_t NfmLowCutFrequency() const { return Read(&C::NfmLowCutFrequency); }
    void SetNfmLowCutFrequency(std::uint32_t value);
    std::uint32_t WfmLowCutFrequency() const { return Read(&C::WfmLowCutFrequency); }
    void SetWfmLowCutFrequency(std::uint32_t value);
    std::uint32_t WfmHighCutFrequency() const { return Read(&C::WfmHighCutFrequency); }
    void SetWfmHighCutFrequency(std::uint32_t value);
    std::int32_t CwShiftFrequencyOffset() const { return Read(&C::CwShiftFrequencyOffset); }
    void SetCwShiftFrequencyOffset(std::int32_t value);
    bool WfmStereoEnable() const { return Read(&C::WfmStereoEnable); }
    void SetWfmStereoEnable(bool value);
    bool WfmStereoStatus() const { return Read(&C::WfmStereoStatus); }
    bool RdsDecoderEnable() const { return Read(&C::RdsDecoderEnable); }
    void SetRdsDecoderEnable(bool value);
    QStringList WfmDeemphasisModes() const;
    int WfmDeemphasisIndex() const { return _wfmDeemphasisIndex; }
    void SetWfmDeemphasisIndex(int value);
    ITessaroBackend::WfmDeemphasisTimeConstant WfmDeemphasisMode() const { return Read(&C::WfmDeemphasisMode); }
    void SetWfmDeemphasisMode(ITessaroBackend::WfmDeemphasisTimeConstant value);
    // One more above 30 MHz when an IARU region is set.
    float SMeterValue() const;
    float PowerMeasurementValue() const { return Read(&C::PowerMeasurementValue); }
    QString PowerMeasurementText() const;
    float SNR() const { return Read(&C::SNR); }
    QString SNRText() const;
    float Gain() const { return Read(&C::Gain); }
    QString GainText() const;
    ITessaroBackend::PowerMeasurementMode PowerMeasurementMode() const { return Read(&C::PowerMeasurementMode); }
    // 0 RMS, 1 Peak.
    int PowerMeasurementModeIndex() const { return _powerMeasurementModeIndex; }
    void SetPowerMeasurementModeIndex(int value);
    // 0 both meters, 1 the S-meter only, 2 the power read-out only, anything else none.
    std::uint32_t MeasurementDisplayIndex() const { return Read(&C::MeasurementDisplayIndex); }
    void SetMeasurementDisplayIndex(std::uint32_t value);
    bool SMeterIsVisible() const;
    bool MeasurementIsVisible() const;
    bool DigitsSwapped() const { return Read(&C::DigitsSwapped); }
    void SetDigitsSwapped(bool value);
    Qt::Alignment MeasureHorizontalAlignment() const;
    Qt::LayoutDirection OverlayCanvasFlowDirection() const;

    static IRadioDeviceController::AudioAgcProfileType AgcAudioIndexToProfile(int index);
    static int AudioAgcProfileToIndex(IRadioDeviceController::AudioAgcProfileType profile);
    static ITessaroBackend::AudioRoutingMode IndexToAudioRoutingMode(int index);
    static int AudioRoutingModeToIndex(ITessaroBackend::AudioRoutingMode mode);
    static ITessaroBackend::WfmDeemphasisTimeConstant IndexToDeemphasisTimeConstant(int index);
    static int DeemphasisTimeConstantToIndex(ITessaroBackend::WfmDeemphasisTimeConstant constant);
    static ITessaroBackend::PowerMeasurementMode PowerMeasurementModeIndexToEnum(int index);
    static int PowerMeasurementModeToIndex(ITessaroBackend::PowerMeasurementMode mode);

    // ---- Notices (MainRadioViewModelDevices.cpp) ----------------------------------------------
    // Shows a message in the main window's overlay; dropped without a main window.
    void MessageBox(const QString& title, const QString& message, const QString& okText);
    // Shows the sign-in; `authFailure` marks refused credentials.
    void LoginBox(bool authFailure);
    // The shell's picker; an empty text when cancelled or without a shell.
    QString OpenIQFileDialog();

    // ---- Menus and dialogs (MainRadioViewModelMenus.cpp) --------------------------------------
    // The pane menu of the primary device pane: "Remote Devices", "-", "Preferences", "-",
    // "About Orvanta", with module entries after "Remote Devices". Empty on other panes.
    const QList<MenuItemViewModel*>& MainRadioMenuItems() const { return _mainRadioMenuItems; }
    // The application's native menu of the primary device pane.
    const QList<MenuItemViewModel*>& NativeMenuItems() const { return _nativeMenuItems; }
    void UpdateNativeMenu();
    void OpenServerListDialog();
    void OpenAboutDialog();
    void OpenGlobalSettingsDialog();
    // Asks the shell to quit.
    void OnCloseClick();
    // Runs the module entries registered under `header`.
    void ModuleMenu(const QString& header);

    // ---- Virtual receivers, secondary device, closing (MainRadioViewModelPanes.cpp) -----------
    // Fails with "Receiver must be main receiver" on a virtual-receiver pane.
    void AddVirtualReceiver();
    void RemoveChildVirtualReceivers();
    // Fails with "Secondary device window should be null" when one exists.
    void AddSecondaryDevice();
    void RemoveSecondaryDevice();
    MainRadioViewModel* SecondaryDevicePane() const { return _secondaryDeviceWindow; }
    // The user closes a virtual-receiver pane: its receiver goes with it.
    bool OnClose() override;
    // Closes the pane's source: its virtual-receiver panes, its controller and (device) its state.
    void Close();

signals:
    // The view passes the level to the spectrum's zoom.
    void OnZoomChanged(std::uint32_t zoom);

private:
    // The controller's rate when the table in force has no row for it (0 otherwise).
    double UnlistedSampleRate() const;
    // The index (and the unlisted entry) follow the controller's rate.
    void FollowDeviceSampleRate();
    // The controller's value, or the type's default while the pane is unbound.
    template <typename T> T Read(T (IRadioDeviceController::*get)() const) const
    {
        return _radioDeviceController ? (_radioDeviceController->*get)() : T{};
    }
    // Sets the controller's property when the value differs; returns whether it did.
    template <typename T, typename V>
    bool Forward(T (IRadioDeviceController::*get)() const, void (IRadioDeviceController::*set)(V),
                 const std::remove_cvref_t<T>& value)
    {
        if (!_radioDeviceController || (_radioDeviceController->*get)() == value)
            return false;
        (_radioDeviceController->*set)(value);
        return true;
    }
    // Forward, then raise `names` when the value differed.
    template <typename T, typename V>
    void ForwardAndRaise(T (IRadioDeviceController::*get)() const, void (IRadioDeviceController::*set)(V),
                         const std::remove_cvref_t<T>& value, std::initializer_list<QLatin1StringView> names)
    {
        if (Forward(get, set, value))
            RaiseAll(names);
    }

    // The device-wide settings: set on a device controller only, raised on every pane.
    template <typename T, typename V>
    void ForwardToDevice(T (IRadioDeviceController::*get)() const, void (IRadioDeviceController::*set)(V),
                         const std::remove_cvref_t<T>& value, std::initializer_list<QLatin1StringView> names)
    {
        if (!_radioDeviceController || (_radioDeviceController->*get)() == value)
            return;
        if (IsDeviceController())
            (_radioDeviceController->*set)(value);
        RaiseAll(names);
    }

    bool IsVirtualReceiverPane() const;
    bool IsDeviceController() const { return _radioDeviceController && !IsVirtualReceiverPane(); }
    bool IsPrimaryDevicePane() const;
    // The indexes of a freshly bound pane, taken from the controller without changing it.
    void SyncIndexesFromController();
    void RaiseAll(std::initializer_list<QLatin1StringView> names);

    void InitControlPanel();
    void InitControlPanelFilters();
    void InitAudioPanel();
    void OnControllerPropertyChanged(const QString& name);
    void ControlPanelPropertyChanged(const QString& name);
    void AudioPanelPropertyChanged(const QString& name);
    void OptionsPanelPropertyChanged(const QString& name);
    void OnGlobalSettingChanged(const QString& name);
    void OnSamOffsetAvailable(float offset);
    FilterPreset* CurrentPreset();
    void EndPpmCalibration();
    void BuildMenus();
    void OnModuleMenuAdded(const QString& header);
    void OnModuleMenuRemoved(const QString& header);
    void OnModuleRequestToClose();
    void OnModuleRequestChangeDevice(std::int32_t deviceIndex);
    void ShowNotice(ViewModelBase* notice);
    void HideNotice();
    // The device controller of this pane's source: its own, or for a virtual receiver its owner's.
    IRadioDeviceController* DeviceController() const;
    QString DevicePaneId() const;
    QString DevicePaneTitle() const;

    Services _services;
    IRadioDeviceController* _radioDeviceController = nullptr;
    // Tells whether the controller still exists when the pane goes.
    QPointer<IRadioDeviceController> _boundController;
    Notification<const Bins&>::Token _mainFftToken = 0;
    Notification<const Bins&>::Token _audioFftToken = 0;
    ITessaroBackend* _backend = nullptr;
    DeviceDockFactory* _dockFactory = nullptr;
    ::MainWindowViewModel* _mainWindowViewModel = nullptr;
    MainRadioViewModel* _virtualReceiverOwner = nullptr;
    MainRadioViewModel* _secondaryDeviceWindow = nullptr;
    QPointer<QObject> _control;
    QList<MenuItemViewModel*> _mainRadioMenuItems;
    QList<MenuItemViewModel*> _nativeMenuItems;
    BandControlViewModel* _bandControl = nullptr;
    FrequencyViewModel* _keypad = nullptr;
    std::int32_t _selectedDeviceIndex = 0;
    SpectrumVisibility _spectrumVisibility = SpectrumVisibility::Both;

    // Tuning.
    int _demodulatorIndex = 0;
    QMap<ITessaroBackend::Demodulator, FilterPreset> _filterPresets;
    std::shared_ptr<QStringListModel> _availableFilterSizes;
    QString _filterSizeItem;
    int _stepSizeIndex = 6;
    SpectrumFilter _filterType = SpectrumFilter::DSB;

    // Hardware.
    int _sampleRateIndex = DefaultSampleRateIndex;
    // The device's rate shown after the table's, 0 when the table has it.
    double _unlistedSampleRate = 0.0;
    bool _ppmCalibrationPending = false;
    std::uint32_t _ppmCalibrationCounter = 0;
    std::uint32_t _ppmCalibrationTimerEvents = 0;
    double _ppmCalibrationSamOffset = 0.0;
    double _ppmCalibrationPreviousSamOffset = 0.0;
    QTimer* _ppmCalibrationTimer = nullptr;

    // Display.
    int _fftSizeIndex = DefaultFftSizeIndex;
    int _fftWindowIndex = DefaultFftWindowIndex;
    int _waterfallPaletteIndex = 2;
    int _spectrumGradientIndex = 0;

    // Audio.
    int _audioAgcProfileIndex = 0;
    int _audioRoutingIndex = 0;
    int _wfmDeemphasisIndex = 0;
    int _powerMeasurementModeIndex = 0;

    Command* _zoomInCommand = nullptr;
    Command* _zoomOutCommand = nullptr;
    Command* _startButtonCommand = nullptr;
    Command* _refreshDeviceListCommand = nullptr;
    Command* _addVrxCommand = nullptr;
    Command* _toggleSpectrumVisibilityCommand = nullptr;
    Command* _triggerPpmCalibrationCommand = nullptr;
    Command* _serverListEditorCommand = nullptr;
    Command* _aboutDialogCommand = nullptr;
    Command* _globalSettingsCommand = nullptr;
    Command* _onCloseCommand = nullptr;
    Command* _moduleMenuCommand = nullptr;
};

/*
 * Binds a receiver pane to its controller and keeps the two in step. Construction settles the
 * services, makes the commands and listens to the module controller and the global settings;
 * setting a controller then subscribes to it, copies its state into the pane's index fields and
 * makes the band buttons and keypad. From there on, changes arrive in OnControllerPropertyChanged,
 * which passes the name on, refreshes the cached index and raises the names derived from it.
 * Setters go the other way, writing to the controller, so most state lives there; the spectrum and
 * waterfall visibility is the pane's own.
 */
#include "viewmodels/MainRadioViewModel.h"

#include "controllers/ColourPaletteControllerSingleton.h"
#include "controllers/GlobalSettingsProviderSingleton.h"
#include "controllers/ModuleController.h"
#include "controllers/ModuleControllerSingleton.h"
#include "controllers/VirtualReceiverController.h"
#include "engine/IGlobalSettingsProvider.h"
#include "viewmodels/BandControlViewModel.h"
#include "viewmodels/FrequencyViewModel.h"
#include "viewmodels/MainRadioPropertyNames.h"

#include <QTimer>

namespace P = MainRadioProperty;

// Delegates with an empty Services, so all three instances are filled in by the constructor below.
MainRadioViewModel::MainRadioViewModel(QObject* parent) : MainRadioViewModel(Services(), parent) {}

MainRadioViewModel::MainRadioViewModel(const Services& services, QObject* parent) : Tool(parent), _services(services)
{
    // The defaults must be settled before the connects at the end, which use these pointers as
    // senders.
    if (!_services.moduleController)
        _services.moduleController = &ModuleControllerSingleton::Instance();
    if (!_services.globalSettings)
        _services.globalSettings = &GlobalSettingsProviderSingleton::Instance();
    if (!_services.colourPalettes)
        _services.colourPalettes = &ColourPaletteControllerSingleton::Instance();

    // Wraps a member function without parameters in a command and drops the command's argument.
    // The module menu command needs its argument, the entry's header, and is therefore built by
    // hand below.
    const auto command = [this](auto action) {
        return new Command([this, action](const QVariant&) { (this->*action)(); }, {}, this);
    };
    _zoomInCommand = command(&MainRadioViewModel::ZoomIn);
    _zoomOutCommand = command(&MainRadioViewModel::ZoomOut);
    _startButtonCommand = command(&MainRadioViewModel::Start);
    _refreshDeviceListCommand = command(&MainRadioViewModel::RefreshDeviceList);
    _addVrxCommand = command(&MainRadioViewModel::AddVirtualReceiver);
    _toggleSpectrumVisibilityCommand = command(&MainRadioViewModel::ToggleSpectrumVisibility);
    _triggerPpmCalibrationCommand = command(&MainRadioViewModel::TriggerPpmCalibration);
    _serverListEditorCommand = command(&MainRadioViewModel::OpenServerListDialog);
    _aboutDialogCommand = command(&MainRadioViewModel::OpenAboutDialog);
    _globalSettingsCommand = command(&MainRadioViewModel::OpenGlobalSettingsDialog);
    _onCloseCommand = command(&MainRadioViewModel::OnCloseClick);
    _moduleMenuCommand = new Command([this](const QVariant& header) { ModuleMenu(header.toString()); }, {}, this);

    InitControlPanel();
    InitAudioPanel();

    connect(_services.moduleController, &IModuleController::OnRequestAddToMenu, this,
            &MainRadioViewModel::OnModuleMenuAdded);
    connect(_services.moduleController, &IModuleController::OnRequestRemoveFromMenu, this,
            &MainRadioViewModel::OnModuleMenuRemoved);
    connect(_services.moduleController, &IModuleController::OnRequestToClose, this,
            &MainRadioViewModel::OnModuleRequestToClose);
    connect(_services.moduleController, &IModuleController::OnRequestChangeDevice, this,
            &MainRadioViewModel::OnModuleRequestChangeDevice);
    connect(_services.globalSettings, &IGlobalSettingsProvider::PropertyChanged, this,
            &MainRadioViewModel::OnGlobalSettingChanged);
}

MainRadioViewModel::~MainRadioViewModel()
{
    // No row may reach this object once it is gone; a controller that went first took its
    // notifications with it.
    if (_boundController) {
        // Qt drops the connections that have this object as receiver by itself. These two
        // subscriptions are plain callbacks holding `this`, so they have to be given back by
        // token. _boundController is a QPointer and reads as null once the controller is
        // destroyed, which makes the test above meaningful.
        _boundController->OnMainFftAvailable.Unsubscribe(_mainFftToken);
        _boundController->OnAudioFftAvailable.Unsubscribe(_audioFftToken);
    }
    if (_ppmCalibrationTimer)
        _ppmCalibrationTimer->stop();
}

void MainRadioViewModel::SetRadioDeviceController(IRadioDeviceController* value)
{
    // The field is set before the binding, because the steps of UpdateRadioDeviceController read
    // the controller through it.
    if (value == _radioDeviceController)
        return;
    _radioDeviceController = value;
    UpdateRadioDeviceController();
}

void MainRadioViewModel::UpdateRadioDeviceController()
{
    IRadioDeviceController* controller = _radioDeviceController;
    // This method is public and may be called again for the controller already bound; returning
    // here keeps its rows and signals from being subscribed twice, which would raise each of them
    // twice.
    if (!controller || controller == _boundController)
        return;
    _boundController = controller;
    _mainFftToken =
        controller->OnMainFftAvailable.Subscribe([this](const Bins& bins) { OnMainFftAvailable.Raise(bins); });
    _audioFftToken =
        controller->OnAudioFftAvailable.Subscribe([this](const Bins& bins) { OnAudioFftAvailable.Raise(bins); });
    // An assigned callback rather than a signal, because the controller needs the chosen path back
    // as the return value.
    controller->OnRequestIqFileDialog = [this] { return OpenIQFileDialog(); };
    // A virtual-receiver pane ignores the request, since AddVirtualReceiver is meant for a main
    // receiver and fails there.
    connect(controller, &IRadioDeviceController::OnRequestNewVrx, this, [this] {
        if (!IsVirtualReceiverPane())
            AddVirtualReceiver();
    });
    connect(controller, &IRadioDeviceController::OnSamOffsetAvailable, this, &MainRadioViewModel::OnSamOffsetAvailable);
    connect(controller, &IRadioDeviceController::PropertyChanged, this,
            &MainRadioViewModel::OnControllerPropertyChanged);
    connect(controller, &IRadioDeviceController::OnOpenFailure, this, [this](const QString& failureMessage) {
        MessageBox(QStringLiteral("Open Failed"), failureMessage, QStringLiteral("Dismiss"));
    });
    connect(controller, &IRadioDeviceController::OnAuthenticationRequired, this, &MainRadioViewModel::LoginBox);
    connect(controller, &IRadioDeviceController::OnDeviceDisconnected, this, [this](const QString& reasonMessage) {
        MessageBox(QStringLiteral("Disconnect"), reasonMessage, QStringLiteral("Dismiss"));
    });
    if (IsPrimaryDevicePane())
        BuildMenus();

    // The controller's rate stands, restored or not; the pane takes its indexes from it.
    SyncIndexesFromController();

    // The band buttons answer framing requests from the start, shown or not.
    _bandControl = new BandControlViewModel(controller, _services.globalSettings, this);
    _keypad = new FrequencyViewModel(controller, this);

    // Comes last so that whatever the refresh notifies finds the handlers connected and the
    // indexes, band buttons and keypad in place.
    if (IsPrimaryDevicePane())
        RefreshDeviceList();
}

// Assigns the index fields directly instead of calling the setters, whose job is to change the
// controller. The names are raised in one batch at the end, so a view that reads several of them
// on the first notification already finds them all matching the controller.
void MainRadioViewModel::SyncIndexesFromController()
{
    IRadioDeviceController* c = _radioDeviceController;
    // Must precede the index: SampleRateToIndex falls back to this unlisted entry when the table
    // has no row for the rate, and would otherwise compare with the value of an earlier state.
    _unlistedSampleRate = UnlistedSampleRate();
    _sampleRateIndex = SampleRateToIndex(c->DeviceSampleRate());
    _powerMeasurementModeIndex = PowerMeasurementModeToIndex(c->PowerMeasurementMode());
    _fftSizeIndex = FftSizeToIndex(c->DisplayFftSize());
    _fftWindowIndex = static_cast<int>(c->DisplayFftWindow());
    _waterfallPaletteIndex = WaterfallPaletteKeyToIndex(c->WaterfallPaletteKey());
    _spectrumGradientIndex = SpectrumGradientKeyToIndex(c->SpectrumGradientKey());
    _audioAgcProfileIndex = AudioAgcProfileToIndex(c->AudioAgcProfile());
    _audioRoutingIndex = AudioRoutingModeToIndex(c->SelectedAudioRoutingMode());
    _wfmDeemphasisIndex = DeemphasisTimeConstantToIndex(c->WfmDeemphasisMode());
    _stepSizeIndex = StepSizeToIndex(c->TuningStep());
    // A demodulator without an entry gives a negative index; -1, for example, becomes 0, the first
    // entry.
    _demodulatorIndex = std::max(0, DemodulatorToIndex(c->Demodulator()));
    UpdateCustomFilterBandwidths(c->CustomFilterBandwidths());
    // Preset gives null for RAW, and the list is then left as it is. Otherwise the pane shares the
    // preset's own list model instead of copying it, so later changes to that model show in the
    // pane.
    if (const FilterPreset* preset = Preset(c->Demodulator())) {
        _availableFilterSizes = preset->FilterDisplayNames;
        UpdateFilterPresets(c->FilterBandwidth());
    }
    UpdateFilterType();
    RaiseAll({P::AvailableSampleRates, P::SampleRateIndex, P::PowerMeasurementModeIndex, P::FftSizeIndex,
              P::FftWindowIndex, P::WaterfallPaletteIndex, P::SpectrumGradientIndex, P::AudioAgcProfileIndex,
              P::AudioRoutingModeIndex, P::WfmDeemphasisIndex, P::StepSizeIndex, P::DemodulatorIndex,
              P::AvailableFilterSizes, P::FilterSizeItem});
}

bool MainRadioViewModel::IsVirtualReceiverPane() const
{
    // A type test: the kind of controller, not a flag it reports.
    return qobject_cast<const VirtualReceiverController*>(_radioDeviceController) != nullptr;
}

bool MainRadioViewModel::IsPrimaryDevicePane() const
{
    // IsDeviceController also tests for null, so it has to stand before the call of DeviceId.
    // Every device id other than Secondary counts as primary.
    return IsDeviceController() && _radioDeviceController->DeviceId() != DeviceIdentifier::Secondary;
}

void MainRadioViewModel::RaiseAll(std::initializer_list<QLatin1StringView> names)
{
    for (QLatin1StringView name : names)
        RaisePropertyChanged(name);
}

void MainRadioViewModel::OnMainDisplayFftReady(const std::vector<std::uint8_t>& bins)
{
    OnMainFftAvailable.Raise(bins);
}

// The id is not looked at: rows of every auxiliary display are raised alike.
void MainRadioViewModel::OnAuxDisplayFftReady(std::uint64_t, const std::vector<std::uint8_t>& bins)
{
    OnAuxFftAvailable.Raise(bins);
}

// The provider's names are passed on unchanged. This suits ShowSidebarDeviceControls, which reads
// the provider afresh on each call and has no copy to update.
void MainRadioViewModel::OnGlobalSettingChanged(const QString& name)
{
    if (!name.isEmpty())
        RaisePropertyChanged(name);
}

// Works in three steps: the controller's own name first, then the cached fields and derived names
// that depend on it, then the three panel handlers. A getter that returns a cached index would
// still give the old value if its name were raised before the field is refreshed, so each branch
// assigns first and raises second.
void MainRadioViewModel::OnControllerPropertyChanged(const QString& name)
{
    namespace R = RadioDeviceProperty;
    IRadioDeviceController* c = _radioDeviceController;
    if (!name.isEmpty())
        RaisePropertyChanged(name);

    if (name == R::DeviceSampleRate) {
        FollowDeviceSampleRate();
    } else if (name == R::SupportsZeroIfMode) {
        // The choice of rates may differ after this change, so the unlisted entry is worked out
        // anew and the list announced before the index. A view then has the new entries when it is
        // told which one to select.
        _unlistedSampleRate = UnlistedSampleRate();
        RaisePropertyChanged(P::AvailableSampleRates);
        _sampleRateIndex = SampleRateToIndex(c->DeviceSampleRate());
        RaisePropertyChanged(P::SampleRateIndex);
    } else if (name == R::ViewZoom) {
        RaisePropertyChanged(P::ZoomPercentage);
    } else if (name == R::CursorType) {
        UpdateFilterType();
    } else if (name == R::HaveExclusiveControl) {
        // Each of these three getters combines HaveExclusiveControl with another capability, so a
        // change of control can turn any of them.
        RaiseAll({P::CanSetDisplayFftRate, P::CanSetSampleRate, P::CanSetAntennaInput});
    } else if (name == R::CanSetDisplayFftSize) {
        // CanSetDisplayFftRate is true with exclusive control or with a settable FFT size, hence
        // its second trigger here.
        RaisePropertyChanged(P::CanSetDisplayFftRate);
    } else if (name == R::DisplayFftSize) {
        _fftSizeIndex = FftSizeToIndex(c->DisplayFftSize());
        RaisePropertyChanged(P::FftSizeIndex);
    } else if (name == R::DisplayFftWindow) {
        _fftWindowIndex = static_cast<int>(c->DisplayFftWindow());
        RaisePropertyChanged(P::FftWindowIndex);
    } else if (name == R::SupportsMultipleVrx) {
        RaisePropertyChanged(P::SupportsMultipleVrxAndStarted);
    } else if (name == R::PowerMeasurementMode) {
        _powerMeasurementModeIndex = PowerMeasurementModeToIndex(c->PowerMeasurementMode());
        RaisePropertyChanged(P::PowerMeasurementModeIndex);
    } else if (name == R::PowerMeasurementValue) {
        RaisePropertyChanged(P::PowerMeasurementText);
    } else if (name == R::SNR) {
        RaisePropertyChanged(P::SNRText);
    } else if (name == R::IfGr) {
        // The gain is computed as 79 minus the reduction: an IfGr of 20 reads as 59, and 59 reads
        // as 20.
        RaisePropertyChanged(P::IfGain);
    } else if (name == R::Gain) {
        RaisePropertyChanged(P::GainText);
    } else if (name == R::Started) {
        RaiseAll({P::Started, P::SquelchEnabledAndStarted, P::TuningStepAvailableAndEnabled,
                  P::SupportsMultipleVrxAndStarted});
    } else if (name == R::NetworkBitrate) {
        RaiseAll({P::NetworkBitrateFormatted, P::NetworkBitrateUnit});
    } else if (name == R::NetworkRtt) {
        RaisePropertyChanged(P::NetworkRttFormatted);
    } else if (name == R::Demodulator) {
        RaiseAll({P::RdsAvailable, P::DemodulatorIsSam});
    } else if (name == R::Devices) {
        // The pane shows the controller's list under a name of its own.
        RaisePropertyChanged(P::AvailableDevices);
    } else if (name == R::RefreshDevicesComplete) {
        RaisePropertyChanged(P::RefreshDevicesComplete);
        // When the refresh is done, entry 0 is chosen through the setter. While it still runs,
        // only the field goes to 0 and is announced, without the setter's further work.
        if (c->RefreshDevicesComplete()) {
            SetSelectedDeviceIndex(0);
        } else {
            _selectedDeviceIndex = 0;
            RaisePropertyChanged(P::SelectedDeviceIndex);
        }
    }

    // These run for every name, including those handled above, and find the indexes set in this
    // method already up to date.
    ControlPanelPropertyChanged(name);
    AudioPanelPropertyChanged(name);
    OptionsPanelPropertyChanged(name);
}

bool MainRadioViewModel::ShowSidebarDeviceControls() const
{
    return _services.globalSettings->ShowSidebarDeviceControls();
}

void MainRadioViewModel::SetTouchControlsEnabled(bool value)
{
    if (!_radioDeviceController || value == TouchControlsEnabled())
        return;
    // On a virtual-receiver pane nothing is written, yet the name is still raised, so that a bound
    // control reads the value again and returns to what the controller holds.
    if (IsDeviceController())
        _radioDeviceController->SetTouchControlsEnabled(value);
    RaisePropertyChanged(P::TouchControlsEnabled);
}

// Shares the limit of 1000 with NetworkBitrateUnit; the two must change together. 999 gives "999"
// with "Kbps", while 2500 gives "2" with "Mbps", as the division drops the fraction.
QString MainRadioViewModel::NetworkBitrateFormatted() const
{
    const std::uint64_t bitrate = NetworkBitrate();
    return QString::number(bitrate < 1000 ? bitrate : bitrate / 1000);
}

QString MainRadioViewModel::NetworkBitrateUnit() const
{
    return NetworkBitrate() < 1000 ? QStringLiteral("Kbps") : QStringLiteral("Mbps");
}

QString MainRadioViewModel::NetworkRttFormatted() const
{
    const std::uint32_t rtt = NetworkRtt();
    // A round trip of 0 means less than one unit, not no delay. An unbound pane also reads 0 and
    // shows the same text.
    return rtt == 0 ? QStringLiteral("<1") : QString::number(rtt);
}

bool MainRadioViewModel::IsMainReceiver() const
{
    // Also true while the pane has no controller, because the type test fails on null;
    // IsDeviceController demands a controller as well.
    return !IsVirtualReceiverPane();
}

bool MainRadioViewModel::ShowDeviceControls() const
{
    return IsPrimaryDevicePane();
}

void MainRadioViewModel::SetShowFileControls(bool value)
{
    // Raises nothing itself: the name reaches the views only when the controller notifies and
    // OnControllerPropertyChanged passes it on.
    Forward(&C::ShowFileControls, &C::SetShowFileControls, value);
}

void MainRadioViewModel::SetIQFilename(const QString& value)
{
    if (!_radioDeviceController)
        return;
    const QString current = _radioDeviceController->IQFilename();
    // Qt compares a null and an empty QString as equal, so the null state is compared separately.
    // Going from unset to "" therefore still counts as a change.
    if (current == value && current.isNull() == value.isNull())
        return;
    _radioDeviceController->SetIQFilename(value);
    RaisePropertyChanged(P::IQFilename);
}

bool MainRadioViewModel::AgcAvailable() const
{
    const auto demodulator = Read(&C::Demodulator);
    // While unbound, Read gives a default demodulator that means nothing, but Started is false
    // then and settles the result.
    return Started() && demodulator != ITessaroBackend::Demodulator::WFM &&
           demodulator != ITessaroBackend::Demodulator::NFM;
}

// Like the setters below, keeps the state in the controller. An equal value is neither written nor
// raised, which ends the loop when a view writes back what it has just been told.
void MainRadioViewModel::SetFrequencyExpanderOpen(bool value)
{
    ForwardAndRaise(&C::FrequencyExpanderOpen, &C::SetFrequencyExpanderOpen, value, {P::FrequencyExpanderOpen});
}

void MainRadioViewModel::SetControlExpanderOpen(bool value)
{
    ForwardAndRaise(&C::ControlExpanderOpen, &C::SetControlExpanderOpen, value, {P::ControlExpanderOpen});
}

void MainRadioViewModel::SetAgcExpanderOpen(bool value)
{
    ForwardAndRaise(&C::AgcExpanderOpen, &C::SetAgcExpanderOpen, value, {P::AgcExpanderOpen});
}

void MainRadioViewModel::SetAudioExpanderOpen(bool value)
{
    ForwardAndRaise(&C::AudioExpanderOpen, &C::SetAudioExpanderOpen, value, {P::AudioExpanderOpen});
}

void MainRadioViewModel::SetBandsExpanderOpen(bool value)
{
    ForwardAndRaise(&C::BandsExpanderOpen, &C::SetBandsExpanderOpen, value, {P::BandsExpanderOpen});
}

void MainRadioViewModel::SetOptionsExpanderOpen(bool value)
{
    ForwardAndRaise(&C::OptionsExpanderOpen, &C::SetOptionsExpanderOpen, value, {P::OptionsExpanderOpen});
}

void MainRadioViewModel::SetDeviceExpanderOpen(bool value)
{
    ForwardAndRaise(&C::DeviceExpanderOpen, &C::SetDeviceExpanderOpen, value, {P::DeviceExpanderOpen});
}

void MainRadioViewModel::SetSidebarIsVisible(bool value)
{
    ForwardAndRaise(&C::SidebarIsVisible, &C::SetSidebarIsVisible, value, {P::SidebarIsVisible});
}

// This and WaterfallIsVisible each exclude only the other's exclusive mode, so at least one of the
// two displays is visible in every mode.
bool MainRadioViewModel::SpectrumIsVisible() const
{
    return _spectrumVisibility != SpectrumVisibility::WaterfallOnly;
}

bool MainRadioViewModel::WaterfallIsVisible() const
{
    return _spectrumVisibility != SpectrumVisibility::SpectrumOnly;
}

// Steps round a ring, so three calls lead back to the start: both, spectrum alone, waterfall
// alone, both.
void MainRadioViewModel::ToggleSpectrumVisibility()
{
    switch (_spectrumVisibility) {
    case SpectrumVisibility::Both:
        _spectrumVisibility = SpectrumVisibility::SpectrumOnly;
        break;
    case SpectrumVisibility::SpectrumOnly:
        _spectrumVisibility = SpectrumVisibility::WaterfallOnly;
        break;
    case SpectrumVisibility::WaterfallOnly:
        _spectrumVisibility = SpectrumVisibility::Both;
        break;
    }
    // Both names are raised at every step, though a step may change just one: from Both to
    // SpectrumOnly only the waterfall's visibility differs.
    RaiseAll({P::SpectrumIsVisible, P::WaterfallIsVisible});
}

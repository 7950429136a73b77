/*
 * Runs one additional receiver on a device that a parent controller already has open. The
 * constructor copies starting values from the parent and makes the engine callbacks; Open
 * subscribes to the parent, Start creates and starts the engine receiver, attaches the callbacks,
 * pushes the settings and joins the display router, and Stop and Close take this down again.
 * Results come back through the listener methods, which pass spectra straight on and post status
 * values to the UI thread. The receiver handle and the started and registered flags decide which
 * engine and router calls are made.
 */
#include "controllers/VirtualReceiverController.h"

#include "controllers/DisplaySourceNames.h"
#include "controllers/ModuleController.h"
#include "controllers/RadioDeviceController.h"
#include "controllers/SaturatingCast.h"
#include "engine/IAudioAgcProfilesController.h"
#include "engine/IDisplayRouterController.h"
#include "engine/UiDispatcher.h"

#include <exception>
#include <stdexcept>

namespace P = RadioDeviceProperty;

// The initialisers run before the null checks in the body, so the device id is read through a
// guard and falls back to None. A null module controller is accepted and means that no audio
// blocks are handed to modules. The other pointers are required, and the throw comes before a
// callback exists or a signal is connected, so a refused construction leaves nothing to release.
VirtualReceiverController::VirtualReceiverController(ITessaroBackend* backend, VrxIdentifier vrxId,
                                                     RadioDeviceController* radioDeviceController,
                                                     IDisplayRouterController* displayRouter,
                                                     ModuleController* moduleController,
                                                     IAudioAgcProfilesController* audioAgcProfilesController,
                                                     QObject* parent)
    : IRadioDeviceController(parent), _parent(radioDeviceController), _displayRouter(displayRouter), _backend(backend),
      _deviceId(radioDeviceController ? radioDeviceController->DeviceId() : DeviceIdentifier::None), _vrxId(vrxId),
      _moduleController(moduleController), _audioAgcProfilesController(audioAgcProfilesController)
{
    if (!_backend || !radioDeviceController || !_displayRouter || !_audioAgcProfilesController)
        throw std::invalid_argument(
            "VirtualReceiverController needs a backend, a parent device, a display router and AGC profiles");

    // The callbacks are made once, with this object as their listener, and live until the
    // destructor; Start attaches the same ones again after a stop. A callback added here also
    // needs its place in Start and in the destructor's release list.
    _mainDisplayFftCallback = _backend->CreateMainDisplayFftCallback(this);
    _powerMeasurementCallback = _backend->CreatePowerMeasurementCallback(this);
    _overloadCallback = _backend->CreateOverloadStatusCallback(this);
    _gainCallback = _backend->CreateDeviceGainChangedCallback(this);
    _hdrModeCallback = _backend->CreateDeviceHdrStatusCallback(this);
    _wfmStereoCallback = _backend->CreateWfmStereoStatusCallback(this);
    _auxFftCallback = _backend->CreateAuxDisplayFftCallback(this);
    _receiverAudioFftCallback = _backend->CreateAudioDisplayFftCallback(this);
    _receiverAudioCallback = _backend->CreateReceiverAudioCallback(this);
    _receiverMpxFftCallback = _backend->CreateMpxFftCallback(this);
    _receiverRdsUpdateCallback = _backend->CreateRdsUpdateCallback(this);
    _receiverRdsConstellationCallback = _backend->CreateRdsConstellationCallback(this);

    connect(_audioAgcProfilesController, &IAudioAgcProfilesController::OnProfileChanged, this,
            [this](AudioAgcProfileType profile) { AudioAgcProfilesController_OnProfileChanged(profile); });
    // Relies on the check above, since it dereferences the parent without a test of its own.
    InitDefaults();
}

// Takes the object down in a fixed order: the Qt subscriptions, the engine callbacks, the engine
// receiver, and last the router entry. Each step removes a source of calls that could otherwise
// arrive while a later step runs.
VirtualReceiverController::~VirtualReceiverController()
{
    QObject::disconnect(_selectedSourceChanged);
    QObject::disconnect(_parentChanges);
    // No engine delivery may reach this object once its members start to go.
    for (ITessaroBackend::Callback* callback :
         {&_mainDisplayFftCallback, &_powerMeasurementCallback, &_overloadCallback, &_gainCallback, &_hdrModeCallback,
          &_wfmStereoCallback, &_auxFftCallback, &_receiverAudioFftCallback, &_receiverAudioCallback,
          &_receiverMpxFftCallback, &_receiverRdsUpdateCallback, &_receiverRdsConstellationCallback})
        callback->NativeObject.reset();
    // Close makes engine calls that can throw, and an exception leaving a destructor would end the
    // program.
    try {
        Close();
    } catch (const std::exception&) {
        // The engine's error ends the close; the receiver is left to the engine.
    }
    // Stop normally clears this flag. It is still set when Stop's engine call threw or when the
    // parent was already gone, and without this call the router would keep a pointer to a
    // destroyed object.
    if (_registered)
        _displayRouter->UnregisterSource(GetDeviceDisplayName());
}

// Fills the model by direct assignment, so nothing is announced and nothing reaches the engine
// yet. The first block is a one-time copy of the parent's current settings, after which the two
// receivers change independently. The second block gives fixed starting values to what is not
// taken from the parent.
void VirtualReceiverController::InitDefaults()
{
    const IRadioDeviceController& device = *_parent;
    _receiver.DeviceTunedFrequency = device.DeviceCenterFrequency();
    // Both centres start equal, so the step between them is zero until the parent first moves.
    _currentCenterFrequency = device.DeviceCenterFrequency();
    _lastCenterFrequency = device.DeviceCenterFrequency();
    _waterfallPaletteKey = device.WaterfallPaletteKey();
    _spectrumGradientKey = device.SpectrumGradientKey();
    _receiver.AudioDeviceIndex = device.AudioDeviceIndex();
    _receiver.TuningStep = device.TuningStep();
    _receiver.FilterBandwidth = device.FilterBandwidth();
    _receiver.TuningStepEnabled = device.TuningStepEnabled();
    _receiver.TuningStepSnapEnabled = device.TuningStepSnapEnabled();
    _receiver.Demodulator = device.Demodulator();
    _receiver.SelectionFilterLower = device.SelectionFilterLower();
    _receiver.SelectionFilterUpper = device.SelectionFilterUpper();
    _receiver.DisplayTopLevel = device.DisplayTopLevel();
    _receiver.DisplayBottomLevel = device.DisplayBottomLevel();
    _receiver.DisplaySpectrumAveraging = device.DisplaySpectrumAveraging();
    _receiver.DisplayWaterfallAveraging = device.DisplayWaterfallAveraging();
    _receiver.DisplayWaterfallGain = device.DisplayWaterfallGain();
    _receiver.DisplayWaterfallContrast = device.DisplayWaterfallContrast();
    _receiver.AudioMuteEnabled = device.AudioMuteEnabled();
    _receiver.StatsEnabled = device.StatsEnabled();
    _receiver.SidebarIsVisible = device.SidebarIsVisible();
    _receiver.FillSpectrum = device.FillSpectrum();
    _receiver.FrequencyTicks = device.FrequencyTicks();
    _receiver.DigitsSwapped = device.DigitsSwapped();
    _receiver.MeasurementDisplayIndex = device.MeasurementDisplayIndex();
    _receiver.PeakDetectionEnable = device.PeakDetectionEnable();
    _receiver.PeakDetectionThreshold = device.PeakDetectionThreshold();

    // The neutral view, the same three values that Start restores before a run.
    _receiver.ViewScale = 1.0f;
    _receiver.ViewOffset = 0;
    _receiver.ViewZoom = 0;
    _receiver.AgcEnabled = true;
    _receiver.AgcRefLevel = 100.0f;
    _receiver.AudioAgcProfile = AudioAgcProfileType::Medium;
    _receiver.CustomFilterBandwidths = CustomFilterBandwidthMap();
    _receiver.AuxDisplayFftSize = 1024;
    _receiver.AuxDisplayFftRate = 20;
    _receiver.AuxDisplayTopLevel = -70;
    _receiver.AuxDisplayBottomLevel = -150;
    _receiver.AuxDisplaySpectrumAveraging = 40;
    _receiver.AuxDisplayWaterfallAveraging = 0;
    _receiver.AuxDisplayWaterfallGain = 50;
    _receiver.AuxDisplayWaterfallContrast = 50;
    _receiver.AuxDisplayPrefilterEnable = false;
    _receiver.AuxDisplayViewZoom = 0;
    _receiver.SelectedAudioRoutingMode = ITessaroBackend::AudioRoutingMode::Both;
    _receiver.AudioVolumePercent = 25;
    _receiver.AudioFilterEnabled = true;
    _receiver.AudioLimitersEnabled = true;
    _receiver.WfmStereoEnable = true;
    _receiver.RdsDecoderEnable = false;
    _receiver.WfmDeemphasisMode = ITessaroBackend::WfmDeemphasisTimeConstant::TimeConstant50us;
    _receiver.CwShiftFrequencyOffset = 600;
    _receiver.WfmLowCutFrequency = 30;
    _receiver.WfmHighCutFrequency = 15000;
    _receiver.AmLowCutFrequency = 50;
    _receiver.SsbLowCutFrequency = 200;
    _receiver.NfmLowCutFrequency = 200;
    _receiver.PowerMeasurementMode = ITessaroBackend::PowerMeasurementMode::RMS;
    _receiver.PowerMeasurementValue = 0.0f;
    _receiver.SMeterValue = 0.0f;
    _receiver.SNR = 0.0f;
    _receiver.Gain = 0.0f;
    _receiver.HdrModeEnabled = false;
    _receiver.OverloadActive = false;
    _receiver.SquelchEnabled = false;
    _receiver.SquelchThreshold = -100.0f;
    _receiver.NarrowbandNoiseBlankerEnable = false;
    _receiver.NarrowbandNoiseBlankerThreshold = 190;
    _receiver.NoiseReductionEnable = false;
    _receiver.ControlExpanderOpen = true;
    _receiver.FrequencyExpanderOpen = false;
    _receiver.AgcExpanderOpen = false;
    _receiver.AudioExpanderOpen = false;
    _receiver.BandsExpanderOpen = false;
    _receiver.OptionsExpanderOpen = false;
}

// Built from two ids that are fixed at construction, so the name stays the same after the parent
// is gone. The router calls depend on that: an entry is removed under the name it was registered
// with.
QString VirtualReceiverController::GetDeviceDisplayName() const
{
    return DisplaySourceNames::SourceDisplayName(_deviceId, _vrxId);
}

QString VirtualReceiverController::VrxIdentifierDisplayName() const
{
    return DisplaySourceNames::VrxIdentifierDisplayName(_vrxId);
}

// Asked anew for each engine call, because a stored handle would go stale if the parent reopened
// its device. Zero means that the parent object is gone or itself reports zero; Stop and Close
// test for it before they call the engine.
std::uint64_t VirtualReceiverController::DeviceHandleOfParent() const
{
    return _parent ? _parent->DeviceHandle() : 0;
}

// Catches what the action throws, so that it cannot escape into the event loop. The body stands in
// this source file, so code in other source files cannot instantiate the template. The lambda is
// mutable to let an action change what it has captured.
template <typename Action> void VirtualReceiverController::PostToUi(Action action)
{
    UiDispatcher::Post(this, [action = std::move(action)]() mutable {
        try {
            action();
        } catch (const std::exception&) {
            // An engine error ends this report; the next one starts afresh.
        }
    });
}

// Life cycle.

void VirtualReceiverController::Open()
{
    // With two subscriptions in place, each change of the parent would run the handler twice.
    QObject::disconnect(_parentChanges);
    if (_parent)
        _parentChanges = connect(_parent.data(), &ObservableObject::PropertyChanged, this,
                                 [this](const QString& name) { RadioDeviceController_PropertyChanged(name); });
}

void VirtualReceiverController::Start(std::int32_t)
{
    // A second call while running has no effect, so the callbacks are not attached twice and the
    // view is not reset under the user.
    if (_started)
        return;
    const std::uint64_t device = DeviceHandleOfParent();
    // A handle left from an earlier run is reused, which keeps the same engine receiver across
    // Stop and Start. If the engine refuses a new one or reports zero, the method returns with the
    // receiver still unstarted, and a later Start tries again.
    if (_receiverHandle == 0) {
        std::uint64_t receiver = 0;
        if (!_backend->AddReceiver(device, receiver) || receiver == 0)
            return;
        _receiverHandle = receiver;
    }
    // Attached before the receiver is started, so that its first reports already have a listener.
    _backend->SetMainDisplayFftCallback(device, _receiverHandle, _mainDisplayFftCallback);
    _backend->SetPowerMeasurementCallback(device, _receiverHandle, _powerMeasurementCallback);
    _backend->SetOverloadStatusCallback(device, _receiverHandle, _overloadCallback);
    _backend->SetDeviceHdrStatusCallback(device, _receiverHandle, _hdrModeCallback);
    _backend->SetDeviceGainChangedCallback(device, _receiverHandle, _gainCallback);
    _backend->SetAuxDisplayFftCallback(device, _receiverHandle, _auxFftCallback);
    _backend->SetAudioDisplayFftCallback(device, _receiverHandle, _receiverAudioFftCallback);
    _backend->SetReceiverAudioCallback(device, _receiverHandle, _receiverAudioCallback);
    _backend->SetReceiverWfmStereoCallback(device, _receiverHandle, _wfmStereoCallback);
    _backend->SetMpxFftCallback(device, _receiverHandle, _receiverMpxFftCallback);
    _backend->SetRdsConstellationCallback(device, _receiverHandle, _receiverRdsConstellationCallback);
    _backend->SetRdsUpdateCallback(device, _receiverHandle, _receiverRdsUpdateCallback);
    _backend->StartReceiver(device, _receiverHandle);
    // Set as soon as the engine receiver runs: Forward and the FFT switches send only while this
    // is true, so a later step that relied on them would otherwise be dropped.
    _started = true;
    _backend->SetReceiverMainDisplayCenterOffset(device, _receiverHandle, _receiver.ViewOffset, _receiver.ViewZoom);
    const auto pixels = [](double width) { return SaturatingCast::Ceiling<std::uint32_t>(width); };
    _backend->SetReceiverMainDisplayOutputWidth(device, _receiverHandle, pixels(_mainDisplayWidth));
    _backend->SetReceiverAuxDisplayFftOutputWidth(device, _receiverHandle, pixels(_auxDisplayWidth));
    _backend->SetReceiverAudioFftOutputWidth(device, _receiverHandle, pixels(_audioDisplayWidth));
    _backend->SetReceiverMpxFftOutputWidth(device, _receiverHandle, pixels(_mpxDisplayWidth));
    // Results of the previous run are discarded, so that an old station name or stereo status does
    // not show before the engine reports again.
    _wfmStereoStatus = false;
    _stationIdentifier.clear();
    // Each view value is announced only if it differed from neutral: with zoom 3, offset 0 and
    // scale 1, listeners hear of ViewZoom alone.
    if (_receiver.ViewZoom != 0) {
        _receiver.ViewZoom = 0;
        SetMainDisplayViewZoom(0);
        RaisePropertyChanged(P::ViewZoom);
    }
    if (_receiver.ViewOffset != 0) {
        _receiver.ViewOffset = 0;
        _backend->SetReceiverMainDisplayOffset(device, _receiverHandle, 0);
        RaisePropertyChanged(P::ViewOffset);
    }
    if (_receiver.ViewScale != 1.0f) {
        _receiver.ViewScale = 1.0f;
        RaisePropertyChanged(P::ViewScale);
    }
    ApplyReceiverSettings();
    ApplyDisplaySettings();
    ApplyAudioSettings();
    RaisePropertyChanged(P::WfmStereoStatus);
    // Joins the router only once the engine receiver runs with its settings, so that a selected
    // source is able to deliver.
    _displayRouter->RegisterSource(GetDeviceDisplayName(), this);
    _registered = true;
    QObject::disconnect(_selectedSourceChanged);
    _selectedSourceChanged = connect(_displayRouter, &IDisplayRouterController::SelectedSourceChanged, this,
                                     [this] { DisplayRouter_SelectedSourceChanged(); });
    RaisePropertyChanged(P::IsActiveAudioDisplaySource);
}

// Does nothing when the receiver is not running, so Close can call it unconditionally. A real stop
// also ends the subscription to the parent, so Open has to be called again before a later run
// follows the parent's changes.
void VirtualReceiverController::Stop()
{
    if (!_started)
        return;
    const std::uint64_t device = DeviceHandleOfParent();
    if (device != 0 && _receiverHandle != 0) {
        // Comes first because it can throw: the flags then still describe a receiver that runs and
        // is registered.
        _backend->StopReceiver(device, _receiverHandle);
        _started = false;
        QObject::disconnect(_selectedSourceChanged);
        // The selection signal is already disconnected and the flag is cleared before the call, so
        // a selection change caused by leaving does not come back into this object, and the entry
        // is not removed a second time.
        if (_registered) {
            _registered = false;
            _displayRouter->UnregisterSource(GetDeviceDisplayName());
        }
    }
    QObject::disconnect(_parentChanges);
}

// Works from each state: a receiver without a handle ends at the check, a stopped one is removed
// directly, and a running one is stopped first, because Stop needs the handle that is cleared
// below.
void VirtualReceiverController::Close()
{
    QObject::disconnect(_parentChanges);
    Stop();
    const std::uint64_t device = DeviceHandleOfParent();
    if (device == 0 || _receiverHandle == 0)
        return;
    _backend->RemoveReceiver(device, _receiverHandle);
    // Zero makes the next Start add a fresh engine receiver. The notches go too, since they were
    // granted by the one just removed.
    _receiverHandle = 0;
    _activeNotches.Clear();
}

// Passed up, so that a caller holding just this controller can still have a receiver removed; with
// the parent gone the request is dropped.
void VirtualReceiverController::RemoveVirtualReceiver(IRadioDeviceController* vrx)
{
    if (_parent)
        _parent->RemoveVirtualReceiver(vrx);
}

// Refused operations.

IRadioDeviceController* VirtualReceiverController::AddSecondaryDevice()
{
    throw std::logic_error(RefusedText);
}

void VirtualReceiverController::RemoveSecondaryDevice()
{
    throw std::logic_error(RefusedText);
}

void VirtualReceiverController::RefreshDeviceList()
{
    throw std::logic_error(RefusedText);
}

void VirtualReceiverController::SetHdrEnable(bool)
{
    throw std::logic_error(RefusedText);
}

void VirtualReceiverController::SetSeek(std::uint32_t)
{
    throw std::logic_error(RefusedText);
}

void VirtualReceiverController::UpdateIqFileName(const QString&)
{
    throw std::logic_error(RefusedText);
}

// The parent's changes and the router's selection.

void VirtualReceiverController::RadioDeviceController_PropertyChanged(const QString& propertyName)
{
    // The old centre is saved before the new one is read, which leaves the parent's step between
    // the two fields. For a move from 100000000 to 100500000 the step is 500000. If the second
    // name then arrives for the same move, both fields hold 100500000 and the step is 0, so the
    // move is not applied twice.
    if (propertyName == P::DeviceCenterFrequency || propertyName == P::VirtualCenterFrequency) {
        _lastCenterFrequency = _currentCenterFrequency;
        _currentCenterFrequency = _parent ? _parent->DeviceCenterFrequency() : _currentCenterFrequency;
        AdjustTunedFrequency();
        RaisePropertyChanged(P::DeviceCenterFrequency);
        RaisePropertyChanged(P::VirtualCenterFrequency);
    } else if (propertyName == P::DeviceSampleRate || propertyName == P::VirtualSampleRate) {
        // The frequency is unchanged, but it goes through the update again because the span
        // depends on the sample rate and may now be too narrow for it.
        UpdateTunedFrequency(_receiver.DeviceTunedFrequency);
        RaisePropertyChanged(P::DeviceSampleRate);
        RaisePropertyChanged(P::VirtualSampleRate);
    } else if (propertyName == P::HdrModeActive || propertyName == P::OverloadActive ||
               propertyName == P::DisplayFftSize) {
        RaisePropertyChanged(propertyName);
    }
}

void VirtualReceiverController::DisplayRouter_SelectedSourceChanged()
{
    RaisePropertyChanged(P::IsActiveAudioDisplaySource);
    RaisePropertyChanged(P::RdsDecoderEnable);
    RaisePropertyChanged(P::FillSpectrum);
    RaisePropertyChanged(P::FrequencyTicks);
    // The three spectra follow the selection both ways: they are switched on for the selected
    // receiver and off when another source takes over.
    const bool selected = _displayRouter->IsActiveSource(this);
    SetAuxFftEnabled(selected);
    SetAudioFftEnabled(selected);
    SetMpxFftEnabled(selected);
    // Runs at each selection change that leaves this receiver selected, not just when it becomes
    // so.
    if (selected)
        ResetRdsDecoder();
}

void VirtualReceiverController::ResetRdsDecoder()
{
    if (_started)
        _backend->ResetReceiverRdsDecoder(DeviceHandleOfParent(), _receiverHandle);
}

// The choice is sent but not stored, so a call while stopped has to be repeated once the receiver
// runs.
void VirtualReceiverController::SetRdsStandard(bool isRbds)
{
    if (_started)
        _backend->SetReceiverIsRdsbStandard(DeviceHandleOfParent(), _receiverHandle, isRbds);
}

void VirtualReceiverController::SetAuxFftEnabled(bool enabled)
{
    if (_started)
        _backend->SetReceiverAuxDisplayFftEnable(DeviceHandleOfParent(), _receiverHandle, enabled);
}

void VirtualReceiverController::SetAudioFftEnabled(bool enabled)
{
    if (_started)
        _backend->SetReceiverAudioFftEnable(DeviceHandleOfParent(), _receiverHandle, enabled);
}

void VirtualReceiverController::SetMpxFftEnabled(bool enabled)
{
    if (_started)
        _backend->SetReceiverMpxFftEnable(DeviceHandleOfParent(), _receiverHandle, enabled);
}

// Engine listeners. Spectra stay on the engine's thread and touch nothing but the router's selection.

void VirtualReceiverController::OnMainDisplayFftReady(const std::vector<std::uint8_t>& bins)
{
    OnMainFftAvailable.Raise(bins);
}

void VirtualReceiverController::OnAuxDisplayFftReady(std::uint64_t, const std::vector<std::uint8_t>& bins)
{
    _displayRouter->AuxSpectrumBinsReady(this, bins);
}

void VirtualReceiverController::OnReceiverAudioFftReady(std::uint64_t, const std::vector<std::uint8_t>& bins)
{
    _displayRouter->AudioSpectrumBinsReady(this, bins);
}

void VirtualReceiverController::OnReceiverMpxFftReady(std::uint64_t, const std::vector<std::uint8_t>& bins)
{
    _displayRouter->MpxSpectrumBinsReady(this, bins);
}

// Posted by the callback objects: these arrive on the UI thread.

void VirtualReceiverController::OnReceiverRdsConstellationReady(std::uint64_t, const std::vector<float>& points)
{
    _displayRouter->RdsConstellationPointsReady(this, points);
}

void VirtualReceiverController::OnReceiverRdsUpdateReady(std::uint64_t, ITessaroBackend::RdsUpdateType updateType,
                                                         std::uint16_t piCode, const QString& ps,
                                                         const QString& radioText, const QString& pty, bool isAText)
{
    _displayRouter->RdsUpdateReady(this, updateType, piCode, ps, radioText, pty, isAText);
    // The router has received the update whatever its type; the name kept here reacts to two
    // types. Ps with "ABC" stores "ABC", an update of another type leaves it, and Reset empties
    // it.
    if (updateType == ITessaroBackend::RdsUpdateType::Ps) {
        _stationIdentifier = ps;
        RaisePropertyChanged(P::StationIdentifier);
    } else if (updateType == ITessaroBackend::RdsUpdateType::Reset) {
        _stationIdentifier.clear();
        RaisePropertyChanged(P::StationIdentifier);
    }
}

void VirtualReceiverController::OnReceiverAudioReady(std::uint64_t, const std::vector<float>& audio, bool squelchMuted)
{
    // Tested before the copy is made, so that a block nobody wants costs neither memory nor a post
    // to the UI thread.
    if (_audioCallbackReferences <= 0 || !_moduleController)
        return;
    // The block is the callback object's: the modules get a copy of their own, taken now.
    PostToUi([this, copy = audio, squelchMuted] {
        if (_moduleController)
            _moduleController->ReceiverAudioReady(_deviceId, _vrxId, copy, squelchMuted);
    });
}

// Status reports arrive on the engine's thread and are handled on the UI thread.

void VirtualReceiverController::OnPowerMeasurementReady(std::uint64_t, float smeterValue, float powerMeasurement,
                                                        float snr)
{
    // The values are stored before the first announcement, so a listener that reads the others on
    // hearing of one gets figures from the same report. Mind the order of the float parameters:
    // the compiler cannot catch a swap.
    PostToUi([this, smeterValue, powerMeasurement, snr] {
        _receiver.PowerMeasurementValue = powerMeasurement;
        _receiver.SMeterValue = smeterValue;
        _receiver.SNR = snr;
        RaisePropertyChanged(P::PowerMeasurementValue);
        RaisePropertyChanged(P::SMeterValue);
        RaisePropertyChanged(P::SNR);
    });
}

void VirtualReceiverController::OnGainReady(std::uint64_t, float gain, std::uint32_t ifgr)
{
    PostToUi([this, gain, ifgr] {
        _receiver.Gain = gain;
        if (!(_parent && _parent->HdrModeActive())) {
            _receiver.IfGr = ifgr;
            RaisePropertyChanged(P::IfGr);
        }
        RaisePropertyChanged(P::Gain);
    });
}

void VirtualReceiverController::OnOverloadReady(std::uint64_t, bool overload)
{
    PostToUi([this, overload] {
        _receiver.OverloadActive = overload;
        RaisePropertyChanged(P::OverloadActive);
    });
}

// Keeps the status the engine reports for this receiver. HdrModeActive reads the parent instead,
// so this one is announced under a name of its own.
void VirtualReceiverController::OnHdrModeReady(std::uint64_t, bool hdrMode)
{
    PostToUi([this, hdrMode] {
        _receiver.HdrModeEnabled = hdrMode;
        RaisePropertyChanged(VirtualReceiverControllerProperty::HdrModeEnabled);
    });
}

void VirtualReceiverController::OnWfmStereoChange(std::uint64_t, bool stereoPllStatus)
{
    // Start sets the status to false, so it stays false until the first report of a run.
    PostToUi([this, stereoPllStatus] {
        _wfmStereoStatus = stereoPllStatus;
        RaisePropertyChanged(P::WfmStereoStatus);
    });
}

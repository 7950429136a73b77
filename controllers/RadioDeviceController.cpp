/*
 * Sets up and tears down one radio device controller, and carries what the engine reports into its
 * state record, its property announcements, the display router and the module controller. The
 * constructor creates the engine callbacks with this object as listener and, for a primary,
 * registers it and loads the stored settings; the destructor takes down the children first and the
 * callbacks after them. Spectrum rows go straight to their consumers on the engine's thread, while
 * status reports pass through PostToUi, which drops them once deliveries are released. Changes
 * announced under a ProgramChanges guard do not count as the user's.
 */
#include "controllers/RadioDeviceController.h"

#include "controllers/DisplaySourceNames.h"
#include "controllers/ModuleController.h"
#include "controllers/VirtualReceiverController.h"
#include "engine/FutureContinuation.h"
#include "engine/IAudioAgcProfilesController.h"
#include "engine/IDisplayRouterController.h"
#include "engine/UiDispatcher.h"

#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <stdexcept>

namespace P = RadioDeviceProperty;

RadioDeviceController::RadioDeviceController(ITessaroBackend* backend, IRadioDeviceController* primaryDevice,
                                             IDisplayRouterController* displayRouterController,
                                             ModuleController* moduleController,
                                             IAudioAgcProfilesController* audioAgcProfilesController, QObject* parent)
    : IRadioDeviceController(parent), _backend(backend), _primaryDevice(primaryDevice),
      _displayRouterController(displayRouterController), _moduleController(moduleController),
      _audioAgcProfilesController(audioAgcProfilesController),
      _deviceId(primaryDevice ? DeviceIdentifier::Secondary : DeviceIdentifier::Primary)
{
    // The module controller is left out of this check because it may be null, so each use of it
    // has to test the pointer first.
    if (!_backend || !_displayRouterController || !_audioAgcProfilesController)
        throw std::invalid_argument("RadioDeviceController needs a backend, a display router and AGC profiles");

    // Each callback made here must also be listed in ReleaseEngineDeliveries; one left out there
    // could still deliver while the members are being destroyed.
    _mainDisplayFftCallback = _backend->CreateMainDisplayFftCallback(this);
    _auxFftCallback = _backend->CreateAuxDisplayFftCallback(this);
    _receiverAudioFftCallback = _backend->CreateAudioDisplayFftCallback(this);
    _deviceParamsChangedCallback = _backend->CreateDeviceParamsChangedCallback(this);
    _deviceIqCallback = _backend->CreateDeviceIqCallback(this);
    _deviceDisconnectedCallback = _backend->CreateDeviceDisconnectedCallback(this);
    _deviceRemoteInformationCallback = _backend->CreateDeviceRemoteInformationCallback(this);
    _deviceNetworkStatisticsCallback = _backend->CreateDeviceNetworkStatisticsCallback(this);
    _receiverPowerMeasurementCallback = _backend->CreatePowerMeasurementCallback(this);
    _receiverOverloadStatusCallback = _backend->CreateOverloadStatusCallback(this);
    _receiverGainChangedCallback = _backend->CreateDeviceGainChangedCallback(this);
    _receiverHdrStatusCallback = _backend->CreateDeviceHdrStatusCallback(this);
    _receiverWfmStereoCallback = _backend->CreateWfmStereoStatusCallback(this);
    _receiverAudioCallback = _backend->CreateReceiverAudioCallback(this);
    _receiverPlaybackStatusCallback = _backend->CreatePlaybackStatusCallback(this);
    _receiverMpxFftCallback = _backend->CreateMpxFftCallback(this);
    _receiverRdsUpdateCallback = _backend->CreateRdsUpdateCallback(this);
    _receiverRdsConstellationCallback = _backend->CreateRdsConstellationCallback(this);
    _receiverSamOffsetCallback = _backend->CreateReceiverSamOffsetCallback(this);

    connect(_audioAgcProfilesController, &IAudioAgcProfilesController::OnProfileChanged, this,
            [this](AudioAgcProfileType profile) { AudioAgcProfilesController_OnProfileChanged(profile); });

    // A secondary skips this block: its owner unbinds and unregisters it in the destructor, under
    // the secondary's own display name.
    if (!_primaryDevice) {
        _displayRouterController->RegisterSource(DisplayName(), this);
        if (_moduleController)
            _moduleController->RegisterSource(DisplayName(), this);
        BindDisplayRouter();
    }

    if (_backend->AudioDeviceListReady()) {
        _audioDevices = _backend->GetAudioDeviceList();
    } else {
        // Read in the background still: the outputs are listed once it ends, while the window is built
        // meanwhile. The output in use is kept by its index, which the list does not change.
        ITessaroBackend* backend = _backend;
        // The task captures the backend pointer and not this controller, so it may still be
        // running when the controller goes; the backend has to outlive it.
        FutureContinuation::Then(this, QtConcurrent::run([backend] { return backend->GetAudioDeviceList(); }),
                                 [this](QFuture<QStringList> read) {
                                     // The list arrives after the PropertyChanged handler below is
                                     // connected, so without the guard its announcement would
                                     // count as a change by the user.
                                     const ProgramChanges listed(*this);
                                     try {
                                         // result() rethrows an exception raised in the background
                                         // read; the list then stays as it was and nothing is
                                         // announced.
                                         _audioDevices = read.result();
                                     } catch (const std::exception&) {
                                         return; // no outputs to list
                                     }
                                     RaisePropertyChanged(P::AudioDevices);
                                 });
    }

    // These calls come before the PropertyChanged handler is connected, so loading and announcing
    // the stored values sets neither of the changed flags.
    if (!_primaryDevice) {
        LoadApplicationState();
        AnnounceAudioSettings();
        AnnounceAuxDisplaySettings();
        AnnounceDisplayOptions();
        AnnounceOptions();
    }
    _deviceStateLoaded = false;

    // Connected last, for the reason above. A count of 0 means that no ProgramChanges guard is
    // alive and the change is the user's. It is a count and not a flag because guards nest: an
    // inner one takes it from 1 to 2 and back to 1, which still marks the outer one's changes as
    // the program's.
    connect(this, &ObservableObject::PropertyChanged, this, [this] {
        if (_programChanges == 0) {
            _changedSinceLoad = true;
            _changedSinceDeviceLoad = true;
        }
    });
}

RadioDeviceController::~RadioDeviceController()
{
    // Cut first, so that a selection change caused by the unregistering below cannot run the
    // handler on a half-dismantled controller.
    QObject::disconnect(_selectedSourceChanged);
    // The children go first, while everything they ask of this controller is still there.
    _childVrxControllers.clear();
    // The secondary stops listening to the router before its name is taken out, and is destroyed
    // last because both unregister calls still ask it for that name.
    if (_secondaryDevice) {
        _secondaryDevice->UnbindDisplayRouter();
        _displayRouterController->UnregisterSource(_secondaryDevice->DisplayName());
        if (_moduleController)
            _moduleController->UnregisterSource(_secondaryDevice->DisplayName());
        _secondaryDevice.reset();
    }
    // No engine delivery may reach this object once its members start to go.
    ReleaseEngineDeliveries();
    if (!_primaryDevice)
        _displayRouterController->UnregisterSource(DisplayName());
}

QString RadioDeviceController::GetDeviceDisplayName() const
{
    // The name is the key for registering and unregistering, so it must stay the same for the
    // controller's whole life; it depends on nothing but the device identifier.
    return DisplaySourceNames::DeviceDisplayName(_deviceId);
}

QStringList RadioDeviceController::AvailableDemodulators() const
{
    return {QStringLiteral("AM"),  QStringLiteral("USB"), QStringLiteral("LSB"), QStringLiteral("NFM"),
            QStringLiteral("WFM"), QStringLiteral("CW"),  QStringLiteral("SAM")};
}

void RadioDeviceController::ReleaseEngineDeliveries()
{
    // Set before the callbacks go, so that reports already queued by PostToUi return without
    // acting. Both the write and that check happen on the UI thread, so a plain bool is enough.
    _deliveriesReleased = true;
    for (ITessaroBackend::Callback* callback :
         {&_mainDisplayFftCallback, &_auxFftCallback, &_receiverAudioFftCallback, &_deviceParamsChangedCallback,
          &_deviceIqCallback, &_deviceDisconnectedCallback, &_deviceRemoteInformationCallback,
          &_deviceNetworkStatisticsCallback, &_receiverPowerMeasurementCallback, &_receiverOverloadStatusCallback,
          &_receiverGainChangedCallback, &_receiverHdrStatusCallback, &_receiverWfmStereoCallback,
          &_receiverAudioCallback, &_receiverPlaybackStatusCallback, &_receiverMpxFftCallback,
          &_receiverRdsConstellationCallback, &_receiverRdsUpdateCallback, &_receiverSamOffsetCallback})
        callback->NativeObject.reset();
}

// Handlers return before their action runs, so an action must capture its values by copy and not
// by reference. The body stands in this source file, so it can be used from here only.
template <typename Action> void RadioDeviceController::PostToUi(Action action)
{
    UiDispatcher::Post(this, [this, action = std::move(action)]() mutable {
        // Tested when the action runs and not when it is posted: a report queued before the
        // release is dropped as well.
        if (_deliveriesReleased)
            return;
        // Covers everything the action announces, so the status handlers below need no guard of
        // their own.
        const ProgramChanges reported(*this);
        try {
            action();
        } catch (const std::exception&) {
            // An engine error ends this report; the next one starts afresh.
        }
    });
}

void RadioDeviceController::BindDisplayRouter()
{
    // Dropping the old connection first makes a repeated call harmless; otherwise each selection
    // change would be handled twice.
    QObject::disconnect(_selectedSourceChanged);
    _selectedSourceChanged = connect(_displayRouterController, &IDisplayRouterController::SelectedSourceChanged, this,
                                     [this] { DisplayRouter_SelectedSourceChanged(); });
}

void RadioDeviceController::UnbindDisplayRouter()
{
    QObject::disconnect(_selectedSourceChanged);
}

void RadioDeviceController::AudioAgcProfilesController_OnProfileChanged(AudioAgcProfileType profile)
{
    // An edit to a profile that is not in use needs no action. The update operation is called
    // instead of the setter, because the setter compares with the stored profile and would ignore
    // the same value, leaving the engine with the old parameters.
    if (profile == _device.AudioAgcProfile)
        UpdateAudioAgcProfile(profile);
}

void RadioDeviceController::DisplayRouter_SelectedSourceChanged()
{
    // Selecting another source is not a change of settings, so the four announcements must not
    // mark the stored state as changed.
    const ProgramChanges selection(*this);
    RaisePropertyChanged(P::IsActiveAudioDisplaySource);
    RaisePropertyChanged(P::RdsDecoderEnable);
    RaisePropertyChanged(P::FillSpectrum);
    RaisePropertyChanged(P::FrequencyTicks);
    // The announcements are wanted in either state, but the engine calls below need the handles of
    // a started device.
    if (!_started)
        return;
    // Each bound controller runs this for itself. When the selection moves from the primary to the
    // secondary, the primary switches its three spectra off, and the secondary switches its own on
    // and resets its RDS decoder.
    const bool selected = _displayRouterController->IsActiveSource(this);
    _backend->SetReceiverAuxDisplayFftEnable(_deviceHandle, _receiverHandle, selected);
    _backend->SetReceiverAudioFftEnable(_deviceHandle, _receiverHandle, selected);
    _backend->SetReceiverMpxFftEnable(_deviceHandle, _receiverHandle, selected);
    if (selected)
        _backend->ResetReceiverRdsDecoder(_deviceHandle, _receiverHandle);
}

void RadioDeviceController::OnPrimaryDevicePropertyChanged(const QString& propertyName)
{
    // A primary has nobody to follow, so this call on it is a programming error and is not
    // silently ignored.
    if (!_primaryDevice)
        throw std::logic_error("Primary device is null");
    // A secondary shows its primary's device list, so the primary's index picks the entry. The
    // name alone triggers the start; the value of Started is not looked at.
    if (propertyName == P::Started)
        Start(_primaryDevice->SelectedDeviceIndex());
}

void RadioDeviceController::ResetRdsDecoder()
{
    if (_started)
        _backend->ResetReceiverRdsDecoder(_deviceHandle, _receiverHandle);
}

void RadioDeviceController::SetHdrEnable(bool enable)
{
    // Without exclusive control the request is dropped and nothing is announced.
    if (_haveExclusiveControl)
        UpdateHdrEnable(enable);
}

void RadioDeviceController::SetSeek(std::uint32_t timesecs)
{
    if (_started)
        _backend->SetDeviceSeek(_deviceHandle, timesecs);
}

// Engine listeners. Spectra stay on the engine's thread and touch nothing but the router's selection.

void RadioDeviceController::OnMainDisplayFftReady(const std::vector<std::uint8_t>& bins)
{
    OnMainFftAvailable.Raise(bins);
}

void RadioDeviceController::OnAuxDisplayFftReady(std::uint64_t, const std::vector<std::uint8_t>& bins)
{
    // Passing this tells the router which source the row belongs to. The id is ignored, since a
    // controller has just one main receiver; the same holds for the audio and MPX rows.
    _displayRouterController->AuxSpectrumBinsReady(this, bins);
}

void RadioDeviceController::OnReceiverAudioFftReady(std::uint64_t, const std::vector<std::uint8_t>& bins)
{
    _displayRouterController->AudioSpectrumBinsReady(this, bins);
}

void RadioDeviceController::OnReceiverMpxFftReady(std::uint64_t, const std::vector<std::uint8_t>& bins)
{
    _displayRouterController->MpxSpectrumBinsReady(this, bins);
}

// Posted by the callback objects: these arrive on the UI thread.

void RadioDeviceController::OnReceiverRdsConstellationReady(std::uint64_t, const std::vector<float>& points)
{
    _displayRouterController->RdsConstellationPointsReady(this, points);
}

void RadioDeviceController::OnReceiverRdsUpdateReady(std::uint64_t, ITessaroBackend::RdsUpdateType updateType,
                                                     std::uint16_t piCode, const QString& ps, const QString& radioText,
                                                     const QString& pty, bool isAText)
{
    // This handler does not go through PostToUi, so it takes the guard itself.
    const ProgramChanges reported(*this);
    _displayRouterController->RdsUpdateReady(this, updateType, piCode, ps, radioText, pty, isAText);
    // The router gets every update, but only a Ps or a Reset touches the station name; a radio
    // text, for instance, leaves it as it is.
    if (updateType == ITessaroBackend::RdsUpdateType::Ps) {
        _stationIdentifier = ps;
        RaisePropertyChanged(P::StationIdentifier);
    } else if (updateType == ITessaroBackend::RdsUpdateType::Reset) {
        _stationIdentifier = QString();
        RaisePropertyChanged(P::StationIdentifier);
    }
}

void RadioDeviceController::OnReceiverAudioReady(std::uint64_t, const std::vector<float>& audio, bool squelchMuted)
{
    // The count is the number of consumers that asked for audio; at 0 the block is dropped.
    // VrxIdentifier::None marks the main receiver, as VrxId() does.
    if (_audioCallbackReferences >= 1 && _moduleController)
        _moduleController->ReceiverAudioReady(_deviceId, VrxIdentifier::None, audio, squelchMuted);
}

void RadioDeviceController::OnDeviceIqReady(const std::vector<float>& samples)
{
    // A block can still arrive just after the count fell to 0 and the engine's delivery was
    // switched off; the test discards it.
    if (_iqCallbackReferences >= 1 && _moduleController)
        _moduleController->DeviceIqReady(_deviceId, samples);
}

void RadioDeviceController::OnDeviceDisconnectedReady(std::uint32_t reason)
{
    const ProgramChanges reported(*this);
    // Reason 4 is not reported to listeners, but the device list is refreshed for every reason.
    // For the others the signal goes out first, so directly connected slots run before the
    // refresh.
    if (reason != 4)
        emit OnDeviceDisconnected(ITessaroBackend::GetDisconnectReasonMessage(reason));
    RefreshDeviceList();
}

void RadioDeviceController::OnReceiverSamOffsetReady(std::uint64_t, float offset)
{
    // Nothing is stored and no property is announced, so no guard is needed.
    emit OnSamOffsetAvailable(offset);
}

// Status reports arrive on the engine's thread and are handled on the UI thread.

void RadioDeviceController::OnPowerMeasurementReady(std::uint64_t, float smeterValue, float powerMeasurement, float snr)
{
    // All three values are stored before the first announcement, so a view that reads them
    // together at the first name gets one matching set.
    PostToUi([this, smeterValue, powerMeasurement, snr] {
        _device.PowerMeasurementValue = powerMeasurement;
        _device.SMeterValue = smeterValue;
        _device.SNR = snr;
        RaisePropertyChanged(P::PowerMeasurementValue);
        RaisePropertyChanged(P::SMeterValue);
        RaisePropertyChanged(P::SNR);
    });
}

void RadioDeviceController::OnGainReady(std::uint64_t, float gain, std::uint32_t ifgr)
{
    PostToUi([this, gain, ifgr] {
        _device.Gain = gain;
        // The engine's gain reduction is taken over only while the device AGC sets it and HDR is
        // off; otherwise it would overwrite the user's value. With 40 stored and 59 reported, IfGr
        // becomes 59 with AGC on and stays 40 with AGC off, while Gain is updated in both cases.
        if (!_device.HdrModeActive && _device.DeviceAgcEnable) {
            _device.IfGr = ifgr;
            RaisePropertyChanged(P::IfGr);
        }
        RaisePropertyChanged(P::Gain);
    });
}

void RadioDeviceController::OnOverloadReady(std::uint64_t, bool overload)
{
    PostToUi([this, overload] {
        // The getter combines this with the started state, so a stored true reads as false once
        // the device is stopped.
        _device.OverloadActive = overload;
        RaisePropertyChanged(P::OverloadActive);
    });
}

void RadioDeviceController::OnHdrModeReady(std::uint64_t, bool hdrMode)
{
    PostToUi([this, hdrMode] {
        // This flag also decides whether later gain reports may write IfGr.
        _device.HdrModeActive = hdrMode;
        RaisePropertyChanged(P::HdrModeActive);
    });
}

void RadioDeviceController::OnWfmStereoChange(std::uint64_t, bool stereoPllStatus)
{
    PostToUi([this, stereoPllStatus] {
        _wfmStereoStatus = stereoPllStatus;
        RaisePropertyChanged(P::WfmStereoStatus);
    });
}

void RadioDeviceController::OnPlaybackStatsReady(std::uint64_t, std::uint64_t totalTimeSeconds,
                                                 std::uint64_t currentTimeSeconds, bool stopPlayback)
{
    PostToUi([this, totalTimeSeconds, currentTimeSeconds, stopPlayback] {
        // Both times are stored and announced before the end of playback is handled, so views have
        // the final position by then.
        _device.TotalTimeSeconds = totalTimeSeconds;
        RaisePropertyChanged(P::TotalTimeSeconds);
        _device.CurrentTimeSeconds = currentTimeSeconds;
        RaisePropertyChanged(P::CurrentTimeSeconds);
        if (stopPlayback)
            OnPlaybackStopped();
    });
}

void RadioDeviceController::OnDeviceNetworkStatisticsReady(std::uint64_t bitrate, std::uint32_t rtt)
{
    // Unlike the meter values, these are announced only when they differ: if the bitrate repeats
    // and the round-trip time goes from 20 to 25, only NetworkRtt is raised. Both start at 0, so a
    // first report of 0 announces nothing.
    PostToUi([this, bitrate, rtt] {
        if (bitrate != _networkBitrate) {
            _networkBitrate = bitrate;
            RaisePropertyChanged(P::NetworkBitrate);
        }
        if (rtt != _networkRtt) {
            _networkRtt = rtt;
            RaisePropertyChanged(P::NetworkRtt);
        }
    });
}

void RadioDeviceController::OnDeviceRemoteInformationReady(std::uint32_t currentUsersCount,
                                                           std::uint32_t currentUserQueuePosition,
                                                           std::uint32_t ethernetLinkSpeed, std::int32_t wifiRssi)
{
    PostToUi([this, currentUsersCount, currentUserQueuePosition, ethernetLinkSpeed, wifiRssi] {
        // The four values are compared one by one, so a change in one does not make views read the
        // other three again.
        if (currentUserQueuePosition != _remoteQueuePosition) {
            _remoteQueuePosition = currentUserQueuePosition;
            RaisePropertyChanged(P::RemoteUserQueuePosition);
        }
        if (currentUsersCount != _remoteUsersCount) {
            _remoteUsersCount = currentUsersCount;
            RaisePropertyChanged(P::RemoteUsersCount);
        }
        if (ethernetLinkSpeed != _remoteEthernetLinkSpeed) {
            _remoteEthernetLinkSpeed = ethernetLinkSpeed;
            RaisePropertyChanged(P::RemoteEthernetLinkSpeed);
        }
        if (wifiRssi != _remoteWifiRssi) {
            _remoteWifiRssi = wifiRssi;
            RaisePropertyChanged(P::RemoteWifiRssi);
        }
    });
}

void RadioDeviceController::OnDeviceParamsChanged(ITessaroBackend::DeviceParamsChangedType type)
{
    // The report carries only the kind of parameter; the value is read back on the UI thread.
    // Started is tested there too, because the device may have been stopped while the report was
    // queued.
    PostToUi([this, type] {
        if (_started)
            ReadBackDeviceParam(type);
    });
}

/*
 * Finds devices, opens them and takes them through start, stop and close. Start resolves a list
 * entry, asks for a file name or checks firmware where needed, and hands over to OpenEntry, which
 * obtains the device handle and calls RunStartSequence. That sequence creates the receiver, reads
 * the hardware, merges the saved state and announces the result. Stop keeps the handles so that a
 * later Start resumes; Close gives them up and saves the state. Refreshes and waiting starts carry
 * generation numbers, so a late answer to an outdated request is dropped.
 */
#include "controllers/RadioDeviceController.h"

#include "Controls/MessageBox.h"
#include "controllers/ModuleController.h"
#include "controllers/NzephVersionChecker.h"
#include "controllers/SaturatingCast.h"
#include "engine/CryptoSha256.h"
#include "engine/FutureContinuation.h"
#include "engine/IDisplayRouterController.h"

#include <QLocale>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

namespace P = RadioDeviceProperty;
using OpenResult = ITessaroBackend::OpenResult;

namespace {

// Start, OpenEntry and UpdateIqFileName compare an entry's type with these strings to pick the
// file and network paths.
const QString FileType = QStringLiteral("FILE");
const QString NetworkReceiverType = QStringLiteral("NETWORK-ZEPH");

// The names the start sequence announces once the device's values are in place.
const QLatin1StringView StartAnnouncements[] = {P::DeviceMaxCenterFrequency,
                                                P::DeviceSampleRate,
                                                P::DeviceCenterFrequency,
                                                P::VirtualSampleRate,
                                                P::VirtualCenterFrequency,
                                                P::DeviceTunedFrequency,
                                                P::CanSetDisplayFftSize,
                                                P::HasMultipleAntennas,
                                                P::SelectedAntenna,
                                                P::DeviceAgcEnable,
                                                P::LnaState,
                                                P::SetPoint,
                                                P::IfAgcAttack,
                                                P::IfAgcDecay,
                                                P::IfAgcDecayDelay,
                                                P::IfAgcDecayThreshold,
                                                P::IfGr,
                                                P::DabNotchEnabled,
                                                P::RfNotchEnabled,
                                                P::BiasTEnabled,
                                                P::HdrModeActive,
                                                P::RepeatEnabled,
                                                P::RefClkOutputEnabled,
                                                P::HasBiasT,
                                                P::SupportsStreamSeeking,
                                                P::HasRfNotch,
                                                P::HasDabNotch,
                                                P::HasRefClkOutput,
                                                P::SupportsMultipleVrx,
                                                P::SupportsZeroIfMode,
                                                P::SupportsPpmCorrection,
                                                P::SupportsWidebandNoiseBlanker,
                                                P::WidebandNoiseBlankerEnable,
                                                P::WfmStereoStatus,
                                                P::SupportsDiversity,
                                                P::DiversityEnabled,
                                                P::SupportsFullIQ,
                                                P::SupportsAuxDisplayFft,
                                                P::SupportsAudioFft,
                                                P::SupportsMpxFft,
                                                P::SupportsRemoteInformation,
                                                P::SupportsNetworkStatistics,
                                                P::DeviceMaxSampleRate,
                                                P::CanSetSampleRate,
                                                P::CanSetAntennaInput,
                                                P::HaveExclusiveControl,
                                                P::IsActiveAudioDisplaySource,
                                                P::LnaStateMin,
                                                P::LnaStateMax,
                                                P::SetPointMin,
                                                P::SetPointMax,
                                                P::IQFilename,
                                                P::ShowFileControls,
                                                P::RemoteEthernetLinkSpeed,
                                                P::RemoteWifiRssi,
                                                P::RemoteUsersCount,
                                                P::RemoteUserQueuePosition,
                                                P::NetworkBitrate,
                                                P::NetworkRtt};

// True for a version 1.0.0 to 1.0.5: those need the update.
bool FirmwareNeedsUpdate(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    // Exactly three parts are needed. "1.0.5" passes on to the patch test, while "1.0", "1.1.0"
    // and "2.0.3" count as needing nothing, and so does an empty version.
    if (parts.size() != 3 || parts[0] != QLatin1String("1") || parts[1] != QLatin1String("0"))
        return false;
    bool ok = false;
    // Trimming allows for white space such as a line end after the number. A patch that is not a
    // number leaves ok false, which again means no update.
    const int patch = QLocale().toInt(parts[2].trimmed(), &ok);
    return ok && patch < 6;
}

QString FirmwareUpdateText()
{
    return QStringLiteral("A firmware update is available for your device.\n\n"
                          "Please visit the following URL to obtain the latest firmware and software.\n\n") +
           QStringLiteral(ORVANTA_FIRMWARE_UPDATE_URL);
}

} // namespace

QList<AvailableDeviceModel> RadioDeviceController::Devices() const
{
    // A secondary device has no list of its own to offer; its indexes refer to the primary's list.
    return _primaryDevice ? _primaryDevice->Devices() : _devices;
}

// The device list.

void RadioDeviceController::RefreshDeviceList()
{
    const ProgramChanges refresh(*this);
    AvailableDeviceModel placeholder;
    placeholder.DisplayName = QStringLiteral("Refreshing...");
    _devices = {placeholder};
    // Lowered before Close and the scan, since Start on a primary controller refuses to open an
    // entry while this is false.
    _refreshDevicesComplete = false;
    RaisePropertyChanged(P::RefreshDevicesComplete);
    // The device is closed before the scan begins. This also ends a start that is still waiting
    // for a dialog or a version check.
    Close();

    // Suppose a second refresh begins while the first scan runs: the counter goes from 1 to 2, the
    // first result still carries 1 and is dropped, and the second one fills the list.
    const std::uint64_t generation = ++_refreshGeneration;
    // The worker gets a copy of the engine pointer and so does not reach into the controller from
    // another thread.
    ITessaroBackend* backend = _backend;
    // Runs on the thread pool, so the caller is not held up while the engine looks for devices.
    const auto scan = QtConcurrent::run([backend] {
        backend->RefreshDeviceList(true);
        return backend->GetDeviceList();
    });
    FutureContinuation::Then(this, scan, [this, generation](QFuture<QList<ITessaroBackend::Device>> rescan) {
        if (generation != _refreshGeneration)
            return; // a later refresh owns the list
        const ProgramChanges found(*this);
        QList<ITessaroBackend::Device> devices;
        try {
            // An exception thrown in the worker is thrown again here, on reading the result.
            devices = rescan.result();
        } catch (const std::exception&) {
            // An engine error ends the rescan with an empty list.
        }
        _devices.clear();
        for (const auto& device : devices)
            _devices.append(AvailableDeviceModel::FromDevice(device));
        // The list is announced before completion, so whoever waits for the completion flag
        // already finds the new entries.
        RaisePropertyChanged(P::Devices);
        _refreshDevicesComplete = true;
        RaisePropertyChanged(P::RefreshDevicesComplete);
        if (_moduleController)
            _moduleController->PostEvent(
                IModuleControllerEvent(IModuleControllerEvent::EventType::SourceReady, _deviceId));
    });
}

// Opening and starting.

void RadioDeviceController::Start(std::int32_t index)
{
    // Covers the time spent in a dialog, a version check or an open call, during which events may
    // bring in a second start request.
    if (_startPending)
        return;
    const ProgramChanges starting(*this);
    // Start works as a toggle: on a running device it stops the virtual receivers and then the
    // device, and does nothing else.
    if (_started) {
        StopAllVirtualReceivers();
        Stop();
        TellSecondaryStarted();
        return;
    }
    // A handle left over from a Stop means the device is still open, so it is resumed and the
    // index is not looked at. This is also how a start is tried again after RunStartSequence
    // failed on an opened device.
    if (_deviceHandle != 0) {
        // A file played to its end plays again from its beginning; after a stop it goes on.
        if (std::exchange(_playbackEnded, false) && _device.SupportsStreamSeeking)
            _backend->SetDeviceSeek(_deviceHandle, 0);
        RunStartSequence();
        return;
    }
    // While a refresh runs the list holds only its placeholder.
    if (!_refreshDevicesComplete && !_primaryDevice)
        return;
    const QList<AvailableDeviceModel> devices = Devices();
    if (index < 0 || index >= devices.size())
        return;
    // A copy, because the id is replaced below for files and the list may change while the start
    // waits.
    AvailableDeviceModel entry = devices[index];
    if (entry.Type.isEmpty())
        return;

    // Set before the dialog, whose nested event loop could otherwise let a second start in.
    _startPending = true;
    // A refresh or a close while this start waits ends it.
    const std::uint64_t attempt = ++_startGeneration;
    // The controller can be destroyed while the dialog is open or in a handler of a signal sent
    // during opening; after such calls this is tested before a member is touched.
    const QPointer<RadioDeviceController> alive(this);
    if (entry.Type == FileType) {
        // The dialog appears only when no name is set. A name given by UpdateIqFileName or kept
        // from an earlier opening is used without asking.
        if (OnRequestIqFileDialog && _iqFilename.isEmpty()) {
            const QString chosen = OnRequestIqFileDialog(); // may run a nested event loop
            // The pending flag is left alone here: the Close that made this attempt outdated has
            // cleared it already, and a newer start may have set it again.
            if (!alive || attempt != _startGeneration)
                return;
            if (chosen != _iqFilename) {
                _iqFilename = chosen;
                RaisePropertyChanged(P::IQFilename);
            }
        }
        if (_iqFilename.isEmpty()) {
            _startPending = false; // no file chosen: nothing to open, nothing failed
            return;
        }
        // For a file the id passed to the engine is the file name itself.
        entry.Id = _iqFilename;
        // Only a controller's own list is updated. Index and type are tested again, as the list
        // may have changed while the dialog was open.
        if (!_primaryDevice && index < _devices.size() && _devices[index].Type == FileType)
            _devices[index].Id = _iqFilename;
        if (!_showFileControls) {
            _showFileControls = true;
            RaisePropertyChanged(P::ShowFileControls);
        }
    }

    // Only discovered network entries are checked. The check ends later, so this call returns with
    // the pending flag still set and the continuation goes on with the opening.
    if (entry.Type == NetworkReceiverType && entry.AutoDiscovered) {
        FutureContinuation::Then(this, PerformNzephVersionCheck(entry.Id),
                                 [this, entry, index, attempt](QFuture<bool> check) {
                                     // A Close during the check has raised the counter, and the
                                     // answer then opens nothing and leaves the flag to others.
                                     if (attempt != _startGeneration)
                                         return;
                                     // Lowered for the case that an update is required and the
                                     // start ends here; OpenEntry raises it again for itself.
                                     _startPending = false;
                                     bool updateRequired = false;
                                     try {
                                         // A check that ends in an exception leaves updateRequired
                                         // false, so a device whose version cannot be found out is
                                         // still opened.
                                         updateRequired = check.result();
                                     } catch (const std::exception&) {
                                     }
                                     if (!updateRequired) {
                                         const ProgramChanges opening(*this);
                                         OpenEntry(entry, index);
                                     }
                                 });
        return;
    }
    OpenEntry(entry, index);
    if (alive)
        _startPending = false;
}

void RadioDeviceController::OpenEntry(AvailableDeviceModel entry, std::int32_t index)
{
    // The start sequence and the failure signals run foreign handlers, so the controller may be
    // gone when they return.
    const QPointer<RadioDeviceController> alive(this);
    _startPending = true;
    // The credentials go into this copy only. The entry's own id stays without them and is the one
    // stored in _deviceIdentifier.
    QString openId = entry.Id;
    // Both name and password must be set, and an id that already carries either field is left as
    // it is.
    if (entry.Type == NetworkReceiverType && !_userName.isEmpty() && !_password.isEmpty() &&
        !entry.Id.contains(QLatin1String("user=")) && !entry.Id.contains(QLatin1String("password="))) {
        // Separators in the name would add fields of their own to the id.
        if (_userName.contains(QLatin1Char(';')) || _userName.contains(QLatin1Char('='))) {
            // A name such as "a;b" is refused before anything is opened: both values are dropped
            // and the user is asked again, with true as after a rejected login.
            _userName.clear();
            _password.clear();
            _startPending = false;
            emit OnAuthenticationRequired(true);
            return;
        }
        // An id "host=A" with the name "ann" becomes "host=A;user=ann;password=" followed by the
        // SHA-256 digest of the password.
        openId = entry.Id + QStringLiteral(";user=") + _userName + QStringLiteral(";password=") +
                 CryptoSha256::Sha256(_password);
    }

    std::uint64_t deviceHandle = 0;
    OpenResult result = OpenResult::SourceError;
    try {
        result = _backend->OpenDevice(entry.Type, entry.DeviceType, openId, entry.Breadcrum, deviceHandle);
    } catch (const std::exception& error) {
        // The pending flag is cleared before the signal, so a handler may call Start again
        // straight away.
        _startPending = false;
        emit OnOpenFailure(QString::fromUtf8(error.what()));
        return;
    }
    // The class uses handle 0 for "no device open", so a success with that handle has to be
    // treated as a failure.
    if (result == OpenResult::NoFailure && deviceHandle == 0)
        result = OpenResult::SourceError; // no device to talk to
    if (result != OpenResult::NoFailure) {
        _startPending = false;
        HandleOpenFailure(entry, result);
        // Forgetting the name makes the next Start ask for a file again and not fail on the same
        // one. The signal handlers have run by now, hence the test that the controller still
        // exists.
        if (alive && entry.Type == FileType && !_iqFilename.isEmpty()) {
            _iqFilename.clear();
            RaisePropertyChanged(P::IQFilename);
        }
        return;
    }

    // The handle and the opened flag are in place before the start sequence, which works on the
    // handle. Should the sequence fail, they stay, and Close can still release the device.
    _deviceHandle = deviceHandle;
    _selectedDeviceIndex = index;
    _deviceIdentifier = entry.Id;
    _opened = true;
    // Stays false until the start sequence has taken over the values of this device.
    _hardwareStateRead = false;
    // Only a primary controller reports a change of source.
    if (!_primaryDevice && _moduleController)
        _moduleController->PostEvent(
            IModuleControllerEvent(IModuleControllerEvent::EventType::SourceChanged, _deviceId));
    RunStartSequence();
    if (alive)
        _startPending = false;
}

void RadioDeviceController::HandleOpenFailure(const AvailableDeviceModel&, OpenResult result)
{
    const QString message = ITessaroBackend::GetOpenFailureMessage(result);
    switch (result) {
    // The signal's argument tells the two cases apart: false when the device wants a login, true
    // when the one given was rejected.
    case OpenResult::SourceAuthenticationRequired:
        emit OnAuthenticationRequired(false);
        break;
    case OpenResult::SourceAuthenticationFailure:
        // Rejected credentials are dropped first, so that the next attempt does not send them
        // again.
        _userName.clear();
        _password.clear();
        emit OnAuthenticationRequired(true);
        break;
    default:
        emit OnOpenFailure(message);
        break;
    }
}

// Delivers true when the device must not be opened before an update. Doubtful cases, such as an
// unexpected id or a failed query, deliver false and let the opening go on.
QFuture<bool> RadioDeviceController::PerformNzephVersionCheck(const QString& idString)
{
    const QStringList parts = idString.split(QLatin1Char(';'));
    // The id must have exactly two fields: "host=A;x" gives the address A. An id with one field or
    // three gets a ready answer of false without a query.
    if (parts.size() != 2)
        return QtFuture::makeReadyFuture(false);
    QString address = parts[0];
    address.remove(QStringLiteral("host="));

    // QPromise can only be moved, while the finish helper is copied into several callbacks; the
    // shared pointer lets them act on one promise and keeps it alive until the last of them is
    // gone.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> checked = promise->future();
    const auto finish = [promise](bool updateRequired) {
        promise->addResult(updateRequired);
        promise->finish();
    };
    FutureContinuation::Then(
        this, NzephVersionChecker::GetVersion(address, _firmwareQueryPort),
        [finish](QFuture<NzephFirmwareVersion> query) {
            NzephFirmwareVersion version;
            try {
                // If the query failed, the default version goes through the same test below.
                version = query.result();
            } catch (const std::exception&) {
            }
            if (!FirmwareNeedsUpdate(version.Version)) {
                finish(false);
                return;
            }
            // The answer is held back until the message is closed, and the start waits with it.
            // Dismissing and cancelling both give true, as the user's reaction does not change the
            // need for the update.
            MessageBox::Show(nullptr, QStringLiteral("Update Required"), FirmwareUpdateText(),
                             MessageBox::MessageBoxButtons::Dismiss, MessageBox::MessageBoxIcon::Warning)
                .then(QtFuture::Launch::Sync, [finish](MessageBox::MessageBoxResult) { finish(true); })
                .onCanceled([finish] { finish(true); });
        },
        [finish] { finish(false); });
    // Returned before the query has ended; the callbacks above complete it later.
    return checked;
}

// Works for a fresh opening and for resuming after Stop. The engine is started and read first, the
// saved state is laid over the values, then the model is filled, and the settings go out at the
// end. False means the device or its receiver could not be started, and _started is then still
// false.
bool RadioDeviceController::RunStartSequence()
{
    const ProgramChanges starting(*this);
    if (!_backend->StartDevice(_deviceHandle)) {
        emit OnOpenFailure(QStringLiteral("The device could not be started"));
        return false;
    }
    // Stop leaves the receiver in place, so a resumed device uses it again; Close sets the handle
    // to 0 and a new one is made here.
    if (_receiverHandle == 0) {
        std::uint64_t receiver = 0;
        // As with devices, handle 0 counts as a failure even when the call reports success.
        if (!_backend->AddReceiver(_deviceHandle, receiver) || receiver == 0) {
            emit OnOpenFailure(QStringLiteral("The receiver could not be created"));
            return false;
        }
        _receiverHandle = receiver;
    }
    OpenAllVirtualReceivers();
    // Registered before StartReceiver, so the receiver does not begin to deliver while its
    // callbacks are missing.
    RegisterCallbacks();
    _backend->SetReceiverSamReportOffsetEnable(_deviceHandle, _receiverHandle, false);
    _reportSamOffsetEnabled = false;
    _backend->StartReceiver(_deviceHandle, _receiverHandle);
    _backend->SetReceiverMainDisplayCenterOffset(_deviceHandle, _receiverHandle, _device.ViewOffset, _device.ViewZoom);
    _backend->SetReceiverAuxDisplayFftEnable(_deviceHandle, _receiverHandle, true);
    _backend->SetReceiverAudioFftEnable(_deviceHandle, _receiverHandle, true);
    _backend->SetReceiverMpxFftEnable(_deviceHandle, _receiverHandle, true);
    // Both the engine and the flag begin without prescale, which fits the virtual rate and centre
    // set to the device's values further down.
    _backend->SetReceiverMainDisplayPrescaleDisable(_deviceHandle, _receiverHandle);
    _displayPrescaleEnabled = false;

    // The engine is read into local variables before the model is touched, so a setter that sends
    // something to the engine cannot alter what is read afterwards.
    const std::uint64_t device = _deviceHandle;
    const double maxSampleRate = _backend->GetDeviceMaxSampleRate(device);
    const std::uint64_t maxCenterFrequency = _backend->GetDeviceMaxCenterFrequency(device);
    const double demodBandwidth = _backend->GetReceiverMaxDemodBandwidth(device, _receiverHandle);
    HardwareSettingsModel hardware;
    hardware.DeviceSampleRate = _backend->GetDeviceSampleRate(device);
    hardware.DeviceCenterFrequency = _backend->GetDeviceCenterFrequency(device);
    hardware.DevicePpmCorrection = _backend->GetDevicePpmCorrection(device);
    hardware.SelectedAntenna = _backend->GetDeviceAntennaInput(device);
    hardware.BiasTEnabled = _backend->GetDeviceBiasTEnabled(device);
    hardware.RepeatEnabled = _backend->GetDeviceRepeatEnabled(device);
    hardware.DabNotchEnabled = _backend->GetDeviceDabNotchEnabled(device);
    hardware.RfNotchEnabled = _backend->GetDeviceRfNotchEnabled(device);
    hardware.RefClkOutputEnabled = _backend->GetDeviceRefClkOutputEnabled(device);
    hardware.IfGr = _backend->GetDeviceIfGainReduction(device);
    hardware.LnaState = _backend->GetDeviceLnaState(device);
    // Kept apart from the hardware values because the saved state does not bring HDR mode back.
    const bool hdrEnabled = _backend->GetDeviceHdrEnable(device);
    hardware.SetPoint = _backend->GetDeviceSetPoint(device);
    hardware.DeviceAgcEnable = _backend->GetDeviceAgcEnable(device);
    hardware.IfAgcAttack = _backend->GetDeviceIfAgcAttack(device);
    hardware.IfAgcDecay = _backend->GetDeviceIfAgcDecay(device);
    hardware.IfAgcDecayDelay = _backend->GetDeviceIfAgcDecayDelay(device);
    hardware.IfAgcDecayThreshold = _backend->GetDeviceIfAgcDecayThreshold(device);
    const bool supportsWidebandNoiseBlanker = _backend->GetDeviceSupportsWidebandNoiseBlanker(device);
    const bool supportsPpmCorrection = _backend->GetDeviceSupportsPpmCorrection(device);
    const bool supportsFullIq = _backend->GetDeviceSupportsFullIq(device);
    const bool supportsDiversity = _backend->GetDeviceSupportsDiversity(device);
    const bool supportsHdrMode = _backend->GetDeviceSupportsHdrMode(device);
    const bool supportsMultipleVrx = _backend->GetDeviceSupportsMultipleVrx(device);
    const bool supportsZeroIfMode = _backend->GetDeviceSupportsZeroIfMode(device);
    const bool canSetDisplayFftSize = _backend->GetDeviceCanSetDisplayFftSize(device);
    const bool hasMultipleAntennas = _backend->GetDeviceHasMultipleAntennas(device);
    const std::uint32_t displayFftRateMin = _backend->GetDeviceDisplayFftRateMin(device);
    const std::uint32_t displayFftRateMax = _backend->GetDeviceDisplayFftRateMax(device);
    const std::uint32_t displayFftDefault = _backend->GetDeviceDisplayFftDefault(device);
    const bool hasBiasT = _backend->GetDeviceHasBiasT(device);
    const bool supportsStreamSeeking = _backend->GetDeviceSupportsStreamSeeking(device);
    const bool hasRfNotch = _backend->GetDeviceHasRfNotch(device);
    const bool hasDabNotch = _backend->GetDeviceHasDabNotch(device);
    const bool hasRefClkOutput = _backend->GetDeviceHasRefClkOutput(device);
    const bool haveExclusiveControl = _backend->GetDeviceHaveExclusiveControl(device);
    const bool supportsAuxDisplayFft = _backend->GetDeviceSupportsAuxDisplayFft(device);
    const bool supportsAudioFft = _backend->GetDeviceSupportsAudioFft(device);
    const bool supportsMpxFft = _backend->GetDeviceSupportsMpxFft(device);
    const bool supportsNetworkStatistics = _backend->GetDeviceSupportsNetworkStatistics(device);
    const bool supportsRemoteInformation = _backend->GetDeviceSupportsRemoteInformation(device);

    // Saved settings are used only with exclusive control and once per opening. Without control,
    // or when resuming after Stop, the values the engine reports are kept.
    if (haveExclusiveControl && !_deviceStateLoaded) {
        if (const auto stored = LoadDeviceState()) {
            // A saved rate that is not finite or not positive gives way to the engine's own.
            const double rate = std::isfinite(stored->DeviceSampleRate) && stored->DeviceSampleRate > 0.0
                                    ? stored->DeviceSampleRate
                                    : hardware.DeviceSampleRate;
            // The rate is capped at the device's maximum: 10000000 saved with a maximum of 8000000
            // gives 8000000. A maximum of 0 is taken as unknown and leaves the rate uncapped.
            hardware.DeviceSampleRate = maxSampleRate > 0.0 ? std::min(maxSampleRate, rate) : rate;
            if (std::isfinite(stored->DevicePpmCorrection))
                hardware.DevicePpmCorrection = stored->DevicePpmCorrection;
            hardware.DeviceCenterFrequency = stored->DeviceCenterFrequency;
            hardware.SelectedAntenna = stored->SelectedAntenna;
            hardware.DeviceAgcEnable = stored->DeviceAgcEnable;
            hardware.RfNotchEnabled = stored->RfNotchEnabled;
            hardware.DabNotchEnabled = stored->DabNotchEnabled;
            hardware.BiasTEnabled = stored->BiasTEnabled;
            hardware.RepeatEnabled = stored->RepeatEnabled;
            hardware.IfGr = stored->IfGr;
            hardware.LnaState = stored->LnaState;
            hardware.SetPoint = stored->SetPoint;
            hardware.RefClkOutputEnabled = stored->RefClkOutputEnabled;
            hardware.IfAgcAttack = stored->IfAgcAttack;
            hardware.IfAgcDecay = stored->IfAgcDecay;
            hardware.IfAgcDecayDelay = stored->IfAgcDecayDelay;
            hardware.IfAgcDecayThreshold = stored->IfAgcDecayThreshold;
        }
        // Set even when nothing was stored, so the state is not looked up again before Close
        // resets the flag.
        _deviceStateLoaded = true;
    }

    // The limit is asked for at the frequency about to be set, which may come from the saved state
    // and differ from the engine's present one.
    _antennaMax = _backend->GetDeviceAntennaMax(device, hardware.DeviceCenterFrequency);
    RaisePropertyChanged(RadioDeviceControllerProperty::AntennaMax);
    BuildAvailableAntennasList();
    RaisePropertyChanged(P::AvailableAntennas);
    if (!_started) {
        // Must come before SendDisplayWidths, which returns at once while the device does not
        // count as started.
        _started = true;
        RaisePropertyChanged(P::Started);
    }
    SendDisplayWidths();
    // Values left from the previous run are reset without a signal of their own here. The stereo,
    // remote and network ones are announced by the loop over StartAnnouncements.
    _wfmStereoStatus = false;
    _stationIdentifier.clear();
    _remoteUsersCount = 0;
    _remoteQueuePosition = 0;
    _remoteEthernetLinkSpeed = 0;
    _remoteWifiRssi = 0;
    _networkBitrate = 0;
    _networkRtt = 0;
    _lnaStateMin = 0;
    // Gain and set point limits are in place before the gain and set point themselves, and are
    // taken for the merged frequency and rate.
    _lnaStateMax = _backend->GetDeviceLnaStateMax(device, hardware.DeviceCenterFrequency);
    _setPointMin = _backend->GetDeviceSetPointMin(device, hardware.DeviceSampleRate);
    _setPointMax = _backend->GetDeviceSetPointMax(device);
    // A start goes back to the unzoomed, centred view, whatever was shown before the stop.
    SetViewZoom(0);
    SetViewOffset(0);
    if (_bandFramEnabled) {
        _bandFramEnabled = false;
        RaisePropertyChanged(P::DisplayBandFrameEnabled);
    }

    // Capabilities go into the model ahead of the values, so a handler of a value change already
    // sees what the device supports.
    SetHaveExclusiveControl(haveExclusiveControl);
    SetSupportsHdrMode(supportsHdrMode);
    SetSupportsFullIQ(supportsFullIq);
    SetSupportsDiversity(supportsDiversity);
    SetSupportsMultipleVrx(supportsMultipleVrx);
    SetSupportsAuxDisplayFft(supportsAuxDisplayFft);
    SetSupportsAudioFft(supportsAudioFft);
    SetSupportsMpxFft(supportsMpxFft);
    SetSupportsZeroIfMode(supportsZeroIfMode);
    SetSupportsStreamSeeking(supportsStreamSeeking);
    SetSupportsPpmCorrection(supportsPpmCorrection);
    SetSupportsWidebandNoiseBlanker(supportsWidebandNoiseBlanker);
    SetSupportsNetworkStatistics(supportsNetworkStatistics);
    SetSupportsRemoteInformation(supportsRemoteInformation);
    SetCanSetDisplayFftSize(canSetDisplayFftSize);
    SetHasMultipleAntennas(hasMultipleAntennas);
    SetHasBiasT(hasBiasT);
    SetHasRfNotch(hasRfNotch);
    SetHasRefClkOutput(hasRefClkOutput);
    SetHasDabNotch(hasDabNotch);
    // The maxima precede the sample rate and the frequency they apply to.
    SetDeviceMaxSampleRate(maxSampleRate);
    SetDeviceMaxCenterFrequency(maxCenterFrequency);

    SetDeviceSampleRate(hardware.DeviceSampleRate);
    UpdateDevicePpmCorrection(hardware.DevicePpmCorrection);
    // With prescale off the shown range is the whole device band, so the virtual rate and centre
    // equal the device's.
    SetVirtualSampleRate(hardware.DeviceSampleRate);
    SetDeviceCenterFrequency(hardware.DeviceCenterFrequency);
    SetVirtualCenterFrequency(hardware.DeviceCenterFrequency);
    SetSelectedAntenna(hardware.SelectedAntenna);
    // Tuning starts at the device centre; the tuned frequency of an earlier run is not kept.
    UpdateTunedFrequency(hardware.DeviceCenterFrequency);
    SetDeviceAgcEnable(hardware.DeviceAgcEnable);
    SetLnaState(hardware.LnaState);
    SetSetPoint(hardware.SetPoint);
    SetIfGr(hardware.IfGr);
    SetIfAgcAttack(hardware.IfAgcAttack);
    SetIfAgcDecay(hardware.IfAgcDecay);
    SetIfAgcDecayDelay(hardware.IfAgcDecayDelay);
    SetIfAgcDecayThreshold(hardware.IfAgcDecayThreshold);
    SetDabNotchEnabled(hardware.DabNotchEnabled);
    SetRfNotchEnabled(hardware.RfNotchEnabled);
    SetBiasTEnabled(hardware.BiasTEnabled);
    // A choice made while stopped holds over what the engine still reports.
    if (std::exchange(_repeatChosenWhileStopped, false))
        UpdateRepeat(_device.RepeatEnabled);
    else
        SetRepeatEnabled(hardware.RepeatEnabled);
    SetRefClkOutputEnabled(hardware.RefClkOutputEnabled);
    // A bandwidth of 0 or less leaves the earlier demodulator rate standing, the one the notch
    // calls pass on.
    if (demodBandwidth > 0.0)
        SetDemodSampleRate(demodBandwidth);
    // Both limits must be set before the rate, because SetDisplayFftRate tests against them. With
    // the old device's limits still in force a valid default could be ignored.
    SetDisplayFftRateMin(displayFftRateMin);
    SetDisplayFftRateMax(displayFftRateMax);
    SetDisplayFftRate(displayFftDefault);
    _hardwareStateRead = true;

    _canSetSampleRate = true;
    _canSetAntennaInput = true;
    // Written straight into the model without a signal; the loop below announces both names.
    _device.WidebandNoiseBlankerEnable = false;
    _device.HdrModeActive = hdrEnabled;
    // The mode read from the engine is stored first and then switched off when control is held, as
    // in OnExclusiveControlChanged.
    if (_haveExclusiveControl && _device.HdrModeActive)
        UpdateHdrEnable(false);
    // Diversity does not carry over from one start to the next on a device that supports it.
    if (_device.SupportsDiversity && _device.DiversityEnabled)
        UpdateDiversityEnabled(false);

    // Announced whether or not a setter has done so already, because several fields were written
    // directly and views have to read the whole state of the device again.
    for (const QLatin1StringView name : StartAnnouncements)
        RaisePropertyChanged(name);

    // The remaining settings follow once the model is complete. The virtual receivers start after
    // them, and the secondary device is told last, when its primary is fully running.
    ApplyDeviceSettings();
    ApplyReceiverSettings();
    ApplyDisplaySettings();
    ApplyAudioSettings();
    StartAllVirtualReceivers();
    TellSecondaryStarted();
    return true;
}

void RadioDeviceController::RegisterCallbacks()
{
    const std::uint64_t device = _deviceHandle;
    const std::uint64_t receiver = _receiverHandle;
    // The first five callbacks belong to the device; the rest also name the receiver, so the
    // receiver must exist before this method is called. A new opening brings new handles, which is
    // why registration is repeated at each start.
    _backend->SetDeviceParamsChangedCallback(device, _deviceParamsChangedCallback);
    _backend->SetDeviceIqCallback(device, _deviceIqCallback);
    _backend->SetDeviceRemoteInformationCallback(device, _deviceRemoteInformationCallback);
    _backend->SetDeviceNetworkStatisticsCallback(device, _deviceNetworkStatisticsCallback);
    _backend->SetDeviceDisconnectedCallback(device, _deviceDisconnectedCallback);
    _backend->SetDeviceGainChangedCallback(device, receiver, _receiverGainChangedCallback);
    _backend->SetDeviceHdrStatusCallback(device, receiver, _receiverHdrStatusCallback);
    _backend->SetMainDisplayFftCallback(device, receiver, _mainDisplayFftCallback);
    _backend->SetAuxDisplayFftCallback(device, receiver, _auxFftCallback);
    _backend->SetAudioDisplayFftCallback(device, receiver, _receiverAudioFftCallback);
    _backend->SetPowerMeasurementCallback(device, receiver, _receiverPowerMeasurementCallback);
    _backend->SetOverloadStatusCallback(device, receiver, _receiverOverloadStatusCallback);
    _backend->SetReceiverWfmStereoCallback(device, receiver, _receiverWfmStereoCallback);
    _backend->SetReceiverAudioCallback(device, receiver, _receiverAudioCallback);
    _backend->SetPlaybackStatusCallback(device, receiver, _receiverPlaybackStatusCallback);
    _backend->SetMpxFftCallback(device, receiver, _receiverMpxFftCallback);
    _backend->SetRdsConstellationCallback(device, receiver, _receiverRdsConstellationCallback);
    _backend->SetRdsUpdateCallback(device, receiver, _receiverRdsUpdateCallback);
    _backend->SetReceiverSamOffsetCallback(device, receiver, _receiverSamOffsetCallback);
}

void RadioDeviceController::SendDisplayWidths()
{
    if (!_started)
        return;
    // A stored width of 0, for a display not laid out yet, is sent as 0 like the others.
    const auto pixels = [](double width) { return SaturatingCast::Ceiling<std::uint32_t>(width); };
    _backend->SetReceiverMainDisplayOutputWidth(_deviceHandle, _receiverHandle, pixels(_mainDisplayWidth));
    _backend->SetReceiverAuxDisplayFftOutputWidth(_deviceHandle, _receiverHandle, pixels(_auxDisplayWidth));
    _backend->SetReceiverAudioFftOutputWidth(_deviceHandle, _receiverHandle, pixels(_audioDisplayWidth));
    _backend->SetReceiverMpxFftOutputWidth(_deviceHandle, _receiverHandle, pixels(_mpxDisplayWidth));
}

void RadioDeviceController::TellSecondaryStarted()
{
    // Only the name of the property is passed on; the call is made after a start and after a stop
    // by the start button alike.
    if (_secondaryDevice)
        _secondaryDevice->OnPrimaryDevicePropertyChanged(P::Started);
}

// Stopping and closing.

void RadioDeviceController::Stop()
{
    // Stops the device but keeps its handle, its receiver and the opened flag, so Start can resume
    // it. The virtual receivers are left alone; callers that want them stopped do so first.
    if (!_started)
        return;
    const ProgramChanges stopping(*this);
    if (_deviceHandle != 0)
        _backend->StopDevice(_deviceHandle);
    // An overload shown at the moment of stopping would otherwise stay on display while the device
    // is idle.
    _device.OverloadActive = false;
    RaisePropertyChanged(P::OverloadActive);
    _started = false;
    RaisePropertyChanged(P::Started);
}

void RadioDeviceController::OnPlaybackStopped()
{
    // The children stop with the device, as with the start button, so that the next start opens
    // them once.
    StopAllVirtualReceivers();
    Stop();
    // The next Start takes this flag and clears it; a source that supports seeking is then sent
    // back to position 0. A Stop by the user does not set it, so playback goes on from where it
    // was.
    _playbackEnded = true;
}

void RadioDeviceController::Close()
{
    // Done before the test for an open device, because a start waiting for a dialog or a version
    // check has opened nothing yet. The raised number makes its answer outdated.
    if (_startPending) {
        ++_startGeneration;
        _startPending = false;
    }
    _playbackEnded = false;
    // A second Close ends here, so the state is not saved twice and no signals are repeated.
    if (!_opened)
        return;
    const ProgramChanges closing(*this);
    if (_deviceHandle != 0) {
        // The children are closed while the device handle is still valid. After them the receiver
        // is stopped and removed, and only then is the device itself stopped and closed.
        CloseAllVirtualReceivers();
        if (_receiverHandle != 0) {
            _backend->StopReceiver(_deviceHandle, _receiverHandle);
            _backend->RemoveReceiver(_deviceHandle, _receiverHandle);
            _receiverHandle = 0;
        }
        _backend->StopDevice(_deviceHandle);
        _backend->CloseDevice(_deviceHandle);
        _deviceHandle = 0;
        // The notches were held by the receiver just removed, so their ids mean nothing to the
        // next one.
        _activeNotches.Clear();
        // Credentials last for one opening; the next network device gets none appended unless they
        // are set again.
        _userName.clear();
        _password.clear();
    }
    if (!_primaryDevice) {
        // Saved before _hardwareStateRead is cleared below. A secondary device neither saves nor
        // resets the flag.
        SaveDeviceState();
        // Lets the next opening load the saved state again.
        _deviceStateLoaded = false;
    }
    _hardwareStateRead = false;
    if (_started) {
        // Signalled before the opened flag falls, so handlers of this change see a device that is
        // stopped but still open.
        _started = false;
        RaisePropertyChanged(P::Started);
    }
    _opened = false;
    RaisePropertyChanged(P::Opened);
}

void RadioDeviceController::UpdateIqFileName(const QString& fileName)
{
    const std::int32_t index = _selectedDeviceIndex;
    // The index comes from the last opening and is checked against the controller's own list. If
    // that entry is missing or is not a file, the new name is ignored and the device is left
    // running.
    if (index < 0 || index >= _devices.size() || _devices[index].Type != FileType)
        return;
    // Remembered now, because Stop and Close both clear the flag.
    const bool wasStarted = _started;
    if (wasStarted)
        Stop();
    // An open file would play on at the next start in place of the new one.
    Close();
    _iqFilename = fileName;
    // The list entry is kept in step with the name, as Start does after the file dialog.
    _devices[index].Id = fileName;
    // The handle is 0 after Close, so this Start opens the new file instead of resuming, and the
    // name set above keeps the dialog away. A device that was stopped stays closed and takes the
    // new file at its next start.
    if (wasStarted)
        Start(index);
}

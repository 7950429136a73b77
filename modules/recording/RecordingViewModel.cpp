/*
 * Decides what is recorded and when, feeding sample blocks from the selected source into a
 * recorder and reporting state by property name. A source is selected by SelectSource, which holds
 * an audio reference on it for as long as it stays selected; StartRecording adds an IQ reference
 * on the device only for an IQ recording. The sample handlers filter incoming blocks by source and
 * type before writing them. Recordings start by command or scheduled event and end through
 * StopRecording, which gives back the IQ reference and posts an ended event. References must be
 * taken and released in pairs, so selection, controller changes and destruction go through the
 * release helpers.
 */
#include "modules/recording/RecordingViewModel.h"

#include "controllers/DisplaySourceNames.h"
#include "controllers/GlobalSettingsPropertyNames.h"
#include "engine/Command.h"
#include "engine/IRadioDeviceController.h"
#include "engine/RadioDevicePropertyNames.h"
#include "models/UserDirectories.h"
#include "module/IModuleController.h"
#include "module/IModuleControllerEvent.h"
#include "module/ModuleRecordingEvent.h"
#include "modules/recording/RecordingPropertyNames.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace P = RecordingProperty;
using EndReason = ModuleRecordingEndedEvent::EndReason;

namespace {

std::uint32_t SampleRateOf(double rate)
{
    // Written as a negated comparison so that NaN is caught together with zero and negative rates.
    if (!(rate > 0.0))
        return 0;
    // The cap keeps the conversion defined, since a double beyond the integer's range must not be
    // cast. A fraction is cut off: 48000.7 becomes 48000.
    return static_cast<std::uint32_t>(std::min(rate, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
}

QString JoinPath(const QString& folder, const QString& name)
{
    // An empty folder yields the bare name, without a leading slash that would point at the root.
    // "/rec" and "a.wav" give "/rec/a.wav", and "/rec/" gives the same.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

RecordingViewModel::RecordingViewModel(QObject* parent)
    : Tool(parent), _toggleRecordingCommand(new Command([this](const QVariant&) { ToggleRecording(); }, {}, this))
{
    // With `this` as the context object the handlers run in this object's thread, even if a signal
    // is emitted from another one.
    connect(&_recorder, &Recording::OnOutputSizeChanged, this, [this] { Recorder_OnOutputSizeChanged(); });
    connect(&_recorder, &Recording::OnPrerollFillLevelChanged, this, [this] { Recorder_OnPrerollFillLevelChanged(); });
    connect(&_recorder, &Recording::OnRecordingAborted, this,
            [this](const QString& message) { Recorder_OnRecordingAborted(message); });
}

RecordingViewModel::~RecordingViewModel()
{
    // Out of the module list first: the releases below notify the sources' property changes.
    if (_moduleController)
        _moduleController->Unregister(this);
    // Stops the recorder directly instead of calling StopRecording, so no ended event is posted
    // and no property change is raised from an object that is being destroyed.
    if (_recorder.IsRecording()) {
        _recorder.Stop();
        ReleaseIqReference();
    }
    ReleaseAudioReference();
}

void RecordingViewModel::SetModuleController(IModuleController* controller)
{
    // Setting the same controller again must do nothing, or this object would register twice and
    // take a second audio reference.
    if (controller == _moduleController)
        return;
    if (_moduleController) {
        _moduleController->Unregister(this);
        // The referenced source belongs to the old controller, so its reference is given back
        // before the pointer to that controller is replaced.
        ReleaseAudioReference();
    }
    _moduleController = controller;
    UpdateModuleController();
}

void RecordingViewModel::UpdateModuleController()
{
    if (!_moduleController)
        return;
    _moduleController->Register(this);
    // Nothing is held at this point: the caller has released the old reference, or there was none.
    // Hence no deselect.
    SelectSource(0, false);
    _pathName = _moduleController->GetProperty(GlobalSettingsProperty::RecordingFolder);
    // The stored settings go straight into the fields. The setters would write the values back and
    // return early when a value equals the field's present one.
    _selectedTypeIndex = _moduleController->Get(QString::fromLatin1(PropertyRecordingType), std::int32_t{0});
    _useAudioPreroll = _moduleController->Get(QString::fromLatin1(PropertyUsePreroll), true);
    _useSquelchEnabled = _moduleController->Get(QString::fromLatin1(PropertyUseSquelch), false);
    _recordingType = NameGenerator::IndexToType(_selectedTypeIndex);
    // Needs both the recording type and the pre-roll choice, so it follows the lines that load
    // them.
    UpdatePreroll();
    // A pane made while the receiver runs starts out knowing so.
    if (IRadioDeviceController* primary =
            _moduleController->Item(DisplaySourceNames::DeviceDisplayName(DeviceIdentifier::Primary)))
        _started = primary->Started();
}

void RecordingViewModel::SetSelectedTypeIndex(std::int32_t value)
{
    if (value == _selectedTypeIndex)
        return;
    if (_recorder.IsRecording()) {
        // The type of an open file stays: the selector shows it again.
        RaisePropertyChanged(P::SelectedTypeIndex);
        return;
    }
    _selectedTypeIndex = value;
    _recordingType = NameGenerator::IndexToType(value);
    // Comes before the notifications, because a bound view reads the pre-roll level again as soon
    // as it is told.
    UpdatePreroll();
    if (_moduleController)
        _moduleController->Set(QString::fromLatin1(PropertyRecordingType), value);
    RaiseAll(
        {P::SelectedTypeIndex, P::RecordingType, P::RecordingTypeName, P::UseSquelchAvailable, P::PrerollFillLevel});
}

void RecordingViewModel::SetUseAudioPreroll(bool value)
{
    if (value == _useAudioPreroll)
        return;
    _useAudioPreroll = value;
    UpdatePreroll();
    RaiseAll({P::UseAudioPreroll, P::PrerollFillLevel});
    if (_moduleController)
        _moduleController->Set(QString::fromLatin1(PropertyUsePreroll), value);
}

void RecordingViewModel::SetUseSquelchEnabled(bool value)
{
    if (value == _useSquelchEnabled)
        return;
    _useSquelchEnabled = value;
    RaisePropertyChanged(P::UseSquelchEnabled);
    if (_moduleController)
        _moduleController->Set(QString::fromLatin1(PropertyUseSquelch), value);
}

QStringList RecordingViewModel::ActiveSources() const
{
    return _moduleController ? _moduleController->ActiveSources() : QStringList();
}

void RecordingViewModel::SetSelectedSourceIndex(std::int32_t value)
{
    if (value == _selectedSourceIndex)
        return;
    // SelectSource leaves the index alone if the value is out of range, which the comparison below
    // then detects.
    if (!_recorder.IsRecording())
        SelectSource(value, true);
    // Refused (recording, or no such source): the selector shows the source that stays.
    if (value != _selectedSourceIndex)
        RaisePropertyChanged(P::SelectedSourceIndex);
}

void RecordingViewModel::SetPathName(const QString& value)
{
    if (value == _pathName)
        return;
    // Changes only this pane's folder, not the global setting. An open file is unaffected, since
    // its full path was put together at the start; the next recording uses the new folder.
    _pathName = value;
    RaisePropertyChanged(P::PathName);
}

QString RecordingViewModel::OutputSize() const
{
    return OutputSizeText(_recorder.OutputSize());
}

QString RecordingViewModel::Duration() const
{
    return DurationText(_recorder.Duration());
}

QString RecordingViewModel::DurationText(std::chrono::seconds duration)
{
    // Negative durations count as zero. 3725 seconds give 01:02:05, and the hours wrap after a
    // day, so 90000 seconds (25 hours) give 01:00:00.
    const long long seconds = std::max<long long>(0, duration.count());
    return QString::asprintf("%02lld:%02lld:%02lld", (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60);
}

QString RecordingViewModel::OutputSizeText(std::uint64_t bytes)
{
    // Single precision, as "0.00": the user's decimal separator, no group separator.
    const float megabytes = static_cast<float>(bytes) / 1048576.0f;
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(megabytes), 'f', 2) + QStringLiteral(" MB");
}

float RecordingViewModel::PeakDb(float linear)
{
    // Never an infinity or a NaN on its way to the meters.
    if (!(linear > 0.0f))
        return -100.0f;
    // Amplitude ratio to dB: 1.0 gives 0 and 0.5 about -6. Anything above full scale is held at 0,
    // and very small values at -100.
    const double db = 20.0 * std::log10(static_cast<double>(linear));
    return static_cast<float>(std::clamp(db, -100.0, 0.0));
}

float RecordingViewModel::LeftPeak() const
{
    // The idle value lies below the view's lowest meter mark, so the bars empty when a recording
    // ends.
    return _recorder.IsRecording() ? PeakDb(_recorder.LeftPeak()) : -100.0f;
}

float RecordingViewModel::RightPeak() const
{
    return _recorder.IsRecording() ? PeakDb(_recorder.RightPeak()) : -100.0f;
}

QString RecordingViewModel::PrerollFillLevel() const
{
    // Shows half of the recorder's counts: 4 of 10 reads "2s / 5s".
    return QStringLiteral("%1s / %2s").arg(_recorder.PrerollFillCount() / 2).arg(_recorder.PrerollFillMax() / 2);
}

void RecordingViewModel::OnReceiverAudioAvailable(DeviceIdentifier deviceId, VrxIdentifier vrxId,
                                                  const std::vector<float>& samples, bool squelchMuted)
{
    // Drops blocks of other sources, blocks that arrive while IQ is the type, and muted blocks if
    // squelch is in use; muted stretches are therefore left out of the file. There is no test for
    // an open recording, because the recorder also needs samples beforehand to fill its pre-roll.
    if (deviceId != _selectedDeviceId || vrxId != _selectedVrxId ||
        _recordingType != NameGenerator::RecordingType::Audio || (_useSquelchEnabled && squelchMuted))
        return;
    _recorder.Write(samples);
}

void RecordingViewModel::OnDeviceIqAvailable(DeviceIdentifier deviceId, const std::vector<float>& samples)
{
    // Only the device is compared, not the receiver within it: IQ samples are those of the whole
    // device.
    if (deviceId != _selectedDeviceId || _recordingType != NameGenerator::RecordingType::IQ)
        return;
    _recorder.Write(samples);
}

void RecordingViewModel::OnModuleControllerEvent(const IModuleControllerEvent& ev)
{
    using Type = IModuleControllerEvent::EventType;
    if (ev.Type() == Type::VrxAdded || ev.Type() == Type::VrxRemoved || ev.Type() == Type::SourceChanged)
        UpdateSources();
}

void RecordingViewModel::OnModuleScheduledEvent(const ModuleScheduledEvent& ev)
{
    using Action = ModuleScheduledEvent::EventAction;
    if (ev.Type() != ModuleScheduledEvent::EventType::Recording)
        return;
    // An end event stops whatever is being recorded, including a recording the user started by
    // hand.
    if (ev.Action() == Action::End) {
        StopRecording(EndReason::Requested);
        return;
    }
    const auto* start = dynamic_cast<const ModuleRecordingEvent*>(&ev);
    if (ev.Action() != Action::Start || !start)
        return;
    // The open file keeps its type, source and name: it ends before the next one begins.
    if (_recorder.IsRecording())
        StopRecording(EndReason::Replaced);
    // Sets the type directly, so the selected index and the stored setting stay as they are. A
    // type that is neither of the two leaves the current one in place.
    if (start->RecordType() == ModuleRecordingEvent::RecordingType::Audio)
        _recordingType = NameGenerator::RecordingType::Audio;
    else if (start->RecordType() == ModuleRecordingEvent::RecordingType::IQ)
        _recordingType = NameGenerator::RecordingType::IQ;
    UpdatePreroll();
    // StartRecording builds the file name from this, so it has to be set first.
    _recordingName = start->RecordingName();
    const std::int32_t index = SourceNameToIndex(start->Source());
    // Selecting the same source again would reset the pre-roll collected so far, so it is skipped.
    // An unknown source name has already become index 0.
    if (index != _selectedSourceIndex)
        SelectSource(index, true);
    RaiseAll({P::RecordingType, P::RecordingTypeName, P::UseSquelchAvailable});
    StartRecording();
}

void RecordingViewModel::OnReceiverPropertyChanged(DeviceIdentifier deviceId, VrxIdentifier vrxId,
                                                   const QString& displayName, const QString& propertyName)
{
    // Only changes of the primary device itself count; those of its individual receivers carry
    // another VrxIdentifier.
    if (deviceId != DeviceIdentifier::Primary || vrxId != VrxIdentifier::None)
        return;
    if (propertyName == RadioDeviceProperty::Started) {
        const IRadioDeviceController* source = _moduleController ? _moduleController->Item(displayName) : nullptr;
        // A source that can no longer be found counts as stopped.
        _started = source && source->Started();
        if (!_started && _recorder.IsRecording())
            StopRecording(EndReason::SourceStopped);
    } else if (propertyName == RadioDeviceProperty::DeviceSampleRate) {
        // The sample rate was handed to the recorder when the file was opened, so samples at a new
        // rate cannot go into the same file.
        if (_recorder.IsRecording())
            StopRecording(EndReason::SourceStopped);
    } else {
        return;
    }
    // Samples buffered before the restart or the rate change must not lead into a later recording.
    _recorder.ResetPreroll();
    RaiseAll({P::Started, P::PrerollFillLevel});
}

void RecordingViewModel::OnGlobalSettingsPropertyChanged(const QString& propertyName)
{
    if (propertyName != GlobalSettingsProperty::RecordingFolder || !_moduleController)
        return;
    _pathName = _moduleController->GetProperty(GlobalSettingsProperty::RecordingFolder);
    RaisePropertyChanged(P::PathName);
}

void RecordingViewModel::ToggleRecording()
{
    if (_recorder.IsRecording()) {
        StopRecording(EndReason::Requested);
        return;
    }
    // A name left over from a scheduled recording must not end up in the name of one started by
    // hand.
    _recordingName.clear();
    StartRecording();
}

void RecordingViewModel::StartRecording()
{
    if (!_moduleController || _recorder.IsRecording())
        return;
    // Used before anything has been changed or referenced, so a failed start has nothing to undo.
    const auto fail = [this](const QString& message) {
        _errorMessage = message;
        RaisePropertyChanged(P::ErrorMessage);
    };
    IRadioDeviceController* source = _moduleController->Item(_selectedSourceName);
    IRadioDeviceController* device = source ? DeviceControllerOf(source) : nullptr;
    if (!source || !device)
        return fail(QStringLiteral("Cannot record: the source \"%1\" is not there").arg(_selectedSourceName));
    const bool iq = _recordingType == NameGenerator::RecordingType::IQ;
    // An IQ file covers the band around the device's centre, so it is named after that frequency;
    // an audio file is named after the tuned one.
    const std::uint64_t frequency = iq ? device->DeviceCenterFrequency() : source->DeviceTunedFrequency();
    _fileName = NameGenerator::GenerateName(frequency, QDateTime::currentDateTime(),
                                            NameGenerator::TypeToString(_recordingType), _recordingName);
    const std::uint32_t sampleRate = iq ? SampleRateOf(device->DeviceSampleRate()) : AudioSampleRate;
    if (iq) {
        // Taken only for IQ, since the audio reference has been held since the source was
        // selected.
        device->SetIqCallbackReferences(device->IqCallbackReferences() + 1);
        // Remembered so that the release reaches this same device, whatever is selected by then.
        _iqReferenceDevice = device;
    }
    // Copies for the ended event, which must describe the recording that ran and not whatever is
    // chosen when it ends.
    _runningType = _recordingType;
    _runningSource = _selectedSourceName;
    _runningName = _recordingName;
    // Cleared before the recorder starts, so that a message raised by a failing start is not wiped
    // out.
    if (!_errorMessage.isEmpty()) {
        _errorMessage.clear();
        RaisePropertyChanged(P::ErrorMessage);
    }
    // A fresh account may not have its documents folder yet: the default folder is made, a chosen one
    // never is.
    if (!_pathName.isEmpty() && _pathName == UserDirectories::DocumentsFolder() && !QFileInfo::exists(_pathName))
        QDir().mkpath(_pathName);
    _recorder.Start(JoinPath(_pathName, _fileName), Channels, sampleRate, !iq);
    // Raised after the start, because the getters behind these names read the recorder's state.
    RaiseAll({P::OutputFileName, P::OutputSize, P::Duration, P::IsRecording, P::LeftPeak, P::RightPeak, P::Overflows,
              P::PrerollFillLevel});
}

void RecordingViewModel::StopRecording(EndReason reason, const QString& message)
{
    if (!_recorder.IsRecording()) {
        // Nothing to stop, so no event is posted; the notifications only bring the bound widgets
        // back in line.
        RaiseAll({P::IsRecording, P::LeftPeak, P::RightPeak});
        return;
    }
    _recorder.Stop();
    ReleaseIqReference();
    RaiseAll({P::IsRecording, P::LeftPeak, P::RightPeak, P::OutputSize, P::Duration});
    if (_moduleController) {
        const auto type = _runningType == NameGenerator::RecordingType::IQ ? ModuleRecordingEvent::RecordingType::IQ
                                                                           : ModuleRecordingEvent::RecordingType::Audio;
        // Posted last, so that handlers find the recorder stopped and the IQ reference given back.
        // The file name comes from the recorder, which may have added a suffix to the one asked
        // for.
        _moduleController->PostScheduledEvent(
            ModuleRecordingEndedEvent(type, _runningSource, _runningName, _recorder.FileName(), reason, message));
    }
}

void RecordingViewModel::SelectSource(std::int32_t index, bool deselect)
{
    const QStringList sources = ActiveSources();
    // Also covers a missing controller: ActiveSources is then empty, so no index passes and the
    // pointer below is not used.
    if (index < 0 || index >= sources.size())
        return;
    if (deselect)
        ReleaseAudioReference();
    IRadioDeviceController* source = _moduleController->Item(sources.at(index));
    if (!source)
        return;
    // The count is shared with other users of the source, so it is raised by one and never set to
    // a fixed value.
    source->SetAudioCallbackReferences(source->AudioCallbackReferences() + 1);
    _audioReferenceSource = source;
    _selectedDeviceId = source->DeviceId();
    _selectedVrxId = source->VrxId();
    _selectedSourceName = sources.at(index);
    _selectedSourceIndex = index;
    // The buffered audio comes from the previous source and must not open a recording of this one.
    _recorder.ResetPreroll();
    RaiseAll({P::SelectedSourceIndex, P::SelectedSourceName, P::PrerollFillLevel});
}

void RecordingViewModel::UpdateSources()
{
    if (!_moduleController)
        return;
    IRadioDeviceController* selected = _moduleController->Item(_selectedSourceName);
    // Comparing the pointers matters as well as the name: a source may go and another appear under
    // the same name, and the reference is held on the old object.
    if (!selected || selected != _audioReferenceSource) {
        // Stops before the selection moves on, otherwise samples of the new source would run into
        // the open file.
        if (_recorder.IsRecording())
            StopRecording(EndReason::SourceStopped);
        // The source that went keeps no reference of this pane's (it may still be closing).
        ReleaseAudioReference();
        SelectSource(0, false);
    } else if (const std::int32_t index = static_cast<std::int32_t>(ActiveSources().indexOf(_selectedSourceName));
               index != _selectedSourceIndex) {
        // Names come in name order: another source may have moved this one.
        _selectedSourceIndex = index;
        RaisePropertyChanged(P::SelectedSourceIndex);
    }
    // Raised even if the selection stays, since the list itself may have changed.
    RaisePropertyChanged(P::ActiveSources);
}

std::int32_t RecordingViewModel::SourceNameToIndex(const QString& name) const
{
    // An empty name means the first source, and so does one that is not in the list.
    if (name.isEmpty())
        return 0;
    const qsizetype index = ActiveSources().indexOf(name);
    return index < 0 ? 0 : static_cast<std::int32_t>(index);
}

void RecordingViewModel::ReleaseAudioReference()
{
    IRadioDeviceController* source = _audioReferenceSource;
    // Cleared before the count is changed. Changing it notifies listeners, and a second call
    // arriving from there finds null and does not release twice.
    _audioReferenceSource = nullptr;
    if (!source || source->AudioCallbackReferences() <= 0)
        return;
    source->SetAudioCallbackReferences(source->AudioCallbackReferences() - 1);
}

void RecordingViewModel::ReleaseIqReference()
{
    IRadioDeviceController* device = _iqReferenceDevice;
    // Null during an audio recording, for which no IQ reference was taken, so stopping one passes
    // through here without effect.
    _iqReferenceDevice = nullptr;
    if (!device || device->IqCallbackReferences() <= 0)
        return;
    device->SetIqCallbackReferences(device->IqCallbackReferences() - 1);
}

void RecordingViewModel::UpdatePreroll()
{
    // Pre-roll applies to audio only; for IQ it is switched off while the user's choice is kept
    // for the next change of type.
    _recorder.SetPrerollEnabled(_recordingType == NameGenerator::RecordingType::Audio && _useAudioPreroll);
}

void RecordingViewModel::RaiseAll(std::initializer_list<QLatin1StringView> names)
{
    for (QLatin1StringView name : names)
        RaisePropertyChanged(name);
}

void RecordingViewModel::Recorder_OnOutputSizeChanged()
{
    // A taken name gets a suffix when the file is made.
    const QString written = _recorder.FileName().section(QLatin1Char('/'), -1);
    if (_recorder.IsRecording() && !written.isEmpty() && written != _fileName) {
        _fileName = written;
        RaisePropertyChanged(P::OutputFileName);
    }
    // Growth of the file also drives the meters and the duration, which have no notification of
    // their own while recording.
    RaiseAll({P::OutputSize, P::LeftPeak, P::RightPeak, P::Duration, P::Overflows, P::PrerollFillLevel});
}

void RecordingViewModel::Recorder_OnPrerollFillLevelChanged()
{
    RaisePropertyChanged(P::PrerollFillLevel);
}

void RecordingViewModel::Recorder_OnRecordingAborted(const QString& message)
{
    // Stored before the recording is stopped, so the reason is already on display when the ended
    // event goes out with the same message.
    _errorMessage = message;
    RaisePropertyChanged(P::ErrorMessage);
    if (_recorder.IsRecording())
        StopRecording(EndReason::Aborted, message);
}

IRadioDeviceController* RecordingViewModel::DeviceControllerOf(IRadioDeviceController* source) const
{
    // A source without a receiver identifier is the device itself; for a receiver the device is
    // looked up by its display name. StartRecording treats a null result as a missing source.
    if (source->VrxId() == VrxIdentifier::None)
        return source;
    return _moduleController ? _moduleController->Item(DisplaySourceNames::DeviceDisplayName(source->DeviceId()))
                             : nullptr;
}

#include "modules/recording/ScheduledEventsViewModel.h"

#include "engine/Command.h"
#include "engine/IRadioDeviceController.h"
#include "engine/RadioDevicePropertyNames.h"
#include "module/IModuleControllerEvent.h"
#include "module/ModuleRecordingEndedEvent.h"
#include "module/ModuleRecordingEvent.h"
#include "module/ModuleScheduledEvent.h"
#include "modules/profiles/ProfilesViewModel.h"
#include "modules/recording/ScheduledEventsList.h"
#include "modules/recording/ScheduledEventsPropertyNames.h"
#include "modules/recording/SystemClock.h"

#include <QTimer>
#include <cstdio>
#include <exception>

namespace P = ScheduledEventsProperty;

ScheduledEventsViewModel::ScheduledEventsViewModel(QObject* parent) : Tool(parent)
{
    _events = new ScheduledEventsList(this);
    // Runs while there are events (LoadEvents, AddEvent, DeleteEvent).
    _timer = new QTimer(this);
    _timer->setInterval(TimerIntervalMs);
    _timer->setTimerType(Qt::PreciseTimer);
    connect(_timer, &QTimer::timeout, this, &ScheduledEventsViewModel::OnTimerElapsed);
    _deleteEventCommand = new Command([this](const QVariant&) { DeleteEvent(); }, {}, this);
}

ScheduledEventsViewModel::~ScheduledEventsViewModel()
{
    if (_moduleController) {
        _moduleController->UnregisterMenu(this);
        _moduleController->Unregister(this);
    }
    // A list never read would replace the stored one, and an unreadable file left untouched stays.
    const bool worthSaving = _loaded && !(_document.IsUnreadable() && !_modified);
    // No window is left to show a failure at the end: it goes where the shell reports its own.
    if (worthSaving && !SaveEvents())
        std::fprintf(stderr, "orvanta: %s\n", qUtf8Printable(_fileError));
    _timer->stop();
}

void ScheduledEventsViewModel::SetClock(const IClock* clock)
{
    _clock = clock;
}

const IClock& ScheduledEventsViewModel::Clock() const
{
    return _clock ? *_clock : SystemClock::Instance();
}

IRadioDeviceController* ScheduledEventsViewModel::Source(const QString& displayName) const
{
    return _moduleController ? _moduleController->Item(displayName) : nullptr;
}

ProfilesViewModel* ScheduledEventsViewModel::Profiles() const
{
    if (!_moduleController)
        return nullptr;
    return dynamic_cast<ProfilesViewModel*>(
        _moduleController->GetModuleByName(QString::fromLatin1(ProfilesViewModel::ModuleName)));
}

void ScheduledEventsViewModel::SetOverride(bool value)
{
    if (value == _override)
        return;
    _override = value;
    RaisePropertyChanged(P::Override);
    if (_moduleController)
        _moduleController->Set(QString(P::OverrideOption), value);
}

void ScheduledEventsViewModel::SetStarted(bool value)
{
    SetField(_started, value, P::Started);
}

QStringList ScheduledEventsViewModel::ActiveSources() const
{
    return _moduleController ? _moduleController->ActiveSources() : QStringList();
}

void ScheduledEventsViewModel::SetSelectedSourceIndex(std::int32_t value)
{
    if (value == _selectedSourceIndex)
        return;
    _selectedSourceIndex = value;
    SelectSource(value);
}

bool ScheduledEventsViewModel::TimerRunning() const
{
    return _timer->isActive();
}

void ScheduledEventsViewModel::SetFileError(const QString& value)
{
    SetField(_fileError, value, P::FileError);
}

void ScheduledEventsViewModel::UpdateTimer()
{
    if (_events->IsEmpty())
        _timer->stop();
    else if (!_timer->isActive())
        _timer->start();
}

void ScheduledEventsViewModel::SetModuleController(IModuleController* controller)
{
    if (controller == _moduleController)
        return;
    if (_moduleController) {
        _moduleController->UnregisterMenu(this);
        _moduleController->Unregister(this);
    }
    _moduleController = controller;
    RaisePropertyChanged(P::ModuleController);
    UpdateModuleController();
}

void ScheduledEventsViewModel::UpdateModuleController()
{
    if (!_moduleController)
        return;
    _moduleController->Register(this);
    _moduleController->RegisterMenu(this, QString::fromLatin1(MenuHeader));
    _pathName = _moduleController->GetSettingsPath();
    _override = _moduleController->Get(QString(P::OverrideOption), true);
    // A module made after the receiver side has come up (a layout made again) knows its state.
    if (const IRadioDeviceController* primary = Source(QString::fromLatin1(PrimarySource))) {
        _started = primary->Started();
        _sourceReady = _sourceReady || primary->RefreshDevicesComplete();
    }
    // What the start found is told once, in the main window.
    _moduleController->ReportDocumentNotice(LoadEvents());
}

void ScheduledEventsViewModel::OnModuleControllerEvent(const IModuleControllerEvent& ev)
{
    using Type = IModuleControllerEvent::EventType;
    switch (ev.Type()) {
    case Type::VrxAdded:
    case Type::VrxRemoved:
    case Type::SourceChanged:
        UpdateSources();
        break;
    case Type::SourceReady:
        _sourceReady = true;
        break;
    }
}

void ScheduledEventsViewModel::OnModuleScheduledEvent(const ModuleScheduledEvent& ev)
{
    // The recorder tells when a recording has ended, for whatever reason: ended, replaced, aborted.
    if (const auto* ended = dynamic_cast<const ModuleRecordingEndedEvent*>(&ev)) {
        if (_recordingStarted && ended->RecordingName() == _startedName && ended->Source() == _startedSource)
            _recordingStarted = false;
        return;
    }
    if (ev.Type() != ModuleScheduledEvent::EventType::Stream || ev.Action() != ModuleScheduledEvent::EventAction::End)
        return;
    if (IRadioDeviceController* source = Source(_selectedSourceName))
        source->Stop();
}

void ScheduledEventsViewModel::OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString& displayName,
                                                         const QString& propertyName)
{
    if (propertyName != RadioDeviceProperty::Started)
        return;
    // A virtual receiver reports its device's state.
    const IRadioDeviceController* source = Source(displayName);
    SetStarted(source && source->Started());
    if (_pendingProfile && _started) {
        const ProfilesModel profile = *_pendingProfile;
        _pendingProfile.reset();
        if (ProfilesViewModel* profiles = Profiles())
            profiles->SetParameters(profile);
    }
}

QFuture<void> ScheduledEventsViewModel::Execute()
{
    if (!_windowOpener)
        return QtFuture::makeReadyFuture();
    return _windowOpener(*this);
}

void ScheduledEventsViewModel::PrepareWindow()
{
    LoadProfiles();
    UpdateProfileList();
}

void ScheduledEventsViewModel::OnTimerElapsed()
{
    // Applying a profile may open a picker with an event loop of its own: no tick runs inside a tick.
    if (_ticking || _events->IsEmpty())
        return;
    _ticking = true;
    // The tick is an event of the UI loop: nothing thrown below may leave it.
    try {
        ServeEvents();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvanta: the timed recordings: %s\n", error.what());
    }
    _ticking = false;
}

void ScheduledEventsViewModel::ServeEvents()
{
    const std::int64_t now = Clock().Now().Ticks();
    // A receiver the user runs is left alone; events that run already still end.
    const bool leaveAlone = !_override && _started && !_startAuto;
    const TimeSpan lead(-ProfileTimeDifference.Ticks());
    for (qsizetype i = 0; i < _events->Count(); ++i) {
        const ScheduledEventModel& event = _events->At(i);
        const std::int64_t start = event.StartDateTime.Ticks();
        const std::int64_t end = event.EndDateTime.Ticks();
        // Events within 5 s of the first representable time arm from that time.
        const std::int64_t armFrom = event.StartDateTime.AddSaturated(lead).Ticks();
        const std::int64_t armUntil = event.EndDateTime.AddSaturated(lead).Ticks();
        const auto index = static_cast<std::int32_t>(i);

        if (!leaveAlone) {
            const ScheduledEventModel& idle = _events->At(i);
            if (armFrom <= now && now < armUntil && !idle.ProfileLoaded && !idle.InProgress && !idle.Completed &&
                _sourceReady) {
                StopAnyCurrentRecordings();
                _events->InPlace(i).InProgress = true;
                // The receiver is the scheduler's to stop only when none ran, its own included.
                const IRadioDeviceController* selected = Source(_selectedSourceName);
                if (!_started && !(selected && selected->Started()))
                    _startAuto = true;
                SetProfile(index);
                if (!_events->Contains(i))
                    break;
                _events->InPlace(i).ProfileLoaded = true;
            }
            if (start <= now && now < end && _events->At(i).InProgress && _events->At(i).ProfileLoaded) {
                _pendingProfile.reset();
                // One recording at a time: an earlier event's ends here, and its end time passes quietly.
                StopAnyCurrentRecordings();
                if (!_events->Contains(i))
                    break;
                _events->InPlace(i).ProfileLoaded = false;
                StartEvent(index);
                if (!_events->Contains(i))
                    break;
            }
        }
        if (_events->At(i).InProgress && now >= end) {
            _pendingProfile.reset();
            StopEvent(index);
            if (!_events->Contains(i))
                break;
            ScheduledEventModel& stopped = _events->InPlace(i);
            stopped.InProgress = false;
            stopped.Completed = true;
            if (_startAuto) {
                PostStreamEnd();
                _startAuto = false;
            }
        }
    }
}

void ScheduledEventsViewModel::StopAnyCurrentRecordings()
{
    for (qsizetype i = 0; i < _events->Count(); ++i) {
        if (!_events->At(i).IsRecording())
            continue;
        StopEvent(static_cast<std::int32_t>(i));
        if (!_events->Contains(i))
            break;
        // Stopped early for the next event: it does not arm again inside its own window.
        _events->InPlace(i).InProgress = false;
        _events->InPlace(i).Completed = true;
    }
}

void ScheduledEventsViewModel::StartEvent(std::int32_t index)
{
    if (!_events->Contains(index) || !_moduleController)
        return;
    const ScheduledEventModel& event = _events->At(index);
    ModuleRecordingEvent::RecordingType type;
    switch (event.StartEvent) {
    case StartEventTypes::RecordingAudio:
        type = ModuleRecordingEvent::RecordingType::Audio;
        break;
    case StartEventTypes::RecordingIQ:
        type = ModuleRecordingEvent::RecordingType::IQ;
        break;
    default:
        return;
    }
    const QString name = event.RecordingName();
    const QString source = event.Source;
    // The end of a recording this replaces is reported during the post: the flag is set after it.
    _moduleController->PostScheduledEvent(ModuleRecordingEvent(type, source, name));
    _recordingStarted = true;
    _startedName = name;
    _startedSource = source;
}

void ScheduledEventsViewModel::StopEvent(std::int32_t index)
{
    if (!_events->Contains(index) || !_moduleController)
        return;
    const ScheduledEventModel& event = _events->At(index);
    switch (event.EndEvent) {
    case EndEventTypes::RecordingEnd:
        // An event that never started has no recording to end (another may be running).
        if (event.IsRecording())
            PostRecordingEnd();
        break;
    case EndEventTypes::CloseApplication:
        if (_started) {
            if (IRadioDeviceController* source = Source(_selectedSourceName))
                source->Stop();
        }
        if (_moduleController)
            _moduleController->CloseApplication();
        break;
    default:
        break;
    }
}

void ScheduledEventsViewModel::SetProfile(std::int32_t index)
{
    if (!_events->Contains(index))
        return;
    const QString profileName = _events->At(index).ProfileName;
    if (profileName == QLatin1String(NoProfile)) {
        // Start toggles: a source that runs already is left running.
        IRadioDeviceController* source = _started ? nullptr : Source(_selectedSourceName);
        if (source && source->SelectedDeviceIndex() >= 0 && !source->Started())
            source->Start(source->SelectedDeviceIndex());
        if (_events->Contains(index))
            _events->InPlace(index).ProfileLoaded = true;
        return;
    }
    ProfilesViewModel* profiles = Profiles();
    if (!profiles)
        return;
    const std::optional<ProfilesModel> profile = profiles->ProfileByName(profileName);
    if (!profile)
        return;
    const std::int32_t deviceIndex = profiles->RequiredDeviceIndex(*profile);
    if (deviceIndex < 0)
        return;
    _pendingProfile.reset();
    _moduleController->ChangeDevice(deviceIndex);
    // The module may have gone with a change of device; look again. A receiver still starting takes
    // the profile once it has started.
    ProfilesViewModel* still = Profiles();
    if (still && !still->SetParameters(*profile))
        _pendingProfile = *profile;
}

void ScheduledEventsViewModel::StopStream()
{
    PostStreamEnd();
}

void ScheduledEventsViewModel::PostRecordingEnd()
{
    // A recording that has ended already (the receiver stopped, the disk filled) is not asked to end:
    // the recorder may be recording for the user by now.
    if (!_moduleController || !_recordingStarted)
        return;
    _moduleController->PostScheduledEvent(
        ModuleScheduledEvent(ModuleScheduledEvent::EventType::Recording, ModuleScheduledEvent::EventAction::End));
    _recordingStarted = false;
}

void ScheduledEventsViewModel::PostStreamEnd()
{
    if (_moduleController)
        _moduleController->PostScheduledEvent(
            ModuleScheduledEvent(ModuleScheduledEvent::EventType::Stream, ModuleScheduledEvent::EventAction::End));
}

void ScheduledEventsViewModel::EndRecordingOf(const ScheduledEventModel& event)
{
    if (event.IsRecording())
        PostRecordingEnd();
}

void ScheduledEventsViewModel::SelectSource(std::int32_t index)
{
    const QStringList sources = ActiveSources();
    if (index < 0 || index >= sources.size() || !Source(sources.at(index)))
        return;
    _selectedSourceName = sources.at(index);
    _selectedSourceIndex = index;
    RaisePropertyChanged(P::SelectedSourceIndex);
    RaisePropertyChanged(P::SelectedSourceName);
}

bool ScheduledEventsViewModel::SelectedSourceExists() const
{
    return Source(_selectedSourceName) != nullptr;
}

void ScheduledEventsViewModel::UpdateSources()
{
    const QStringList sources = ActiveSources();
    if (!SelectedSourceExists() && !sources.isEmpty() && Source(sources.first())) {
        _selectedSourceName = sources.first();
        _selectedSourceIndex = 0;
        RaisePropertyChanged(P::SelectedSourceIndex);
        RaisePropertyChanged(P::SelectedSourceName);
    }
    RaisePropertyChanged(P::ActiveSources);
}

std::int32_t ScheduledEventsViewModel::SourceNameToIndex(const QString& name) const
{
    if (name.isEmpty())
        return 0;
    const qsizetype index = ActiveSources().indexOf(name);
    return index < 0 ? 0 : static_cast<std::int32_t>(index);
}

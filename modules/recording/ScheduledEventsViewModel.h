#pragma once

#include "models/StoredDocument.h"
#include "module/IModule.h"
#include "module/IModuleController.h"
#include "module/IModuleMenuItemProvider.h"
#include "modules/profiles/ProfilesModel.h"
#include "modules/recording/ScheduledEventModel.h"
#include "modules/recording/TimeSpan.h"
#include "viewmodels/Tool.h"

#include <QDate>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class Command;
class IClock;
class IRadioDeviceController;
class ProfilesViewModel;
class QTimer;
class ScheduledEventsList;

// The timed recordings, module "ScheduledEvents": keeps the event list of "events.json" in the settings
// folder and runs it once a second on the local clock. 5 s before an event starts it applies the event's
// receiver profile through the "Profiles" module (or starts the receiver for the profile "None"); at the
// start it posts a recording start, which the "Recording" module acts on; at the end it posts the
// recording end, or stops the receiver and asks the application to close. It registers the menu entry
// "Timed Recordings", whose window (ScheduledEventsView) edits the list through the editor half of
// this class. Everything runs on the UI thread.
class ScheduledEventsViewModel : public Tool, public IModule, public IModuleMenuItemProvider
{
    Q_OBJECT

public:
    static constexpr const char* ModuleName = "ScheduledEvents";
    static constexpr const char* FileName = "events.json";
    static constexpr const char* MenuHeader = "Timed Recordings";
    static constexpr const char* PrimarySource = "Primary SP";
    static constexpr const char* NoProfile = "None";
    static constexpr int TimerIntervalMs = 1000;
    // An event is armed, and its profile applied, this long before its start.
    static constexpr TimeSpan ProfileTimeDifference = TimeSpan::FromSeconds(5);
    // A larger file is not read (and is kept as it is).
    static constexpr std::int64_t MaxFileBytes = 16 * 1024 * 1024;

    // Shows the window over the main window and completes when the window has gone; completes at once
    // when there is no main window.
    using WindowOpener = std::function<QFuture<void>(ScheduledEventsViewModel&)>;

    explicit ScheduledEventsViewModel(QObject* parent = nullptr);
    // Leaves the menu and the module list, writes the file (unless it was never read, or it could not be
    // read and nothing changed since) and stops the timer.
    ~ScheduledEventsViewModel() override;

    // The clock the scheduler and a new event read; null: the system's. It must outlive this object.
    void SetClock(const IClock* clock);
    void SetWindowOpener(WindowOpener opener) { _windowOpener = std::move(opener); }

    // The scheduler.
    ScheduledEventsList* Events() const { return _events; }
    bool Override() const { return _override; }
    // Stored as the option "ScheduledEvents.Override".
    void SetOverride(bool value);
    bool Started() const { return _started; }
    void SetStarted(bool value);
    QStringList ActiveSources() const;
    QString SelectedSourceName() const { return _selectedSourceName; }
    std::int32_t SelectedSourceIndex() const { return _selectedSourceIndex; }
    void SetSelectedSourceIndex(std::int32_t value);
    bool SourceReady() const { return _sourceReady; }
    // The scheduler armed an event while no receiver ran: the receiver is its to stop.
    bool StartAuto() const { return _startAuto; }
    bool TimerRunning() const;
    QString FileError() const { return _fileError; }
    IModuleController* ModuleController() const { return _moduleController; }

    // IModule
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier, const std::vector<float>&, bool) override {}
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent& ev) override;
    void OnModuleScheduledEvent(const ModuleScheduledEvent& ev) override;
    void OnReceiverPropertyChanged(DeviceIdentifier deviceId, VrxIdentifier vrxId, const QString& displayName,
                                   const QString& propertyName) override;
    void OnGlobalSettingsPropertyChanged(const QString&) override {}
    void SetModuleController(IModuleController* controller) override;
    QString Name() const override { return QString::fromLatin1(ModuleName); }

    // IModuleMenuItemProvider: the window, through the opener; without one it ends at once.
    QFuture<void> Execute() override;

    void UpdateModuleController();
    // Reads the list again; returns what reading found, for the user (empty when the file read as it
    // stands). A recording of an event that goes with the old list is ended first.
    QString LoadEvents();
    // Writes the list; false, leaving the file and Modified as they were, when it cannot (FileError
    // says why). A file read before with repairs, or not at all, is first set aside, never
    // overwritten.
    bool SaveEvents();
    void ResetEvents();
    // One tick of the scheduler: one clock reading, every event served in list order.
    void OnTimerElapsed();
    void StopAnyCurrentRecordings();
    void StartEvent(std::int32_t index);
    void StopEvent(std::int32_t index);
    void SetProfile(std::int32_t index);
    void StopStream();
    void SelectSource(std::int32_t index);
    bool SelectedSourceExists() const;
    void UpdateSources();
    std::int32_t SourceNameToIndex(const QString& name) const;

    // The editor of the window.
    bool Modified() const { return _modified; }
    void SetModified(bool value);
    bool EventSelected() const;
    std::int32_t SelectedEventIndex() const { return _selectedEventIndex; }
    // Negative values clear the selection; one at or past the end of the list is ignored.
    void SetSelectedEventIndex(std::int32_t value);
    QString TitleField() const { return _titleField; }
    void SetTitleField(const QString& value);
    QDate EventStartDate() const { return _eventStartDate; }
    // An invalid date (a cleared picker) changes nothing.
    void SetEventStartDate(const QDate& value);
    TimeSpan EventStartTime() const { return _eventStartTime; }
    // None, or a time outside the day, changes nothing.
    void SetEventStartTime(std::optional<TimeSpan> value);
    // Minutes.
    std::optional<double> EventDuration() const { return _eventDuration; }
    void SetEventDuration(std::optional<double> value);
    std::int32_t StartEventTypeIndex() const { return _startEventTypeIndex; }
    void SetStartEventTypeIndex(std::int32_t value);
    std::int32_t EndEventTypeIndex() const { return _endEventTypeIndex; }
    void SetEndEventTypeIndex(std::int32_t value);
    const QList<ProfilesModel>& ProfilesList() const { return _profiles; }
    QStringList ProfileNames() const;
    std::int32_t SelectedProfileIndex() const { return _selectedProfileIndex; }
    void SetSelectedProfileIndex(std::int32_t value);
    QString ProfileSummary() const { return _profileSummary; }
    void SetProfileSummary(const QString& value);
    Command* DeleteEventCommand() const { return _deleteEventCommand; }

    void AddEvent();
    void DeleteEvent();
    // Replaces the event at `eventIndex` with `edited`, its run-time state cleared; false for an index
    // outside the list.
    bool EditEvent(std::int32_t eventIndex, ScheduledEventModel edited);
    void UpdateEventList();
    void UpdateProfileList();
    void LoadProfiles();
    void UpdateStartEventType(std::int32_t index);
    void UpdateEndEventType(std::int32_t index);
    // True when no two events clash.
    bool CheckAllEvents() const;
    // True when an event has no title.
    bool CheckForEmptyEntries() const;
    // The two overlap; events that only touch do not.
    static bool CheckCollision(const ScheduledEventModel& first, const ScheduledEventModel& second);
    // What the window needs when it opens: the profiles and the selected event's choice among them.
    void PrepareWindow();

private:
    IRadioDeviceController* Source(const QString& displayName) const;
    // The three tests of one tick, for every event in list order.
    void ServeEvents();
    // Looked up whenever needed: a restored layout may hand the profiles pane its controller later.
    ProfilesViewModel* Profiles() const;
    const IClock& Clock() const;
    void SetFileError(const QString& value);
    void UpdateTimer();
    // Ends the recording of an event whose run-time state is about to go (an edit, a deletion, a
    // reading of the file), so that no recording is left without an end.
    void EndRecordingOf(const ScheduledEventModel& event);
    void PostRecordingEnd();
    void PostStreamEnd();
    // Replaces the selected event with `edited` and tells the window; `name` is the edited property.
    void Commit(ScheduledEventModel edited, QLatin1StringView name);

    // The scheduler.
    QTimer* _timer = nullptr;
    QString _fileName = QString::fromLatin1(FileName);
    QString _pathName;
    std::int32_t _version = 0;
    ScheduledEventsList* _events = nullptr;
    QPointer<IModuleController> _moduleController;
    bool _override = false;
    bool _started = false;
    bool _sourceReady = false;
    bool _startAuto = false;
    QString _selectedSourceName = QString::fromLatin1(PrimarySource);
    std::int32_t _selectedSourceIndex = 0;
    const IClock* _clock = nullptr;
    // A recording start was posted and the recorder has not reported that recording's end since: only
    // then is a recording end posted, so that none ends a recording the user started meanwhile.
    bool _recordingStarted = false;
    QString _startedName;
    QString _startedSource;
    // The profile of the armed event, while its receiver is still starting (a network receiver's
    // firmware check): applied once it has started, unless the event starts first.
    std::optional<ProfilesModel> _pendingProfile;
    WindowOpener _windowOpener;
    bool _ticking = false;
    // The list holds what the file held (or its absence), so that writing it loses nothing.
    bool _loaded = false;
    // The file as last read.
    StoredDocument _document;
    QString _fileError;

    // The editor.
    std::int32_t _selectedEventIndex = -1;
    QString _titleField = QStringLiteral("");
    QDate _eventStartDate = QDate(1, 1, 1);
    TimeSpan _eventStartTime;
    std::optional<double> _eventDuration = 0.0;
    std::int32_t _startEventTypeIndex = 0;
    std::int32_t _endEventTypeIndex = 0;
    bool _modified = false;
    QList<ProfilesModel> _profiles;
    std::int32_t _selectedProfileIndex = 0;
    QString _profileSummary = QStringLiteral("");
    Command* _deleteEventCommand = nullptr;
};

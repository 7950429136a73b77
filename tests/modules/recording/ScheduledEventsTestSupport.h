#pragma once

// The timed recordings on a real module controller with fake sources, a recorder stand-in that logs
// what it is asked, the real profiles module, a clock of the test's own and a settings folder of its own.

#include "controllers/AudioAgcProfilesController.h"
#include "controllers/DisplayRouterController.h"
#include "controllers/GlobalSettingsProvider.h"
#include "controllers/ModuleController.h"
#include "module/ModuleRecordingEndedEvent.h"
#include "module/ModuleRecordingEvent.h"
#include "modules/profiles/JsonProfileModel.h"
#include "modules/profiles/ProfilesViewModel.h"
#include "modules/recording/IClock.h"
#include "modules/recording/JsonEventModel.h"
#include "modules/recording/ScheduledEventsList.h"
#include "modules/recording/ScheduledEventsViewModel.h"
#include "support/FakeRadioDeviceController.h"
#include "support/RecordingModule.h"
#include "support/RecordingTessaroBackend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>

namespace ScheduledEventsTestSupport {

using DeviceType = ITessaroBackend::DeviceType;

// The clock the test sets; it counts its readings.
class TestClock : public IClock
{
public:
    DateTime Now() const override
    {
        ++Readings;
        return Reading;
    }
    void Set(int year, int month, int day, int hour, int minute, int second = 0)
    {
        Reading = *DateTime::FromParts(year, month, day, hour, minute, second, 0, DateTimeKind::Local);
    }

    DateTime Reading;
    mutable int Readings = 0;
};

// A receiver whose Start and Stop take effect at once, as the Test Signal Receiver's do.
class Receiver : public FakeRadioDeviceController
{
public:
    using FakeRadioDeviceController::FakeRadioDeviceController;
    void Start(std::int32_t index) override
    {
        FakeRadioDeviceController::Start(index);
        SetStarted(!Started()); // a start of a running device stops it
    }
    void Stop() override
    {
        FakeRadioDeviceController::Stop();
        SetStarted(false);
    }
};

// Stands in for the "Recording" module: logs each scheduled event, a recording start with its details.
// With Reports set it also tells, as the recorder does, when a recording it runs has ended.
class Recorder : public RecordingModule
{
public:
    using EndReason = ModuleRecordingEndedEvent::EndReason;

    Recorder() : RecordingModule(QStringLiteral("Recording")) {}
    void OnModuleScheduledEvent(const ModuleScheduledEvent& ev) override
    {
        if (dynamic_cast<const ModuleRecordingEndedEvent*>(&ev))
            return;
        if (const auto* start = dynamic_cast<const ModuleRecordingEvent*>(&ev)) {
            Log.append(QStringLiteral("Start(%1, %2, %3)")
                           .arg(start->RecordType() == ModuleRecordingEvent::RecordingType::IQ ? "IQ" : "Audio",
                                start->Source(), start->RecordingName()));
            End(EndReason::Replaced);
            _running = {start->Source(), start->RecordingName()};
            return;
        }
        const bool stream = ev.Type() == ModuleScheduledEvent::EventType::Stream;
        Log.append(QStringLiteral("%1End").arg(stream ? "Stream" : "Recording"));
        if (!stream)
            End(EndReason::Requested);
    }
    // The running recording ends (the file could not be written, the user pressed stop, ...).
    void End(EndReason reason)
    {
        if (!Reports || !_running || !Controller)
            return;
        const auto [source, name] = *_running;
        _running.reset();
        Controller->PostScheduledEvent(ModuleRecordingEndedEvent(ModuleRecordingEvent::RecordingType::Audio, source,
                                                                 name, QStringLiteral("/rec/x.wav"), reason));
    }
    // A recording of the user's own, without a name.
    void StartByHand(const QString& source)
    {
        End(EndReason::Requested);
        _running = std::pair{source, QString()};
    }
    bool Recording() const { return _running.has_value(); }
    QStringList Take()
    {
        QStringList taken = Log;
        Log.clear();
        return taken;
    }

    bool Reports = false;
    QStringList Log;

private:
    std::optional<std::pair<QString, QString>> _running;
};

inline AvailableDeviceModel Entry(const char* name, const char* id, DeviceType type)
{
    AvailableDeviceModel entry;
    entry.DisplayName = QString::fromUtf8(name);
    entry.Id = QString::fromUtf8(id);
    entry.Type = QStringLiteral("TEST");
    entry.DeviceType = type;
    return entry;
}

inline DateTime Local(int year, int month, int day, int hour, int minute, int second = 0)
{
    return *DateTime::FromParts(year, month, day, hour, minute, second, 0, DateTimeKind::Local);
}

// An event of `minutes` from `start`, named `title`, with the profile "None" on "Primary SP".
inline ScheduledEventModel Event(const char* title, DateTime start, int minutes,
                                 EndEventTypes end = EndEventTypes::RecordingEnd,
                                 StartEventTypes type = StartEventTypes::RecordingAudio, const char* profile = "None")
{
    const TimeSpan duration = TimeSpan::FromMinutes(minutes);
    return ScheduledEventModel(QString::fromUtf8(title), start, start.AddSaturated(duration), duration, 0, TimeSpan(),
                               0, type, end, QString::fromUtf8(profile), QStringLiteral("Primary SP"), false, false);
}

class TimedRecordings : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        backend.SettingsPath = folder.path();
        settings = std::make_unique<GlobalSettingsProvider>(&backend);
        modules = std::make_unique<ModuleController>(&backend, settings.get(), &router, &agc);
        primary.SetDevices({Entry("Network Receiver", "net:1", DeviceType::NetworkAudioDevice),
                            Entry("Test Signal Receiver", "test-signal-0", DeviceType::IqDevice)});
        primary.SetSelectedDeviceIndex(1);
        modules->RegisterSource(primary.DisplayName(), &primary);
        clock.Set(2024, 5, 1, 9, 0);
    }

    void TearDown() override
    {
        timed.reset();
        profiles.reset();
        if (recorder.Controller)
            modules->Unregister(&recorder);
    }

    // The modules in the order of the default layout: recorder, profiles, timed recordings.
    ScheduledEventsViewModel& Module()
    {
        if (!timed) {
            if (!recorder.Controller) {
                modules->Register(&recorder);
                recorder.SetModuleController(modules.get());
            }
            if (!profiles) {
                profiles = std::make_unique<ProfilesViewModel>();
                profiles->SetModuleController(modules.get());
            }
            timed = std::make_unique<ScheduledEventsViewModel>();
            timed->SetClock(&clock);
            timed->SetModuleController(modules.get());
        }
        return *timed;
    }

    // Stores `events` as "events.json" and makes the module, which reads them.
    ScheduledEventsViewModel& ModuleWith(const QList<ScheduledEventModel>& events, std::int32_t version = 0)
    {
        WriteFile(JsonEventModel::ToJson(JsonEventModel(version, events))->toUtf8());
        return Module();
    }

    // The device lists are ready: events may arm.
    void SourcesReady()
    {
        modules->PostEvent(
            IModuleControllerEvent(IModuleControllerEvent::EventType::SourceReady, DeviceIdentifier::Primary));
    }

    // One tick at the given local time.
    void TickAt(int hour, int minute, int second = 0)
    {
        clock.Set(2024, 5, 1, hour, minute, second);
        Module().OnTimerElapsed();
    }

    QString FilePath(const char* name = "events.json") const { return QDir(folder.path()).filePath(name); }
    void WriteFile(const QByteArray& bytes, const char* name = "events.json") const
    {
        QFile file(FilePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray ReadFile() const
    {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList OtherFiles() const
    {
        QStringList names = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("events.json"));
        names.removeAll(QStringLiteral("profiles.json"));
        return names;
    }
    QStringList Titles() const
    {
        QStringList titles;
        for (const ScheduledEventModel& event : timed->Events()->Items())
            titles.append(event.TitleList);
        return titles;
    }

    QTemporaryDir folder;
    RecordingTessaroBackend backend;
    std::unique_ptr<GlobalSettingsProvider> settings;
    DisplayRouterController router;
    AudioAgcProfilesController agc{nullptr};
    std::unique_ptr<ModuleController> modules;
    Receiver primary{DeviceIdentifier::Primary};
    Recorder recorder;
    TestClock clock;
    std::unique_ptr<ProfilesViewModel> profiles;
    std::unique_ptr<ScheduledEventsViewModel> timed;
};

} // namespace ScheduledEventsTestSupport

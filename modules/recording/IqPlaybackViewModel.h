#pragma once

#include "engine/IRadioDeviceController.h"
#include "module/IModule.h"
#include "module/IModuleController.h"
#include "viewmodels/Tool.h"

#include <QPointer>
#include <QString>
#include <cstdint>

// The "IQ Playback" pane: follows the playback of an IQ file on the primary receiver ("Primary SP"),
// which holds the file, position, length, repeat flag and started state; the pane shows them with the
// recording's start date and time read from the file name, seeks, switches repeat and hands over a
// newly picked file. It implements the module contract but never joins the module list.
class IqPlaybackViewModel : public Tool, public IModule
{
    Q_OBJECT

public:
    static constexpr const char* PropertyUseRecordedStartTime = "IQPlayback.UseRecordedStartTime";
    static constexpr const char* ModuleName = "IqPlayback";

    explicit IqPlaybackViewModel(QObject* parent = nullptr);

    bool IsMainReceiver() const;
    bool ShowFileControls() const;
    bool SupportsStreamSeeking() const;
    bool Started() const;
    // Seconds added to both time texts: 0, or the recording's start time of day.
    std::int64_t StartTimeSpan() const { return _startTimeSpan; }
    std::uint64_t CurrentTimeSeconds() const;
    std::uint64_t TotalTimeSeconds() const;
    // "hh:mm:ss" of the start offset plus the position or the length, whole days left out.
    QString CurrentTime() const;
    QString TotalTime() const;
    // The file's name, without its folder.
    QString IQFilename() const;
    QString IQStartDate() const;
    QString IQStartTime() const;
    bool RepeatEnabled() const;
    void SetRepeatEnabled(bool value);
    bool UseRecordedStartTime() const { return _useRecordedStartTime; }
    void SetUseRecordedStartTime(bool value);

    // "dd MMMM yyyy" in the user's locale of the date in a recording's file name, or "Unknown".
    static QString GetDate(const QString& filename);
    // "HH:mm:ss" of the time of day in a recording's file name, or "Unknown".
    static QString GetTime(const QString& filename);
    // "hh:mm:ss" of a span of seconds, whole days left out.
    static QString TimeText(std::int64_t seconds);

    // Where the file picker opens: the folder of the file being played, else the recordings folder.
    QString PickerFolder() const;

    // Seconds from the start of the file; nothing while the source is stopped.
    void SetSeek(std::uint32_t time);
    // Hands a newly picked file to the source, unless the file cannot be played: then the source is
    // left alone (its playback goes on) and OnIqFileRefused says why.
    void UpdateIQFile(const QString& fileName);

    // IModule: never called, the pane joins no module list.
    void OnReceiverAudioAvailable(DeviceIdentifier, VrxIdentifier, const std::vector<float>&, bool) override {}
    void OnDeviceIqAvailable(DeviceIdentifier, const std::vector<float>&) override {}
    void OnModuleControllerEvent(const IModuleControllerEvent&) override {}
    void OnModuleScheduledEvent(const ModuleScheduledEvent&) override {}
    void OnReceiverPropertyChanged(DeviceIdentifier, VrxIdentifier, const QString&, const QString&) override {}
    void OnGlobalSettingsPropertyChanged(const QString&) override {}
    void SetModuleController(IModuleController* controller) override;
    IModuleController* ModuleController() const { return _moduleController; }
    QString Name() const override { return QString::fromLatin1(ModuleName); }

signals:
    // The file, its name, and the reason it cannot be played, for the user.
    void OnIqFileRefused(const QString& fileName, const QString& reason);

private:
    void UpdateDeviceController();
    void RadioDeviceController_PropertyChanged(const QString& name);
    void UpdateStartTime();

    QPointer<IRadioDeviceController> _radioDeviceController;
    QPointer<IModuleController> _moduleController;
    std::int64_t _startTimeSpan = 0;
    bool _useRecordedStartTime = false;
};

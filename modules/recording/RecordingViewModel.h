#pragma once

#include "engine/IRadioDeviceController.h"
#include "engine/Identifiers.h"
#include "module/IModule.h"
#include "module/IModuleController.h"
#include "module/ModuleRecordingEndedEvent.h"
#include "modules/recording/NameGenerator.h"
#include "modules/recording/Recording.h"
#include "viewmodels/Tool.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

class Command;

// The "Recording" pane: records the audio of one receiver, or the IQ samples of one device, into WAV
// files in the recordings folder. A feature module: it holds one audio reference on its selected source
// at all times, and one IQ reference on the source's device while an IQ recording runs. The timed
// recordings start and end it through scheduled events; every end of a recording is reported to the
// modules as a ModuleRecordingEndedEvent.
class RecordingViewModel : public Tool, public IModule
{
    Q_OBJECT

public:
    static constexpr std::uint32_t AudioSampleRate = 48000;
    static constexpr std::uint16_t Channels = 2;
    static constexpr const char* PropertyRecordingType = "Recording.RecordType";
    static constexpr const char* PropertyUsePreroll = "Recording.UsePrerollEnable";
    static constexpr const char* PropertyUseSquelch = "Recording.UseSquelchEnable";
    static constexpr const char* ModuleName = "Recording";

    explicit RecordingViewModel(QObject* parent = nullptr);
    // Leaves the module list; a running recording is ended, its file closed and its references released.
    ~RecordingViewModel() override;

    Command* ToggleRecordingCommand() const { return _toggleRecordingCommand; }
    bool Started() const { return _started; }
    bool IsRecording() const { return _recorder.IsRecording(); }
    QStringList RecordingTypes() const { return _recordingTypes; }
    std::int32_t SelectedTypeIndex() const { return _selectedTypeIndex; }
    void SetSelectedTypeIndex(std::int32_t value);
    NameGenerator::RecordingType RecordingType() const { return _recordingType; }
    QString RecordingTypeName() const { return NameGenerator::TypeToString(_recordingType); }
    bool UseSquelchAvailable() const { return _recordingType == NameGenerator::RecordingType::Audio; }
    bool UseAudioPreroll() const { return _useAudioPreroll; }
    void SetUseAudioPreroll(bool value);
    bool UseSquelchEnabled() const { return _useSquelchEnabled; }
    void SetUseSquelchEnabled(bool value);
    QStringList ActiveSources() const;
    std::int32_t SelectedSourceIndex() const { return _selectedSourceIndex; }
    void SetSelectedSourceIndex(std::int32_t value);
    QString SelectedSourceName() const { return _selectedSourceName; }
    QString PathName() const { return _pathName; }
    void SetPathName(const QString& value);
    QString OutputFileName() const { return _fileName; }
    // "1.50 MB" in the user's locale.
    QString OutputSize() const;
    // "hh:mm:ss", whole days left out.
    QString Duration() const;
    // dB of the last measured block, -100..0; -100 when not recording or nothing was measured.
    float LeftPeak() const;
    float RightPeak() const;
    // "7s / 10s".
    QString PrerollFillLevel() const;
    std::uint64_t Overflows() const { return _recorder.Overflows(); }
    // Why the last recording ended before it was asked to (the file could not be made or written);
    // empty otherwise, and again at every start.
    QString ErrorMessage() const { return _errorMessage; }

    IModuleController* ModuleController() const { return _moduleController; }

    // IModule.
    void OnReceiverAudioAvailable(DeviceIdentifier deviceId, VrxIdentifier vrxId, const std::vector<float>& samples,
                                  bool squelchMuted) override;
    void OnDeviceIqAvailable(DeviceIdentifier deviceId, const std::vector<float>& samples) override;
    void OnModuleControllerEvent(const IModuleControllerEvent& ev) override;
    void OnModuleScheduledEvent(const ModuleScheduledEvent& ev) override;
    void OnReceiverPropertyChanged(DeviceIdentifier deviceId, VrxIdentifier vrxId, const QString& displayName,
                                   const QString& propertyName) override;
    void OnGlobalSettingsPropertyChanged(const QString& propertyName) override;
    void SetModuleController(IModuleController* controller) override;
    QString Name() const override { return QString::fromLatin1(ModuleName); }

    void ToggleRecording();
    void StartRecording();
    void StopRecording(ModuleRecordingEndedEvent::EndReason reason = ModuleRecordingEndedEvent::EndReason::Requested,
                       const QString& message = {});
    void SelectSource(std::int32_t index, bool deselect);
    void UpdateSources();
    std::int32_t SourceNameToIndex(const QString& name) const;

    // "hh:mm:ss" of a duration, whole days left out.
    static QString DurationText(std::chrono::seconds duration);
    // Mebibytes of `bytes` as "0.00 MB" in the user's locale (single precision, no group separator).
    static QString OutputSizeText(std::uint64_t bytes);
    // A linear peak in dB, -100..0: no measurement (-100), silence and anything not a number give -100.
    static float PeakDb(float linear);

    // The recorder, for the tests and the benchmark.
    const Recording& Recorder() const { return _recorder; }

private:
    void UpdateModuleController();
    // Gives back the audio reference taken by SelectSource, once, on the source that took it, while that
    // source exists. A source that holds none by then (a reference mismatch) is left as it is.
    void ReleaseAudioReference();
    void ReleaseIqReference();
    void UpdatePreroll();
    void RaiseAll(std::initializer_list<QLatin1StringView> names);
    void Recorder_OnOutputSizeChanged();
    void Recorder_OnPrerollFillLevelChanged();
    void Recorder_OnRecordingAborted(const QString& message);
    // The device controller behind a source: the source itself, or the device of a virtual receiver.
    IRadioDeviceController* DeviceControllerOf(IRadioDeviceController* source) const;

    Recording _recorder;
    Command* _toggleRecordingCommand;
    QPointer<IModuleController> _moduleController;
    NameGenerator::RecordingType _recordingType = NameGenerator::RecordingType::Audio;
    QStringList _recordingTypes{QStringLiteral("Audio"), QStringLiteral("IQ")};
    QString _pathName;
    QString _fileName;
    bool _started = false;
    DeviceIdentifier _selectedDeviceId = DeviceIdentifier::None;
    VrxIdentifier _selectedVrxId = VrxIdentifier::None;
    std::int32_t _selectedTypeIndex = 0;
    std::int32_t _selectedSourceIndex = 0;
    QString _selectedSourceName = QStringLiteral("Primary SP");
    QString _recordingName;
    bool _useAudioPreroll = false;
    bool _useSquelchEnabled = false;
    QString _errorMessage;

    // The controllers that hold this pane's references, so that each is released once, on the
    // controller that took it, and never on one that has gone.
    QPointer<IRadioDeviceController> _audioReferenceSource;
    QPointer<IRadioDeviceController> _iqReferenceDevice;
    // The running recording, as it was started: what its end is reported with.
    NameGenerator::RecordingType _runningType = NameGenerator::RecordingType::Audio;
    QString _runningSource;
    QString _runningName;
};

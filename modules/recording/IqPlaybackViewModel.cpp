/*
 * Stands between the playback pane and the controller of the primary device. The getters that
 * mirror the controller read it afresh on each call and fall back to false, 0 or an empty text
 * while there is none. Its change names are passed on, with further names raised for the texts
 * derived from it. The start date and time of a recording come from its file name alone. A module
 * controller has to be set first, since the device's controller is looked up through it.
 */
#include "modules/recording/IqPlaybackViewModel.h"

#include "controllers/DisplaySourceNames.h"
#include "controllers/GlobalSettingsPropertyNames.h"
#include "engine/IRadioDeviceController.h"
#include "engine/RadioDevicePropertyNames.h"
#include "module/IModuleController.h"
#include "modules/recording/IqFileCheck.h"
#include "modules/recording/IqPlaybackPropertyNames.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

namespace P = IqPlaybackProperty;

namespace {

constexpr std::int64_t SecondsPerDay = 24 * 3600;

QString Unknown()
{
    return QStringLiteral("Unknown");
}

// The fields of a recording's file name, its folder left out: a "_" in a folder name shifts nothing.
QStringList NameFields(const QString& path)
{
    // A path without a slash is taken whole. "/my_rec/a_b_c_134501_d.wav" gives a, b, c, 134501
    // and d.wav.
    return path.section(QLatin1Char('/'), -1).split(QLatin1Char('_'));
}

} // namespace

IqPlaybackViewModel::IqPlaybackViewModel(QObject* parent) : Tool(parent) {}

bool IqPlaybackViewModel::IsMainReceiver() const
{
    return _radioDeviceController && _radioDeviceController->VrxId() == VrxIdentifier::None;
}

bool IqPlaybackViewModel::ShowFileControls() const
{
    return _radioDeviceController && _radioDeviceController->ShowFileControls();
}

bool IqPlaybackViewModel::SupportsStreamSeeking() const
{
    return _radioDeviceController && _radioDeviceController->SupportsStreamSeeking();
}

bool IqPlaybackViewModel::Started() const
{
    return _radioDeviceController && _radioDeviceController->Started();
}

std::uint64_t IqPlaybackViewModel::CurrentTimeSeconds() const
{
    return _radioDeviceController ? _radioDeviceController->CurrentTimeSeconds() : 0;
}

std::uint64_t IqPlaybackViewModel::TotalTimeSeconds() const
{
    return _radioDeviceController ? _radioDeviceController->TotalTimeSeconds() : 0;
}

QString IqPlaybackViewModel::CurrentTime() const
{
    // The remainder is taken before the cast, so a huge count cannot overflow the sum. With a
    // start of 13:45:00 (49500) and 90 seconds played the text is 13:46:30.
    return TimeText(_startTimeSpan + static_cast<std::int64_t>(CurrentTimeSeconds() % SecondsPerDay));
}

QString IqPlaybackViewModel::TotalTime() const
{
    // With a recorded start time this is the time of day at which the file ends, not its length.
    return TimeText(_startTimeSpan + static_cast<std::int64_t>(TotalTimeSeconds() % SecondsPerDay));
}

QString IqPlaybackViewModel::IQFilename() const
{
    return _radioDeviceController ? _radioDeviceController->IQFilename().section(QLatin1Char('/'), -1) : QString();
}

QString IqPlaybackViewModel::IQStartDate() const
{
    return GetDate(_radioDeviceController ? _radioDeviceController->IQFilename() : QString());
}

QString IqPlaybackViewModel::IQStartTime() const
{
    return GetTime(_radioDeviceController ? _radioDeviceController->IQFilename() : QString());
}

bool IqPlaybackViewModel::RepeatEnabled() const
{
    return _radioDeviceController && _radioDeviceController->RepeatEnabled();
}

void IqPlaybackViewModel::SetRepeatEnabled(bool value)
{
    if (!_radioDeviceController || value == _radioDeviceController->RepeatEnabled())
        return;
    _radioDeviceController->SetRepeatEnabled(value);
    RaisePropertyChanged(P::RepeatEnabled);
}

void IqPlaybackViewModel::SetUseRecordedStartTime(bool value)
{
    if (value == _useRecordedStartTime)
        return;
    // Set before UpdateStartTime reads it below. The module controller, when there is one, keeps
    // the choice, and UpdateDeviceController reads it back.
    _useRecordedStartTime = value;
    if (_moduleController)
        _moduleController->Set(QString::fromLatin1(PropertyUseRecordedStartTime), value);
    UpdateStartTime();
}

QString IqPlaybackViewModel::GetDate(const QString& filename)
{
    if (filename.isEmpty())
        return Unknown();
    const QStringList fields = NameFields(filename);
    if (fields.size() < 3)
        return Unknown();
    // The third field must be the eight digits of a real date; otherwise, as with too few fields,
    // the answer is "Unknown". The month is named in the default locale.
    const QDate date = QDate::fromString(fields.at(2), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? QLocale().toString(date, QStringLiteral("dd MMMM yyyy")) : Unknown();
}

QString IqPlaybackViewModel::GetTime(const QString& filename)
{
    if (filename.isEmpty())
        return Unknown();
    const QStringList fields = NameFields(filename);
    if (fields.size() < 4)
        return Unknown();
    // The whole field must be the time: 134501 parses, but 134501.wav, from a name that ends with
    // the time, does not and gives "Unknown".
    const QTime time = QTime::fromString(fields.at(3), QStringLiteral("HHmmss"));
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : Unknown();
}

QString IqPlaybackViewModel::TimeText(std::int64_t seconds)
{
    // The second remainder brings a negative count into the day: -1 becomes 86399, shown as
    // 23:59:59.
    const std::int64_t ofDay = ((seconds % SecondsPerDay) + SecondsPerDay) % SecondsPerDay;
    return QString::asprintf("%02lld:%02lld:%02lld", static_cast<long long>(ofDay / 3600),
                             static_cast<long long>(ofDay / 60 % 60), static_cast<long long>(ofDay % 60));
}

QString IqPlaybackViewModel::PickerFolder() const
{
    const QString playing = _radioDeviceController ? _radioDeviceController->IQFilename() : QString();
    if (!playing.isEmpty())
        return QFileInfo(playing).absolutePath();
    return _moduleController ? _moduleController->GetProperty(GlobalSettingsProperty::RecordingFolder) : QString();
}

void IqPlaybackViewModel::SetSeek(std::uint32_t time)
{
    if (_radioDeviceController)
        _radioDeviceController->SetSeek(time);
}

void IqPlaybackViewModel::UpdateIQFile(const QString& fileName)
{
    if (!_radioDeviceController)
        return;
    // Checked before the controller is touched, so a refused file leaves the playback as it is and
    // only the signal tells of it.
    if (const std::optional<QString> problem = IqFileCheck::Problem(fileName)) {
        emit OnIqFileRefused(fileName, *problem);
        return;
    }
    _radioDeviceController->UpdateIqFileName(fileName);
    RaisePropertyChanged(P::IQFilename);
    RaisePropertyChanged(P::IQStartDate);
    RaisePropertyChanged(P::IQStartTime);
}

void IqPlaybackViewModel::SetModuleController(IModuleController* controller)
{
    if (controller == _moduleController)
        return;
    _moduleController = controller;
    UpdateDeviceController();
}

void IqPlaybackViewModel::UpdateDeviceController()
{
    if (!_moduleController)
        return;
    _useRecordedStartTime = _moduleController->Get(QString::fromLatin1(PropertyUseRecordedStartTime), false);
    // Without this a controller connected earlier would go on raising its changes here, and the
    // same one looked up again would raise each of them twice.
    if (_radioDeviceController)
        disconnect(_radioDeviceController, nullptr, this, nullptr);
    _radioDeviceController = _moduleController->Item(DisplaySourceNames::DeviceDisplayName(DeviceIdentifier::Primary));
    if (_radioDeviceController)
        connect(_radioDeviceController, &ObservableObject::PropertyChanged, this,
                [this](const QString& name) { RadioDeviceController_PropertyChanged(name); });
}

void IqPlaybackViewModel::RadioDeviceController_PropertyChanged(const QString& name)
{
    // The name goes out as it came, before the names derived from it. A new file name also changes
    // where the clock starts.
    if (!name.isNull())
        RaisePropertyChanged(name);
    if (name == RadioDeviceProperty::IQFilename) {
        RaisePropertyChanged(P::IQStartDate);
        RaisePropertyChanged(P::IQStartTime);
        UpdateStartTime();
    } else if (name == RadioDeviceProperty::CurrentTimeSeconds) {
        RaisePropertyChanged(P::CurrentTime);
    } else if (name == RadioDeviceProperty::TotalTimeSeconds) {
        RaisePropertyChanged(P::TotalTime);
    }
}

void IqPlaybackViewModel::UpdateStartTime()
{
    // Back to 0 first, so that with the setting off, no controller or a name without a time the
    // clock starts at 00:00:00.
    _startTimeSpan = 0;
    if (_useRecordedStartTime && _radioDeviceController) {
        // Parses the display text of GetTime again. Its "Unknown" is no valid time, so the start
        // stays 0, while 13:45:01 gives 49501.
        const QTime start =
            QTime::fromString(GetTime(_radioDeviceController->IQFilename()), QStringLiteral("HH:mm:ss"));
        if (start.isValid())
            _startTimeSpan = start.msecsSinceStartOfDay() / 1000;
    }
    RaisePropertyChanged(P::StartTimeSpan);
}

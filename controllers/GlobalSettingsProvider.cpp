/*
 * Keeps the global settings in memory between a load at construction and an explicit save. Loading
 * takes the text from the backend, parses it through a StoredDocument and remembers whether it was
 * unreadable. Getters read the model, and setters go through Change or ChangeProfile, which get
 * the property's name to announce. SaveGlobalSettings uses the remembered state to avoid replacing
 * an unreadable document with settings nobody has changed.
 */
#include "controllers/GlobalSettingsProvider.h"

#include "controllers/GlobalSettingsPropertyNames.h"
#include "engine/ITessaroBackend.h"
#include "models/JsonReader.h"

#include <stdexcept>

using ProfileType = IRadioDeviceController::AudioAgcProfileType;

GlobalSettingsProvider::GlobalSettingsProvider(ITessaroBackend* backend, QObject* parent)
    : IGlobalSettingsProvider(parent), _backend(backend)
{
    LoadGlobalSettings();
}

void GlobalSettingsProvider::LoadGlobalSettings()
{
    // Without a backend the model keeps its initial values, and saving does nothing either.
    if (!_backend)
        return;
    const QString folder = _backend->GetSettingsPath();
    // An empty settings folder gives the document an empty path instead of one that starts at the
    // root.
    _document = StoredDocument(folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(StoredFile));
    // The parser runs in two steps that share one repairs record: the bytes are decoded to text,
    // then the text is read as JSON.
    auto loaded = _document.ReadText(
        _backend->GetGlobalSettingsConfig(), [](const QByteArray& bytes, QString* error, JsonRepairs* repairs) {
            return GlobalSettingsModel::FromJson(JsonReader::DecodeFileText(bytes, repairs), error, repairs);
        });
    _changedSinceLoad = false;
    _loadError = _document.IsUnreadable() ? _document.Why() : QString();
    _storedDocumentUnreadable = _document.IsUnreadable();
    // When nothing could be loaded the model is left alone, which at construction means its
    // defaults.
    if (loaded)
        _globalSettings = std::move(*loaded);
}

QString GlobalSettingsProvider::LoadNotice() const
{
    return _document.Notice(QStringLiteral("The global settings start from their defaults"));
}

void GlobalSettingsProvider::ResetLayout()
{
    emit OnRequestRequestDockLayout();
}

void GlobalSettingsProvider::SaveGlobalSettings()
{
    // An unreadable document is left in place until a setting has been changed. A readable one is
    // written even without a change.
    if (!_backend || (_storedDocumentUnreadable && !_changedSinceLoad))
        return;
    const auto json = GlobalSettingsModel::ToJson(_globalSettings);
    if (!json)
        return;
    QString why;
    // This must succeed before the new text goes out. If it fails, the exception leaves the stored
    // settings untouched and the unreadable mark set, so a later save tries again.
    if (!_document.KeepOriginal(&why))
        throw std::runtime_error(why.toStdString());
    _backend->SetGlobalSettingsConfig(*json);
    // The stored text is now the one just written, so later saves no longer need a change first.
    _storedDocumentUnreadable = false;
}

QString GlobalSettingsProvider::GetSettingsPath()
{
    return _backend ? _backend->GetSettingsPath() : QString();
}

void GlobalSettingsProvider::ChangeProfile(std::optional<AudioAgcProfileModel>& field,
                                           const AudioAgcProfileModel& value, QLatin1StringView name)
{
    // Stored and announced also when unchanged: the editor hands back the profile it changed.
    field = value;
    // Set before the announcement, so a listener that saves at once gets past the check in
    // SaveGlobalSettings.
    _changedSinceLoad = true;
    RaisePropertyChanged(name);
}

AudioAgcProfileModel GlobalSettingsProvider::AudioAgcFastProfile() const
{
    // The default is returned but not stored, so the field stays empty until a profile is set.
    return _globalSettings.AudioAgcFastProfile.value_or(GlobalSettingsModel::DefaultProfile(ProfileType::Fast));
}

void GlobalSettingsProvider::SetAudioAgcFastProfile(const AudioAgcProfileModel& value)
{
    ChangeProfile(_globalSettings.AudioAgcFastProfile, value, GlobalSettingsProperty::AudioAgcFastProfile);
}

AudioAgcProfileModel GlobalSettingsProvider::AudioAgcMediumProfile() const
{
    return _globalSettings.AudioAgcMediumProfile.value_or(GlobalSettingsModel::DefaultProfile(ProfileType::Medium));
}

void GlobalSettingsProvider::SetAudioAgcMediumProfile(const AudioAgcProfileModel& value)
{
    ChangeProfile(_globalSettings.AudioAgcMediumProfile, value, GlobalSettingsProperty::AudioAgcMediumProfile);
}

AudioAgcProfileModel GlobalSettingsProvider::AudioAgcSlowProfile() const
{
    return _globalSettings.AudioAgcSlowProfile.value_or(GlobalSettingsModel::DefaultProfile(ProfileType::Slow));
}

void GlobalSettingsProvider::SetAudioAgcSlowProfile(const AudioAgcProfileModel& value)
{
    ChangeProfile(_globalSettings.AudioAgcSlowProfile, value, GlobalSettingsProperty::AudioAgcSlowProfile);
}

bool GlobalSettingsProvider::DeviceDiscoveryEnabled() const
{
    return _globalSettings.DeviceDiscoveryEnabled;
}

void GlobalSettingsProvider::SetDeviceDiscoveryEnabled(bool value)
{
    Change(_globalSettings.DeviceDiscoveryEnabled, value, GlobalSettingsProperty::DeviceDiscoveryEnabled);
}

bool GlobalSettingsProvider::RdsStandardIsRbds() const
{
    return _globalSettings.RdsStandardIsRbds;
}

void GlobalSettingsProvider::SetRdsStandardIsRbds(bool value)
{
    Change(_globalSettings.RdsStandardIsRbds, value, GlobalSettingsProperty::RdsStandardIsRbds);
}

QString GlobalSettingsProvider::RecordingFolder() const
{
    return _globalSettings.RecordingFolder;
}

void GlobalSettingsProvider::SetRecordingFolder(const QString& value)
{
    Change(_globalSettings.RecordingFolder, value, GlobalSettingsProperty::RecordingFolder);
}

IARU::Region GlobalSettingsProvider::IARURegion() const
{
    return _globalSettings.IARURegion;
}

void GlobalSettingsProvider::SetIARURegion(IARU::Region value)
{
    Change(_globalSettings.IARURegion, value, GlobalSettingsProperty::IARURegion);
}

bool GlobalSettingsProvider::ShowSidebarDeviceControls() const
{
    return _globalSettings.ShowSidebarDeviceControls;
}

void GlobalSettingsProvider::SetShowSidebarDeviceControls(bool value)
{
    Change(_globalSettings.ShowSidebarDeviceControls, value, GlobalSettingsProperty::ShowSidebarDeviceControls);
}

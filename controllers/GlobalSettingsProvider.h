#pragma once

#include "engine/IGlobalSettingsProvider.h"
#include "models/GlobalSettingsModel.h"
#include "models/StoredDocument.h"

class ITessaroBackend;

// The application's own settings, read from the engine's global-settings document at construction
// and handed back to it by SaveGlobalSettings. A value of the stored document that does not read
// keeps its default; a document that cannot be read leaves every default in place and is not
// written over until a setting is changed. Either is kept aside before it is replaced
// (StoredDocument).
class GlobalSettingsProvider : public IGlobalSettingsProvider
{
    Q_OBJECT

public:
    explicit GlobalSettingsProvider(ITessaroBackend* backend, QObject* parent = nullptr);

    // The engine's document in its settings folder.
    static constexpr const char* StoredFile = "GlobalSettings.json";

    // Replaces the settings with the stored document, when there is one that can be read.
    void LoadGlobalSettings();
    // Why the stored document could not be read; empty when it was read or none was stored.
    QString LoadError() const { return _loadError; }
    QString LoadNotice() const override;

    void ResetLayout() override;
    // Fails, storing nothing, when a repaired or unreadable document cannot be kept aside first.
    void SaveGlobalSettings() override;
    QString GetSettingsPath() override;

    AudioAgcProfileModel AudioAgcFastProfile() const override;
    void SetAudioAgcFastProfile(const AudioAgcProfileModel& value) override;
    AudioAgcProfileModel AudioAgcMediumProfile() const override;
    void SetAudioAgcMediumProfile(const AudioAgcProfileModel& value) override;
    AudioAgcProfileModel AudioAgcSlowProfile() const override;
    void SetAudioAgcSlowProfile(const AudioAgcProfileModel& value) override;
    bool DeviceDiscoveryEnabled() const override;
    void SetDeviceDiscoveryEnabled(bool value) override;
    bool RdsStandardIsRbds() const override;
    void SetRdsStandardIsRbds(bool value) override;
    QString RecordingFolder() const override;
    void SetRecordingFolder(const QString& value) override;
    IARU::Region IARURegion() const override;
    void SetIARURegion(IARU::Region value) override;
    bool ShowSidebarDeviceControls() const override;
    void SetShowSidebarDeviceControls(bool value) override;

private:
    template <typename T, typename U> void Change(T& field, U&& value, QLatin1StringView name)
    {
        if (SetField(field, std::forward<U>(value), name))
            _changedSinceLoad = true;
    }
    void ChangeProfile(std::optional<AudioAgcProfileModel>& field, const AudioAgcProfileModel& value,
                       QLatin1StringView name);

    ITessaroBackend* _backend;
    GlobalSettingsModel _globalSettings;
    StoredDocument _document;
    // The stored text could not be read, so writing now would lose it.
    bool _storedDocumentUnreadable = false;
    bool _changedSinceLoad = false;
    QString _loadError;
};

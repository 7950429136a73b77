#pragma once

#include "engine/Command.h"
#include "engine/ViewModelBase.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <cstdint>

class IGlobalSettingsProvider;

// The Preferences window: five global settings, read once when the window opens and written through
// to the provider by every setter; and the layout reset. Names: PreferencesPropertyNames.h.
class GlobalSettingsViewModel : public ViewModelBase
{
    Q_OBJECT

public:
    // Edits the global settings single instance unless a provider is given.
    explicit GlobalSettingsViewModel(IGlobalSettingsProvider* globalSettings = nullptr, QObject* parent = nullptr);

    QString RecordingsFolder() const { return _recordingsFolder; }
    void SetRecordingsFolder(const QString& value);
    // Index into AvailableIARURegions; an index naming no region stores None.
    std::uint32_t IARURegionIndex() const { return _iaruRegionIndex; }
    void SetIARURegionIndex(std::uint32_t value);
    // 0 "RDS (Non US)", 1 "RBDS (US)".
    std::uint32_t RdsStandardIndex() const { return _rdsStandardIndex; }
    void SetRdsStandardIndex(std::uint32_t value);
    bool DeviceDiscoveryEnabled() const { return _deviceDiscoveryEnabled; }
    void SetDeviceDiscoveryEnabled(bool value);
    bool ShowSidebarDeviceControls() const { return _showSidebarDeviceControls; }
    void SetShowSidebarDeviceControls(bool value);
    // The region texts, index = region number.
    QStringList AvailableIARURegions() const;
    // Asks the main window to reset the docking layout.
    Command* ResetLayoutCommand() const { return _resetLayoutCommand; }

    void ResetLayout();

private:
    // Stores a changed value, hands it to the provider, then notifies.
    template <typename T, typename Apply>
    void WriteThrough(T& field, const T& value, Apply apply, QLatin1StringView name)
    {
        if (field == value)
            return;
        field = value;
        apply();
        RaisePropertyChanged(name);
    }

    IGlobalSettingsProvider* _globalSettings;
    QString _recordingsFolder;
    std::uint32_t _iaruRegionIndex = 0;
    std::uint32_t _rdsStandardIndex = 0;
    bool _deviceDiscoveryEnabled = false;
    bool _showSidebarDeviceControls = false;
    Command* _resetLayoutCommand = nullptr;
};

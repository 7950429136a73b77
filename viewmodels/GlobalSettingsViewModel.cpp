/*
 * Copies the global settings into fields when the object is made and answers reads from these
 * copies, not from the provider. The five setters share one path, WriteThrough, which ends early
 * on an equal value. A change made to the provider elsewhere is not picked up here. ResetLayout
 * has no field and goes straight to the provider.
 */
#include "viewmodels/GlobalSettingsViewModel.h"

#include "controllers/GlobalSettingsProviderSingleton.h"
#include "engine/IARU.h"
#include "engine/IGlobalSettingsProvider.h"
#include "viewmodels/PreferencesPropertyNames.h"

// _globalSettings is declared before the other fields, so it is set, default included, by the time
// they are read through it. Moving its declaration down would break that.
GlobalSettingsViewModel::GlobalSettingsViewModel(IGlobalSettingsProvider* globalSettings, QObject* parent)
    : ViewModelBase(parent),
      _globalSettings(globalSettings ? globalSettings : &GlobalSettingsProviderSingleton::Instance()),
      _recordingsFolder(_globalSettings->RecordingFolder()),
      _iaruRegionIndex(IARU::ToUint(_globalSettings->IARURegion())),
      _rdsStandardIndex(_globalSettings->RdsStandardIsRbds() ? 1 : 0),
      _deviceDiscoveryEnabled(_globalSettings->DeviceDiscoveryEnabled()),
      _showSidebarDeviceControls(_globalSettings->ShowSidebarDeviceControls())
{
    _resetLayoutCommand = new Command([this](const QVariant&) { ResetLayout(); }, {}, this);
}

void GlobalSettingsViewModel::SetRecordingsFolder(const QString& value)
{
    WriteThrough(
        _recordingsFolder, value, [&] { _globalSettings->SetRecordingFolder(value); },
        PreferencesProperty::RecordingsFolder);
}

void GlobalSettingsViewModel::SetIARURegionIndex(std::uint32_t value)
{
    // The field keeps the index as given, while the provider gets the region converted from it.
    WriteThrough(
        _iaruRegionIndex, value, [&] { _globalSettings->SetIARURegion(IARU::ToRegion(value)); },
        PreferencesProperty::IARURegionIndex);
}

void GlobalSettingsViewModel::SetRdsStandardIndex(std::uint32_t value)
{
    // Only 1 stands for RBDS; 0 and anything above 1 are stored as false.
    WriteThrough(
        _rdsStandardIndex, value, [&] { _globalSettings->SetRdsStandardIsRbds(value == 1); },
        PreferencesProperty::RdsStandardIndex);
}

void GlobalSettingsViewModel::SetDeviceDiscoveryEnabled(bool value)
{
    WriteThrough(
        _deviceDiscoveryEnabled, value, [&] { _globalSettings->SetDeviceDiscoveryEnabled(value); },
        PreferencesProperty::DeviceDiscoveryEnabled);
}

void GlobalSettingsViewModel::SetShowSidebarDeviceControls(bool value)
{
    WriteThrough(
        _showSidebarDeviceControls, value, [&] { _globalSettings->SetShowSidebarDeviceControls(value); },
        PreferencesProperty::ShowSidebarDeviceControls);
}

QStringList GlobalSettingsViewModel::AvailableIARURegions() const
{
    return IARU::AllRegions();
}

void GlobalSettingsViewModel::ResetLayout()
{
    _globalSettings->ResetLayout();
}

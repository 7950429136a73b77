/*
 * Holds property-change names as compile-time Latin-1 views, so a notifier and its listeners can
 * share one spelling; being inline, they can be included in several sources without duplicate
 * definitions.
 */
#pragma once

#include <QLatin1StringView>

// The property-change names of GlobalSettingsViewModel (the Preferences window).
namespace PreferencesProperty {

inline constexpr QLatin1StringView RecordingsFolder{"RecordingsFolder"};
inline constexpr QLatin1StringView IARURegionIndex{"IARURegionIndex"};
inline constexpr QLatin1StringView RdsStandardIndex{"RdsStandardIndex"};
inline constexpr QLatin1StringView DeviceDiscoveryEnabled{"DeviceDiscoveryEnabled"};
inline constexpr QLatin1StringView ShowSidebarDeviceControls{"ShowSidebarDeviceControls"};

} // namespace PreferencesProperty

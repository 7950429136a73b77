/*
 * Holds the strings that accompany property changes, shared by the provider that raises them and
 * the listeners that compare them.
 */
#pragma once

#include <QLatin1StringView>

// The property-change names of the global settings provider.
namespace GlobalSettingsProperty {

// Listeners match by text, so a string changed here must also change wherever it is written as a
// literal.
inline constexpr QLatin1StringView IARURegion{"IARURegion"};
inline constexpr QLatin1StringView RecordingFolder{"RecordingFolder"};
inline constexpr QLatin1StringView RdsStandardIsRbds{"RdsStandardIsRbds"};
inline constexpr QLatin1StringView DeviceDiscoveryEnabled{"DeviceDiscoveryEnabled"};
inline constexpr QLatin1StringView ShowSidebarDeviceControls{"ShowSidebarDeviceControls"};
inline constexpr QLatin1StringView AudioAgcSlowProfile{"AudioAgcSlowProfile"};
inline constexpr QLatin1StringView AudioAgcMediumProfile{"AudioAgcMediumProfile"};
inline constexpr QLatin1StringView AudioAgcFastProfile{"AudioAgcFastProfile"};

} // namespace GlobalSettingsProperty

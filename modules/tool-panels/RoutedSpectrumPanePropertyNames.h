/*
 * Names the changes on which RoutedSpectrumPane and RoutedSpectrumView meet. The first five alias
 * the engine's names, so a router change that is raised again under its own name reaches the
 * view's bindings.
 */
#pragma once

#include "engine/RadioDevicePropertyNames.h"

#include <QLatin1StringView>

// The property-change names that RoutedSpectrumPane raises for both of its panes.
namespace RoutedSpectrumPaneProperty {

inline constexpr QLatin1StringView SpectrumGradientKey = RadioDeviceProperty::SpectrumGradientKey;
inline constexpr QLatin1StringView FrequencyTicks = RadioDeviceProperty::FrequencyTicks;
inline constexpr QLatin1StringView Started = RadioDeviceProperty::Started;
inline constexpr QLatin1StringView FilterBandwidth = RadioDeviceProperty::FilterBandwidth;
inline constexpr QLatin1StringView DemodSampleRate = RadioDeviceProperty::DemodSampleRate;

inline constexpr QLatin1StringView DisplayCenterFrequency{"DisplayCenterFrequency"};
// Raised when the router's selected source changes; the view binds the plot's label to it.
inline constexpr QLatin1StringView SourceDisplayName{"SourceDisplayName"};

} // namespace RoutedSpectrumPaneProperty

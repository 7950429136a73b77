/*
 * Brings the routed pane names into one namespace and adds names for the audio row width and
 * sample rate.
 */
#pragma once

#include "modules/tool-panels/RoutedSpectrumPanePropertyNames.h"

// The property-change names of AudioSpectrumViewModel.
namespace AudioSpectrumProperty {

using namespace RoutedSpectrumPaneProperty;

inline constexpr QLatin1StringView AudioDisplayWidth = RadioDeviceProperty::AudioDisplayWidth;
inline constexpr QLatin1StringView AudioSampleRate{"AudioSampleRate"};

} // namespace AudioSpectrumProperty
